/*
 * Installs the callback that builds the import chooser, centres it over the main window and runs
 * it modally.
 */
#include "exchange/OldProgramImport.h"

#include "core/FormMain.h"
#include "core/WindowPlacement.h"
#include "exchange/FormImpSel.h"
#include "platform/Dialogs.h"

void RegisterOldProgramImport()
{
    MainWindowServices::importOldJob = [](TFormMain &main) {
        TFormImpSel chooser(main);
        CenterForm(chooser, &main);
        ShowModal(chooser);
    };
}
