#include "core/FormMain.h"
#include "print/FormTisk.h"

#include "desktop/EntrySweep.h"
#include "desktop/EntrySweepDialogs.h"

using namespace Qt::StringLiterals;
using namespace EntrySweepDialogs;

// The entry case of the print window: it has nothing to type into. The keyboard focus stays
// parked on its hidden edit, so that every key reaches the window's own keys; the number of
// copies is set with the spin box's arrows. The case keeps the window's controls checked, so
// that a field added to it gets a case.

std::vector<EntryCase> PrintEntryCases()
{
    return {
        { .name = "print_FormTisk",
            .windowClass = "TFormTisk",
            .open = [](EntrySweepTest &test) -> QWidget * {
                TFormMain &main = StartedProgram(test);
                // As the plan opens it for its list.
                auto *print = new TFormTisk(&main);
                print->PlanPageCount = 1;
                print->SetPrintMode(2);
                return ShownOver(print, main);
            },
            .fields = {},
            .save = [](EntrySweepTest &, QWidget &) {},
            .stored = [](EntrySweepTest &, const EntryField &) { return QString(); },
            .notSwept = { { u"nxseKopii"_s, "set with its arrows: the window keeps the focus on its hidden edit" } } },
    };
}
