/*
 * Turns the job table into an Excel workbook, from the menu click to the finished file. The click
 * handler asks for a file name, switches the job filter off, has the sheet filled from the job and
 * customer tables, saves it and only then opens it. Filling works on visible rows, so the caller
 * decides by its filter which jobs are listed. Customer names are gathered into a hash first, and
 * small helpers turn the stored codes into Czech words.
 */
#include "core/JobListExport.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/MainTablesWalk.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/ExportedFiles.h"
#include "platform/Spreadsheet.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The position here is the sheet column less one; the filling code writes columns 5 to 8 by fixed
// number, so a change of order must be made there too.
const QStringList Header = { u"ODBĚRATEL"_s, u"TYP AKCE"_s, u"PŘEDMĚT TESSORA"_s, u"TYP TESSORA"_s, u"DATUM"_s,
    u"STAV"_s, u"PŘÍŠTÍ MĚSÍC"_s, u"PŘÍŠTÍ ROK"_s };

// TypAkce 1 to 13 as the job list names them.
const QStringList JobTypeTexts = { u"elektro"_s, u"hromosvody"_s, u"stroj"_s, u"spotřebiče"_s, u"nářadí"_s,
    u"svářečky"_s, u"zdravotnické přístroje"_s, u"VN"_s, u"trafo"_s, u"osvětlení"_s, u"podlahy"_s,
    u"nouzové osvětlení"_s, u"univerzální"_s };

const QString UnknownCustomer = u"(odběratel nenalezen)"_s;

QString jobTypeText(qint64 typAkce)
{
    // The codes count from 1 and the list from 0: 9 reads index 8, "trafo", while 0 or 14 leaves
    // the cell text empty.
    return typAkce >= 1 && typAkce <= JobTypeTexts.size() ? JobTypeTexts.at(typAkce - 1) : QString();
}

QString inspectionKindText(qint64 typTessora)
{
    switch (typTessora) {
    case 1:
        return u"pravidelná"_s;
    case 2:
        return u"výchozí"_s;
    case 3:
        return u"mimořádná"_s;
    default:
        return {};
    }
}

QString stateText(const QString &stav)
{
    if (stav == u"A"_s)
        return u"aktivní"_s;
    if (stav == u"N"_s)
        return u"archiv"_s;
    // An unknown state is shown as stored, so it stays noticeable in the list.
    return stav;
}

// Saves a search of the customer table for each job. Only visible customers get in, and of two
// rows with the same number the later one wins.
QHash<qint64, QString> customerNames(const ClientDataSet &customers)
{
    QHash<qint64, QString> names;
    const int number = customers.fieldIndex(u"CisloOdberatele"_s);
    const int firm = customers.fieldIndex(u"Firma"_s);
    for (int position = 0; position < customers.visibleCount(); ++position) {
        const RowView row = customers.visibleRow(position);
        names.insert(row.integer(number), row.text(firm));
    }
    return names;
}

} // namespace

void FillJobListSheet(Spreadsheet &sheet, const ClientDataSet &jobs, const ClientDataSet &customers)
{
    for (int column = 0; column < Header.size(); ++column)
        sheet.SetCell(1, column + 1, Header.at(column));
    const QHash<qint64, QString> names = customerNames(customers);
    for (int position = 0; position < jobs.visibleCount(); ++position) {
        const RowView job = jobs.visibleRow(position);
        // Sheet rows count from 1 and row 1 is the header, so position 0 goes to row 2.
        const int row = position + 2;
        const auto customer = names.constFind(job.integer(u"CisloOdberatele"_s));
        // In the order of the first four headers.
        const QStringList texts
            = { customer == names.constEnd() ? UnknownCustomer : *customer, jobTypeText(job.integer(u"TypAkce"_s)),
                  job.text(u"NazevAkce"_s), inspectionKindText(job.integer(u"TypTessora"_s)) };
        for (int column = 0; column < texts.size(); ++column)
            sheet.SetCell(row, column + 1, texts.at(column));
        // The date and the next year as the spreadsheet's own date and number, so that the list can
        // be sorted and filtered by them; the month stays the two-digit text it is kept as ("03").
        if (!job.isNull(u"DatVykonanoOd"_s))
            sheet.SetDate(row, 5, job.number(u"DatVykonanoOd"_s));
        sheet.SetCell(row, 6, stateText(job.text(u"Stav"_s)));
        sheet.SetCell(row, 7, job.text(u"DatPristiMesic"_s));
        sheet.SetNumberOrText(row, 8, job.text(u"DatPristiRok"_s));
    }
}

QString JobListExportDefaultFile()
{
    // A chooser offered a folder that does not exist opens somewhere else: on a new installation
    // the list would not land in the export folder.
    const QString folder = Globals.ProgramDir + u"Export/"_s;
    QDir().mkpath(folder);
    return folder + u"seznam-akci.xlsx"_s;
}

void miExpSeznamClick(TFormMain &window)
{
    QString file
        = GetSaveFileName(u"Export seznamu akcí do Excelu"_s, JobListExportDefaultFile(), u"Sešit Excelu (*.xlsx)"_s);
    if (file.isEmpty())
        return;
    // Only a name without an extension is completed: "seznam" becomes "seznam.xlsx", "seznam.xls"
    // stays.
    if (QFileInfo(file).suffix().isEmpty())
        file += u".xlsx"_s;

    Spreadsheet sheet;
    QString error;
    bool saved = false;
    try {
        const WaitCursor hourglass;
        {
            // The inner block ends the walk before the file is written, also when filling throws.
            const MainTablesWalk walk(window);
            window.cdsAkce->setFiltered(false);
            FillJobListSheet(sheet, *window.cdsAkce, *window.cdsOdber);
        }
        saved = sheet.SaveAs(file, &error);
    } catch (const std::exception &e) {
        // Here saved is still false, so an exception and a failed save end in the same message
        // below.
        error = QString::fromUtf8(e.what());
    }
    if (!saved) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    OpenExportedFile(file);
    ShowMessageBox(u"Export byl dokončen."_s, mkInformation, mbOK);
}
