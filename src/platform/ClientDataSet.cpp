/*
 * Keeps a table in memory, column by column, with each row under a fixed stored number. Three
 * lists hang on those numbers: m_order holds the live rows in index order, m_visible those of them
 * that pass the filter, and m_isVisible flags the same rows by number; the cursor is a position in
 * m_visible. Edit, Insert and Append work on m_buffer, and Post converts nothing more: it stores
 * the buffer and puts the row in its place. Fields are defined while the table is closed. Changes
 * to the row lists stand between beginRowsReset and endRowsReset, after which setCursor brings the
 * cursor back onto a row.
 */
#include "platform/ClientDataSet.h"
#include "platform/ClientDataSetStorage.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using namespace DataSetStorage;

namespace {

// Takes "true" and "false" in any letter case and the numbers 1, -1 and 0, with blanks around
// them. Any other text sets `ok` to false, which is how a caller tells an unreadable text from a
// real false.
bool parseBoolText(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0 || t == u"1"_s || t == u"-1"_s)
        return true;
    if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0 || t == u"0"_s)
        return false;
    *ok = false;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RowView

int RowView::fieldIndex(const QString &name) const
{
    // Throws instead of handing on -1, so the accessors by name below never index the columns with
    // it.
    const int index = m_dataSet->fieldIndex(name);
    if (index < 0)
        throw DataSetError(u"Pole '%1' nenalezeno."_s.arg(name));
    return index;
}

bool RowView::isNull(int field) const { return m_dataSet->storedIsNull(m_row, field); }
QVariant RowView::value(int field) const { return m_dataSet->storedValue(m_row, field); }

QString RowView::text(int field) const
{
    const auto &column = m_dataSet->m_storage->columns[field];
    if (column.nulls[m_row])
        return {};
    // Text columns must return here: the switch below has no case for them, and its default reads
    // the float values.
    if (column.kind == Kind::Text)
        return column.texts.text(m_row);
    // Non-text fields format like Field::asString.
    switch (m_dataSet->m_defs[field].type) {
    case FieldType::Boolean: return column.ints[m_row] ? u"True"_s : u"False"_s;
    case FieldType::Integer:
    case FieldType::AutoInc: return QString::number(column.ints[m_row]);
    case FieldType::Date: return DateToStr(column.reals[m_row]);
    case FieldType::DateTime: return DateTimeToStr(column.reals[m_row]);
    case FieldType::Blob: return QString::fromLatin1(column.blobs[m_row]);
    default: return FloatToStr(column.reals[m_row]);
    }
}

QStringView RowView::textView(int field) const
{
    const auto &column = m_dataSet->m_storage->columns[field];
    if (column.nulls[m_row] || column.kind != Kind::Text)
        return {};
    // The view does not own its characters, so it is meant for reading at once and not for keeping
    // while the table changes.
    return column.texts.view(m_row);
}

// Reads leniently: a text that is no number gives 0, as a null does, where Field::asInteger goes
// through StrToInt. Floats are rounded with halves going to the even number in the default
// rounding mode, so 2.5 gives 2 and 3.5 gives 4.
qint64 RowView::integer(int field) const
{
    const auto &column = m_dataSet->m_storage->columns[field];
    if (column.nulls[m_row])
        return 0;
    switch (column.kind) {
    case Kind::Int: return column.ints[m_row];
    case Kind::Real: return qint64(std::nearbyint(column.reals[m_row]));
    case Kind::Text: return TryStrToInt(column.texts.text(m_row)).value_or(0);
    case Kind::Blob: return 0;
    }
    return 0;
}

double RowView::number(int field) const
{
    const auto &column = m_dataSet->m_storage->columns[field];
    if (column.nulls[m_row])
        return 0;
    switch (column.kind) {
    case Kind::Int: return double(column.ints[m_row]);
    case Kind::Real: return column.reals[m_row];
    case Kind::Text: return TryStrToFloat(column.texts.text(m_row)).value_or(0);
    case Kind::Blob: return 0;
    }
    return 0;
}

bool RowView::boolean(int field) const { return integer(field) != 0; }

bool RowView::isNull(const QString &field) const { return isNull(fieldIndex(field)); }
QVariant RowView::value(const QString &field) const { return value(fieldIndex(field)); }
QString RowView::text(const QString &field) const { return text(fieldIndex(field)); }
qint64 RowView::integer(const QString &field) const { return integer(fieldIndex(field)); }
double RowView::number(const QString &field) const { return number(fieldIndex(field)); }
bool RowView::boolean(const QString &field) const { return boolean(fieldIndex(field)); }

// ---------------------------------------------------------------------------------------------
// Field

const QString &Field::name() const { return m_dataSet->m_defs[m_index].name; }
FieldType Field::type() const { return m_dataSet->m_defs[m_index].type; }
int Field::size() const { return m_dataSet->m_defs[m_index].size; }
// This and value() ask for the current value, so during an edit they see the buffer with what is
// not posted yet. A RowView on the same row still reads the stored value.
bool Field::isNull() const { return m_dataSet->currentIsNull(m_index); }
QVariant Field::value() const { return m_dataSet->currentValue(m_index); }

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type()) {
    case FieldType::Text:
    case FieldType::Memo: return v.toString();
    case FieldType::Integer:
    case FieldType::AutoInc: return QString::number(v.toLongLong());
    case FieldType::Boolean: return v.toBool() ? u"True"_s : u"False"_s;
    case FieldType::Float:
    case FieldType::Currency: return FloatToStr(v.toDouble());
    case FieldType::Date: return DateToStr(v.toDouble());
    case FieldType::DateTime: return DateTimeToStr(v.toDouble());
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray());
    }
    return {};
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (kindOf(type())) {
    case Kind::Int: return v.toLongLong();
    case Kind::Real: return qint64(std::nearbyint(v.toDouble()));
    case Kind::Text: return StrToInt(v.toString());
    case Kind::Blob: break;
    }
    throw ConvertError(u"Pole '%1' nelze číst jako číslo."_s.arg(name()));
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (kindOf(type())) {
    case Kind::Int:
    case Kind::Real: return v.toDouble();
    case Kind::Text: return StrToFloat(v.toString());
    case Kind::Blob: break;
    }
    throw ConvertError(u"Pole '%1' nelze číst jako číslo."_s.arg(name()));
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (kindOf(type()) == Kind::Text) {
        bool ok = false;
        const bool b = parseBoolText(v.toString(), &ok);
        if (!ok)
            throw ConvertError(u"'%1' není logická hodnota."_s.arg(v.toString()));
        return b;
    }
    return v.toDouble() != 0;
}

double Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (kindOf(type()) == Kind::Text)
        return StrToDateTime(v.toString());
    return v.toDouble();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    // A blob has to leave before asString, which reads bytes as Latin-1: a byte E9 would come back
    // from toUtf8 as two bytes.
    if (type() == FieldType::Blob)
        return v.toByteArray();
    return asString().toUtf8();
}

// The setters below only wrap their argument; setCurrentValue converts it to the field's type and
// throws outside an edit. A day number set to a Date field therefore loses its time there, and
// clear() stores a null.
void Field::setValue(const QVariant &value) { m_dataSet->setCurrentValue(m_index, value); }
void Field::setAsString(const QString &value) { setValue(value); }
void Field::setAsInteger(qint64 value) { setValue(value); }
void Field::setAsFloat(double value) { setValue(value); }
void Field::setAsBoolean(bool value) { setValue(value); }
void Field::setAsDateTime(double day) { setValue(day); }
void Field::clear() { setValue(QVariant()); }

// ---------------------------------------------------------------------------------------------
// ClientDataSet: field list and stored values

ClientDataSet::ClientDataSet(QObject *parent) : QObject(parent), m_storage(std::make_unique<Storage>()) {}

// Defined here, where Storage is a complete type, which the unique_ptr needs to delete it.
ClientDataSet::~ClientDataSet() = default;

