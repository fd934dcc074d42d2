#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds a small old-style binary workbook (one sheet in an OLE compound file) for the tests of
// the reader: no program here can write one.
struct BiffCell
{
    enum class Kind {
        Text, // a shared string
        Number, // with the format General
        Date, // a day number with the built-in date format
        DateTime,
        Time,
    };
    int row = 1; // from 1, as the spreadsheet shows them
    int column = 1;
    Kind kind = Kind::Text;
    QString text;
    double number = 0;
    QString format {}; // a number's own format code instead of General ("0.0\" m\"")
};

// A workbook stream below 4096 bytes lies in the compound file's small-block stream, as small
// files of some programs have it; otherwise it is padded to stay in ordinary sectors.
enum class BiffStream { Ordinary, Small };

QByteArray BuildBiffWorkbook(const QList<BiffCell> &cells, const QString &sheetName = QStringLiteral("List1"),
    BiffStream placement = BiffStream::Ordinary);
