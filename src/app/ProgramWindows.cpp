#include "app/ProgramWindows.h"

#include "documents/DocumentPages.h"
#include "documents/GridConnectionPages.h"
#include "documents/PlanPages.h"
#include "editor/EditorPages.h"
#include "exchange/FormExpWeb.h"
#include "exchange/OldProgramImport.h"
#include "print/PrintRegistration.h"
#include "print/painters/RegisterPainters.h"
#include "print/painters/ReportPainter.h"
#include "register/RegisterPages.h"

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
