/*
 * Supplies the text of two inspection reports, one electrical and one for lightning protection, as
 * lists of lines, and turns such lists into the bytes of a report file. Title and chapter lines
 * are kept apart, so a test can use either part or join them, title first. Within the lines the
 * characters 0x02 and 0x15 mark where bold and underlining switch; ReportFileBytes() replaces them
 * with printer escape sequences and encodes the rest. Both titles end with the same block from
 * verdictAndCounts().
 */
#include "support/OldReportFixtures.h"

#include "support/ParadoxFixtures.h"

using namespace Qt::StringLiterals;

namespace {

// An instrument line: its caption, ":" in column 43, the name from column 45, the serial number
// from column 69.
QString instrumentLine(const QString &caption, const QString &name, const QString &serial)
{
    return ReportLine({ { 1, caption }, { 43, u":"_s }, { 45, name }, { 69, serial } });
}

// The recipients' counts 2 and 1 add up to the 3 copies stated above them. The last line has "x"
// where a count belongs and no recipient.
QStringList verdictAndCounts()
{
    return {
        u"Celkový posudek"_s,
        u"Elektrické zařízení je schopno bezpečného provozu."_s,
        u"Bez výhrad."_s,
        u"   "_s,
        u"Tato zpráva o revizi má :"_s,
        ReportLine({ { 1, u"počet příloh"_s }, { 26, u"  2"_s } }),
        ReportLine({ { 1, u"počet vyhotovení"_s }, { 26, u"  3"_s } }),
        ReportLine({ { 1, u"obdrží"_s }, { 26, u"  2"_s }, { 30, u"provozovatel"_s } }),
        ReportLine({ { 26, u"  1"_s }, { 30, u"Revizní technik elektro"_s } }),
        ReportLine({ { 26, u" x "_s } }),
    };
}

} // namespace

// The spacing carries meaning, as many values are found at fixed columns. The lines cover a date
// range, a subject between bold marks and an indented address. The three power sources give
// "10.5", a number with a letter behind it (" 25k") and a text with no number; the last protection
// line has nothing at column 33, and the last measurement has no instrument.
QStringList ElectricalTitleLines()
{
    QStringList lines = {
        u"               ZPRÁVA O PRAVIDELNÉ REVIZI ELEKTRICKÉ INSTALACE"_s,
        QString(),
        u"Vykonáno   :  5.3.2024 - 7.3.2024"_s,
        ReportLine({ { 5, u"Předmět tessora:"_s } }),
        ReportLine({ { 5, u"\x02Rodinný dům\x02   "_s } }),
        ReportLine({ { 5, u"  Na Kopci 12"_s } }),
        ReportLine({ { 5, u"Praha 4"_s } }),
        QString(),
        QString(),
        u"Zdroje elektrického proudu"_s,
        ReportLine({ { 14, u"Vlastní zdroj"_s }, { 64, u"10.5"_s } }),
        ReportLine({ { 14, u"Cizí - distribuční síť"_s }, { 64, u" 25k"_s } }),
        ReportLine({ { 14, u"Jiný zdroj"_s }, { 64, u"bez výkonu"_s } }),
        u"Ochrana před úrazem elektrickým proudem"_s,
        ReportLine({ { 1, u"TN-C-S 3x230/400V"_s }, { 33, u"samočinným odpojením od zdroje"_s } }),
        ReportLine({ { 1, u"TN-S 230V"_s }, { 33, u"  doplňující pospojování"_s } }),
        ReportLine({ { 1, u"NEURČENA IT 500V"_s } }),
        u"Celkově instalováno: 12 kW"_s,
        QString(),
        u"Výsledek od poslední tessora ze dne 12.4.2020"_s,
        instrumentLine(u"Měření izol. odporu"_s, u"MI 3102"_s, u"SN 12345"_s),
        instrumentLine(u"Měření zemních odporů"_s, u"MI 2088"_s, u"SN 999"_s),
        u"Měření impedance smyčky: nebylo"_s,
    };
    return lines + verdictAndCounts();
}

