/*
 * Passes two steps of the main window's start on to the row keys and the window itself.
 */
#include "core/StartupHooks.h"

#include "core/FormMain.h"
#include "core/RowOperations.h"

namespace StartupHooks {

void resetSortKeys()
{
    ResetSortKeys();
}

void loadTranslation(TFormMain &window)
{
    window.LoadTranslation();
}

} // namespace StartupHooks
