#include "core/TechnicianEditors.h"

#include "core/FormEprist.h"
#include "core/FormEtechnik.h"
#include "core/Technician.h"
#include "core/WindowPlacement.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"

using namespace Qt::StringLiterals;

namespace {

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
        CenterForm(editor, windowToHide);
        const HiddenOpener hidden(windowToHide);
        ShowModal(editor);
    }
    StoreEditedTechnician(technicians);
}

void StoreEditedTechnician(ClientDataSet &technicians)
{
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
        CenterForm(editor, windowToHide);
        const HiddenOpener hidden(windowToHide);
        ShowModal(editor);
    }
    StoreEditedInstruments(instruments);
}

void StoreEditedInstruments(ClientDataSet &instruments)
{
    PostPendingEdit(instruments);
    if (instruments.active())
        SaveTechnicianTable(instruments, InstrumentsFilePath());
}
