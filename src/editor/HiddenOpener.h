#pragma once

#include <QDialog>
#include <QPointer>

// The window a dialog was opened over, hidden while the dialog shows. The opener is hidden, never
// the dialog: hiding a dialog ends its modal loop; an opener that runs modally itself stays.
class HiddenOpener
{
public:
    // From the dialog's showEvent.
    void hideFor(const QDialog &dialog)
    {
        QWidget *opener = dialog.parentWidget();
        if (opener && opener->isVisible() && !opener->testAttribute(Qt::WA_ShowModal) && !m_opener) {
            m_opener = opener;
            opener->hide();
        }
    }
    // From the dialog's hideEvent: the opener to show again, or nullptr.
    QWidget *take()
    {
        QWidget *opener = m_opener.data();
        m_opener.clear();
        return opener;
    }

private:
    QPointer<QWidget> m_opener;
};
