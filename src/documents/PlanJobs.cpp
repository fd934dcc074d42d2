/*
 * Turns job, customer and measurement tables into the rows of a plan grid and the ranges of its
 * printed pages. The customers are gathered into a hash first, which PlanJobRows refers to while
 * it builds one row of texts per job; DueRowOf copies such a row for a month with due items.
 * SortPlanRows gives row indices, and PlanGridRows walks them to filter the jobs and place the
 * month headings. The grid can then be sorted within its months, have its machine jobs merged and
 * be cut into pages. Merging needs the rows of one customer side by side, so SortGroupRows comes
 * before it.
 */
#include "documents/PlanJobs.h"

#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <QDate>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// The text of a field, empty when the table has no such field.
QString fieldText(const RowView &row, int field)
{
    return field < 0 ? QString() : row.text(field);
}

// A next date that is set: a day number that is not the empty date.
bool isDated(const RowView &row, int field)
{
    if (row.isNull(field))
        return false;
    const double day = row.number(field);
    // Negative day numbers count as set dates too.
    return day > EmptyDate || day < 0;
}

} // namespace

QHash<qint64, PlanCustomer> PlanCustomersOf(ClientDataSet &customers)
{
    QHash<qint64, PlanCustomer> found;
    const bool wasFiltered = customers.filtered();
    // Taken before the filter goes off, so that the caller's place in the table can be found again
    // at the end.
    const ClientDataSet::Bookmark current = customers.GetBookmark();
    if (wasFiltered)
        customers.setFiltered(false);
    const int number = customers.fieldIndex(u"CisloOdberatele"_s);
    const int firm = customers.fieldIndex(u"Firma"_s);
    // A field the table lacks still adds an empty part, so the contacts consist of four parts with
    // three separators and each value keeps its position.
    const QList<int> contacts = { customers.fieldIndex(u"Jmeno"_s), customers.fieldIndex(u"TelPevny"_s),
        customers.fieldIndex(u"TelMobil"_s), customers.fieldIndex(u"EMail"_s) };
    found.reserve(customers.visibleCount());
    for (int position = 0; position < customers.visibleCount(); ++position) {
        const RowView row = customers.visibleRow(position);
        PlanCustomer customer;
        customer.firm = fieldText(row, firm);
        QStringList parts;
        for (const int field : contacts)
            parts.append(fieldText(row, field));
        customer.contacts = parts.join(PlanSeparator);
        // The first row of a number counts, as a lookup finds it.
        found.insert(row.integer(number), customer);
    }
    if (wasFiltered) {
        // The filter returns before the bookmark, so the place is sought in the same view of the
        // table it was taken from.
        customers.setFiltered(true);
        customers.GotoBookmark(current);
    }
    return found;
}

// The customer hash is held by reference and has to outlive this object. Field indices and types
// are settled here once, which spares rowOf a lookup by name for each job.
PlanJobRows::PlanJobRows(const ClientDataSet &jobs, const QHash<qint64, PlanCustomer> &customers)
    : m_customers(customers)
{
    const auto field = [&jobs](const QString &name) {
        const int index = jobs.fieldIndex(name);
        if (index < 0)
            throw DataSetError(u"Pole '%1' nenalezeno."_s.arg(name));
        return index;
    };
    m_job = field(u"CisloAkce"_s);
    m_customer = field(u"CisloOdberatele"_s);
    m_name = field(u"NazevAkce"_s);
    m_month = field(u"DatPristiMesic"_s);
    m_year = field(u"DatPristiRok"_s);
    m_type = field(u"TypAkce"_s);
    m_state = field(u"Stav"_s);
    m_doneFrom = field(u"DatVykonanoOd"_s);
    const auto typeOf = [&jobs](int index) { return jobs.fieldDefs().at(index).type; };
    const auto isText = [&](int index) { return typeOf(index) == FieldType::Text || typeOf(index) == FieldType::Memo; };
    m_customerIsNumber = typeOf(m_customer) == FieldType::Integer || typeOf(m_customer) == FieldType::AutoInc;
    m_monthIsText = isText(m_month);
    m_yearIsText = isText(m_year);
    m_stateIsText = isText(m_state);
}

// Hands back the stored copy of an equal text, so that rows share one buffer through Qt's implicit
// sharing.
QString PlanJobRows::shared(const QString &text)
{
    auto found = m_shared.constFind(text);
    if (found == m_shared.constEnd())
        found = m_shared.insert(text);
    return *found;
}

// A text field is looked up by a view into the table, so a QString is made only when a value turns
// up for the first time. Other types have no stored text to view and go through shared.
QString PlanJobRows::sharedText(const RowView &job, int field, bool isText)
{
    if (!isText)
        return shared(job.text(field));
    if (job.isNull(field))
        return {};
    const QStringView text = job.textView(field);
    auto found = m_texts.constFind(text);
    // The key keeps pointing into the table's memory while the value is a copy of its own. If the
    // table changed, later lookups would compare against text that is no longer there.
    if (found == m_texts.constEnd())
        found = m_texts.insert(text, text.toString());
    return *found;
}

