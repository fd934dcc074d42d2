#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class ClientDataSet;
class QTableView;

// The operations every list window shares. Lists are client datasets indexed on the text column
// `Sort`, whose time-based keys keep the rows in the order they were made; moving a row exchanges
// keys, copying a row gives the copy a fresh key.

// ---- Row keys

// A new row key "yymmddhhnnsszzz" from the program clock, always greater than the key handed out
// before it in this run: when the clock stands still or went back, the last key plus 1 ms.
QString NewSortKey();
// The key NewSortKey gave last; empty before the first one.
QString LastSortKey();
// Forgets the last key, as at program start.
void ResetSortKeys();

// ---- Walks over every row

// Shows every row of the table while it lives, whatever its filter, with its views held still;
// afterwards the filter, the current row and the views are as they were.
class ShowAllRows
{
public:
    explicit ShowAllRows(ClientDataSet &dataSet);
    ~ShowAllRows();
    ShowAllRows(const ShowAllRows &) = delete;
    ShowAllRows &operator=(const ShowAllRows &) = delete;

private:
    ClientDataSet &m_dataSet;
    bool m_filtered;
    int m_bookmarkRow;
    quint64 m_bookmarkGeneration;
};

// ---- Copies

// Appends and posts a copy of the current row and leaves the dataset on it (when its filter shows
// it). Values keep their types and nulls; auto-increment fields get new values; the field named
// by `fieldName` (if any) gets `value`; `Sort` a new key; `Zavada` is cleared. A row with more
// than 60 fields is refused with a message. False when no copy was made.
bool AppendRowCopy(ClientDataSet &dataSet, const QString &fieldName = {}, const QVariant &value = {});

// AppendRowCopy, then, unless `toEnd`, moves the copy right below its source row.
bool CopyRow(ClientDataSet &dataSet, const QString &fieldName, const QVariant &value, bool toEnd);

// Copies the current master row and every detail row the detail dataset shows for it; the detail
// copies are linked to the master copy through `linkField` (the master's key, normally an
// auto-increment field, and the detail's field of the same name). Unless `toEnd`, the master copy
// lands right below its source. The master stays on its copy.
bool CopyRowWithDetails(ClientDataSet &master, ClientDataSet &detail, const QString &linkField, bool toEnd);

// ---- Moving rows

enum class RowMove { First = 1, Up = 2, Down = 3, Last = 4 };

// Moves the current row one place or to an edge; nothing happens at the edge. The other datasets
// (may be null) are lists whose display depends on this one: they stay frozen meanwhile.
void MoveRow(ClientDataSet &dataSet, ClientDataSet *other1, ClientDataSet *other2, RowMove direction);

// Moves the row at position `from` (1-based) to position `to` by exchanging the `Sort` keys of
// neighbours, and leaves the dataset on `to`. -1 for either means the last row; positions are
// clamped to the rows there are.
void MoveRowTo(ClientDataSet &dataSet, int from, int to);

// "n/m": current record number and record count. A positive width pads both with zeros
// ("003/017"); a negative one pads to its absolute value and puts blanks around "/" ("003 / 017").
QString FormatRowPosition(const ClientDataSet &dataSet, int width);

// ---- Field readers (an unknown field throws DataSetError)

// The field's text, or `defaultText` when it is null or empty.
QString FieldTextOr(ClientDataSet &dataSet, const QString &fieldName, const QString &defaultText);
qint64 FieldIntOrZero(ClientDataSet &dataSet, const QString &fieldName);
double FieldFloatOrZero(ClientDataSet &dataSet, const QString &fieldName);
// The integer in decimal, empty when null.
QString FieldIntText(ClientDataSet &dataSet, const QString &fieldName);
// FormatFloat with the mask, empty when null.
QString FormatFloatField(const QString &mask, ClientDataSet &dataSet, const QString &fieldName);
// FormatDateTime with the pattern; empty when null or on any error (unknown field included).
QString FormatDateField(const QString &pattern, ClientDataSet &dataSet, const QString &fieldName);

// ---- Counts over every row, whatever the filter (the filter state and current row are kept)

int CountAllRows(ClientDataSet &dataSet);
// Rows whose field text is not empty once every blank is removed.
int CountFilledRows(ClientDataSet &dataSet, const QString &fieldName);
// Null counts 0.
qint64 SumIntField(ClientDataSet &dataSet, const QString &fieldName);

// The result field's text of the first visible row with the key values ("A;B", one value each);
// empty when nothing matches or on any error.
QString LookupFieldText(
    const ClientDataSet &dataSet, const QString &keyFields, const QVariantList &keyValues, const QString &resultField);

// True when the dataset has rows and its cursor is on one of them.
bool HasCurrentRow(const ClientDataSet &dataSet);

// True when the point (viewport coordinates) lies on a data row in the column bound to the field.
// The grid's model must be a DataSetModel; a header or the empty space below the rows is false.
bool IsDataCellOfColumn(const QTableView &grid, const QString &fieldName, int x, int y);
