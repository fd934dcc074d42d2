#pragma once

// Registers the grid-connection request forms as pages 106, 107 and 108 of an electrical job
// (TFormPripoj, TFormPripojC, TFormPripojG) and their printouts as print modes 7, 8 and 9; called
// once when the program starts.
void RegisterGridConnectionPages();
