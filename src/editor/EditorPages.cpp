#include "editor/EditorPages.h"

#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/WindowPlacement.h"
#include "editor/Form0titul.h"
#include "editor/Form1txt.h"
#include "editor/Form34exp.h"
#include "editor/Form34imp.h"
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
#include "platform/PositionLabel.h"

#include <QPushButton>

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

namespace {

// The spreadsheet windows of pages III (mode 3) and IV (mode 4), centred over the page.
template<class Page> void showSpreadsheetExport(Page &page, int mode)
{
    TForm34exp window(page.job(), &page);
    window.SetExportMode(mode);
    CenterForm(window, &page);
    ShowModal(window);
}

template<class Page> void showSpreadsheetImport(Page &page, int mode, QPushButton *newMasterButton)
{
    TForm34imp window(&page);
    window.SetImportMode(mode);
    window.NewMasterByPage = [newMasterButton] { newMasterButton->click(); };
    window.EnsureFirstMasterByPage = [&page] { page.lists().EnsureFirstMaster(); };
    window.RefreshPage = [&page] { page.pPozPoc1->updateText(); };
    CenterForm(window, &page);
    ShowModal(window);
}

} // namespace

void InstallEditorWindows()
{
    SwitchboardPageServices::exportSpreadsheet = [](TForm3rozv &page) { showSpreadsheetExport(page, 3); };
    SwitchboardPageServices::importSpreadsheet
        = [](TForm3rozv &page) { showSpreadsheetImport(page, 3, page.nxbRozv1New); };
    RoomsPageServices::exportSpreadsheet = [](TForm4mist &page) { showSpreadsheetExport(page, 4); };
    RoomsPageServices::importSpreadsheet = [](TForm4mist &page) { showSpreadsheetImport(page, 4, page.nxbMist1New); };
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
