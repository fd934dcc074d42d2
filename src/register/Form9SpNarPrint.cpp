// The print context of the register printouts: what PrintRegister works out before it opens the
// print window, and the paging helpers the painters walk the printed items with.

#include "register/Form9SpNar.h"

#include "core/AppGlobals.h"
#include "core/RowOperations.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The subject block of the report holds six lines.
constexpr int PrintedSubjectLines = 6;

double wholeDay(double day)
{
    return std::floor(day);
}

int rowsPerPageOf(int printType)
{
    switch (printType) {
    case 0:
    case 1:
        return 60;
    case 2:
        return 20;
    case 3:
        return 2;
    default:
        return 1;
    }
}

// A last-measurement date the register holds: neither empty nor the empty date.
bool isMeasuredDay(double day)
{
    return day > EmptyDate;
}

} // namespace

void TForm9SpNar::printButtonClicked(QPushButton *button, bool oneItem)
{
    const int type = button->property("Tag").toInt();
    PrintRegister(type, oneItem || type == 4 || type == 6 || type == 7);
}

void TForm9SpNar::PrintRegister(int printType, bool oneItem)
{
    if (cdsSpot->IsEmpty() && printType != 0) {
        ShowMessageBox(u"Seznam je prázdný!"_s, mkInformation, mbOK);
        return;
    }
    if (printType == 0 && oneItem)
        return;
    // The print labels take no focus: what is typed in the card is printed too.
    postCardEdits();

    // The lists stop following their tables while the printout walks them.
    const Quiet quiet(*this);
    cdsSpot->DisableControls();
    cdsMer->DisableControls();
    const std::optional<ItemCondition> itemCondition = Filters.appliedItemCondition;
    const bool itemsFiltered = cdsSpot->filtered();
    const int itemRecNo = cdsSpot->RecNo();
    const int measurementRecNo = cdsMer->RecNo();
    const qint64 currentId = HasCurrentRow(*cdsSpot) ? cdsSpot->FieldByName(u"idSpot"_s).asInteger() : -1;
    // Back to the rows and filters the window showed, also when the print window failed.
    const auto restore = qScopeGuard([&] {
        m_printMeasurements.reset();
        if (itemCondition)
            cdsSpot->setFilter(ItemPredicate(*cdsSpot, *itemCondition));
        cdsSpot->setFiltered(itemsFiltered);
        if (!cdsSpot->IsEmpty() && itemRecNo > 0)
            cdsSpot->setRecNo(std::min(itemRecNo, cdsSpot->RecordCount()));
        Filters.appliedMeasurementCondition.reset();
        ::ApplyMeasurementFilter(Filters, *cdsSpot, *cdsMer);
        if (!cdsMer->IsEmpty() && measurementRecNo > 0)
            cdsMer->setRecNo(std::min(measurementRecNo, cdsMer->RecordCount()));
        cdsMer->EnableControls();
        cdsSpot->EnableControls();
    });
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto hourglass = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        fillPrintContext(printType, oneItem && currentId >= 0, currentId);
        m_printMeasurements = IndexMeasurementRows(*cdsMer);
    }
    if (RegisterPrintWindowOpener) {
        // The printout is this register's, whatever the current-job globals say by now: the print
        // window builds the annex of the current job and the painters read its type.
        const JobContextGuard guard;
        useOwnJobContext();
        RegisterPrintWindowOpener(*this, 10 + printType);
    }
}

