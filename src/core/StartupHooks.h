#pragma once

class TFormMain;

// Steps of the main window's start that belong to the registers and tools built beside it.
namespace StartupHooks {

// Row keys of this run start afresh.
void resetSortKeys();
// The interface language and the translation of the window's texts.
void loadTranslation(TFormMain &window);
// The instrument rows and the technician, with the role words.
void loadTechnicianAndInstruments(TFormMain &window);
// The introduction window of the first start.
void showIntroduction(TFormMain &window);

} // namespace StartupHooks
