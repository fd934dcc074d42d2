#include "core/StartupHooks.h"

#include "core/FormMain.h"
#include "core/RowOperations.h"

// The translation, the technician register, the grids and the introduction window join these
// steps as they are built; until then the steps have nothing to do.
namespace StartupHooks {

void resetSortKeys()
{
    ResetSortKeys();
}

void loadTranslation(TFormMain &) {}

void loadTechnicianAndInstruments(TFormMain &) {}

void showIntroduction(TFormMain &) {}

} // namespace StartupHooks