void TForm9SpNar::fillPrintContext(int printType, bool oneItem, qint64 currentId)
{
    RegisterPrintContext &c = PrintContext;
    const bool itemsFiltered = cdsSpot->filtered();
    const int itemRecNo = cdsSpot->RecNo();

    // The instrument of the register's first item, and the number of all items.
    cdsSpot->setFiltered(false);
    if (cdsSpot->IsEmpty()) {
        c.PrintInstrumentName.clear();
        c.PrintInstrumentNumber.clear();
        c.PrintInstrumentCalibration.clear();
    } else {
        const RowView first = cdsSpot->visibleRow(0);
        c.PrintInstrumentName = first.text(u"mpNazev"_s);
        c.PrintInstrumentNumber = first.text(u"mpCislo"_s);
        c.PrintInstrumentCalibration = first.text(u"mpKalibrace"_s);
    }
    c.PrintCountAll = cdsSpot->visibleCount();
    cdsSpot->setFiltered(itemsFiltered);
    if (itemRecNo > 0)
        cdsSpot->setRecNo(itemRecNo);

    // The count view: the current item alone, the recently measured items for the summary, or the
    // items the window shows.
    const int idField = cdsSpot->fieldIndex(u"idSpot"_s);
    const int lastField = cdsSpot->fieldIndex(u"DatMerPosl"_s);
    const int stateField = cdsSpot->fieldIndex(u"Stav"_s);
    const int typeField = cdsSpot->fieldIndex(u"ri1"_s);
    const double since = wholeDay(Today()) - RecentDays;
    const auto recent = [lastField, since](const RowView &row) { return wholeDay(row.number(lastField)) >= since; };
    if (oneItem) {
        cdsSpot->setFilter([idField, currentId](const RowView &row) { return row.integer(idField) == currentId; });
        cdsSpot->setFiltered(true);
    } else if (printType == 0) {
        cdsSpot->setFilter(recent);
        cdsSpot->setFiltered(true);
    }

    c.PrintCountCompliant = c.PrintCountDefective = c.PrintCountRevisions = c.PrintCountTests = 0;
    c.PrintFirstDate = c.PrintLastDate = 0;
    for (int p = 0; p < cdsSpot->visibleCount(); ++p) {
        const RowView row = cdsSpot->visibleRow(p);
        (row.integer(stateField) == 1 ? c.PrintCountCompliant : c.PrintCountDefective) += 1;
        (row.integer(typeField) == 0 ? c.PrintCountRevisions : c.PrintCountTests) += 1;
        // An item never measured has no date to widen the range with.
        const double day = row.number(lastField);
        if (!isMeasuredDay(day))
            continue;
        if (c.PrintFirstDate == 0 || day < c.PrintFirstDate)
            c.PrintFirstDate = day;
        if (c.PrintLastDate == 0 || day > c.PrintLastDate)
            c.PrintLastDate = day;
    }
    c.PrintCountShown = c.PrintCountCompliant + c.PrintCountDefective;
    if (c.PrintFirstDate == 0)
        c.PrintFirstDate = jobDate(u"DatVykonanoOd"_s);
    if (c.PrintLastDate == 0)
        c.PrintLastDate = jobDate(u"DatVykonanoDo"_s);
    if (currentId >= 0)
        cdsSpot->Locate(u"idSpot"_s, currentId);

    // The print view: the summary counts every recently measured item but lists the defective ones.
    if (printType == 0) {
        cdsSpot->setFilter(
            [recent, stateField](const RowView &row) { return recent(row) && row.integer(stateField) == 2; });
        cdsSpot->setFiltered(true);
    }
    c.PrintRowsPerPage = rowsPerPageOf(printType);
    c.PrintFirstPageRows = printType == 0 ? 25 : c.PrintRowsPerPage;
    c.PrintPageTotal = PrintPageCount(cdsSpot->RecordCount());
    c.PrintPageCurrent = printType == 0 ? 1 : PrintPageCount(std::max(1, cdsSpot->RecNo()));
    c.subjectLines = mObjekt->toPlainText().split(u'\n').mid(0, PrintedSubjectLines);
}

int TForm9SpNar::PrintRowRecNo(int page, int row) const
{
    row = std::max(row, 1);
    if (page <= 1)
        return row;
    return row + (page - 2) * PrintContext.PrintRowsPerPage + PrintContext.PrintFirstPageRows;
}

bool TForm9SpNar::IsLastPrintRow(int page, int row) const
{
    return PrintRowRecNo(page, row) == cdsSpot->RecordCount();
}

bool TForm9SpNar::GotoPrintRow(int page, int row)
{
    const int recNo = PrintRowRecNo(page, row);
    if (recNo > cdsSpot->RecordCount())
        return false;
    const Quiet quiet(*this);
    cdsSpot->setRecNo(recNo);
    ::ApplyMeasurementFilter(Filters, *cdsSpot, *cdsMer, m_printMeasurements ? &*m_printMeasurements : nullptr);
    cdsMer->Last();
    return true;
}

int TForm9SpNar::PrintPageCount(int rows) const
{
    const int perPage = std::max(1, PrintContext.PrintRowsPerPage);
    return (std::max(0, rows - PrintContext.PrintFirstPageRows) + perPage - 1) / perPage + 1;
}

QString TForm9SpNar::ItemFullName()
{
    if (!HasCurrentRow(*cdsSpot))
        return {};
    QString name = cdsSpot->FieldByName(u"Nazev"_s).asString();
    for (const QString &field : { u"Vyrobce"_s, u"TypoveOznaceni"_s }) {
        const QString part = cdsSpot->FieldByName(field).asString();
        if (!part.isEmpty() && !name.contains(part, Qt::CaseSensitive))
            name += u' ' + part;
    }
    return name;
}
