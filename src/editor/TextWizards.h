#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The rules of the wizards of the text pages I, II and V of an electrical report: where the
// sections of a system text begin, which lines a ticked section appends to the page, and how the
// list of submitted documents and the protection measures are laid out. The windows only collect
// the ticks; the texts they append come from here.

// One section of a system text: its title as the wizard lists it and the display line of its
// header.
struct WizardSection
{
    QString title;
    bool withoutDash = false; // page I: a "[D]" header is listed without the leading "- "
    int headerLine = 0;

    bool operator==(const WizardSection &) const = default;
};

// The sections of the system text of page I ("Systém - Vymezení"): a line (marks removed) of at
// least 3 characters with "[" first and "]" third is a header; its title is the line from its
// fourth character, at most 250 characters. The last section is the list of documents.
QList<WizardSection> ScopeSections(const QStringList &plainLines);
// The sections of the system text of page II ("Systém - Popis"): a line (marks removed) that
// begins with ">" is a header; its title is the rest without trailing blanks, at most 250.
QList<WizardSection> DescriptionSections(const QStringList &plainLines);

// The lines of a section as they stand (marks kept): from the line after its header up to the
// line before `endLine` (the next header, or the number of lines), the last one left out when it
// holds nothing but blanks.
QStringList SectionLines(const QStringList &lines, int headerLine, int endLine);

// A document of the list of page I with the count the user gave it.
struct WizardDocument
{
    QString text;
    int count = 0;
};

// The block of the ticked documents: the bold title "PŘEDLOŽENÁ DOKUMENTACE:", then one line per
// document. When the largest count of all documents is above 1, every text is padded to the
// longest ticked text plus 2 and followed by its count and " x"; otherwise the texts stand alone.
QStringList DocumentationLines(const QList<WizardDocument> &ticked, int largestCount);

// Appends blocks to a page text the wizard way: an empty line goes before each block once the
// page holds lines or a block was appended before.
class WizardAppender
{
public:
    explicit WizardAppender(bool pageHasLines) : m_separate(pageHasLines) { }

    // An empty line when one is due; from then on one is.
    void startBlock();
    void append(const QStringList &lines) { m_lines += lines; }
    void append(const QString &line) { m_lines << line; }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
    bool m_separate;
};

// ---- Protection measures of page V -------------------------------------------------------------

// One row of a protection-measure list: a measure when its text begins with "-", else a heading
// or an empty row.
struct ProtectionRow
{
    QString text;
    QString article;

    bool isMeasure() const { return text.startsWith(u'-'); }
};

// The measures of ČSN 33 2000-4-41:2000 (24 rows) and of the edition of 2007 (22 rows).
const QList<ProtectionRow> &ProtectionRows2000();
const QList<ProtectionRow> &ProtectionRows2007();

// The measure of the first page as the title page stores it: the row text from its third
// character (without "- ").
QString FirstPageMeasure(const QString &rowText);
// A stored first-page value as the wizard compares it: the old wording "automatickým odpojením od
// zdroje" reads as "samočinným odpojením od zdroje".
QString StoredFirstPageMeasure(const QString &value);
// The three stored values, or the three defaults when all of them are empty.
std::array<QString, 3> FirstPageMeasuresOrDefaults(const std::array<QString, 3> &stored);

// Appends the ticked rows of one list (row numbers into `rows`), top to bottom: each heading once
// as a new block (the nearest row above that is neither empty nor a measure), bold, padded to
// W - 2 and followed by "ČSN 33 2000-4-41"; each measure padded to W + 2 before its article
// (W - 2 for an article longer than 12 characters), alone when it has none. W is the longest
// ticked measure text, at least 63. Rows that are no measures are passed over.
void AppendProtectionMeasures(const QList<ProtectionRow> &rows, const QList<int> &ticked, WizardAppender &out);
