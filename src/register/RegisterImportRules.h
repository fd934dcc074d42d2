#pragma once

#include "register/RegisterTables.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// What the register's imports from outside files share: the bounded problem list, the fields of
// the fresh tables by name, the room of a row and the reading rules of texts, dates and states.
// Each import reads its own columns and rules on top of them.

// The listed problems stop here; one closing line says how many more there were.
inline constexpr int MaxListedImportProblems = 5000;
// A problem line shows at most this much of the offending text.
inline constexpr int MaxProblemTextLength = 255;

// The name a room gets from a room cell of nothing but blanks.
inline const QString NoRoomName = QStringLiteral("(bez názvu)");

// Every character the reading rules take as a blank removed.
QString WithoutSpaces(const QString &text);

// The sheet row of a problem line: four digits with leading zeros (more where the sheet is longer).
QString ImportRowNumberText(int sheetRow);

// Lines of a problem list, bounded: past the limit they are only counted.
class ImportProblemList
{
public:
    void addLine(const QString &line);
    // The sheet row, " [", the field, "] " and the text examined (at most MaxProblemTextLength of it).
    void add(int sheetRow, const QString &field, const QString &text);
    bool isEmpty() const { return m_lines.isEmpty() && m_unlisted == 0; }
    // The lines, with a closing line for those left out.
    QStringList take();

private:
    QStringList m_lines;
    qint64 m_unlisted = 0;
};

// One table's fields by name, looked up once.
class ImportFieldIndex
{
public:
    explicit ImportFieldIndex(ClientDataSet &table);

    Field operator[](const QString &name) const { return m_table.fieldAt(m_index.value(name)); }
    // The size of a text field; 0 for a field without a size (memo, numbers).
    int textSize(const QString &name) const { return textSizeAt(position(name)); }
    // The same by the field's position, for loops that look their fields up once before the rows.
    int position(const QString &name) const { return m_index.value(name); }
    Field at(int position) const { return m_table.fieldAt(position); }
    int textSizeAt(int position) const;

private:
    ClientDataSet &m_table;
    QHash<QString, int> m_index;
};

// The frame of an import into fresh register tables: begin() before the first row, then per row
// setSheetRow() and the row's reading, finish() after the last. The rooms' counts are kept here
// and written once at the end; the items and measurements are sorted once at the end too.
class RegisterRowImport
{
public:
    explicit RegisterRowImport(const RegisterTables &tables);
    virtual ~RegisterRowImport() = default;

protected:
    struct Room
    {
        qint64 id = 0;
        int position = 0;
        qint64 items = 0;
        qint64 defective = 0;
    };

    void begin();
    // Writes the rooms' counts and returns the problem lines.
    QStringList finish();

    void setSheetRow(int sheetRow) { m_sheetRow = sheetRow; }
    void problem(const QString &field, const QString &text) { m_problems.add(m_sheetRow, field, text); }

    // The room of a room cell: "(bez názvu)" for blanks only, cut to the field's size with a
    // problem line, found by its exact name among the rooms of this import or appended. The
    // caller counts its items.
    Room &roomNamed(QString name);

    // The text rule: the text as it is, cut to the field's size with a problem line.
    QString text(const ImportFieldIndex &fields, const QString &field, const QString &value)
    {
        return text(fields.textSize(field), field, value);
    }
    QString text(int size, const QString &field, const QString &value);
    // The cell without blanks read as a short date; else today, with a problem line when reported.
    double date(const QString &field, const QString &value, bool reported);
    // The cell without blanks, lower-cased: "vyhovuje" 1, "nevyhovuje" 2; else 1, with a problem
    // line when reported.
    int state(const QString &field, const QString &value, bool reported);

    // The new item row's fields that every import gives the same empty start.
    void startItem(qint64 roomId);
    // The same for a new measurement of the item.
    void startMeasurement(qint64 itemId);

    const RegisterTables &m_tables;
    ImportFieldIndex m_roomFields;
    ImportFieldIndex m_itemFields;
    ImportFieldIndex m_measurementFields;

private:
    // The fields a new row gets its start in, looked up once for all rows.
    struct StartFields
    {
        int link = 0; // idMist of an item, idSpot of a measurement
        int sort = 0;
        std::vector<int> zeros;
        std::vector<int> empties;
    };
    static StartFields startFieldsOf(const ImportFieldIndex &fields, const QString &link, const QStringList &zeros,
        const QStringList &empties);
    static void start(const ImportFieldIndex &fields, const StartFields &start, qint64 link);

    StartFields m_itemStart;
    StartFields m_measurementStart;
    ImportProblemList m_problems;
    std::vector<Room> m_rooms;
    QHash<QString, int> m_roomByName;
    // The dates with their full year read so far, by their cells' text; bounded, as a hostile
    // sheet may hold a different date in every cell.
    static constexpr qsizetype MaxRememberedDates = qsizetype(1) << 14;
    QHash<QString, double> m_fullDates;
    QString m_itemIndex;
    QString m_measurementIndex;
    int m_sheetRow = 0;
};
