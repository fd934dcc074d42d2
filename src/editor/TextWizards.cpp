/*
 * Turns system texts and ticked choices into the lines a wizard adds to a page, without touching a
 * window. Section headers are found in lines with the style marks removed, while the section
 * bodies are cut from the lines with marks, so both lists must match line for line. Finished
 * blocks go through a WizardAppender, which carries the one piece of state: whether the next block
 * needs an empty line before it. For protection measures a ticked row is known by its index in one
 * of two fixed lists, and its heading is found by searching upwards from there.
 */
#include "editor/TextWizards.h"

#include "core/TextHelpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxTitleLength = 250;
constexpr int MinMeasureWidth = 63;
constexpr int LongArticle = 12;
// A style mark stored within the text. It stands before and after the bold part and counts as a
// character in every length.
const QChar Bold(char16_t(0x02));

QString padded(const QString &text, int width)
{
    // Text already at or over the width comes back whole, never cut.
    return text.leftJustified(width, u' ');
}

bool isBlank(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u' '; });
}

} // namespace

QList<WizardSection> ScopeSections(const QStringList &plainLines)
{
    QList<WizardSection> sections;
    for (int line = 0; line < plainLines.size(); ++line) {
        const QString &text = plainLines[line];
        // The length is tested first because the next two tests index characters 0 and 2.
        if (text.size() < 3 || text[0] != u'[' || text[2] != u']')
            continue;
        sections.append({ text.mid(3, MaxTitleLength), text[1] == u'D', line });
    }
    return sections;
}

QList<WizardSection> DescriptionSections(const QStringList &plainLines)
{
    QList<WizardSection> sections;
    for (int line = 0; line < plainLines.size(); ++line) {
        const QString &text = plainLines[line];
        // The title is cut to its maximum before trimming, so it can come out shorter but never
        // ends in a blank.
        if (text.startsWith(u'>'))
            sections.append({ TrimTrailingSpaces(text.mid(1, MaxTitleLength)), false, line });
    }
    return sections;
}

QStringList SectionLines(const QStringList &lines, int headerLine, int endLine)
{
    // The last section has no next header; an end past the list is brought back to its size.
    endLine = std::min<int>(endLine, lines.size());
    QStringList section;
    for (int line = headerLine + 1; line < endLine; ++line)
        section << lines[line];
    // One blank line at most is removed, as the appender puts its own between blocks. For header 4
    // and end 9 the lines are 5 to 8, and 8 goes if blank. A line holding just style marks is not
    // blank and stays.
    if (!section.isEmpty() && isBlank(section.last()))
        section.removeLast();
    return section;
}

QStringList DocumentationLines(const QList<WizardDocument> &ticked, int largestCount)
{
    QStringList lines { Bold + u"PŘEDLOŽENÁ DOKUMENTACE:"_s + Bold };
    qsizetype width = 0;
    // Measured over the ticked documents alone, while `largestCount` covers the unticked ones too.
    // Ticked texts of 10 and 14 characters put both counts at offset 16; a count of 1 is written
    // as well once any document has more.
    for (const WizardDocument &document : ticked)
        width = std::max(width, document.text.size());
    for (const WizardDocument &document : ticked) {
        if (largestCount > 1)
            lines << padded(document.text, int(width) + 2) + QString::number(document.count) + u" x"_s;
        else
            lines << document.text;
    }
    return lines;
}

void WizardAppender::startBlock()
{
    // Three blocks get two empty lines on an empty page and three on a page that has lines.
    // Calling this without appending anything afterwards would leave a stray empty line.
    if (m_separate)
        m_lines << QString();
    m_separate = true;
}

// ---- Protection measures ------------------------------------------------------------------------

const QList<ProtectionRow> &ProtectionRows2000()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Callers name rows by index: adding or moving a row changes what an index means, and a
    // measure belongs to the nearest heading above it.
    static const QList<ProtectionRow> rows = {
        { u"OCHRANA ŽIVÝCH I NEŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- malým napětím SELV a PELV"_s, u"čl.411.1"_s },
        { u"- omezením ustáleného proudu a náboje"_s, u"čl.411.2"_s },
        { u"- obvody FELV"_s, u"čl.411.3"_s },
        { u"OCHRANA ŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- izolací"_s, u"čl.412.1"_s },
        { u"- kryty nebo přepážkami"_s, u"čl.412.2"_s },
        { u"- zábranou"_s, u"čl.412.3"_s },
        { u"- polohou"_s, u"čl.412.4"_s },
        { u"- doplňkovou izolací"_s, u"čl.412.N6"_s },
        { u"ZVÝŠENÁ OCHRANA ŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- doplňková ochrana proudovým chráničem"_s, u"čl.412.5"_s },
        { u"OCHRANA NEŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- samočinným odpojením od zdroje"_s, u"čl.413.1"_s },
        { u"- použitím zařízení třídy ochrany II nebo s rovnocennou izolací"_s, u"čl.413.2"_s },
        { u"- nevodivým okolím"_s, u"čl.413.3"_s },
        { u"- neuzemněným místním pospojováním"_s, u"čl.413.4"_s },
        { u"- elektrickým oddělením"_s, u"čl.413.5"_s },
        { u"ZVÝŠENÁ OCHRANA NEŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- doplňujícím pospojováním"_s, {} },
        { u"- doplňkovou izolací"_s, {} },
        { u"- chráničem"_s, {} },
        { u"- elektrickým oddělením obvodů"_s, {} },
        { u"- izolací vstupních míst a pohyblivých přívodů"_s, {} },
    };
    return rows;
}

