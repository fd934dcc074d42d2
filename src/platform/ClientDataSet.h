#pragma once

#include "platform/RowOrder.h"

#include <QByteArray>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// An in-memory table with a cursor, the way every list of the program keeps its rows: a field
// list, rows, an index on field names, a filter, locate and lookup, bookmarks, and a file of its
// own (one SQLite database per table file, written atomically).

enum class FieldType {
    Text,     // text with a maximum size in characters; longer assignments are cut
    Memo,     // text of any length
    Integer,
    AutoInc,  // integer key given by the table when a new row is posted, never reused
    Boolean,
    Float,
    Currency,
    Date,     // day number, whole days
    DateTime, // day number with the time of day as a fraction
    Blob,
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for Text

    bool operator==(const FieldDef &) const = default;
};

class ClientDataSet;

// Read access to one stored row, as a filter predicate or a view sees it.
class RowView
{
public:
    RowView(const ClientDataSet &dataSet, int row) : m_dataSet(&dataSet), m_row(row) {}

    bool isNull(int field) const;
    QVariant value(int field) const;
    QString text(int field) const;    // as Field::asString
    // The stored text of a text or memo field as it lies in the table, without a copy: empty for
    // a null value or a field of another kind. Valid until the table changes.
    QStringView textView(int field) const;
    qint64 integer(int field) const;  // integers and booleans; 0 when null
    double number(int field) const;   // floats, currencies and dates; 0 when null
    bool boolean(int field) const;

    // The same by field name (throws DataSetError for an unknown name).
    bool isNull(const QString &field) const;
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;
    qint64 integer(const QString &field) const;
    double number(const QString &field) const;
    bool boolean(const QString &field) const;

    int row() const { return m_row; }

private:
    int fieldIndex(const QString &name) const;
    const ClientDataSet *m_dataSet;
    int m_row;
};

// A field of the dataset's current row (or of the row being edited).
class Field
{
public:
    Field(ClientDataSet &dataSet, int index) : m_dataSet(&dataSet), m_index(index) {}

    int index() const { return m_index; }
    const QString &name() const;
    FieldType type() const;
    int size() const;

    bool isNull() const;
    QVariant value() const;
    // Text of the value: integers in decimal, floats with a decimal comma, dates in the short
    // date format, booleans "True" or "False", empty for null.
    QString asString() const;
    qint64 asInteger() const;   // throws ConvertError for a text that is no number
    double asFloat() const;
    bool asBoolean() const;
    double asDateTime() const;  // day number
    QByteArray asBytes() const;

    // Assignments need the dataset in edit or insert state (DataSetError otherwise). Values are
    // converted to the field's type; a text that cannot be converted throws ConvertError.
    void setValue(const QVariant &value);
    void setAsString(const QString &value);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsBoolean(bool value);
    void setAsDateTime(double day);
    void clear();

private:
    ClientDataSet *m_dataSet;
    int m_index;
};