QString PlanJobRows::numberText(qint64 number)
{
    auto found = m_numbers.constFind(number);
    if (found == m_numbers.constEnd())
        found = m_numbers.insert(number, QString::number(number));
    return *found;
}

PlanRow PlanJobRows::rowOf(const RowView &job)
{
    PlanRow row;
    row[pcJob] = job.text(m_job);
    qint64 customer = 0;
    if (m_customerIsNumber) {
        customer = job.integer(m_customer);
    } else {
        // A customer number kept as text is trimmed and parsed: " 12 " becomes 12, and text that
        // is no number becomes 0.
        bool isNumber = false;
        const qint64 customerNumber = job.text(m_customer).trimmed().toLongLong(&isNumber);
        customer = isNumber ? customerNumber : 0;
    }
    row[pcCustomer] = numberText(customer);
    row[pcName] = job.text(m_name);
    row[pcMonth] = sharedText(job, m_month, m_monthIsText);
    row[pcYear] = sharedText(job, m_year, m_yearIsText);
    const qint64 type = job.integer(m_type);
    auto typeText = m_types.constFind(type);
    // Padding makes type 4 "04", the form PlanFilter compares with and the one that keeps types in
    // numeric order inside the sort key.
    if (typeText == m_types.constEnd())
        typeText = m_types.insert(type, ZeroPadNumber(2, type));
    row[pcType] = *typeText;
    row[pcState] = sharedText(job, m_state, m_stateIsText);
    const auto found = m_customers.constFind(customer);
    if (found != m_customers.constEnd()) {
        row[pcFirm] = found->firm;
        row[pcContacts] = found->contacts;
        if (!job.isNull(m_doneFrom))
            row[pcDoneYear] = numberText(DateOfDayNumber(job.number(m_doneFrom)).year());
    }
    // Covers a customer who was found but has an empty firm, as well as one missing from the hash.
    if (row[pcFirm].isEmpty())
        row[pcFirm] = CustomerNotFoundText;
    return row;
}

// ---- Due items -----------------------------------------------------------------------------------

DueItems CountDueItems(const ClientDataSet &measurements)
{
    // The first pass settles the latest month of each item, the second counts the items per month;
    // counting while reading would leave an item in a month that a later row replaces. An item
    // dated 2025-03 with kind 0 and then 2025-09 with kind 1 adds one test to 2025-09 and nothing
    // to 2025-03.
    const int item = measurements.fieldIndex(u"idSpot"_s);
    const int next = measurements.fieldIndex(u"DatPristi"_s);
    const int kind = measurements.fieldIndex(u"ri2"_s);
    struct Recorded
    {
        QString month;
        qint64 kind = 0;
    };
    QHash<qint64, Recorded> recorded;
    // The month text depends on the day's year and month alone: it is written once for each
    // month the measurements fall in (and once for the days that are no date).
    QHash<int, QString> monthTexts;
    const auto monthOf = [&monthTexts](double day) {
        const QDate date = DateOfDayNumber(day);
        // Year and month make one integer, 202503 for March 2025; days without a valid date share
        // -1.
        const int key = date.isValid() ? date.year() * 100 + date.month() : -1;
        auto found = monthTexts.constFind(key);
        if (found == monthTexts.constEnd())
            found = monthTexts.insert(key, FormatDateTime(u"yyyy-mm"_s, day));
        return *found;
    };
    // A QHash has no dependable order, so the items are listed by their first dated row, and the
    // resulting months follow this list.
    std::vector<qint64> itemOrder;
    // Without the item or the next date field nothing is counted; without ri2 each item counts as
    // a revision.
    if (item >= 0 && next >= 0) {
        for (int position = 0; position < measurements.visibleCount(); ++position) {
            const RowView row = measurements.visibleRow(position);
            if (!isDated(row, next))
                continue;
            const QString month = monthOf(row.number(next));
            const qint64 nextKind = kind >= 0 ? row.integer(kind) : 0;
            const qint64 id = row.integer(item);
            auto found = recorded.find(id);
            if (found == recorded.end()) {
                recorded.insert(id, { month, nextKind });
                itemOrder.push_back(id);
            } else if (month > found->month) {
                *found = { month, nextKind };
            }
        }
    }
    DueItems due;
    due.itemCount = int(itemOrder.size());
    QHash<QString, size_t> monthIndex;
    for (const qint64 id : itemOrder) {
        const Recorded &r = recorded[id];
        auto index = monthIndex.constFind(r.month);
        if (index == monthIndex.constEnd()) {
            // The size before the push is the place the new month takes.
            index = monthIndex.insert(r.month, due.months.size());
            due.months.push_back({ r.month });
        }
        DueMonth &month = due.months[*index];
        if (r.kind == 0)
            ++month.revisions;
        else
            ++month.tests;
    }
    return due;
}

