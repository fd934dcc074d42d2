#include "core/RowOperations.h"

#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataSetModel.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTableView>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString SortKeyPattern = u"yymmddhhnnsszzz"_s;
const QString SortField = u"Sort"_s;
const QString DefectField = u"Zavada"_s;
// Rows wider than this were never copied; the lists that allow copying are all narrower.
constexpr int MaxCopyFields = 60;

QString lastSortKey;
// The moment of the last key (ms since 1970, UTC): the reading of the clock it was made from, or
// for a key made without one, the moment of the key before it plus 1 ms. A reading up to it gives
// a key no later than the last.
qint64 lastKeyMoment = 0;

// Keeps a dataset's views frozen for the lifetime of the guard; null is allowed for optional lists.
class ControlsFrozen
{
public:
    explicit ControlsFrozen(ClientDataSet *dataSet) : m_dataSet(dataSet)
    {
        if (m_dataSet)
            m_dataSet->DisableControls();
    }
    ~ControlsFrozen()
    {
        if (m_dataSet)
            m_dataSet->EnableControls();
    }
    ControlsFrozen(const ControlsFrozen &) = delete;
    ControlsFrozen &operator=(const ControlsFrozen &) = delete;

private:
    ClientDataSet *m_dataSet;
};

// Shows every row while it lives, then puts the filter and the current row back, so a count
// does not disturb the window that asked for it.
class AllRowsShown
{
public:
    explicit AllRowsShown(ClientDataSet &dataSet)
        : m_dataSet(dataSet), m_frozen(&dataSet), m_wasFiltered(dataSet.filtered()), m_current(dataSet.GetBookmark())
    {
        m_dataSet.setFiltered(false);
    }
    ~AllRowsShown()
    {
        if (!m_wasFiltered)
            return;
        m_dataSet.setFiltered(true);
        if (m_current.isValid())
            m_dataSet.GotoBookmark(m_current);
    }
    AllRowsShown(const AllRowsShown &) = delete;
    AllRowsShown &operator=(const AllRowsShown &) = delete;

private:
    ClientDataSet &m_dataSet;
    ControlsFrozen m_frozen;
    bool m_wasFiltered;
    ClientDataSet::Bookmark m_current;
};

bool isField(const FieldDef &def, const QString &name)
{
    return def.name.compare(name, Qt::CaseInsensitive) == 0;
}

// A row being typed in is posted first (as moving the cursor would), an untouched one dropped.
void settleEdit(ClientDataSet &dataSet)
{
    const auto state = dataSet.state();
    if (state != ClientDataSet::State::Edit && state != ClientDataSet::State::Insert)
        return;
    if (dataSet.Modified())
        dataSet.Post();
    else
        dataSet.Cancel();
}

bool refuseWideRow(const ClientDataSet &dataSet)
{
    if (dataSet.fieldCount() <= MaxCopyFields)
        return false;
    ShowMessageBox(u"Nelze okopírovat."_s, mkError, mbOK);
    return true;
}

// The key after `key`, read as the moment it stands for. The arithmetic is done in UTC so that a
// repeated or skipped local hour cannot make the next key jump.
std::optional<QString> keyAfter(const QString &key)
{
    if (key.size() != SortKeyPattern.size())
        return std::nullopt;
    const auto number = [&key](int from, int length) { return QStringView(key).mid(from, length).toInt(); };
    const QDate date(2000 + number(0, 2), number(2, 2), number(4, 2));
    const QTime time(number(6, 2), number(8, 2), number(10, 2), number(12, 3));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return FormatDateTime(SortKeyPattern, QDateTime(date, time, Qt::UTC).addMSecs(1));
}

// keyAfter, with the usual case (a millisecond below 999) counted on in the text itself.
std::optional<QString> nextKey(const QString &key)
{
    bool ok = false;
    const int millisecond = key.size() == SortKeyPattern.size() ? QStringView(key).last(3).toInt(&ok) : -1;
    if (ok && millisecond >= 0 && millisecond < 999) {
        // The next millisecond written over the last three digits: rows made in one go take
        // thousands of keys, one after another.
        QString next = key;
        QChar *digits = next.data() + next.size() - 3;
        const int following = millisecond + 1;
        digits[0] = QChar(u'0' + following / 100);
        digits[1] = QChar(u'0' + following / 10 % 10);
        digits[2] = QChar(u'0' + following % 10);
        return next;
    }
    return keyAfter(key);
}

