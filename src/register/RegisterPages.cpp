#include "register/RegisterPages.h"

#include "core/PageFactory.h"
#include "platform/Dialogs.h"
#include "print/PrintRegistration.h"
#include "register/Form9SpNar.h"
#include "register/FormImpSpot.h"

#include <QWidget>

using namespace Qt::StringLiterals;

void RegisterRegisterWindow()
{
    // The window loads the register of the current job itself; it needs no page number.
    RegisterPageWindow(u"TForm9SpNar"_s,
        [](const PageWindow &) -> std::unique_ptr<QWidget> { return std::make_unique<TForm9SpNar>(); });
    RegisterPrintWindowOpener = [](TForm9SpNar &window, int printMode) {
        ShowPrintWindow(printMode, &window, &window.PrintContext);
    };
    RegisterImportWindowOpener = [](TForm9SpNar &window, const QString &file) {
        TFormImpSpot form(window, file, &window);
        ShowModal(form);
    };
}