const QList<ProtectionRow> &ProtectionRows2007()
{
    // The empty rows do not end a group: for row 3 the search passes the empty row 2 and the
    // measure in row 1 and finds the heading in row 0.
    static const QList<ProtectionRow> rows = {
        { u"OCHRANNÉ OPATŘENÍ:"_s, {} },
        { u"- ochrana malým napětí SELV a PELV"_s, u"čl.414"_s },
        { {}, {} },
        { u"- funkční malé napětí (FELV)"_s, u"čl.411.7"_s },
        { u"OCHRANA ŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- základní izolace živých částí"_s, u"příloha A,čl.A.1"_s },
        { u"- přepážky nebo kryty"_s, u"příloha A,čl.A.2"_s },
        { u"- zábrany"_s, u"příloha B,čl.B.2"_s },
        { u"- ochrana polohou"_s, u"příloha B,čl.B.3"_s },
        { {}, {} },
        { u"ZVÝŠENÁ OCHRANA ŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- doplňková ochrana: proudové chrániče"_s, u"čl.415.1"_s },
        { u"OCHRANA NEŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- ochranné opatření: automatickým odpojením od zdroje"_s, u"čl.411"_s },
        { u"- ochranné opatření: Dvojitá nebo zesílená izolace"_s, u"čl.412"_s },
        { u"- nevodivé okolí"_s, u"příloha C,čl.C.1"_s },
        { u"- ochrana neuzemněným místním pospojováním"_s, u"příloha C,čl.C.2"_s },
        { u"- ochranné opatření: elektrické oddělení"_s, u"čl.413"_s },
        { u"ZVÝŠENÁ OCHRANA NEŽIVÝCH ČÁSTÍ:"_s, {} },
        { u"- ochranné uzemnění"_s, u"čl.411.3.1.1"_s },
        { u"- ochranné pospojování"_s, u"čl.411.3.1.2"_s },
        { u"- doplňující pospojování"_s, u"čl.411.3.2.6"_s },
    };
    return rows;
}

QString FirstPageMeasure(const QString &rowText)
{
    return rowText.mid(2);
}

QString StoredFirstPageMeasure(const QString &value)
{
    // The whole value must match. The 2007 wording, which begins with "ochranné opatření: ", is
    // returned unchanged.
    return value == u"automatickým odpojením od zdroje"_s ? u"samočinným odpojením od zdroje"_s : value;
}

std::array<QString, 3> FirstPageMeasuresOrDefaults(const std::array<QString, 3> &stored)
{
    // One filled value is enough to keep all three as stored, including the empty ones.
    if (std::any_of(stored.cbegin(), stored.cend(), [](const QString &value) { return !value.isEmpty(); }))
        return stored;
    // Spelled exactly as FirstPageMeasure gives rows 5, 13 and 16 of the 2007 list; a change to
    // those rows has to be made here too.
    return { u"základní izolace živých částí"_s, u"ochranné opatření: automatickým odpojením od zdroje"_s,
        u"ochrana neuzemněným místním pospojováním"_s };
}

void AppendProtectionMeasures(const QList<ProtectionRow> &rows, const QList<int> &ticked, WizardAppender &out)
{
    QList<int> measures;
    for (int row : ticked)
        if (row >= 0 && row < rows.size() && rows[row].isMeasure())
            measures << row;
    if (measures.isEmpty())
        return;
    // Taken over all ticked measures before anything is written, so that every group of this call
    // shares the same columns.
    qsizetype width = MinMeasureWidth;
    for (int row : measures)
        width = std::max(width, rows[row].text.size());

    QString lastHeading;
    bool headingWritten = false;
    for (int row : measures) {
        QString heading;
        for (int above = row - 1; above >= 0; --above) {
            const QString &text = rows[above].text;
            if (!text.isEmpty() && !rows[above].isMeasure()) {
                heading = text;
                break;
            }
        }
        // The flag lets the first measure open a block even if no heading was found, when both
        // strings are empty. Just the previous heading is remembered, so row numbers out of order
        // would repeat a heading.
        if (!headingWritten || heading != lastHeading) {
            out.startBlock();
            // The two marks make up for the 2 taken off: at width 63 the heading fills 61
            // characters, and the standard's name starts at offset 63 of the stored line.
            out.append(Bold + padded(heading, int(width) - 2) + Bold + u"ČSN 33 2000-4-41"_s);
            lastHeading = heading;
            headingWritten = true;
        }
        const ProtectionRow &measure = rows[row];
        if (measure.article.isEmpty()) {
            out.append(measure.text);
            continue;
        }
        // At width 63, "čl.411.3.1.1" has exactly 12 characters and starts at offset 65, while
        // "příloha A,čl.A.1" has 16 and starts at 61, leaving it more room on the line.
        const int column = measure.article.size() > LongArticle ? int(width) - 2 : int(width) + 2;
        out.append(padded(measure.text, column) + measure.article);
    }
}
