#pragma once

class QString;
class TFormTisk;

// The painters of the register's printouts. They run inside the print window over the register
// window and read it directly: its print context, its print view of the items (walked with
// GotoPrintRow), the rooms and the measurements of the printed item, its report number, subject
// and measured-value captions, and the job settings file of its job.

// Print mode 10: the summary report, a first page with the technician, the subject, the counts,
// the instrument and the dates, and the failing items listed from it onwards.
void PaintRegisterSummary(TFormTisk &window, int page, bool printing);
// Print mode 11: the list of the items, one line each, sixty lines a page, with the foot of four
// confirmation blocks.
void PaintRegisterList(TFormTisk &window, int page, bool printing);
// Print mode 12: the strips, one band of three rows and twelve columns an item, twenty a page,
// under a heading strip with the column captions, with the same foot as the list.
void PaintRegisterStrips(TFormTisk &window, int page, bool printing);
// Print mode 18: the A4 protocol card of one item a page.
void PaintApplianceProtocol(TFormTisk &window, int page, bool printing);
// Print modes 13 and 15: the record cards, two A5 cards to a sheet with a cut line between them
// (layout 0) or one card a sheet (layout 1).
void PaintApplianceCards(TFormTisk &window, int page, bool printing, int layout);
void PaintCardsTwoPerSheet(TFormTisk &window, int page, bool printing);
void PaintCardsOnePerSheet(TFormTisk &window, int page, bool printing);

// Print modes 14 and 16: the proposal to discard an item and the proposal to repair a failing
// item, one page of one item each; they differ only in their title.
void PaintDiscardProposal(TFormTisk &window, int page, bool printing);
void PaintRepairProposal(TFormTisk &window, int page, bool printing);
// The proposal page of the printed item, under the print job's title "xw Tessora - " + the
// document word.
void PaintAssessmentProposal(
    TFormTisk &window, int page, bool printing, const QString &documentWord, const QString &title);
// The item of each printed row of the page in five framed groups of labelled cells, and the
// findings of its last measurement below them.
void PaintApplianceIdentification(TFormTisk &window, int page, bool printing);
// Print mode 17: the register's annex text as the numbered attachment pages of its report.
void PaintRegisterAttachment(TFormTisk &window, int page, bool printing);

// Registers the painters above for their print modes. Run once when the program starts.
void RegisterRegisterPainters();