// Appends and posts the copy of the current row; returns the values the copy was posted with
// (auto-increment fields with the numbers the table gives them), or nothing when no copy was made.
std::optional<QVariantList> appendCopy(ClientDataSet &dataSet, const QString &fieldName, const QVariant &value)
{
    if (refuseWideRow(dataSet))
        return std::nullopt;
    settleEdit(dataSet);
    if (!HasCurrentRow(dataSet))
        return std::nullopt;
    const int named = fieldName.isEmpty() ? -1 : dataSet.FieldByName(fieldName).index();

    const int count = dataSet.fieldCount();
    QVariantList values;
    values.reserve(count);
    for (int f = 0; f < count; ++f)
        values.append(dataSet.fieldAt(f).value());

    // Post numbers the empty auto-increment fields in field order from this counter.
    qint64 nextAutoInc = dataSet.nextAutoIncrement();
    dataSet.Append();
    try {
        for (int f = 0; f < count; ++f) {
            const FieldDef &def = dataSet.fieldDefs()[f];
            Field field = dataSet.fieldAt(f);
            if (def.type == FieldType::AutoInc) {
                // At the top of the range the post refuses the row; the counter must not pass it.
                values[f] = nextAutoInc;
                if (nextAutoInc < std::numeric_limits<qint64>::max())
                    ++nextAutoInc;
                continue;
            }
            // A null source field stays null in the copy, whatever the field, the named one too.
            if (values[f].isNull())
                continue;
            if (f == named)
                field.setValue(value);
            else if (isField(def, SortField))
                field.setValue(NewSortKey());
            else if (isField(def, DefectField))
                field.setValue(def.type == FieldType::Boolean ? QVariant(false) : QVariant(0));
            else
                field.setValue(values[f]);
            values[f] = field.value();
        }
        dataSet.Post();
    } catch (...) {
        dataSet.Cancel();
        throw;
    }
    return values;
}

// Moves the copy standing at `copyPosition` right below its source row.
void moveBelowSource(ClientDataSet &dataSet, int copyPosition, const ClientDataSet::Bookmark &source)
{
    if (!dataSet.GotoBookmark(source)) {
        dataSet.setRecNo(copyPosition);
        return;
    }
    const int sourcePosition = dataSet.RecNo();
    MoveRowTo(dataSet, copyPosition, copyPosition > sourcePosition ? sourcePosition + 1 : sourcePosition);
}

// Rows k and k + 1 trade their keys and so their places in a list indexed on `Sort`.
void exchangeKeys(ClientDataSet &dataSet, int k)
{
    dataSet.setRecNo(k);
    const auto upper = dataSet.GetBookmark();
    const QVariant upperKey = dataSet.FieldByName(SortField).value();
    dataSet.setRecNo(k + 1);
    const QVariant lowerKey = dataSet.FieldByName(SortField).value();

    dataSet.Edit();
    dataSet.FieldByName(SortField).setValue(upperKey);
    dataSet.Post();
    dataSet.GotoBookmark(upper);
    dataSet.Edit();
    dataSet.FieldByName(SortField).setValue(lowerKey);
    dataSet.Post();
}

QString zeroPadded(int number, int width)
{
    return QString::number(number).rightJustified(width, u'0');
}

