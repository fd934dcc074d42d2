#include "core/TechnicianEditors.h"

#include "core/FormEprist.h"
#include "core/FormEtechnik.h"
#include "core/Technician.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"

#include <QDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Hides the opener while the editor shows. A dialog that is itself running modally is left
// visible: hiding it would end it.
class OpenerHidden
{
public:
    explicit OpenerHidden(QWidget *window) : m_window(window)
    {
        const auto *dialog = qobject_cast<const QDialog *>(window);
        m_hidden = window && window->isVisible() && !(dialog && dialog->testAttribute(Qt::WA_ShowModal));
        if (m_hidden)
            window->hide();
    }
    ~OpenerHidden()
    {
        if (m_hidden && m_window)
            m_window->show();
    }
    OpenerHidden(const OpenerHidden &) = delete;
    OpenerHidden &operator=(const OpenerHidden &) = delete;

private:
    QPointer<QWidget> m_window;
    bool m_hidden = false;
};

// An edit the window left open belongs to the record and is saved with it.
void PostPendingEdit(ClientDataSet &table)
{
    if (table.state() == ClientDataSet::State::Edit || table.state() == ClientDataSet::State::Insert)
        table.Post();
}

} // namespace

void EditTechnician(ClientDataSet &technicians, QWidget *windowToHide)
{
    if (!technicians.active() || technicians.IsEmpty())
        return;
    {
        TFormEtechnik editor(&technicians, windowToHide);
        const OpenerHidden hidden(windowToHide);
        ShowModal(editor);
    }
    PostPendingEdit(technicians);
    if (SaveTechnicianTable(technicians, TechnicianFilePath())) {
        LoadTechnician(technicians);
        return;
    }
    // The file is as it was, but the edits stay in memory for the next try; the role words
    // follow what the user set.
    ApplyRoleWords(technicians.FieldByName(u"RT"_s).asBoolean());
}

void EditInstruments(ClientDataSet &instruments, QWidget *windowToHide)
{
    {
        TFormEprist editor(&instruments, windowToHide);
        const OpenerHidden hidden(windowToHide);
        ShowModal(editor);
    }
    PostPendingEdit(instruments);
    if (instruments.active())
        SaveTechnicianTable(instruments, InstrumentsFilePath());
}
