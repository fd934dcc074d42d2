#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

class ClientDataSet;

// The customer and job tables of a data folder as tests need them, written as the main window
// reads them at start.

// One row of the job table. CisloAkce is the row's place in the list, from 1.
struct JobRow
{
    int customer = 1; // CisloOdberatele
    QString name; // NazevAkce
    int type = 1; // TypAkce, 1 to 13
    int year = 2024; // DatVykonanoRok
    QString state = QStringLiteral("A"); // Stav: "A" active, "N" archived
    int series = 0; // Serie; 0 puts the job in a series of its own (its own number)
    int kind = 1; // TypTessora: 1 periodic, 2 initial
    double edited = 0; // DatEditace; 0 gives 40000 + the job's number, so the last row was edited last
};

// Writes the customer table (customers numbered 1.. in the order given, each with PocetAkci =
// its active jobs) and the job table (Sort in list order) into the data folder, which ends
// without "/". A failed write fails the test.
void WriteJobTables(const QString &dataDir, const QStringList &customers, const std::vector<JobRow> &jobs);

// Keeps the introduction window of the first start from coming up when a main window is made.
void SkipIntroductionWindow(const QString &dataDir);

// Appends and posts a row with the values by field name; a table with a Sort field gives the row
// a new row key first.
void AppendRow(ClientDataSet &table, const std::map<QString, QVariant> &values);