// Only a closed table takes a new field, because the columns are made from the list when the table
// is opened. The name is looked up without regard to case, so "Id" is refused beside "ID". Both
// name maps hold the field's position in m_defs and have to grow with it.
void ClientDataSet::addFieldDef(const QString &name, FieldType type, int size)
{
    if (active())
        throw DataSetError(u"Pole '%1' nelze přidat do otevřené tabulky."_s.arg(name));
    if (fieldIndex(name) >= 0)
        throw DataSetError(u"Pole '%1' je v tabulce dvakrát."_s.arg(name));
    m_defs.append({name, type, size});
    m_fieldByName.insert(name.toLower(), int(m_defs.size()) - 1);
    m_fieldByExactName.insert(name, int(m_defs.size()) - 1);
}

void ClientDataSet::setFieldDefs(const QList<FieldDef> &defs)
{
    if (active())
        throw DataSetError(u"Pole nelze měnit v otevřené tabulce."_s);
    // The list and its two maps go together, since the maps hold positions in the list. Adding the
    // fields one by one keeps the check for names given twice.
    m_defs.clear();
    m_fieldByName.clear();
    m_fieldByExactName.clear();
    for (const FieldDef &def : defs)
        addFieldDef(def.name, def.type, def.size);
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    // Callers mostly spell a name as it was defined; that is found without a lower-cased copy.
    const auto exact = m_fieldByExactName.constFind(name);
    if (exact != m_fieldByExactName.cend())
        return *exact;
    return m_fieldByName.value(name.toLower(), -1);
}

Field ClientDataSet::FieldByName(const QString &name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DataSetError(u"Pole '%1' nenalezeno."_s.arg(name));
    return Field(*this, index);
}

Field ClientDataSet::fieldAt(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DataSetError(u"Pole číslo %1 neexistuje."_s.arg(index));
    return Field(*this, index);
}

// `row` is a stored row number here and in storedValue and storeValue, not a position among the
// visible rows; storedRow turns a position into one. Nothing is checked for range.
bool ClientDataSet::storedIsNull(int row, int field) const
{
    return m_storage->columns[field].nulls[row];
}

QVariant ClientDataSet::storedValue(int row, int field) const
{
    const Column &column = m_storage->columns[field];
    if (column.nulls[row])
        return {};
    switch (column.kind) {
    case Kind::Text: return column.texts.text(row);
    case Kind::Int:
        // Booleans lie in the integer column. They are given out as bool so that a caller, or
        // convertForField, sees the field's own type and not a number.
        if (m_defs[field].type == FieldType::Boolean)
            return column.ints[row] != 0;
        return column.ints[row];
    case Kind::Real: return column.reals[row];
    case Kind::Blob: return column.blobs[row];
    }
    return {};
}

// The value must already have the field's type (convertForField).
void ClientDataSet::storeValue(int row, int field, const QVariant &value)
{
    Column &column = m_storage->columns[field];
    // In Qt 6 a variant that holds an empty string is not null, so an empty text is stored as a
    // value; only a variant without a value ends here.
    if (value.isNull()) {
        column.clearRow(row);
        return;
    }
    // Comes before the row's slot is written, as in copyStoredValue. A null has returned above and
    // needs no slot.
    column.layOutValues();
    column.nulls[row] = 0;
    switch (column.kind) {
    case Kind::Text: column.texts.set(row, value.toString()); break;
    case Kind::Int: column.ints[row] = value.toLongLong(); break;
    case Kind::Real: column.reals[row] = value.toDouble(); break;
    case Kind::Blob: column.blobs[row] = value.toByteArray(); break;
    }
}

// Every column, the deleted flags and m_isVisible grow by one together, so a row number fits them
// all. The row starts as nulls, hidden and in no order list: the caller must store its values and
// enter it in m_order. Numbers are not given out again after a deletion, which only marks the row.
int ClientDataSet::appendStoredRow()
{
    for (Column &column : m_storage->columns)
        column.appendNull();
    m_storage->deleted.push_back(0);
    m_isVisible.push_back(0);
    return m_storage->rowCount++;
}