PlanRow DueRowOf(const PlanRow &job, const DueMonth &month, int itemCount)
{
    // Type, state and customer stay those of the job, so the due row meets the same filters on
    // them but is sorted and headed under the month in which its items fall due.
    PlanRow row = job;
    const int due = month.revisions + month.tests;
    row[pcName] = job[pcName] + u" ("_s + QString::number(month.revisions) + u"x tessora + "_s
        + QString::number(month.tests) + u"x zkouška = "_s + QString::number(due) + u" z "_s
        + QString::number(itemCount) + u')';
    // "2025-09" gives "09" from position 5 and "2025" from its first four characters.
    row[pcMonth] = month.month.mid(5, 2);
    row[pcYear] = month.month.left(4);
    return row;
}

bool CountsDueItems(const PlanRow &row)
{
    // "04" turns back into 4; text that is no number gives 0, which lies outside the counted
    // types.
    return CountsDueItems(row[pcType].toInt(), row[pcState]);
}

bool CountsDueItems(qint64 type, const QString &state)
{
    return type >= 4 && type <= 7 && state == u"A"_s;
}

// ---- Order and filters ---------------------------------------------------------------------------

std::vector<int> SortPlanRows(const std::vector<PlanRow> &rows)
{
    // Thousands of rows share a few hundred keys at most: the distinct keys are put in order, and
    // the rows follow the places of their keys, the rows of one key in their own order.
    QHash<QString, int> keyNumbers;
    std::vector<QString> keys;
    std::vector<int> keyOfRow(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = rows[i][pcYear] + rows[i][pcMonth] + rows[i][pcType];
        auto found = keyNumbers.constFind(key);
        if (found == keyNumbers.constEnd()) {
            found = keyNumbers.insert(key, int(keys.size()));
            keys.push_back(key);
        }
        keyOfRow[i] = *found;
    }
    std::vector<int> keysInOrder(keys.size());
    std::iota(keysInOrder.begin(), keysInOrder.end(), 0);
    // The keys are distinct, so the sort need not be stable; rows with equal keys keep their order
    // through the last loop.
    std::sort(keysInOrder.begin(), keysInOrder.end(), [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    // Where the rows of each key begin in the order.
    std::vector<int> place(keys.size());
    std::vector<int> rowsOfKey(keys.size(), 0);
    for (const int key : keyOfRow)
        ++rowsOfKey[size_t(key)];
    int next = 0;
    for (const int key : keysInOrder) {
        place[size_t(key)] = next;
        next += rowsOfKey[size_t(key)];
    }
    // Each row takes the next free place of its key. Rows with the keys B, A, B get key numbers 0,
    // 1, 0; A begins at place 0 and B at place 1, so the order becomes 1, 0, 2.
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order[size_t(place[size_t(keyOfRow[i])]++)] = int(i);
    return order;
}

QString PlanMonthHeading(const QString &month)
{
    bool ok = false;
    const int number = month.toInt(&ok);
    // The length test refuses "3" and "003", which toInt alone would accept as March.
    if (month.size() != 2 || !ok || number < 1 || number > 12)
        return NoMonthHeading;
    return CzechMonthName(number).toUpper();
}

int PlanMonthOfHeading(const QString &heading)
{
    // Headings are built here just as PlanMonthHeading builds them, so the two must change
    // together. The heading for a missing month matches no name and gives 0.
    for (int month = 1; month <= 12; ++month)
        if (CzechMonthName(month).toUpper() == heading)
            return month;
    return 0;
}

std::vector<PlanGridRow> PlanGridRows(
    const std::vector<PlanRow> &rows, const std::vector<int> &order, const PlanFilter &filter)
{
    std::vector<PlanGridRow> grid;
    QString headingMonth, headingYear;
    bool anyHeading = false;
    for (const int index : order) {
        const PlanRow &row = rows[size_t(index)];
        // These are text comparisons, so the filter needs the same padding as the row. The year
        // has no value that stands for all: an empty filter year matches only rows without a year.
        if ((filter.customer != u"0"_s && filter.customer != row[pcCustomer])
            || (filter.type != u"00"_s && filter.type != row[pcType])
            || (filter.month != u"00"_s && filter.month != row[pcMonth]) || filter.year != row[pcYear]
            || row[pcState] != u"A"_s)
            continue;
        // The flag is needed for a first job with neither month nor year, whose empty texts would
        // equal the initial ones and leave it without a heading. Because a heading is made only
        // once a job has passed the filters, none stands alone.
        if (!anyHeading || row[pcMonth] != headingMonth || row[pcYear] != headingYear) {
            PlanGridRow heading;
            heading.heading = true;
            heading.text = PlanMonthHeading(row[pcMonth]);
            grid.push_back(heading);
            headingMonth = row[pcMonth];
            headingYear = row[pcYear];
            anyHeading = true;
        }
        PlanGridRow job;
        job.text = u"    - "_s + row[pcFirm];
        job.type = row[pcType].toInt();
        job.name = row[pcName];
        job.ticked = true;
        job.job = row[pcJob];
        job.customer = row[pcCustomer];
        job.contacts = row[pcContacts];
        job.doneYear = row[pcDoneYear];
        grid.push_back(job);
    }
    return grid;
}

void SortGroupRows(std::vector<PlanGridRow> &grid)
{
    // Each row's key is written once; the rows of a run are then put in the order of their keys.
    std::vector<QString> keys;
    std::vector<size_t> order;
    std::vector<PlanGridRow> sorted;
    size_t start = 0;
    while (start < grid.size()) {
        if (grid[start].heading) {
            ++start;
            continue;
        }
        // The run ends before the next heading or at the end of the grid, so headings keep their
        // places and no job leaves its month.
        size_t end = start;
        while (end < grid.size() && !grid[end].heading)
            ++end;
        keys.clear();
        order.clear();
        for (size_t i = start; i < end; ++i) {
            const PlanGridRow &row = grid[i];
            // Customer 12 with job 345 gives "000012-000345"; the padding makes text order agree
            // with numeric order for numbers of up to six digits.
            keys.push_back(ZeroPadNumber(6, row.customer.toLongLong()) + u'-' + ZeroPadNumber(6, row.job.toLongLong()));
            order.push_back(order.size());
        }
        std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
        sorted.clear();
        sorted.reserve(order.size());
        // The rows go through a second vector, since moving them directly within the grid would
        // overwrite rows still waiting to be moved.
        for (const size_t i : order)
            sorted.push_back(std::move(grid[start + i]));
        std::move(sorted.begin(), sorted.end(), grid.begin() + qsizetype(start));
        start = end;
    }
}

// Each further machine job of a customer takes over the count and marks the row before it for
// removal, so the last one survives. Of three machine jobs, the first two are dropped and the
// third counts 3, with job "0" and no done year. Jobs of other types in between are left alone and
// do not end the run.
void MergeMachineJobs(std::vector<PlanGridRow> &grid)
{
    const QString deleted = u"#smazat#"_s;
    int runStart = -1;
    int count = 0;
    for (int i = 0; i < int(grid.size()); ++i) {
        PlanGridRow &row = grid[size_t(i)];
        // A heading or a change of customer starts the count again. Only neighbouring rows are
        // compared, so unsorted customers would yield several merged rows.
        if (row.heading || (runStart >= 0 && row.customer != grid[size_t(runStart)].customer)) {
            runStart = -1;
            count = 0;
        }
        if (row.heading || row.type != 3)
            continue;
        ++count;
        const QString name = row.name;
        row.name = MachinesText(count, u"stroj"_s);
        if (count == 1) {
            row.name += u" - "_s + name;
        } else {
            row.job = u"0"_s;
            row.doneYear.clear();
        }
        if (runStart >= 0)
            grid[size_t(runStart)].name = deleted;
        runStart = i;
    }
    // Removal waits until the walk is over, because runStart is an index that earlier erasing
    // would shift.
    std::erase_if(grid, [&deleted](const PlanGridRow &row) { return row.name == deleted; });
}

QStringList PlanPageRanges(const std::vector<PlanGridRow> &grid)
{
    QStringList ranges;
    const int rows = int(grid.size());
    int first = 1;
    while (first <= rows) {
        // Row numbers start at 1, so a page spans first to first + 33. With 40 rows and a heading
        // in row 34, the ranges are "0001-0033" and "0034-0040".
        const int last = std::min(first + 33, rows);
        int end = last;
        // A heading at the bottom moves to the next page, unless it is all the page holds.
        if (grid[size_t(last - 1)].heading && last > first)
            end = last - 1;
        // Four digits at least; a plan of more rows keeps its whole row numbers.
        ranges.append(
            QString::number(first).rightJustified(4, u'0') + u'-' + QString::number(end).rightJustified(4, u'0'));
        // The end is never below first, so each round moves forward and the loop comes to an end.
        first = end + 1;
    }
    return ranges;
}

QStringList PlanYearItems(int currentYear, int latestYear)
{
    QStringList years;
    // For 2025 and no later year given, the list runs from 2008 to 2035. A current year before
    // 2008 becomes the start itself, so it is always among the items.
    const int last = std::max(currentYear, latestYear) + 10;
    for (int year = std::min(2008, currentYear); year <= last; ++year)
        years.append(QString::number(year));
    return years;
}
