#pragma once

// Rows of the register tables as the register tests write and read them.

#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "register/RegisterTables.h"
#include "support/TessoraTest.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <utility>
#include <vector>

using RowValues = std::map<QString, QVariant>;

inline double day(int year, int month, int dayOfMonth)
{
    return DayNumber(QDate(year, month, dayOfMonth));
}

// Appends and posts a row with a new Sort key and the values.
inline void append(ClientDataSet &table, const RowValues &values)
{
    table.Append();
    table.FieldByName(QStringLiteral("Sort")).setAsString(NewSortKey());
    for (const auto &[field, value] : values)
        table.FieldByName(field).setValue(value);
    table.Post();
}

// The names of the items the list shows, in its order.
inline QStringList shownNames(ClientDataSet &items)
{
    QStringList names;
    for (int p = 0; p < items.visibleCount(); ++p)
        names.append(items.visibleRow(p).text(QStringLiteral("Nazev")));
    return names;
}

// Cells of one spreadsheet row: `width` empty cells with some set (the row grows to hold them).
inline QStringList sheetRow(int width, const std::vector<std::pair<int, QString>> &cells)
{
    QStringList row(width);
    for (const auto &[column, text] : cells) {
        if (column >= row.size())
            row.resize(column + 1);
        row[column] = text;
    }
    return row;
}

// A csv file as a spreadsheet program saves it: cells joined by ";", lines ended by CR LF, in
// Windows-1250.
inline QByteArray CsvFileBytes(const std::vector<QStringList> &rows)
{
    QByteArray bytes;
    for (const QStringList &row : rows)
        bytes += EncodeCp1250(row.join(u';')) + "\r\n";
    return bytes;
}

// Every stored row of a table: the values of the fields, whatever the filter.
inline std::vector<QStringList> StoredRows(ClientDataSet &table, const QStringList &fields)
{
    std::vector<QStringList> rows;
    const bool filtered = table.filtered();
    table.setFiltered(false);
    for (int p = 0; p < table.visibleCount(); ++p) {
        QStringList row;
        for (const QString &field : fields)
            row << table.visibleRow(p).text(field);
        rows.push_back(row);
    }
    table.setFiltered(filtered);
    return rows;
}

// Empty register tables as the register window defines them, today being 1.6.2024 and dates
// shown as the window shows them.
class RegisterRowsTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        FormatSettings::current().shortDateFormat = QStringLiteral("dd.mm.yyyy");
        DefineRoomTable(rooms);
        DefineItemTable(items);
        DefineMeasurementTable(measurements);
    }

    ClientDataSet rooms, items, measurements;
};
