#include "register/ImportWindowParts.h"

#include "platform/Errors.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

#include <new>

using namespace Qt::StringLiterals;

void ImportDialog::reject()
{
    if (!mustStay())
        QDialog::reject();
}

void ImportDialog::closeEvent(QCloseEvent *event)
{
    if (mustStay()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImportCountdown::show(QPushButton &button, int remaining, const std::function<void()> &shown)
{
    // A sheet of many rows is not slowed by its countdown.
    if (m_shown.isValid() && m_shown.elapsed() < 100 && remaining > 0)
        return;
    m_shown.start();
    button.setText(QString::number(remaining));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (shown)
        shown();
}

QString RunImport(const std::function<void()> &import)
{
    try {
        import();
    } catch (const TessoraError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return u"Na import tak velkého souboru nestačí paměť. Registr zůstal beze změny."_s;
    }
    return {};
}
