#pragma once

class TFormMain;

// The restore of a daily copy of the customer and job tables, asked for on the main window: when
// the technician confirms, the program ends and loads that copy at its next start.
void ShowRestoreDialog(TFormMain &window);