class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // A remembered row. It stays valid while the row exists, across index and filter changes.
    struct Bookmark
    {
        int row = -1;
        quint64 generation = 0;
        bool isValid() const { return row >= 0; }
    };

    // Result of LoadFromFile: a missing file is no error (the table is empty); a file that exists
    // but cannot be read is, and the table then refuses to be saved over it.
    struct LoadResult
    {
        enum Status { Loaded, Missing, Unreadable };
        Status status = Missing;
        QString error; // Czech, names the file
        // Czech, names the file: loaded, but the table takes no new rows (its numbers are used up).
        QString warning;
        bool ok() const { return status != Unreadable; }
    };

    using FilterPredicate = std::function<bool(const RowView &)>;

    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    // Field list.
    void addFieldDef(const QString &name, FieldType type, int size = 0);
    void setFieldDefs(const QList<FieldDef> &defs);
    const QList<FieldDef> &fieldDefs() const { return m_defs; }
    int fieldCount() const { return int(m_defs.size()); }
    // -1 when the table has no field of that name (names compare without regard to case).
    int fieldIndex(const QString &name) const;
    Field FieldByName(const QString &name); // throws DataSetError for an unknown name
    Field fieldAt(int index);

    // Opens an empty table with the field list.
    void CreateDataSet();
    void Close();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool Modified() const { return m_modified; }
    // Deletes every row; the auto-increment counter goes on where it was.
    void EmptyDataSet();

    // Files.
    LoadResult LoadFromFile(const QString &path);
    // Loads only the named fields (and those of the index, which orders the rows); every other
    // field stays empty. For reading a few fields of a large file: a table loaded so is no copy
    // of its file, and SaveToFile refuses it until it is loaded whole or created anew.
    LoadResult LoadFieldsFromFile(const QString &path, const QStringList &fields);
    // Writes every row, whatever the filter, to a temporary file and swaps it in. On failure the
    // old file is whole, false is returned and *error says why.
    bool SaveToFile(const QString &path, QString *error = nullptr);

    // Cursor over the visible rows (index order, filter applied). Moving while a row is edited
    // posts it first when it was changed, else cancels the edit.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return visibleCount() == 0; }
    int RecordCount() const { return visibleCount(); }
    // 1-based number of the current row; 0 on an empty table, -1 while a new row is inserted.
    int RecNo() const;
    void setRecNo(int recNo);

    // Editing.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Appends a copy of every row of `source`, whatever its filter, in its order; fields are
    // matched by name, and a field `source` lacks stays empty. The rows are what Append, setValue
    // and Post of each would give (texts cut to their fields, auto-increment values kept, or
    // numbered where `source` has none), without the events of each row: the views are reset
    // once, and the cursor goes to the first row. A value that does not convert throws
    // ConvertError; the rows copied before it stay.
    void AppendRowsOf(const ClientDataSet &source);
    // As AppendRowsOf, with the numbering going on where the source's did, and `source` left
    // empty with its numbering restarted. Into a table without rows of the same field list the
    // rows are moved over whole rather than copied value by value.
    void TakeRowsOf(ClientDataSet &source);

    // Index: field names separated by ";" ("Sort", "DatEditace;Sort"); empty for the order in
    // which rows were added. Descending fields and case-insensitive text are index options.
    void setIndexFieldNames(const QString &names);
    void setIndex(const QStringList &fields, const QStringList &descendingFields = {}, bool caseInsensitive = false);
    QString indexFieldNames() const { return m_indexFieldNames; }
    QStringList descendingFields() const;
    bool indexCaseInsensitive() const { return m_indexCaseInsensitive; }

    // Filter: a predicate over the stored row, applied while filtered is on. Setting either goes
    // to the first visible row.
    void setFilter(FilterPredicate predicate);
    // As setFilter, for a predicate that only some stored rows (RowView::row) can pass: the rows
    // shown are picked from `candidates` rather than from the whole table, which matters when
    // one table is filtered again and again to a few rows of its many. Later refilters look at
    // every row again.
    void setFilter(FilterPredicate predicate, std::vector<int> candidates);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    bool hasFilter() const { return bool(m_filter); }
    const FilterPredicate &filter() const { return m_filter; }
    // Applies the filter again after the state its predicate reads has changed.
    void refilter();

    // Locate and lookup by exact value among the visible rows ("A;B" with one value per field).
    bool Locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool Locate(const QString &field, const QVariant &value, LocateOptions options = {});
    // The result field of the first matching row, or a null QVariant; the cursor does not move.
    QVariant Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField) const;
    QVariant Lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField) const;

    Bookmark GetBookmark() const;
    // False when the row no longer exists or the filter hides it.
    bool GotoBookmark(const Bookmark &bookmark);
    bool BookmarkValid(const Bookmark &bookmark) const;

    // Views attached to the table stop following it until the outermost EnableControls; events
    // such as afterScroll still fire.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_controlsDisabled > 0; }

    // The auto-increment value the next new row will get.
    qint64 nextAutoIncrement() const { return m_autoIncNext; }
    // The next new row gets at least this number (numbers used outside the table, such as the
    // job numbers of files on the disk).
    void raiseAutoIncrement(qint64 next);
    // The next new row is numbered 1 again, as in a table created anew. Only for a table without
    // rows: throws DataSetError while it has any.
    void restartAutoIncrement();
    // True when the last number a key can hold has been given: a new row would throw.
    bool autoIncrementExhausted() const { return m_autoIncExhausted; }
    // Czech: why no new row can be added, naming the table's file when it was loaded from one.
    QString autoIncrementExhaustedMessage() const;

    // A text kept in the table file beside the rows: SaveToFile writes the one set here, and
    // LoadFromFile takes the file's (empty when it has none). Tables saved as one set carry the
    // same stamp, so a mixed set can be told at load.
    void setStamp(const QString &stamp) { m_stamp = stamp; }
    QString stamp() const { return m_stamp; }

    // For views: the visible rows by position from 0.
    int visibleCount() const;
    RowView visibleRow(int position) const;
    int currentPosition() const { return m_cursor; }
    // Stored row of a visible position.
    int storedRow(int position) const;

