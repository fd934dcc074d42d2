/*
 * Builds print windows by two routes: a factory registered under a window name, which makes the
 * form run as a page, and a direct one that ShowPrintWindow uses to run the form modally. Both set
 * the print mode last.
 */
#include "print/PrintRegistration.h"

#include "core/PageFactory.h"
#include "core/WindowPlacement.h"
#include "platform/Dialogs.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"

using namespace Qt::StringLiterals;

void RegisterPrintWindow()
{
    RegisterPageWindow(u"TFormTisk"_s, [](const PageWindow &window) -> std::unique_ptr<QWidget> {
        auto form = std::make_unique<TFormTisk>();
        form->RunsAsPage = true;
        // A window number of 0 or below falls back to mode 1.
        form->SetPrintMode(window.number > 0 ? window.number : 1);
        return form;
    });
}

std::unique_ptr<TFormTisk> CreatePrintWindow(
    int printMode, QWidget *owner, const RegisterPrintContext *context, int planPageCount, QWidget *opener)
{
    auto form = std::make_unique<TFormTisk>(owner ? owner : opener);
    form->OwnerWindow = owner;
    form->RegisterContext = context;
    form->PlanPageCount = planPageCount;
    // By now the context and the page count are in place for whatever taking the mode reads.
    form->SetPrintMode(printMode);
    return form;
}

int ShowPrintWindow(int printMode, QWidget *owner, const RegisterPrintContext *context, int planPageCount)
{
    // A printout whose painter is not there would only show and print empty sheets.
    if (!PrintPainterFor(printMode)) {
        ShowMessageBox(PrintoutUnavailableText(printMode), mkInformation, mbOK);
        return mrCancel;
    }
    const std::unique_ptr<TFormTisk> form = CreatePrintWindow(printMode, owner, context, planPageCount);
    CenterForm(*form, owner);
    return ShowModal(*form);
}
