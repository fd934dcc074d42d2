/*
 * Connects the core to the windows of the higher folders. Page creators go to the page factory
 * under a window name, and lambdas fill the function hooks of the main window, the backup and the
 * web export. No window is built here: each lambda creates its form when it is called.
 * RegisterProgramWindows runs all the parts in one go, and each part can also run on its own. The
 * hooks are plain assignments, so a later one replaces the earlier.
 */
#include "app/ProgramWindows.h"

#include "core/Backup.h"
#include "core/FormMain.h"
#include "core/PageFactory.h"
#include "core/WindowPlacement.h"
#include "documents/FormPlan.h"
#include "documents/FormPripoj.h"
#include "documents/FormPripojC.h"
#include "documents/FormPripojG.h"
#include "documents/FormVykaz.h"
#include "editor/EditorPages.h"
#include "exchange/FormExpWeb.h"
#include "exchange/OldProgramImport.h"
#include "exchange/WebJobExport.h"
#include "exchange/WebSettings.h"
#include "platform/Dialogs.h"
#include "print/PrintRegistration.h"
#include "printouts/GridConnectionPainters.h"
#include "printouts/PlanPainters.h"
#include "printouts/PricingPainter.h"
#include "printouts/RegisterPainters.h"
#include "printouts/ReportPainter.h"
#include "register/Form9SpNar.h"
#include "register/RegisterPages.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Serves forms that need nothing from their opener: the PageWindow is ignored, and Form must be
// default-constructible. A form that wants the opener needs a lambda of its own, as TFormVykaz
// has.
template<typename Form> PageCreator creator()
{
    return [](const PageWindow &) -> std::unique_ptr<QWidget> { return std::make_unique<Form>(); };
}

} // namespace

void RegisterDocumentPages()
{
    // The statement of a report job opens as a page; the register opens its own over itself.
    RegisterPageWindow(u"TFormVykaz"_s, [](const PageWindow &window) -> std::unique_ptr<QWidget> {
        return std::make_unique<TFormVykaz>(window.opener, window.opener);
    });
    RegisterPricingPainters();
}

void RegisterGridConnectionPages()
{
    RegisterPageWindow(u"TFormPripoj"_s, creator<TFormPripoj>());
    RegisterPageWindow(u"TFormPripojC"_s, creator<TFormPripojC>());
    RegisterPageWindow(u"TFormPripojG"_s, creator<TFormPripojG>());
    RegisterGridConnectionPainters();
}

void RegisterPlanWindow()
{
    MainWindowServices::openPlan = [](TFormMain &main) {
        // The plan is a local object and is destroyed on return, so nothing may keep a reference
        // to it after the modal call.
        TFormPlan plan(main);
        CenterForm(plan, &main);
        // The plan hides while its letter windows show.
        return ShowModalGivingWay(plan);
    };
    RegisterPlanPainters();
}

void RegisterWebExport()
{
    // The web settings hold secrets: no backup carries them.
    BackupHooks::secretFiles = [] { return QStringList { WebSettingsFile() }; };
    MainWindowServices::openWebExport = [](TFormMain &main) {
        TFormExpWeb window(&main);
        CenterForm(window, &main);
        // The window gives way to the post window and to bulk sending.
        ShowModalGivingWay(window);
    };
    WebExportHooks::writeRegisterCsv = [](QLabel *status, QString *error) {
        // This lambda never shows the register window; it builds one to run the export. The
        // progress label must be set before ExportRegisterCsv starts.
        TForm9SpNar window(true);
        window.ExportProgressLabel = status;
        return window.ExportRegisterCsv(error);
    };
}

void RegisterProgramWindows()
{
    RegisterEditorPages();
    RegisterPrintWindow();
    RegisterReportPainters();
    RegisterRegisterPainters();
    RegisterRegisterWindow();
    RegisterDocumentPages();
    RegisterGridConnectionPages();
    RegisterPlanWindow();
    RegisterWebExport();
    RegisterOldProgramImport();
}