// Brings a value to the type its column stores, before it reaches the buffer or the store. Blank
// text becomes a null in number and date fields, but stays a text in Text and Memo fields. A text
// longer than a sized field is cut to its size; a size of 0 means no limit.
QVariant ClientDataSet::convertForField(int field, const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    const FieldDef &def = m_defs[field];
    const bool isText = value.typeId() == QMetaType::QString;
    switch (def.type) {
    case FieldType::Text: {
        QString text = value.toString();
        if (def.size > 0 && text.size() > def.size)
            text.truncate(def.size);
        return text;
    }
    case FieldType::Memo: return value.toString();
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (isText) {
            const QString text = value.toString();
            if (text.trimmed().isEmpty())
                return {};
            return StrToInt(text);
        }
        // Rounded explicitly, in the same way as RowView::integer, so 3.5 is stored as 4 and 2.5
        // as 2.
        if (value.typeId() == QMetaType::Double)
            return qint64(std::nearbyint(value.toDouble()));
        return value.toLongLong();
    case FieldType::Boolean:
        if (isText) {
            bool ok = false;
            const bool b = parseBoolText(value.toString(), &ok);
            if (!ok)
                throw ConvertError(u"'%1' není logická hodnota."_s.arg(value.toString()));
            return b;
        }
        return value.toBool();
    case FieldType::Float:
    case FieldType::Currency:
        if (isText) {
            const QString text = value.toString();
            if (text.trimmed().isEmpty())
                return {};
            return StrToFloat(text);
        }
        return value.toDouble();
    case FieldType::Date:
        if (isText) {
            const QString text = value.toString();
            if (text.trimmed().isEmpty())
                return {};
            return StrToDate(text);
        }
        if (value.typeId() == QMetaType::QDate)
            return DayNumber(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return std::floor(DayNumber(value.toDateTime()));
        // A date keeps whole days only: the day number 45000.75 is stored as 45000.
        return std::trunc(value.toDouble());
    case FieldType::DateTime:
        if (isText) {
            const QString text = value.toString();
            if (text.trimmed().isEmpty())
                return {};
            return StrToDateTime(text);
        }
        if (value.typeId() == QMetaType::QDate)
            return DayNumber(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return DayNumber(value.toDateTime());
        return value.toDouble();
    case FieldType::Blob: return value.toByteArray();
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Current row and edit buffer

void ClientDataSet::requireActive() const
{
    if (!active())
        throw DataSetError(u"Tabulka není otevřená."_s);
}

// Turns the cursor into a stored row number for the methods that cannot do without a row. Readers
// that can show an empty value use cursorRow, which gives -1 instead of throwing.
int ClientDataSet::currentRowOrThrow() const
{
    requireActive();
    if (m_cursor < 0 || m_cursor >= int(m_visible.size()))
        throw DataSetError(u"Tabulka neobsahuje žádný záznam."_s);
    return m_visible[m_cursor];
}

// Views told of a deleted last row read before the cursor comes back onto the rows: the cursor
// then stands after them, on no row.
int ClientDataSet::cursorRow() const
{
    return m_cursor >= 0 && m_cursor < int(m_visible.size()) ? m_visible[m_cursor] : -1;
}

bool ClientDataSet::currentIsNull(int field) const
{
    // The buffer answers first. While a row is being inserted the cursor still stands on another
    // row, whose values must not show through.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[field].isNull();
    const int row = cursorRow();
    return row < 0 || storedIsNull(row, field);
}

QVariant ClientDataSet::currentValue(int field) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[field];
    requireActive();
    const int row = cursorRow();
    return row < 0 ? QVariant() : storedValue(row, field);
}

void ClientDataSet::setCurrentValue(int field, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataSetError(u"Tabulka není v režimu úprav (pole '%1')."_s.arg(m_defs[field].name));
    // The conversion may throw; it stands first so that the buffer and m_modified are then as
    // before. Any value set counts as a change, even one equal to the old, and makes
    // checkBrowseMode post the row.
    m_buffer[field] = convertForField(field, value);
    m_modified = true;
}

// ---------------------------------------------------------------------------------------------
// Open, close, empty

void ClientDataSet::resetContents()
{
    // Starts a new store with one column for each field, in the order of m_defs: a field's index
    // is also its column's index. State, cursor and the bof and eof flags are left to the callers,
    // which also announce the reset around this call.
    m_storage = std::make_unique<Storage>();
    for (const FieldDef &def : m_defs) {
        Column column;
        column.kind = kindOf(def.type);
        m_storage->columns.push_back(std::move(column));
    }
    m_order.clear();
    m_natural.clear();
    m_visible.clear();
    m_isVisible.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_insertBefore = -1;
    m_modified = false;
    // Stored row numbers start again from 0 in the new store. A bookmark taken before would point
    // at an unrelated row, and the raised generation makes BookmarkValid refuse it.
    ++m_generation;
}

void ClientDataSet::CreateDataSet()
{
    if (m_defs.isEmpty())
        throw DataSetError(u"Tabulka nemá žádná pole."_s);
    // Views are told before anything changes and again when state and cursor agree with the empty
    // table. The same order holds in Close and EmptyDataSet.
    beginRowsReset();
    resetContents();
    m_partlyLoaded = false;
    m_state = State::Browse;
    m_cursor = -1;
    m_bof = m_eof = true;
    endRowsReset();
    emit currentChanged(m_cursor);
}

void ClientDataSet::Close()
{
    beginRowsReset();
    resetContents();
    m_partlyLoaded = false;
    m_state = State::Inactive;
    m_cursor = -1;
    m_bof = m_eof = true;
    endRowsReset();
}

// Drops the rows and an edit in progress without posting it. The numbering goes on from where it
// was, so numbers already given do not come back until restartAutoIncrement is called.
void ClientDataSet::EmptyDataSet()
{
    requireActive();
    beginRowsReset();
    const qint64 counter = m_autoIncNext;
    const bool exhausted = m_autoIncExhausted;
    resetContents();
    m_autoIncNext = counter;
    m_autoIncExhausted = exhausted;
    m_state = State::Browse;
    m_cursor = -1;
    m_bof = m_eof = true;
    endRowsReset();
    emit currentChanged(m_cursor);
    emit afterScroll();
}

// ---------------------------------------------------------------------------------------------
// Notifications for views

void ClientDataSet::beginRowsReset()
{
    // Resets may nest: the outermost pair alone speaks to the views, so they do not read a
    // half-changed table in between. With the controls disabled the reset is only noted, and
    // EnableControls makes up for it.
    if (m_resetDepth++ > 0)
        return;
    if (m_controlsDisabled > 0)
        m_resetPending = true;
    else
        emit rowsAboutToReset();
}

void ClientDataSet::endRowsReset()
{
    if (--m_resetDepth > 0)
        return;
    if (m_controlsDisabled == 0)
        emit rowsReset();
}

// `position` counts visible rows. While the controls are disabled even one changed row is
// remembered as a full reset, as its position may no longer hold when they are enabled.
void ClientDataSet::notifyRowChanged(int position)
{
    if (m_controlsDisabled == 0)
        emit rowChanged(position);
    else
        m_resetPending = true;
}

void ClientDataSet::DisableControls()
{
    ++m_controlsDisabled;
}

void ClientDataSet::EnableControls()
{
    // A call without a matching DisableControls does nothing, and of nested pairs only the last
    // call wakes the views.
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    // Views were frozen meanwhile: whatever happened, they read the table again.
    if (m_resetPending) {
        // Taken back before the signals go out, so a handler that disables and enables the
        // controls again does not start a second reset.
        m_resetPending = false;
        emit rowsAboutToReset();
        emit rowsReset();
    }
    // Sent even when no reset was pending, because setCursor kept quiet about moves made
    // meanwhile.
    emit currentChanged(m_cursor);
}

// ---------------------------------------------------------------------------------------------
// Cursor

int ClientDataSet::visibleCount() const
{
    return int(m_visible.size());
}

// The RowView holds the stored row number, not the position, so it stays with its row when the
// table is sorted or filtered again.
RowView ClientDataSet::visibleRow(int position) const
{
    return RowView(*this, m_visible.at(position));
}

int ClientDataSet::storedRow(int position) const
{
    return m_visible.at(position);
}

// Brings any position into range: with 4 rows left, position 4 becomes 3, and an empty table gives
// -1. Disabled controls hold back currentChanged but not afterScroll, which goes out whenever it
// is asked for. The bof and eof flags are the caller's business.
void ClientDataSet::setCursor(int position, bool notifyScroll)
{
    const int count = visibleCount();
    m_cursor = count == 0 ? -1 : std::clamp(position, 0, count - 1);
    if (m_controlsDisabled == 0)
        emit currentChanged(m_cursor);
    if (notifyScroll)
        emit afterScroll();
}

// Ends an edit before anything that moves the cursor or changes the row lists. A changed row is
// posted, an untouched one dropped, so leaving a new row without typing adds nothing. Post can
// throw, for instance when the record numbers are used up; the caller's own work then does not
// start and the edit is still open.
void ClientDataSet::checkBrowseMode()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void ClientDataSet::First()
{
    checkBrowseMode();
    // Set ahead of setCursor, so that a handler of afterScroll already finds them right. In an
    // empty table both flags are true.
    m_bof = true;
    m_eof = IsEmpty();
    setCursor(0, true);
}

void ClientDataSet::Last()
{
    checkBrowseMode();
    m_eof = true;
    m_bof = IsEmpty();
    setCursor(visibleCount() - 1, true);
}

int ClientDataSet::MoveBy(int distance)
{
    checkBrowseMode();
    const int count = visibleCount();
    if (count == 0) {
        m_bof = m_eof = true;
        return 0;
    }
    // The flags tell of a step past an end, not of standing on the last row. With 5 rows and the
    // cursor at 3, Next goes to 4 and m_eof stays false; the following Next moves nothing, but 4 +
    // 1 >= 5 sets m_eof. A loop that runs until then has seen the last row too. A step of 4 from 3
    // stops at 4, returns 1 and sets m_eof as well.
    const int target = std::clamp(m_cursor + distance, 0, count - 1);
    const int moved = target - m_cursor;
    m_bof = distance < 0 && m_cursor + distance < 0;
    m_eof = distance > 0 && m_cursor + distance >= count;
    if (moved != 0)
        setCursor(target, true);
    return moved;
}

void ClientDataSet::Next()
{
    MoveBy(1);
}

void ClientDataSet::Prior()
{
    MoveBy(-1);
}

// Counts from 1. A new row that is not posted has -1, and 0 stands for no row.
int ClientDataSet::RecNo() const
{
    if (m_state == State::Insert)
        return -1;
    if (m_cursor < 0)
        return 0;
    return m_cursor + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    if (IsEmpty())
        return;
    setCursor(recNo - 1, true);
    m_bof = m_eof = false;
}

// ---------------------------------------------------------------------------------------------
// Editing

void ClientDataSet::Append()
{
    checkBrowseMode();
    // Invalid variants, which read as nulls. Nothing is added to the store before Post, so the
    // cursor keeps its place and Cancel can return to it.
    m_buffer = QVariantList(fieldCount());
    m_editRow = -1;
    m_insertBefore = -1;
    m_state = State::Insert;
    m_modified = false;
    m_bof = false;
    m_eof = true;
    emit afterScroll();
}

void ClientDataSet::Insert()
{
    checkBrowseMode();
    m_buffer = QVariantList(fieldCount());
    m_editRow = -1;
    // Read after checkBrowseMode, whose Post may have moved the cursor to another row. It is a
    // stored row number, which still names the row if positions shift. In an empty table it is -1
    // and the row goes to the end as with Append; with an index the key decides the place instead.
    m_insertBefore = cursorRow();
    m_state = State::Insert;
    m_modified = false;
    m_bof = m_eof = false;
    emit afterScroll();
}

void ClientDataSet::Edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing an empty table starts a new row, so a form bound to it can always be filled in.
    if (IsEmpty()) {
        Insert();
        return;
    }
    const int row = currentRowOrThrow();
    // The row is edited as a copy. The stored values, and with them the order and the filter's
    // answer, stay as they are until Post.
    m_buffer = QVariantList(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        m_buffer[f] = storedValue(row, f);
    m_editRow = row;
    m_state = State::Edit;
    m_modified = false;
}

void ClientDataSet::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // The store was not touched, so dropping the buffer is enough. setCursor then runs on the same
    // position for its signals: the fields read differently now that the buffer no longer covers
    // the stored row.
    m_state = State::Browse;
    m_buffer.clear();
    m_editRow = -1;
    m_insertBefore = -1;
    m_modified = false;
    m_bof = m_eof = IsEmpty();
    setCursor(m_cursor, true);
}

void ClientDataSet::Post()
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Sent while the state is still Edit or Insert, so a handler can set fields and have them
    // stored with the row.
    emit beforePost();
    const bool isNew = m_state == State::Insert;
    int row = m_editRow;
    // Where an edited row stands in the index is found while the order still agrees with its
    // stored values, that is before the new ones replace them.
    const int orderPosition = isNew || m_indexFields.isEmpty() ? -1 : indexedPosition(m_order, row);
    if (isNew) {
        // Numbering may refuse the row by throwing. As it comes before the row is appended and
        // before the state changes, the store has no stray row and the user's buffer is kept.
        numberNewRow();
        row = appendStoredRow();
    }
    for (int f = 0; f < fieldCount(); ++f)
        storeValue(row, f, m_buffer[f]);
    // The state changes before the row is placed. The signals sent from there make views read the
    // fields, and in an edit state those reads would go to the buffer just emptied.
    m_state = State::Browse;
    m_buffer.clear();
    m_editRow = -1;
    m_modified = false;
    placeRowAfterPost(row, isNew, orderPosition);
    // Kept until now, because placeRowAfterPost looks up the place of an inserted row by it.
    m_insertBefore = -1;
    emit afterPost();
}

// Copies every live row of the source in the source's order, also those its filter hides. Fields
// are matched by name, and a field the source does not have stays null. An AutoInc value in the
// source is kept as the row's number; a row without one gets the next.
void ClientDataSet::AppendRowsOf(const ClientDataSet &source)
{
    checkBrowseMode();
    source.requireActive();
    std::vector<int> from; // the field of `source` each field is copied from, -1 for none
    from.reserve(size_t(fieldCount()));
    for (const FieldDef &def : m_defs)
        from.push_back(source.fieldIndex(def.name));
    // A copy of the list, so appending a table to itself adds each of its rows once instead of
    // running after a growing list.
    const std::vector<int> rows = source.m_order.toVector();
    const auto appendRow = [&](int sourceRow) {
        // Numbered as a new row's buffer is, before anything of the row is stored.
        m_buffer = QVariantList(fieldCount());
        for (int f = 0; f < fieldCount(); ++f)
            if (m_defs[f].type == FieldType::AutoInc && from[size_t(f)] >= 0)
                m_buffer[f] = convertForField(f, source.storedValue(sourceRow, from[size_t(f)]));
        numberNewRow();
        const int row = appendStoredRow();
        try {
            for (int f = 0; f < fieldCount(); ++f) {
                if (m_defs[f].type == FieldType::AutoInc)
                    storeValue(row, f, m_buffer[f]);
                else if (from[size_t(f)] >= 0)
                    copyStoredValue(source, sourceRow, from[size_t(f)], row, f);
            }
        } catch (...) {
            // Not posted: the row is gone again.
            m_storage->deleted[row] = 1;
            // The row is in neither m_order nor m_natural yet, so marking and emptying it takes it
            // back. Its stored number stays used.
            for (Column &column : m_storage->columns)
                column.clearRow(row);
            throw;
        }
        // The order of adding is kept apart only under an index; without one m_order itself is
        // that order.
        if (!m_indexFields.isEmpty())
            m_natural.push_back(row);
        m_order.push_back(row);
    };
    // Runs after a failure too: rows copied before it stay in the table and must be sorted and
    // shown, and the reset begun below must be ended. Sorting comes before rebuildVisible, which
    // takes over the order it finds.
    const auto finish = [this] {
        m_buffer.clear();
        sortOrder();
        rebuildVisible();
        endRowsReset();
        m_bof = true;
        m_eof = IsEmpty();
        setCursor(0, true);
    };
    beginRowsReset();
    try {
        for (const int sourceRow : rows)
            appendRow(sourceRow);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Moves all rows over and leaves the source open, empty and numbering from 1. An empty table with
// the same fields takes the source's whole store without copying a value; in any other case the
// rows are copied. Given itself, the table only ends its edit.
void ClientDataSet::TakeRowsOf(ClientDataSet &source)
{
    checkBrowseMode();
    source.checkBrowseMode();
    if (&source == this)
        return;
    if (source.m_defs != m_defs || !m_order.empty()) {
        // Read before the source is emptied and restarted. The copied keys alone would not raise
        // the counter past numbers the source had given to rows deleted since.
        const qint64 next = source.m_autoIncNext;
        AppendRowsOf(source);
        raiseAutoIncrement(next);
        source.EmptyDataSet();
        source.restartAutoIncrement();
        return;
    }
    beginRowsReset();
    // The rows in the order AppendRowsOf would add them: the source's order.
    std::vector<int> rows = source.m_order.toVector();
    const qint64 next = source.m_autoIncNext;
    const bool exhausted = source.m_autoIncExhausted;
    // The source gets this table's empty store, then is emptied as usual.
    std::swap(m_storage, source.m_storage);
    // The source still lists its old row numbers over a store that is no longer its own; emptying
    // it sets that right. It must come before restartAutoIncrement, which refuses a table with
    // rows.
    source.EmptyDataSet();
    source.restartAutoIncrement();
    m_autoIncNext = std::max(m_autoIncNext, next);
    m_autoIncExhausted = m_autoIncExhausted || exhausted;
    m_buffer.clear();
    m_natural = m_indexFields.isEmpty() ? std::vector<int>() : rows;
    m_order = rows;
    m_isVisible.assign(size_t(m_storage->rowCount), 0);
    // The row numbers now belong to the source's rows, so bookmarks taken in this table before
    // must not be found valid.
    ++m_generation;
    sortOrder();
    rebuildVisible();
    endRowsReset();
    m_bof = true;
    m_eof = IsEmpty();
    setCursor(0, true);
}

// Expects a row fresh from appendStoredRow, whose fields are null. That is why a null in the
// source needs no writing.
void ClientDataSet::copyStoredValue(const ClientDataSet &source, int sourceRow, int sourceField, int row, int field)
{
    const Column &from = source.m_storage->columns[sourceField];
    if (from.nulls[sourceRow])
        return; // a new row's fields are empty
    const FieldDef &def = m_defs[field];
    const FieldType sourceType = source.m_defs[sourceField].type;
    // The same kind of field takes the value as it is stored (a text cut to the field's size);
    // any other goes through the conversion that an assignment makes.
    const bool sameKind = sourceType == def.type
        || (from.kind == Kind::Text && (def.type == FieldType::Text || def.type == FieldType::Memo));
    // The field types count here, not only the kind of column. Integer and Boolean share the
    // integer column, but a 5 copied to a Boolean field has to be stored as 1, which the
    // conversion does.
    if (!sameKind) {
        storeValue(row, field, convertForField(field, source.storedValue(sourceRow, sourceField)));
        return;
    }
    Column &to = m_storage->columns[field];
    to.layOutValues();
    to.nulls[row] = 0;
    switch (to.kind) {
    case Kind::Text: {
        QStringView text = from.texts.view(sourceRow);
        if (def.type == FieldType::Text && def.size > 0 && text.size() > def.size)
            text = text.first(def.size);
        to.texts.set(row, text);
        break;
    }
    case Kind::Int: to.ints[row] = from.ints[sourceRow]; break;
    case Kind::Real: to.reals[row] = from.reals[sourceRow]; break;
    case Kind::Blob: to.blobs[row] = from.blobs[sourceRow]; break;
    }
}

// Gives the AutoInc fields in m_buffer their numbers and keeps the counter above every number
// used. It must run before the row is stored, as the buffer is what gets stored.
void ClientDataSet::numberNewRow()
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    // Checked for every field before any is numbered, so a refused row leaves the counter alone.
    for (int f = 0; f < fieldCount(); ++f)
        if (m_defs[f].type == FieldType::AutoInc && m_buffer[f].isNull() && m_autoIncExhausted)
            throw DataSetError(autoIncrementExhaustedMessage());
    for (int f = 0; f < fieldCount(); ++f) {
        if (m_defs[f].type != FieldType::AutoInc)
            continue;
        // With the counter at 5 a null field gets 5 and the counter goes to 6. A number given as
        // 20 is kept and lifts the counter to 21; a 3 given later is kept too and leaves it at 21.
        const qint64 key = m_buffer[f].isNull() ? m_autoIncNext : m_buffer[f].toLongLong();
        m_buffer[f] = key;
        // One more than the highest number would overflow, so a flag records that no number is
        // left. Rows that bring their own numbers still pass the check above.
        if (key == top)
            m_autoIncExhausted = true;
        else
            m_autoIncNext = std::max(m_autoIncNext, key + 1);
    }
}

void ClientDataSet::raiseAutoIncrement(qint64 next)
{
    // Only ever goes up, so a lower value from elsewhere cannot bring used numbers back.
    m_autoIncNext = std::max(m_autoIncNext, next);
}

void ClientDataSet::restartAutoIncrement()
{
    // Live rows keep their numbers, and counting from 1 again would sooner or later give one of
    // them twice.
    if (!m_order.empty())
        throw DataSetError(u"Tabulka obsahuje záznamy, jejich číslování nelze začít znovu."_s);
    m_autoIncNext = 1;
    m_autoIncExhausted = false;
}

QString ClientDataSet::autoIncrementExhaustedMessage() const
{
    const QString table = m_loadedFrom.isEmpty() ? u"Tabulka"_s : u"Tabulka v souboru %1"_s.arg(m_loadedFrom);
    return u"%1 už obsahuje nejvyšší možné číslo záznamu (%2), proto do ní nelze přidat žádný další záznam."_s.arg(
        table, QString::number(std::numeric_limits<qint64>::max()));
}

// During an insert this only gives up the new row; no stored row is deleted. During an edit the
// changes are dropped first and then the row itself goes.
void ClientDataSet::Delete()
{
    requireActive();
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    if (m_state == State::Edit)
        Cancel();
    const int row = currentRowOrThrow();
    beginRowsReset();
    // The number stays taken and the row is only marked, so the other rows keep theirs and
    // bookmarks to them stay valid. It also remains in m_natural, where naturalOrder passes over
    // it.
    m_storage->deleted[row] = 1;
    for (Column &column : m_storage->columns)
        column.clearRow(row);
    m_order.erase(std::find(m_order.begin(), m_order.end(), row));
    // The cursor is a position in this list, and currentRowOrThrow has just checked it against the
    // list's size.
    m_visible.erase(m_visible.begin() + m_cursor);
    m_isVisible[row] = 0;
    endRowsReset();
    m_bof = m_eof = IsEmpty();
    // The position stays, so the cursor comes to the row that followed the deleted one, or to the
    // new last row when the last was deleted.
    setCursor(m_cursor, true);
}

// ---------------------------------------------------------------------------------------------
// Index and filter

QList<int> ClientDataSet::fieldIndexes(const QString &names) const
{
    QList<int> result;
    for (const QString &part : names.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const int index = fieldIndex(name);
        if (index < 0)
            throw DataSetError(u"Pole '%1' nenalezeno."_s.arg(name));
        result.append(index);
    }
    return result;
}

void ClientDataSet::setIndexFieldNames(const QString &names)
{
    setIndex(names.split(u';', Qt::SkipEmptyParts));
}

void ClientDataSet::setIndex(const QStringList &fields, const QStringList &descendingFields, bool caseInsensitive)
{
    QStringList trimmed;
    for (const QString &f : fields)
        if (!f.trimmed().isEmpty())
            trimmed.append(f.trimmed());
    // An unknown field throws here, before any part of the old index is given up.
    const QList<int> indexes = fieldIndexes(trimmed.join(u';'));
    QList<bool> descending;
    for (const QString &f : trimmed)
        descending.append(descendingFields.contains(f, Qt::CaseInsensitive));

    // An open edit is posted while the old index still stands, since Post finds the row by the
    // order that index gave.
    if (active())
        checkBrowseMode();
    const bool wasIndexed = !m_indexFields.isEmpty();
    // Without an index the rows stand in the order in which they were added.
    const bool toNatural = wasIndexed && indexes.isEmpty() && active();
    // Taken while m_indexFields still names the old index: without index fields naturalOrder would
    // return m_order, which is still in sorted order at this point.
    std::vector<int> natural = toNatural ? naturalOrder() : std::vector<int>();
    m_indexFieldNames = trimmed.join(u';');
    m_indexFields = indexes;
    m_indexDescending = descending;
    m_indexCaseInsensitive = caseInsensitive;
    if (!active()) {
        m_natural.clear();
        return;
    }
    // Ordering compares the values of the index fields, null or not.
    for (const int field : m_indexFields)
        m_storage->columns[size_t(field)].layOutValues();

    // The cursor stays on its row.
    const int current = cursorRow();
    beginRowsReset();
    if (toNatural) {
        m_order = natural;
        m_natural.clear();
    } else if (!wasIndexed && !indexes.isEmpty()) {
        // On the way from no index to one, the present order is the order of adding and is saved.
        // A change from one index to another keeps the list saved the first time.
        m_natural = m_order.toVector();
    }
    sortOrder();
    rebuildVisible();
    endRowsReset();
    setCursor(current >= 0 ? findVisiblePosition(current) : 0, true);
}

QStringList ClientDataSet::descendingFields() const
{
    QStringList result;
    for (int i = 0; i < m_indexFields.size(); ++i)
        if (m_indexDescending[i])
            result.append(m_defs[m_indexFields[i]].name);
    return result;
}

namespace {

// Nulls sort before every value.
template<typename T>
int compareValues(bool aNull, bool bNull, const T &a, const T &b)
{
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Goes through the index fields until one differs. Two different rows with equal keys are still
// ordered by their numbers, so no two rows tie; indexedPosition relies on that to find one exact
// row by halving.
bool ClientDataSet::lessInIndex(int a, int b) const
{
    for (int i = 0; i < m_indexFields.size(); ++i) {
        const Column &column = m_storage->columns[m_indexFields[i]];
        const bool aNull = column.nulls[a];
        const bool bNull = column.nulls[b];
        int c = 0;
        switch (column.kind) {
        case Kind::Text:
            // The values of a null row say nothing, so 0 stands in for both sides and the null
            // flags alone decide.
            if (aNull || bNull)
                c = compareValues(aNull, bNull, 0, 0);
            else
                c = column.texts.view(a).compare(column.texts.view(b), m_indexCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            break;
        case Kind::Int: c = compareValues(aNull, bNull, column.ints[a], column.ints[b]); break;
        case Kind::Real: c = compareValues(aNull, bNull, column.reals[a], column.reals[b]); break;
        case Kind::Blob:
            c = aNull || bNull ? compareValues(aNull, bNull, 0, 0) : column.blobs[a].compare(column.blobs[b]);
            break;
        }
        // Descending turns the nulls around as well: they come last there.
        if (c != 0)
            return m_indexDescending[i] ? c > 0 : c < 0;
    }
    // Equal keys keep the order in which the rows were added.
    return a < b;
}

std::vector<int> ClientDataSet::naturalOrder() const
{
    if (m_indexFields.isEmpty())
        return m_order.toVector();
    // Rows deleted since the index was set are still in m_natural and are left out here.
    std::vector<int> rows;
    rows.reserve(m_order.size());
    for (const int row : m_natural)
        if (!m_storage->deleted[row])
            rows.push_back(row);
    return rows;
}

void ClientDataSet::sortOrder()
{
    if (m_indexFields.isEmpty())
        return;
    const auto less = [this](int a, int b) { return lessInIndex(a, b); };
    // Rows whose keys were given in the order of adding need no sort (the usual row keys).
    if (std::is_sorted(m_order.begin(), m_order.end(), less))
        return;
    // Falls back to comparing values when the packed keys cannot be used: a float key holding NaN,
    // or a first index field that is a blob or a text compared without regard to case.
    if (!sortByPackedKeys()) {
        std::vector<int> rows = m_order.toVector();
        std::stable_sort(rows.begin(), rows.end(), less);
        m_order = rows;
    }
}

namespace {

// Turning the top bit over makes signed integers order rightly as unsigned ones: -1 becomes
// 7FFF...FF and 0 becomes 8000...00, so -1 comes first.
constexpr quint64 signBit = quint64(1) << 63;

// The first code units of a text after the part that all the index's texts share, packed so
// that the numbers order as the texts do; a text that ends within them counts as zeros there, so
// equal numbers say nothing and the texts decide.
quint64 packedTextUnits(QStringView text, qsizetype from)
{
    // Four UTF-16 units of 16 bits, the first in the highest place. "AB" from 0 gives 0041 0042
    // 0000 0000, below "ABC" with 0041 0042 0043 0000.
    quint64 packed = 0;
    for (qsizetype i = from; i < from + 4; ++i)
        packed = packed << 16 | (i < text.size() ? quint64(text[i].unicode()) : 0);
    return packed;
}

// A float as an unsigned number of the same order; -0 and 0 are one value, as they compare equal.
quint64 orderedBits(double value)
{
    // A negative number has all its bits inverted, since a greater magnitude must come earlier; a
    // positive one gets the top bit and so lies above them. -1.0 gives 400F...FF and 1.0 gives
    // BFF0...00. Even minus infinity stays above 0, the number kept for nulls.
    const quint64 bits = std::bit_cast<quint64>(value == 0 ? 0.0 : value);
    return bits & signBit ? ~bits : bits | signBit;
}

} // namespace

// An index sorted through the rows' values would read them all over the memory of a large table
// at every comparison. Each row gets a key of two numbers instead, made of its index values in
// their order (a number field takes one, a text field the rest: its first code units after the
// part all its texts share), so that the numbers never order two rows against the index and most
// comparisons end in them; equal numbers leave the decision to the values themselves, unless the
// numbers hold every index field whole. Nulls count as the smallest number, and a descending field
// takes its numbers inverted.
bool ClientDataSet::sortByPackedKeys()
{
    const int rows = m_storage->rowCount;
    // One flag for each stored row lets the passes below go through the columns in stored order,
    // where the values lie side by side, rather than in the order of m_order.
    std::vector<char> listed(size_t(rows), 0);
    for (const int row : m_order)
        listed[size_t(row)] = 1;
    // A float key that is no number equals every other: the order is then partial and only the
    // stable sort of the values gives it.
    for (const int field : m_indexFields) {
        const Column &column = m_storage->columns[size_t(field)];
        if (column.kind != Kind::Real)
            continue;
        for (int row = 0; row < rows; ++row)
            if (listed[size_t(row)] && !column.nulls[size_t(row)] && std::isnan(column.reals[size_t(row)]))
                return false;
    }

    struct Key
    {
        quint64 words[2];
        int row;
    };
    std::vector<Key> keys;
    keys.reserve(m_order.size());
    for (int row = 0; row < rows; ++row)
        if (listed[size_t(row)])
            keys.push_back({ { 0, 0 }, row });
    // A row listed twice in m_order has just one key, and sorting the keys would lose an entry;
    // the values are sorted instead.
    if (keys.size() != m_order.size())
        return false;

    int used = 0;
    bool whole = true; // the numbers hold every index field whole
    int i = 0;
    // Ends when both words are taken or a field did not fit whole. A later field must not get a
    // word after such a one, because it would decide between rows whose earlier field may still
    // differ. An index on two integers ends in the words alone; with a third field, ties go back
    // to the values.
    for (; i < m_indexFields.size() && used < 2 && whole; ++i) {
        const Column &column = m_storage->columns[size_t(m_indexFields[i])];
        // XOR with all ones reverses the order of the numbers, nulls included; with 0 it changes
        // nothing.
        const quint64 flip = m_indexDescending[i] ? ~quint64(0) : 0;
        const int word = used;
        switch (column.kind) {
        case Kind::Int:
            for (Key &key : keys) {
                const auto row = size_t(key.row);
                // The smallest integer shares its number with a null, so the values must decide.
                if (!column.nulls[row] && column.ints[row] == std::numeric_limits<qint64>::min())
                    whole = false;
                key.words[word] = (column.nulls[row] ? 0 : quint64(column.ints[row]) ^ signBit) ^ flip;
            }
            ++used;
            break;
        case Kind::Real:
            for (Key &key : keys) {
                const auto row = size_t(key.row);
                key.words[word] = (column.nulls[row] ? 0 : orderedBits(column.reals[row])) ^ flip;
            }
            ++used;
            break;
        case Kind::Text: {
            whole = false;
            // Raw code units do not order as texts compared without case do, so the field takes no
            // word. Integer or float fields before it still serve as keys.
            if (m_indexCaseInsensitive)
                break;
            // The length of the beginning common to all texts that are not null, which would waste
            // the few units a key holds. For "INV-0012" and "INV-0130" it goes from 8 to 5, and
            // the keys are packed from "012" and "130".
            qsizetype shared = -1;
            QStringView firstText;
            for (const Key &key : keys) {
                if (column.nulls[size_t(key.row)])
                    continue;
                const QStringView text = column.texts.view(key.row);
                if (shared < 0) {
                    firstText = text;
                    shared = text.size();
                }
                qsizetype same = 0;
                const qsizetype most = std::min(shared, text.size());
                while (same < most && text[same] == firstText[same])
                    ++same;
                shared = same;
            }
            // Still -1 when every row is null.
            shared = std::max<qsizetype>(shared, 0);
            for (Key &key : keys) {
                if (column.nulls[size_t(key.row)]) {
                    // A null gets zeros, like a text that ends at the shared part. The two then
                    // tie and the values tell them apart, as `whole` is false for a text.
                    for (int w = word; w < 2; ++w)
                        key.words[w] = flip;
                    continue;
                }
                const QStringView text = column.texts.view(key.row);
                // A text that comes first fills both words with eight units. After a number field
                // it has only the second word, with the first four units.
                for (int w = word; w < 2; ++w)
                    key.words[w] = packedTextUnits(text, shared + 4 * (w - word)) ^ flip;
            }
            used = 2;
            break;
        }
        case Kind::Blob:
            whole = false;
            break;
        }
    }
    // Fields the loop did not reach are not in the words, so a tie in them must still be settled
    // by the values.
    whole = whole && i == m_indexFields.size();
    if (used == 0)
        return false;

    // Rows of equal keys go by their row number, so the order is total and the sort in place gives
    // the one the index asks for, while keeping the keys it works on within the cache.
    std::sort(keys.begin(), keys.end(), [this, whole](const Key &a, const Key &b) {
        if (a.words[0] != b.words[0])
            return a.words[0] < b.words[0];
        // When one field filled only the first word, the second is 0 in every key and decides
        // nothing.
        if (a.words[1] != b.words[1])
            return a.words[1] < b.words[1];
        return whole ? a.row < b.row : lessInIndex(a.row, b.row);
    });
    std::vector<int> sorted(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        sorted[i] = keys[i].row;
    m_order = sorted;
    return true;
}

bool ClientDataSet::passesFilter(int row) const
{
    return !m_filtered || !m_filter || m_filter(RowView(*this, row));
}

void ClientDataSet::rebuildVisible()
{
    m_visible.clear();
    // Wipes every flag and builds the list anew from m_order, so the order has to be final before
    // this is called.
    std::fill(m_isVisible.begin(), m_isVisible.end(), 0);
    if (!m_filtered || !m_filter) {
        m_visible = m_order;
        for (int row : m_order)
            m_isVisible[row] = 1;
        return;
    }
    // An index's order goes all over the stored rows: the filter then reads them in their stored
    // order, where their values lie side by side, instead of taking a cache miss a row.
    const bool indexed = !m_indexFields.isEmpty();
    std::vector<char> passes;
    if (indexed) {
        passes.assign(m_isVisible.size(), 0);
        for (int row = 0; row < int(passes.size()); ++row) {
            // This walk goes over the store and meets deleted rows, which the filter must not be
            // asked about. The walk over m_order does not, because Delete takes them out of it.
            if (!m_storage->deleted[row] && m_filter(RowView(*this, row)))
                passes[row] = 1;
        }
    }
    for (int row : m_order) {
        if (indexed ? passes[row] != 0 : m_filter(RowView(*this, row))) {
            m_visible.push_back(row);
            m_isVisible[row] = 1;
        }
    }
}

// Halving works only while `rows` is in index order for the values now stored, the sought row's
// included. Post therefore asks before it writes the new values. Returns -1 for a row that is not
// in the list.
int ClientDataSet::indexedPosition(const RowOrder &rows, int row) const
{
    if (!m_indexFields.isEmpty()) {
        const auto it
            = std::lower_bound(rows.begin(), rows.end(), row, [this](int a, int b) { return lessInIndex(a, b); });
        if (it != rows.end() && *it == row)
            return int(it - rows.begin());
    }
    // Unindexed, or keys that do not order strictly (a float key holding NaN): a walk.
    const auto it = std::find(rows.begin(), rows.end(), row);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

int ClientDataSet::findVisiblePosition(int row) const
{
    // The flag answers for a hidden row at once and spares the search.
    if (row < 0 || row >= int(m_isVisible.size()) || !m_isVisible[row])
        return -1;
    return indexedPosition(m_visible, row);
}

// After a post the row takes its place in the index (or where it was inserted) and the cursor
// follows it; a row the filter no longer lets through leaves the view.
void ClientDataSet::placeRowAfterPost(int row, bool isNew, int orderPosition)
{
    // An edited row is the one under the cursor, as every move of the cursor ends the edit first.
    const int oldPosition = isNew ? -1 : m_cursor;
    const bool wasVisible = !isNew && m_isVisible[row];

    // An edited row whose key still lies between its neighbours' keeps its place in the order.
    bool inPlace = !isNew;
    if (!isNew && !m_indexFields.isEmpty()) {
        // With keys 10, 20 and 30, a 20 changed to 25 still lies between its neighbours and stays;
        // changed to 35 it fails against 30 and has to move. The position was found by Post before
        // the new values were stored.
        const auto it = m_order.begin() + orderPosition;
        inPlace = (it == m_order.begin() || lessInIndex(*(it - 1), row))
            && (it + 1 == m_order.end() || lessInIndex(row, *(it + 1)));
    }
    // Nothing moves and nothing shows or hides: the view only repaints the row.
    if (inPlace && passesFilter(row) == wasVisible) {
        if (wasVisible)
            notifyRowChanged(oldPosition);
        return;
    }

    const auto less = [this](int a, int b) { return lessInIndex(a, b); };
    // Where the row goes among rows in index order. New rows mostly take keys after every other
    // (the row keys grow), and a look at the last row then spares a search through the whole
    // table, whose keys lie all over the memory.
    const auto placeOf = [&](const RowOrder &rows) {
        if (rows.empty() || less(rows[rows.size() - 1], row))
            return rows.end();
        return std::upper_bound(rows.begin(), rows.end(), row, less);
    };
    beginRowsReset();
    if (isNew) {
        if (!m_indexFields.isEmpty())
            m_natural.push_back(row);
        if (!m_indexFields.isEmpty())
            m_order.insert(placeOf(m_order), row);
        else if (m_insertBefore >= 0)
            m_order.insert(std::find(m_order.begin(), m_order.end(), m_insertBefore), row);
        else
            m_order.push_back(row);
    } else if (!inPlace) {
        // The row goes out before its new place is searched, as a row out of order would mislead
        // the halving.
        m_order.erase(m_order.begin() + orderPosition);
        m_order.insert(placeOf(m_order), row);
    }
    // An edited row of an unindexed table keeps its place in the order.

    if (wasVisible) {
        // Taken out under its old position first, for the same reason: placeOf needs the visible
        // rows in order.
        m_visible.erase(m_visible.begin() + oldPosition);
        m_isVisible[row] = 0;
    }
    // Holds if the filter hides the row: the cursor then comes to the row that moved up into its
    // place. A new row that is hidden leaves -1, which setCursor turns into the first row.
    int position = oldPosition;
    if (passesFilter(row)) {
        auto at = m_visible.end();
        if (!m_indexFields.isEmpty()) {
            // The visible rows keep the index order, so the row's place is found by halving.
            at = placeOf(m_visible);
        } else if (!isNew || m_insertBefore >= 0) {
            // The row goes after the nearest visible row that precedes it in the order.
            auto before = std::find(m_order.begin(), m_order.end(), row);
            int visibleBefore = -1;
            // With the order 7, 2, 9, where 9 was posted and 2 is hidden, the walk passes over 2
            // and stops at 7, so 9 is shown right after 7. When it meets no visible row, the row
            // goes to the front.
            while (before != m_order.begin()) {
                --before;
                if (m_isVisible[*before]) {
                    visibleBefore = *before;
                    break;
                }
            }
            at = visibleBefore < 0 ? m_visible.begin()
                                   : std::find(m_visible.begin(), m_visible.end(), visibleBefore) + 1;
        }
        position = int(at - m_visible.begin());
        m_visible.insert(at, row);
        m_isVisible[row] = 1;
    }
    endRowsReset();
    m_bof = m_eof = false;
    // Sends no afterScroll; Post follows with afterPost.
    setCursor(position, false);
}

void ClientDataSet::setFilter(FilterPredicate predicate)
{
    m_filter = std::move(predicate);
    if (m_filtered)
        refilter();
}

// Under an index only the candidates are put to the predicate, so the caller must name every row
// that could pass: one left out is not shown even if it would. Their order does not matter, and
// dead row numbers and repeats are dropped here.
void ClientDataSet::setFilter(FilterPredicate predicate, std::vector<int> candidates)
{
    m_filter = std::move(predicate);
    if (!m_filtered || !active())
        return;
    // Without an index the rows keep the order they were added in, which only the whole table
    // knows.
    if (m_indexFields.isEmpty() || !m_filter) {
        refilter();
        return;
    }
    // Ends the edit before m_visible is read, since a Post may change that list and the flags.
    checkBrowseMode();
    beginRowsReset();
    // Only the rows shown so far are marked: a table filtered again and again to a few of its many
    // rows is not walked whole each time.
    for (const int row : m_visible)
        m_isVisible[row] = 0;
    m_visible.clear();
    const auto notLive = [this](int row) { return row < 0 || row >= m_storage->rowCount || m_storage->deleted[row]; };
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), notLive), candidates.end());
    std::sort(candidates.begin(), candidates.end(), [this](int a, int b) { return lessInIndex(a, b); });
    // The sort has brought repeats side by side, because only a row and itself tie in the index.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (int row : candidates) {
        if (m_filter(RowView(*this, row))) {
            m_visible.push_back(row);
            m_isVisible[row] = 1;
        }
    }
    endRowsReset();
    m_bof = true;
    m_eof = IsEmpty();
    setCursor(0, true);
}

void ClientDataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    refilter();
}

void ClientDataSet::refilter()
{
    if (!active())
        return;
    // A pending row is stored first, so the filter judges its new values. Afterwards the cursor
    // goes to the first row, not back to the row it was on.
    checkBrowseMode();
    beginRowsReset();
    rebuildVisible();
    endRowsReset();
    m_bof = true;
    m_eof = IsEmpty();
    setCursor(0, true);
}

// ---------------------------------------------------------------------------------------------
// Locate, lookup, bookmarks

bool ClientDataSet::rowMatches(int row, const QList<int> &fields, const QVariantList &values, LocateOptions options) const
{
    for (int i = 0; i < fields.size(); ++i) {
        const int field = fields[i];
        const QVariant &wanted = values[i];
        const bool rowNull = storedIsNull(row, field);
        // A null matches a null and nothing else; no value matches a null row.
        if (wanted.isNull() || !wanted.isValid()) {
            if (!rowNull)
                return false;
            continue;
        }
        if (rowNull)
            return false;
        const Column &column = m_storage->columns[field];
        switch (column.kind) {
        case Kind::Text: {
            const QString text = wanted.toString();
            const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const bool match = options.testFlag(PartialKey) ? column.texts.view(row).startsWith(text, cs)
                                                            : column.texts.view(row).compare(text, cs) == 0;
            if (!match)
                return false;
            break;
        }
        case Kind::Int: {
            bool ok = false;
            // A bool is taken as 0 or 1, the way Boolean fields are stored. A wanted text that is
            // no number means no match and is not an error.
            const qint64 v = wanted.typeId() == QMetaType::Bool ? qint64(wanted.toBool()) : wanted.toLongLong(&ok);
            if (wanted.typeId() != QMetaType::Bool && !ok)
                return false;
            if (column.ints[row] != v)
                return false;
            break;
        }
        case Kind::Real: {
            bool ok = false;
            // Floats must be equal exactly; there is no tolerance.
            const double v = wanted.toDouble(&ok);
            if (!ok || column.reals[row] != v)
                return false;
            break;
        }
        case Kind::Blob:
            if (column.blobs[row] != wanted.toByteArray())
                return false;
            break;
        }
    }
    return true;
}

// Visible position of the first row matching the values, or -1. A search on the leading fields
// of the index is a binary search; any other a walk.
int ClientDataSet::findInVisible(const QList<int> &fields, const QVariantList &values, LocateOptions options) const
{
    if (fields.size() != values.size())
        throw DataSetError(u"Počet hodnot neodpovídá počtu polí."_s);

    // Halving needs the searched fields to be the first ones of the index, in its order. With an
    // index on A;B, a search on A or on A;B qualifies, while B or B;A walks. The start of a text
    // does not qualify, nor do letter-case rules other than the index's.
    bool indexed = !options.testFlag(PartialKey) && fields.size() <= m_indexFields.size()
        && (!options.testFlag(CaseInsensitive) || m_indexCaseInsensitive);
    for (int i = 0; indexed && i < fields.size(); ++i) {
        indexed = fields[i] == m_indexFields[i];
        if (indexed && m_storage->columns[fields[i]].kind == Kind::Text) {
            // A case-insensitive index finds case-sensitive matches only among equal-ignoring-case keys.
            indexed = m_indexCaseInsensitive == options.testFlag(CaseInsensitive);
        }
        // compareRow has no answer for a wanted null or for blobs, so these are left to the walk.
        if (indexed && (values[i].isNull() || m_storage->columns[fields[i]].kind == Kind::Blob))
            indexed = false;
    }

    if (indexed) {
        // Compares a row's key prefix with the wanted values, in index direction.
        const auto compareRow = [&](int row) {
            for (int i = 0; i < fields.size(); ++i) {
                const Column &column = m_storage->columns[fields[i]];
                int c = 0;
                if (column.nulls[row]) {
                    // A null row comes before any wanted value; the wanted ones are not null here.
                    c = -1;
                } else {
                    switch (column.kind) {
                    case Kind::Text:
                        c = column.texts.view(row).compare(values[i].toString(),
                                                      m_indexCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
                        break;
                    case Kind::Int: c = compareValues(false, false, column.ints[row], values[i].toLongLong()); break;
                    case Kind::Real: c = compareValues(false, false, column.reals[row], values[i].toDouble()); break;
                    case Kind::Blob: break;
                    }
                }
                if (c != 0)
                    return m_indexDescending[i] ? -c : c;
            }
            return 0;
        };
        // Finds the first row whose key is not before the wanted values, which may also be one
        // after them, so rowMatches has the last word. It also refuses a wanted "abc" on an
        // integer field, which the halving takes as 0.
        const auto it = std::partition_point(m_visible.begin(), m_visible.end(),
                                             [&](int row) { return compareRow(row) < 0; });
        if (it != m_visible.end() && rowMatches(*it, fields, values, options))
            return int(it - m_visible.begin());
        return -1;
    }

    for (int position = 0; position < int(m_visible.size()); ++position)
        if (rowMatches(m_visible[position], fields, values, options))
            return position;
    return -1;
}

bool ClientDataSet::Locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    checkBrowseMode();
    // Searches the visible rows only. When nothing is found the cursor stays, though an open edit
    // has been ended by then.
    const int position = findInVisible(fieldIndexes(fields), values, options);
    if (position < 0)
        return false;
    m_bof = m_eof = false;
    setCursor(position, true);
    return true;
}

bool ClientDataSet::Locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return Locate(field, QVariantList{value}, options);
}

// Reads stored values and leaves the cursor and an open edit alone. A row not found gives a null,
// just as a found row with an empty result field does.
QVariant ClientDataSet::Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField) const
{
    requireActive();
    const int result = fieldIndex(resultField);
    if (result < 0)
        throw DataSetError(u"Pole '%1' nenalezeno."_s.arg(resultField));
    const int position = findInVisible(fieldIndexes(keyFields), keyValues, {});
    if (position < 0)
        return {};
    return storedValue(m_visible[position], result);
}

QVariant ClientDataSet::Lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField) const
{
    return Lookup(keyField, QVariantList{keyValue}, resultField);
}

ClientDataSet::Bookmark ClientDataSet::GetBookmark() const
{
    if (!active() || cursorRow() < 0)
        return {};
    // The stored row number outlives sorting and filtering, which change positions; the generation
    // ties it to the present contents.
    return { cursorRow(), m_generation };
}

bool ClientDataSet::BookmarkValid(const Bookmark &bookmark) const
{
    // The row is compared with the count before it is used as an index into the deleted flags.
    return bookmark.isValid() && bookmark.generation == m_generation && bookmark.row < m_storage->rowCount
        && !m_storage->deleted[bookmark.row];
}

bool ClientDataSet::GotoBookmark(const Bookmark &bookmark)
{
    checkBrowseMode();
    if (!BookmarkValid(bookmark))
        return false;
    // A valid bookmark may still point at a row the filter hides; the cursor then stays and the
    // answer is false.
    const int position = findVisiblePosition(bookmark.row);
    if (position < 0)
        return false;
    m_bof = m_eof = false;
    setCursor(position, true);
    return true;
}
