#pragma once

#include <QString>

class ClientDataSet;
class Spreadsheet;
class TFormMain;

// The whole job list for the user's spreadsheet program: a header row and one row per visible
// job of the table, in its order: customer, job type, name, kind of inspection, date, state and
// the month and year of the next inspection. A customer the customer table does not know reads
// "(odběratel nenalezen)"; dates read "dd.mm.yyyy".
void FillJobListSheet(Spreadsheet &sheet, const ClientDataSet &jobs, const ClientDataSet &customers);

// Where the job list goes unless the user chooses otherwise: "seznam-akci.xlsx" in the program's
// export folder, beside the plan's workbooks.
QString JobListExportDefaultFile();

// "export seznamu akcí do Excelu": asks where to save the workbook, writes every job whatever
// the list's filter, hands the file to the desktop and says "Export byl dokončen.". The lists
// keep their filter and selection.
void miExpSeznamClick(TFormMain &window);
