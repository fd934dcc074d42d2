#pragma once

class TFormTisk;

// The printouts of the grid-connection request forms, each drawn from its form as it stands:
// the EG.D extract of the inspection report (mode 7, from FormPripoj), the ČEZ Distribuce
// confirmation (mode 8, FormPripojC) and the two pages of the EG.D partial-check record (mode 9,
// FormPripojG). Without its form a painter draws the sheet's outline in the preview alone.
void PaintGridConnectionExtract(TFormTisk &window, int page, bool printing);
void PaintGridConnectionConfirmation(TFormTisk &window, int page, bool printing);
void PaintGridConnectionRecord(TFormTisk &window, int page, bool printing);

// Registers the three painters for print modes 7, 8 and 9.
void RegisterGridConnectionPainters();
