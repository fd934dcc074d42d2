#pragma once

// Makes the windows of the higher folders known to the page factory, the print window and the
// main window's services: the report pages, the print window and its painters, the register
// window, the side documents, the plan, the web export and the older-program import. Run once at
// start, before the first job can open; the tests that open windows as the program does run it
// too, so they see the same set of windows.
void RegisterProgramWindows();

// The parts of it, for the tests that need only some windows:

// The work statement as the page window "TFormVykaz" (page 105 of a report job; the register
// window opens it over itself) and the painter of the statement, the invoice and the offer for
// the print modes 4, 5 and 6. Before a job is opened.
void RegisterDocumentPages();

// The grid-connection request forms as pages 106, 107 and 108 of an electrical job
// (TFormPripoj, TFormPripojC, TFormPripojG) and their printouts as print modes 7, 8 and 9.
void RegisterGridConnectionPages();

// The plan of next inspections: the main window's plan button (and page 111 of an open job, which
// goes through it) opens the plan window, and the plan and its letters print in modes 2 and 3.
void RegisterPlanWindow();

// The main window's web export button opens the web export window, whose export of a register job
// writes the register's CSV; the web settings stay out of every backup.
void RegisterWebExport();