// Varies the electrical title: a single date, no colon after the subject's caption, an empty line
// inside the address, and a last inspection on 31.2.2020, a day that does not exist.
QStringList LightningTitleLines()
{
    QStringList lines = {
        u"               ZPRÁVA O VÝCHOZÍ REVIZI HROMOSVODU"_s,
        u"Vykonáno: 1.6.2023"_s,
        ReportLine({ { 1, u"Předmět tessora"_s } }),
        u"Sklad"_s,
        QString(),
        u"Areál Jih"_s,
        QString(),
        QString(),
        u"Počasí  při měření"_s,
        u"jasno, sucho   "_s,
        QString(),
        u"Okolní půda"_s,
        u"hlinitá"_s,
        u"vlhká"_s,
        u"Lhůta k odstranění závad: ihned"_s,
        QString(),
        u"od poslední tessora ze dne 31.2.2020"_s,
        instrumentLine(u"Měření zemních odporů"_s, u"MRU-120"_s, u"A77"_s),
    };
    return lines + verdictAndCounts();
}

// Chapter 2 runs across a page break: the page number, an empty line, the form feed and the
// repeated heading stand between its two texts. Chapter 4 is absent, so the numbers jump from 3 to
// 5. The defects in chapter 6 come in three shapes: title behind the number, title on the next
// line, and a number with blanks around it and two lines of text.
QStringList ElectricalChapterLines()
{
    const QString head = ReportLine({ { 1, u"Zpráva o revizi č. 7"_s }, { 71, u"E"_s }, { 78, u" "_s } });
    return {
        u"1. VYMEZENÍ ROZSAHU REVIDOVANÉHO ELEKTRICKÉHO ZAŘÍZENÍ"_s,
        u"————————————————————"_s,
        QString(),
        u"Revize celé elektroinstalace domu."_s,
        QString(),
        u"2. TECHNICKÝ POPIS OBJEKTU"_s,
        u"Dům je \x15zděný\x15, krov dřevěný."_s,
        u"                         - 2 -"_s,
        QString(),
        u"\f"_s,
        head,
        u"Rozvody v trubkách."_s,
        u"3. POPIS REVIDOVANÝCH PROSTOR A OCHRANY PŘED NDN"_s,
        u"tabulka místností"_s,
        u"5. ZJIŠŤOVÁNÍ A HODNOCENÍ STAVU OCHRANY PŘED NEBEZPEČNÝM DOTYKEM"_s,
        u"Ochrana je funkční."_s,
        u"6. ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s,
        QString(),
        u"1) Rozvaděč RH"_s,
        u"chybí kryt svorkovnice"_s,
        u"2)"_s,
        u"KOUPELNA V PATŘE"_s,
        u"zásuvka bez ochrany"_s,
        u" 3 ) Sklep"_s,
        u"vlhké zdivo"_s,
        u"a plíseň"_s,
        QString(),
        u"\x02Termín příští tessora : březen 2027"_s,
        u"7. DOPORUČENÍ PROVOZOVATELI"_s,
        u"Doporučuje se výměna rozvaděče."_s,
    };
}

// The defects stand in chapter 4 here, not 6, under the same heading text, and hold one plain
// sentence without numbered items.
QStringList LightningChapterLines()
{
    return {
        u"1. VYMEZENÍ ROZSAHU REVIDOVANÉHO HROMOSVODU"_s,
        u"Hromosvod skladu."_s,
        u"2. TECHNICKÝ POPIS OBJEKTU"_s,
        u"Jímací vedení FeZn."_s,
        u"3. MĚŘENÍ OCHRANY"_s,
        u"viz tabulka"_s,
        u"4. ZJIŠTĚNÉ ZÁVADY A ODCHYLKY OD PLATNÝCH NOREM"_s,
        u"Bez závad."_s,
    };
}

QByteArray ReportFileBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        QByteArray encoded;
        // Both states start anew on each line, so a mark without its partner, as before the date
        // of the next inspection, gives an opening sequence that is not closed.
        bool underlined = false;
        bool bold = false;
        for (QChar c : line) {
            if (c == QChar(0x15)) {
                encoded += underlined ? "\x1B"
                                        "H"
                                      : "\x1B"
                                        "G";
                underlined = !underlined;
            } else if (c == QChar(0x02)) {
                // The literal is split because a hex escape takes in every hex digit that follows:
                // "\x1BE" would be read as one character, while the two parts give ESC and "E". A
                // word between two 0x02 marks comes out as ESC E, the word, ESC F.
                encoded += bold ? "\x1B"
                                  "F"
                                : "\x1B"
                                  "E";
                bold = !bold;
            } else {
                encoded += EncodeKamenicky(QString(c));
            }
        }
        // The last line gets its CR LF too.
        bytes += encoded + "\r\n";
    }
    return bytes;
}