// The text of a stored value, as the field itself would show it.
QString valueText(FieldType type, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Boolean:
        return value.toBool() ? u"True"_s : u"False"_s;
    case FieldType::Float:
    case FieldType::Currency:
        return FloatToStr(value.toDouble());
    case FieldType::Date:
        return DateToStr(value.toDouble());
    case FieldType::DateTime:
        return DateTimeToStr(value.toDouble());
    case FieldType::Blob:
        return QString::fromLatin1(value.toByteArray());
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Row keys

QString NewSortKey()
{
    // Until the clock passes the moment of the last key, a reading of it gives no later key, and
    // the last key plus 1 ms follows: the local time (for which the system looks its time zone up
    // again at each reading) is read only when the clock has moved on. Rows made in one go get
    // their keys one millisecond apart.
    const qint64 moment = Clock::msecsSinceEpoch();
    if (!lastSortKey.isEmpty() && moment <= lastKeyMoment) {
        if (std::optional<QString> next = nextKey(lastSortKey)) {
            lastSortKey = *next;
            ++lastKeyMoment;
            return lastSortKey;
        }
    }
    QString key = FormatDateTime(SortKeyPattern, Clock::now());
    // The clock may stand within the last millisecond, or have gone back (set by hand, or the
    // repeated hour in autumn); the list order must still follow the order of creation.
    if (!lastSortKey.isEmpty() && key <= lastSortKey)
        key = nextKey(lastSortKey).value_or(key);
    lastSortKey = key;
    lastKeyMoment = moment;
    return key;
}

QString LastSortKey()
{
    return lastSortKey;
}

void ResetSortKeys()
{
    lastSortKey.clear();
    lastKeyMoment = 0;
}

// ---------------------------------------------------------------------------------------------
// Copies

bool AppendRowCopy(ClientDataSet &dataSet, const QString &fieldName, const QVariant &value)
{
    return appendCopy(dataSet, fieldName, value).has_value();
}

bool CopyRow(ClientDataSet &dataSet, const QString &fieldName, const QVariant &value, bool toEnd)
{
    const ControlsFrozen frozen(&dataSet);
    settleEdit(dataSet);
    const auto source = dataSet.GetBookmark();
    const int rowsBefore = dataSet.RecordCount();
    if (!appendCopy(dataSet, fieldName, value))
        return false;
    // A copy the filter hides has no place in this view to be moved to.
    if (!toEnd && dataSet.RecordCount() > rowsBefore)
        moveBelowSource(dataSet, dataSet.RecNo(), source);
    return true;
}

bool CopyRowWithDetails(ClientDataSet &master, ClientDataSet &detail, const QString &linkField, bool toEnd)
{
    // Refused before anything is copied: a master copy without its details would be worse than none.
    if (refuseWideRow(master) || refuseWideRow(detail))
        return false;
    const ControlsFrozen frozenMaster(&master);
    const ControlsFrozen frozenDetail(&detail);
    settleEdit(master);
    settleEdit(detail);
    const int masterLink = master.FieldByName(linkField).index();
    detail.FieldByName(linkField); // an unknown detail field fails here, before the master is copied

    const auto source = master.GetBookmark();
    const auto copy = appendCopy(master, {}, {});
    if (!copy)
        return false;
    const QVariant newKey = copy->at(masterLink);

    // Back on the source row, the detail list (which follows the master's cursor) shows its rows.
    master.GotoBookmark(source);
    QList<ClientDataSet::Bookmark> detailRows;
    for (int position = 1; position <= detail.RecordCount(); ++position) {
        detail.setRecNo(position);
        detailRows.append(detail.GetBookmark());
    }
    // Each copy links to the master copy and so leaves this view; the bookmarks keep the walk
    // on the source's rows, however many there are.
    for (const auto &row : detailRows) {
        if (!detail.GotoBookmark(row))
            continue;
        appendCopy(detail, linkField, newKey);
        QCoreApplication::processEvents();
    }

    // The copy is found by its own key: with a filter or another index it need not be the last row.
    const int copyPosition = master.Locate(linkField, newKey) ? master.RecNo() : 0;
    if (copyPosition > 0 && !toEnd)
        moveBelowSource(master, copyPosition, source);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Moving rows

void MoveRow(ClientDataSet &dataSet, ClientDataSet *other1, ClientDataSet *other2, RowMove direction)
{
    const ControlsFrozen frozen(&dataSet);
    const ControlsFrozen frozen1(other1);
    const ControlsFrozen frozen2(other2);
    settleEdit(dataSet);
    const int row = dataSet.RecNo();
    const int count = dataSet.RecordCount();
    if (row < 1)
        return;
    switch (direction) {
    case RowMove::First:
        if (row > 1)
            MoveRowTo(dataSet, row, 1);
        break;
    case RowMove::Up:
        if (row > 1)
            MoveRowTo(dataSet, row, row - 1);
        break;
    case RowMove::Down:
        if (row < count)
            MoveRowTo(dataSet, row, row + 1);
        break;
    case RowMove::Last:
        if (row < count)
            MoveRowTo(dataSet, row, count);
        break;
    }
}

void MoveRowTo(ClientDataSet &dataSet, int from, int to)
{
    const ControlsFrozen frozen(&dataSet);
    settleEdit(dataSet);
    const int count = dataSet.RecordCount();
    if (count == 0)
        return;
    const auto place = [count](int position) { return position == -1 ? count : std::clamp(position, 1, count); };
    from = place(from);
    to = place(to);
    // The moving row travels one place per exchange; the others keep their relative order.
    for (int k = from; k < to; ++k)
        exchangeKeys(dataSet, k);
    for (int k = from; k > to; --k)
        exchangeKeys(dataSet, k - 1);
    dataSet.setRecNo(to);
}

QString FormatRowPosition(const ClientDataSet &dataSet, int width)
{
    const int count = dataSet.RecordCount();
    const int current = count == 0 ? 0 : std::max(dataSet.RecNo(), 0);
    if (width == 0)
        return u"%1/%2"_s.arg(current).arg(count);
    const int digits = std::abs(width);
    const QString separator = width > 0 ? u"/"_s : u" / "_s;
    return zeroPadded(current, digits) + separator + zeroPadded(count, digits);
}

// ---------------------------------------------------------------------------------------------
// Field readers

QString FieldTextOr(ClientDataSet &dataSet, const QString &fieldName, const QString &defaultText)
{
    const Field field = dataSet.FieldByName(fieldName);
    const QString text = field.isNull() ? QString() : field.asString();
    return text.isEmpty() ? defaultText : text;
}

qint64 FieldIntOrZero(ClientDataSet &dataSet, const QString &fieldName)
{
    const Field field = dataSet.FieldByName(fieldName);
    return field.isNull() ? 0 : field.asInteger();
}

double FieldFloatOrZero(ClientDataSet &dataSet, const QString &fieldName)
{
    const Field field = dataSet.FieldByName(fieldName);
    return field.isNull() ? 0.0 : field.asFloat();
}

QString FieldIntText(ClientDataSet &dataSet, const QString &fieldName)
{
    const Field field = dataSet.FieldByName(fieldName);
    return field.isNull() ? QString() : QString::number(field.asInteger());
}

QString FormatFloatField(const QString &mask, ClientDataSet &dataSet, const QString &fieldName)
{
    const Field field = dataSet.FieldByName(fieldName);
    return field.isNull() ? QString() : FormatFloat(mask, field.asFloat());
}

QString FormatDateField(const QString &pattern, ClientDataSet &dataSet, const QString &fieldName)
{
    try {
        const Field field = dataSet.FieldByName(fieldName);
        return field.isNull() ? QString() : FormatDateTime(pattern, field.asDateTime());
    } catch (const std::exception &) {
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Counts

int CountAllRows(ClientDataSet &dataSet)
{
    const AllRowsShown all(dataSet);
    return dataSet.RecordCount();
}

int CountFilledRows(ClientDataSet &dataSet, const QString &fieldName)
{
    const int field = dataSet.FieldByName(fieldName).index();
    const AllRowsShown all(dataSet);
    int filled = 0;
    for (int position = 0; position < dataSet.visibleCount(); ++position)
        if (!dataSet.visibleRow(position).text(field).remove(u' ').isEmpty())
            ++filled;
    return filled;
}

qint64 SumIntField(ClientDataSet &dataSet, const QString &fieldName)
{
    const int field = dataSet.FieldByName(fieldName).index();
    const AllRowsShown all(dataSet);
    qint64 sum = 0;
    for (int position = 0; position < dataSet.visibleCount(); ++position)
        sum += dataSet.visibleRow(position).integer(field);
    return sum;
}

QString LookupFieldText(
    const ClientDataSet &dataSet, const QString &keyFields, const QVariantList &keyValues, const QString &resultField)
{
    try {
        const QVariant value = dataSet.Lookup(keyFields, keyValues, resultField);
        return valueText(dataSet.fieldDefs()[dataSet.fieldIndex(resultField)].type, value);
    } catch (const std::exception &) {
        return {};
    }
}

bool HasCurrentRow(const ClientDataSet &dataSet)
{
    return !dataSet.IsEmpty() && dataSet.RecNo() >= 1;
}

bool IsDataCellOfColumn(const QTableView &grid, const QString &fieldName, int x, int y)
{
    const auto *model = qobject_cast<const DataSetModel *>(grid.model());
    if (!model || !model->dataSet())
        return false;
    const QPoint point(x, y);
    // The header lies outside the viewport, above it (negative y in viewport coordinates).
    if (!grid.viewport()->rect().contains(point))
        return false;
    const QModelIndex index = grid.indexAt(point);
    if (!index.isValid() || index.row() >= model->rowCount())
        return false;
    const int field = model->dataSet()->fieldIndex(fieldName);
    return field >= 0 && model->fieldOfColumn(index.column()) == field;
}

ShowAllRows::ShowAllRows(ClientDataSet &dataSet) : m_dataSet(dataSet), m_filtered(dataSet.filtered())
{
    const ClientDataSet::Bookmark bookmark = dataSet.GetBookmark();
    m_bookmarkRow = bookmark.row;
    m_bookmarkGeneration = bookmark.generation;
    m_dataSet.DisableControls();
    if (m_filtered)
        m_dataSet.setFiltered(false);
}

ShowAllRows::~ShowAllRows()
{
    if (m_filtered)
        m_dataSet.setFiltered(true);
    const ClientDataSet::Bookmark bookmark { m_bookmarkRow, m_bookmarkGeneration };
    if (bookmark.isValid())
        m_dataSet.GotoBookmark(bookmark);
    m_dataSet.EnableControls();
}
