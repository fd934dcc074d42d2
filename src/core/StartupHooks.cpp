#include "core/StartupHooks.h"

#include "core/FormMain.h"
#include "core/RowOperations.h"

// The interface translation joins the start when it is built; until then the step has nothing
// to do.
namespace StartupHooks {

void resetSortKeys()
{
    ResetSortKeys();
}

void loadTranslation(TFormMain &) {}

} // namespace StartupHooks
