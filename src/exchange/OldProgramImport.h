#pragma once

// Makes the import of a job of the older inspection program known to the main window: its item
// of the job-transfer menu opens the chooser TFormImpSel over the main window. Called once at
// program start.
void RegisterOldProgramImport();
