#pragma once

// Rows of another inspection program's register export as the tests write them.

#include "register/OtherRegisterImport.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// Cells of one export row by column name; the names not given are empty.
using ExportRow = std::map<QString, QString>;

// The 46 column names in their usual order.
inline QStringList ExportColumnNames()
{
    const auto &names = OtherColumnNames();
    return QStringList(names.begin(), names.end());
}

// A row of report `report` that passes the check: class II, group B, a portable appliance, whose
// interval (6 months) is the table's.
inline ExportRow GoodExportRow(const QString &report, const QString &item, const ExportRow &changes = {})
{
    using namespace Qt::StringLiterals;
    ExportRow row
        = { { u"cis_zpr"_s, report }, { u"prac_nazev"_s, u"Kontrola "_s + report }, { u"dat_zac"_s, u"15.3.2024"_s },
              { u"dat_priste"_s, u"15.9.2024"_s }, { u"termin"_s, u"6"_s }, { u"provozovatel_1"_s, u"Pekárna Novák"_s },
              { u"provozovatel_2"_s, u"Hlavní 1"_s }, { u"provozovatel_3"_s, u"Brno"_s }, { u"umisteni"_s, u"Sklad"_s },
              { u"revtech"_s, u"Jan Dvořák - 123/2020"_s }, { u"merici_pristroj"_s, u"Revex, v.č. 77, 1.2.2024"_s },
              { u"norma"_s, u"ČSN 33 1610"_s }, { u"skupina"_s, u"B - spotřebiče v provozu"_s },
              { u"trida_clanek"_s, u"Ostatní nepřipevněné spotřebiče - dle čl. 3.2.2"_s }, { u"naradi"_s, item },
              { u"evid_cis_1"_s, u"SN-"_s + item }, { u"evid_cis_2"_s, u"K-"_s + item }, { u"car_kod"_s, u"0001"_s },
              { u"trida"_s, u"II"_s }, { u"privod"_s, u"pevný"_s }, { u"delka_privodu"_s, u"2"_s },
              { u"u_jmen"_s, u"230"_s }, { u"i_jmen"_s, u"0,5"_s }, { u"p_jmen"_s, u"0,1"_s }, { u"ri1"_s, u"200"_s },
              { u"hodnoceni_b"_s, u"vyhovuje"_s }, { u"hodnoceni_t"_s, u"bez závad"_s } };
    for (const auto &[name, text] : changes)
        row[name] = text;
    return row;
}

// The sheet: row 1 the names in the order given, then each row's cells in that order.
inline std::vector<QStringList> ExportSheetRows(const QStringList &names, const std::vector<ExportRow> &rows)
{
    std::vector<QStringList> sheet = { names };
    for (const ExportRow &row : rows) {
        QStringList cells;
        for (const QString &name : names) {
            const auto found = row.find(name);
            cells.append(found == row.end() ? QString() : found->second);
        }
        sheet.push_back(cells);
    }
    return sheet;
}

inline OtherExportSheet ExportSheet(const std::vector<ExportRow> &rows, const QStringList &names = ExportColumnNames())
{
    SpreadsheetContent content;
    content.rows = ExportSheetRows(names, rows);
    return OtherExportSheet(std::move(content));
}
