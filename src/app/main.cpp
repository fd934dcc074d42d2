#include "core/ProgramEntry.h"
#include "documents/DocumentPages.h"
#include "documents/GridConnectionPages.h"
#include "documents/PlanPages.h"
#include "editor/EditorPages.h"
#include "exchange/FormExpWeb.h"
#include "exchange/OldProgramImport.h"
#include "platform/TestProbe.h"
#include "print/PrintRegistration.h"
#include "print/painters/RegisterPainters.h"
#include "print/painters/ReportPainter.h"
#include "register/RegisterPages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The end-to-end tests ask it where to click; it stays off unless their environment names it.
    TestProbe probe;
    probe.startFromEnvironment();
    SetUpApplication();
    // The windows of the higher folders make themselves known to the page factory and the print
    // window before the first job can open.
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
    return RunProgram(QApplication::arguments());
}
