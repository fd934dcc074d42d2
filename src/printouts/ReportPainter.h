#pragma once

#include <QString>

class IniFile;
class TFormTisk;

// The painter of the inspection report (print mode 1): page 1 is the title page made of title
// blocks with the report heading and the norm line; every later page shows the rows of one page
// of the print stream and the page footer. The row painter and the footer serve the register's
// attachment and summary printouts too.

// Draws page `page` (from 1) of the open job's report on the print window's canvas; the preview
// (printing false) also gets the outline of the sheet. Names the print job first.
void PaintInspectionReport(TFormTisk &window, int page, bool printing);
// Draws stream row `rowIndex` of the print window's print data in row slot `slot` of the page
// (slot 0 is the band at y 35 mm, each slot 4.5 mm lower).
void PaintStreamRow(TFormTisk &window, int slot, int rowIndex);
// The footer line at y 281 mm: the technician's role, name and address, and his registration
// number.
void PaintPageFooter(TFormTisk &window);

// Zprava/Cislo of the job settings file, or the job's default number when that is empty.
QString InspectionReportNumber(const IniFile &settings);

// Registers PaintInspectionReport for print mode 1, and the build of its print stream.
void RegisterReportPainters();
