#include "editor/EditorPages.h"

#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/WindowPlacement.h"
#include "editor/Form0titul.h"
#include "editor/Form1txt.h"
#include "editor/Form3rozv.h"
#include "editor/Form3rozvC.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistS.h"
#include "editor/Form6zav.h"
#include "editor/Form7mer.h"
#include "editor/Form8stroj.h"
#include "editor/FormHcalc.h"
#include "editor/FormPrednas.h"
#include "editor/FormTab.h"
#include "editor/FormTexty.h"
#include "editor/FormTextyA.h"
#include "editor/FormZavady.h"
#include "editor/SwitchboardTransfer.h"
#include "editor/TextWizardWindow.h"
#include "platform/Dialogs.h"

using namespace Qt::StringLiterals;

void RegisterEditorPages()
{
    RegisterPageWindow(u"TForm0titul"_s, CreateTitlePage);
    RegisterPageWindow(u"TForm1txt"_s, CreateTextPage);
    TextPageServices::copyFromOtherJob = CopyTextFromOtherJob;
    // The table pages of the electrical and lightning-protection reports.
    RegisterPageWindow(u"TForm3rozv"_s, CreateSwitchboardPage);
    RegisterPageWindow(u"TForm4mist"_s, CreateRoomsPage);
    RegisterPageWindow(u"TForm7mer"_s, CreateLightningPage);
    // Defects and machine pages.
    RegisterPageWindow(u"TForm6zav"_s, CreateDefectsPage);
    RegisterPageWindow(u"TForm8stroj"_s, CreateMachinePage);
    // The preset lists of every page and of the register are edited in the one preset editor.
    InstallPresetEditor();
    // The text page's tables are edited in their own window.
    InstallTableEditor();
    // The text page's library of chapters and paragraphs.
    InstallTextLibrary();
    // "Magic" of the text pages I, II and V.
    InstallTextWizards();
    // The preset appliance tables of the rooms page.
    InstallPresetTablePickers();
    // The calculators, the switchboard transfer file and the catalogue window.
    InstallEditorWindows();
}

void InstallEditorWindows()
{
    SwitchboardPageServices::showImpedanceCalculator = [](TForm3rozv &page) {
        TForm3rozvC calculator(JobInitFileOf(page.job()), &page);
        CenterForm(calculator, &page);
        ShowModal(calculator);
    };
    SwitchboardPageServices::exportTransferFile = ExportSwitchboardTransfer;
    SwitchboardPageServices::importTransferFile = ImportSwitchboardTransfer;
    TextPageServices::showSeparationCalculator = [](TForm1txt &page) {
        TFormHcalc calculator(JobInitFileOf(page.job()), &page);
        CenterForm(calculator, FormMain);
        ShowModal(calculator);
    };
    DefectsPageServices::showCatalogue = [](TForm6zav &page) {
        // Its creation merges the waiting norm files; the pick starts without a search.
        TFormZavady catalogue(page);
        MatchHeightAndCenter(catalogue, &page);
        catalogue.SearchCatalogue({});
        return ShowModal(catalogue);
    };
}
