#pragma once

#include <memory>

class QWidget;
class TFormTisk;
struct RegisterPrintContext;

// Registers the print window as the page window "TFormTisk" (page 104 of an open job: the
// inspection report, print mode 1). Run once when the program starts.
void RegisterPrintWindow();

// The print window for a print mode, ready to show modally over `owner`: the owner is hidden
// while it shows and comes back when it closes. The register's printouts (modes 10 to 16 and 18)
// read their page count and start page from `context`; the plan (modes 2 and 3) prints
// `planPageCount` pages. The window stands on its owner, or without one (a window that stays
// while its own dialog runs) on `opener`.
std::unique_ptr<TFormTisk> CreatePrintWindow(int printMode, QWidget *owner,
    const RegisterPrintContext *context = nullptr, int planPageCount = 1, QWidget *opener = nullptr);

// The whole calling protocol: creates the window, places it over the owner, shows it modally and
// frees it. Returns the modal result. A print mode without its painter opens no window: the user
// is told that this printout is not available yet (mrCancel).
int ShowPrintWindow(
    int printMode, QWidget *owner, const RegisterPrintContext *context = nullptr, int planPageCount = 1);
