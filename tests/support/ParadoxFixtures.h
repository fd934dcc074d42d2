#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

// Small Paradox tables for tests, written with the same library the program reads them with, in
// the Kamenický code page of the older DOS program.

// A field of a fixture table: its name as the program shows it (written in Kamenický), a type of
// ParadoxType and its size in bytes (alpha: characters; the other types take their fixed size).
struct ParadoxFixtureField
{
    QString name;
    int type = 0x01;
    int size = 0;
};

// One record: per field an invalid QVariant for null, a QString (alpha, written in Kamenický), an
// integer (short, long, autoinc, logical as 0/1), a double (number, currency) or a QDate (date).
using ParadoxFixtureRecord = QList<QVariant>;

// Writes the table to the path (creating its folders). A failure fails the test.
void WriteParadoxTable(
    const QString &path, const QList<ParadoxFixtureField> &fields, const std::vector<ParadoxFixtureRecord> &records);
// The same, as the bytes of the file.
QByteArray ParadoxTableBytes(
    const QList<ParadoxFixtureField> &fields, const std::vector<ParadoxFixtureRecord> &records);

// A table of alpha fields only, each of the given width: the form most tables of the older
// program have.
QList<ParadoxFixtureField> AlphaFields(const QList<QPair<QString, int>> &namesAndWidths);

// Czech text as Kamenický bytes (characters the code page lacks become "?").
QByteArray EncodeKamenicky(const QString &text);