signals:
    void afterScroll();
    void beforePost();
    void afterPost();
    // Views: rows are about to be added, removed, reordered or refiltered, and have been.
    void rowsAboutToReset();
    void rowsReset();
    // Views: the values of one visible row changed in place.
    void rowChanged(int position);
    // Views: the cursor moved to another visible position (-1: none).
    void currentChanged(int position);

private:
    friend class Field;
    friend class RowView;
    struct Column;
    struct Storage;

    // Value access on stored rows.
    bool storedIsNull(int row, int field) const;
    QVariant storedValue(int row, int field) const;
    void storeValue(int row, int field, const QVariant &value);
    int appendStoredRow();

    // Current values: the edit buffer while editing, else the current row.
    bool currentIsNull(int field) const;
    QVariant currentValue(int field) const;
    void setCurrentValue(int field, const QVariant &value);
    int currentRowOrThrow() const;
    // The stored row under the cursor, -1 when it stands on none.
    int cursorRow() const;

    // LoadFromFile of the fields given, or of every field without them.
    LoadResult loadFile(const QString &path, const QStringList *fields);

    // Order and filter.
    bool lessInIndex(int a, int b) const;
    void sortOrder();
    // The sort of sortOrder by compact keys; false when the index needs its values compared.
    bool sortByPackedKeys();
    // The live stored rows in the order in which they were added.
    std::vector<int> naturalOrder() const;
    // Files keep the index order of the rows beside them, so a table loaded with the same index
    // need not sort: what the index is, and the order (rows by their place in the file) as bytes.
    QString indexSignature() const;
    QByteArray orderInFile(const std::vector<int> &fileOrder) const;
    // Takes the order kept in a file when it is a full order of the rows that the index agrees with.
    bool adoptOrderFromFile(const QByteArray &order);
    // Numbers the auto-increment fields of a new row's buffer; throws when the numbers are used up.
    void numberNewRow();
    // The value of a stored row's field copied into field `field` of stored row `row` of this
    // table, as setValue and Post would store it.
    void copyStoredValue(const ClientDataSet &source, int sourceRow, int sourceField, int row, int field);
    bool passesFilter(int row) const;
    void rebuildVisible();
    // `orderPosition`: where an edited row stood in m_order before the post (indexed tables).
    void placeRowAfterPost(int row, bool isNew, int orderPosition);
    // The place of a stored row in rows kept in index order (m_order, m_visible); -1 when absent.
    int indexedPosition(const RowOrder &rows, int row) const;
    int findVisiblePosition(int row) const;
    int findInVisible(const QList<int> &fields, const QVariantList &values, LocateOptions options) const;
    bool rowMatches(int row, const QList<int> &fields, const QVariantList &values, LocateOptions options) const;
    QList<int> fieldIndexes(const QString &names) const;

    // Cursor and notifications.
    void checkBrowseMode();
    void requireActive() const;
    void setCursor(int position, bool notifyScroll);
    void beginRowsReset();
    void endRowsReset();
    void notifyRowChanged(int position);
    void resetContents();
    QVariant convertForField(int field, const QVariant &value) const;

    QList<FieldDef> m_defs;
    QHash<QString, int> m_fieldByName; // lower-cased names
    QHash<QString, int> m_fieldByExactName; // the names as defined
    std::unique_ptr<Storage> m_storage;
    RowOrder m_order; // live stored rows in index order
    // While an index is set: the stored rows in the order in which they were added (rows inserted
    // into an unindexed table at their place), deleted rows included. Clearing the index returns
    // to it, and files are written in it.
    std::vector<int> m_natural;
    RowOrder m_visible; // the rows of m_order that pass the filter
    std::vector<char> m_isVisible;

    State m_state = State::Inactive;
    int m_cursor = -1; // position in m_visible
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    QVariantList m_buffer;
    int m_editRow = -1;          // stored row being edited, -1 while inserting
    int m_insertBefore = -1;     // stored row a new row goes before (unindexed tables), -1 at the end

    QString m_indexFieldNames;
    QList<int> m_indexFields;
    QList<bool> m_indexDescending;
    bool m_indexCaseInsensitive = false;

    FilterPredicate m_filter;
    bool m_filtered = false;

    qint64 m_autoIncNext = 1;
    bool m_autoIncExhausted = false;
    QString m_loadedFrom;
    QString m_stamp;
    quint64 m_generation = 1;
    int m_controlsDisabled = 0;
    bool m_resetPending = false;
    int m_resetDepth = 0;
    QSet<QString> m_unreadableFiles;
    bool m_partlyLoaded = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClientDataSet::LocateOptions)
