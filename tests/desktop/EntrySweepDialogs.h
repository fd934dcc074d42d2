#pragma once

#include "core/FormMain.h"
#include "core/WindowPlacement.h"

#include "desktop/EntrySweep.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

// Helpers of the entry cases for the windows that the main window and the pages show modally.
// A modal window's command runs its own loop until the window closes, so a case makes the window
// as its command makes it, places it over its opener and shows it; its `save` then does what the
// command does once the window has closed (the program's own step for it).

namespace EntrySweepDialogs {

// Three customers and a job of each of a few types, as a technician names them.
const QStringList &Customers();

// The program started on those customers and jobs, its main window shown.
TFormMain &StartedProgram(EntrySweepTest &test);

// The window placed over the opener as the commands place it, shown, framed by the window
// manager and active.
QWidget *ShownOver(QWidget *window, const QWidget &opener);

// ---- Inspectors ---------------------------------------------------------------------------
// An inspector's items have no widget of their own until one is edited. A field of a case names
// an item as "inspector.item" (the item's field); its `before` opens the item's editor by real
// clicks into the item's value (the first click selects the item, a click on the selected item
// edits it) and gives the editor that name, so that the case's way reaches it.

std::function<void(QWidget &)> EditItem(const QString &inspector, const QString &item);
// The item reached by Enter from the one before it, its editor open: given that name.
std::function<void(QWidget &)> ReachedItem(const QString &inspector, const QString &item);

// The items of the window's inspectors, as "inspector.item".
QStringList InspectorItems(const QWidget &window);

// The case with its opening checking that every item of the window's inspectors has a field or
// a reason in the case.
EntryCase WithInspectorItemsCovered(EntryCase entryCase);

} // namespace EntrySweepDialogs
