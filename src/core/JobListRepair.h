#pragma once

#include <QString>
#include <Qt>

#include <functional>

class TFormMain;

// The last-resort repairs of the job table, from the settings files every job leaves in the data
// folder ("Elektro/0-Titul/0-000123.xwi"): its number, its type, its name and, through
// the file's last-write time, its dates. The repaired table is written by the next save of the
// job lists, which keeps the damaged file among the daily copies first.

// The job name a settings file holds for its type: the subject text of the report and outline
// types, the machine name of type S, the first object of the register types. Its first line break
// becomes "; " and it ends before a second one.
QString RebuiltJobName(int typAkce, const QString &settingsFile);

// Right button + Ctrl on "Nová akce": the job list built anew from the settings files, every job
// under the selected customer. Asks first.
void RebuildJobList(TFormMain &window);

// Right button + Shift on "Nová akce": every job's dates taken from its settings file again.
// Asks first.
void RestoreJobDates(TFormMain &window);

// The restore of a daily copy that Alt opens; ShowRestoreDialog unless a test watches it.
extern std::function<void(TFormMain &)> openRestoreDialog;

// A press on "Nová akce": the right button with Alt opens the restore of a daily copy, else with
// Ctrl rebuilds the job list, else with Shift restores the job dates. True when it did one.
bool nxbAkceNewVychoziMouseDown(TFormMain &window, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
