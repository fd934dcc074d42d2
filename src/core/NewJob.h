#pragma once

#include <QtGlobal>

class TFormMain;

// Creating jobs in the main window: a new empty job of a chosen type, a copy of the selected job
// with its files (for the same or another customer), and the follow-up of a series.

// The date that stands for "no previous inspection" in DatPredchoziTessora (3 October 1954).
constexpr double NoPreviousInspectionDate = 20000.0;

// Appends a new job of the selected customer: TypAkce `typAkce` (1 to 13), TypTessora
// `typTessora` (2 initial, 1 periodic), active, named "(nová akce)", in a series of its own. The
// job filters are reset first so that the new job is visible, and the customer's count of active
// jobs goes up by one. The new job is the selected one. False (nothing done) without a selected
// customer or for a type outside 1 to 13.
bool AppendJob(TFormMain &window, int typAkce, int typTessora);

// "Nová akce": the type chooser over the main window, then AppendJob, the job lists saved and the
// new job opened. Without a customer the user is told to add one first.
void nxbAkceNewVychoziClick(TFormMain &window);

// Copies the selected job with its files. Unless `withoutDialog`, TFormAkceCp asks for the
// customer, the defect options and the place of the copy (`toEnd` preselects "nakonec"). A series
// copy is a periodic job of the source's series, and the source is archived. The copy is selected,
// unopened. Returns true when a copy row was made, also when its files could only partly be
// copied (the user is told which job is incomplete).
bool CopyJob(TFormMain &window, bool toEnd, bool withoutDialog, bool series);

// "Nová-navázat": after a confirmation, the series copy of the selected job.
void nxbSerieClick(TFormMain &window);

// The customer-change form of TFormAkceCp for the selected job: the chosen customer, or -1.
int ChooseJobCustomer(TFormMain &window, int currentCustomer);

// Connects the main window's "Nová akce" and "Nová-navázat" buttons and sets the copy and
// customer-change services of MainWindowServices. A second call on the same window does nothing.
void InstallJobCreation(TFormMain &window);
