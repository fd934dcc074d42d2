#pragma once

class TFormMain;

// Steps of the main window's start that belong to the registers and tools built beside it.
namespace StartupHooks {

// Row keys of this run start afresh.
void resetSortKeys();
// The interface language and the translation of the window's texts.
void loadTranslation(TFormMain &window);

} // namespace StartupHooks
