#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class ClientDataSet;
class RowView;

// The plan of next inspections without its window: the collected rows of every job (one per job,
// plus one per month in which items of a register job fall due), their order, the rows the plan
// grid shows for a choice of filters, and the page ranges of the printed plan.

// ---- The collection rows -------------------------------------------------------------------------

// The columns of a collection row.
enum PlanColumn : int {
    pcJob = 0, // CisloAkce
    pcCustomer = 1, // CisloOdberatele ("0" when it is no number)
    pcFirm = 2, // the customer's Firma, or "(odběratel nenalezen)"
    pcName = 3, // NazevAkce; in a due row followed by the counts
    pcMonth = 4, // DatPristiMesic, "01" to "12" or empty
    pcYear = 5, // DatPristiRok
    pcType = 6, // TypAkce as two digits
    pcState = 7, // Stav
    pcOrdered = 8, // "s" once the row has its place in the order
    pcContacts = 9, // Jmeno, TelPevny, TelMobil, EMail joined by PlanSeparator
    pcDoneYear = 10, // the year of DatVykonanoOd
    PlanColumnCount = 11,
};
using PlanRow = std::array<QString, PlanColumnCount>;

// Separates the lines inside one value (contacts, subject lines).
inline const QString PlanSeparator = QStringLiteral("{p\\aR}");
inline const QString CustomerNotFoundText = QStringLiteral("(odběratel nenalezen)");
inline const QString NoMonthHeading = QStringLiteral("NEZADANÝ MĚSÍC");

// What a job row takes of its customer.
struct PlanCustomer
{
    QString firm;
    QString contacts;
};

// The customers of the table by their number, whatever its filter: one walk over the stored rows.
QHash<qint64, PlanCustomer> PlanCustomersOf(ClientDataSet &customers);

// The collection rows of the job table's rows, one walk over the table: the fields are looked
// up once (DataSetError when the table lacks one), and the short values that repeat from row to
// row (state, month, year, type, customer number) are kept once, shared by every row that holds
// them. A job whose customer is missing, or whose customer or from-date cannot be read, gets the
// not-found firm and empty contacts and year.
class PlanJobRows
{
public:
    PlanJobRows(const ClientDataSet &jobs, const QHash<qint64, PlanCustomer> &customers);

    // The job table must not change while its rows are taken.
    PlanRow rowOf(const RowView &job);

private:
    QString shared(const QString &text);
    // A short field's value, read and kept once for all the rows that hold it.
    QString sharedText(const RowView &job, int field, bool isText);
    QString numberText(qint64 number);

    const QHash<qint64, PlanCustomer> &m_customers;
    QSet<QString> m_shared;
    QHash<QStringView, QString> m_texts; // the views lie in the job table
    QHash<qint64, QString> m_numbers;
    QHash<qint64, QString> m_types;
    bool m_customerIsNumber;
    bool m_monthIsText;
    bool m_yearIsText;
    bool m_stateIsText;
    int m_job;
    int m_customer;
    int m_name;
    int m_month;
    int m_year;
    int m_type;
    int m_state;
    int m_doneFrom;
};

// ---- Due items of a register job -----------------------------------------------------------------

// The items of a register that fall due in one month ("yyyy-mm"): r for a revision, z for a test.
struct DueMonth
{
    QString month;
    int revisions = 0;
    int tests = 0;
};

struct DueItems
{
    std::vector<DueMonth> months; // in the order in which the months first appear
    int itemCount = 0; // items with a dated measurement
};

// Walks the measurements in the table's order: each item counts once, in the month of its latest
// next date ("yyyy-mm", compared as text; an equal or earlier month changes nothing) with the kind
// of the next check of that measurement (ri2: 0 revision, any other value a test).
DueItems CountDueItems(const ClientDataSet &measurements);

// The due row of a job row: a copy with the counts after the name and the month and year of the
// due month: "Revize (3x tessora + 2x zkouška = 5 z 40)".
PlanRow DueRowOf(const PlanRow &job, const DueMonth &month, int itemCount);

// True for the rows whose register is counted: types 4 to 7 and state "A".
bool CountsDueItems(const PlanRow &row);
// The same for a job's TypAkce and Stav.
bool CountsDueItems(qint64 type, const QString &state);

// ---- Order and filters ---------------------------------------------------------------------------

// All rows in ascending order of year + month + type (plain text), equal keys in their order.
std::vector<int> SortPlanRows(const std::vector<PlanRow> &rows);

// The filters of the plan window as the rows are compared with them.
struct PlanFilter
{
    QString customer = QStringLiteral("0"); // "0" all
    QString type = QStringLiteral("00"); // two digits, "00" all
    QString month = QStringLiteral("00"); // two digits, "00" all
    QString year;
};

// The month heading of a month text: the Czech month name in capitals ("BŘEZEN" for "03"), or
// "NEZADANÝ MĚSÍC" for an empty text and for a text that is no month from "01" to "12".
QString PlanMonthHeading(const QString &month);

// The month (1 to 12) whose heading is the text; 0 for any other text.
int PlanMonthOfHeading(const QString &heading);

// One row of the plan grid.
struct PlanGridRow
{
    bool heading = false; // column 0 ">"
    QString text; // column 1: the month heading, or "    - " + customer
    int type = 0; // column 2: TypAkce (0 in a heading)
    QString name; // column 3
    bool ticked = false; // column 4
    QString job = QStringLiteral("0"); // column 5: CisloAkce, "0" in a heading and a merged machine
    QString customer = QStringLiteral("0"); // column 6
    QString contacts; // column 7
    QString doneYear; // column 8

    bool operator==(const PlanGridRow &) const = default;
};

// The rows the grid shows for the filters: active jobs of the year that pass the filters, in the
// order, each month's jobs after a heading of their own (never a heading without a job after it).
std::vector<PlanGridRow> PlanGridRows(
    const std::vector<PlanRow> &rows, const std::vector<int> &order, const PlanFilter &filter);

// Within each run of job rows between headings: ascending by customer number (six digits) + "-" +
// job number (six digits), equal keys in their order.
void SortGroupRows(std::vector<PlanGridRow> &grid);

// The machine jobs (type 3) of one customer within a month become one row that counts them
// ("3 stroje"); it keeps the job number only when it stands for one machine.
void MergeMachineJobs(std::vector<PlanGridRow> &grid);

// The page ranges of the printed plan: "0001-0034", at most 34 rows a page, a page never ends on
// a heading; row numbers past 9999 are written whole ("9997-10030"). None for an empty grid.
QStringList PlanPageRanges(const std::vector<PlanGridRow> &grid);

// The year items of the plan: 2008 to ten years after the current year (or after the latest year
// given, when later).
QStringList PlanYearItems(int currentYear, int latestYear = 0);
