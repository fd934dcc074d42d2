#pragma once

// Makes the windows of the higher folders known to the page factory, the print window and the
// main window's services: the report pages, the print window and its painters, the register
// window, the side documents, the plan, the web export and the older-program import. Run once at
// start, before the first job can open; the tests that open windows as the program does run it
// too, so they see the same set of windows.
void RegisterProgramWindows();
