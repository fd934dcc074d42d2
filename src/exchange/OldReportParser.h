#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The text report of a job of the older inspection program: a printed report saved as a DOS
// text file (Kamenický code page, printer codes for bold and underline, form feeds between
// pages, fixed columns). The functions below take it apart for the import: the page breaks, the
// kind of inspection, the fields of the title part, the chapters and the defects.

// One line of the import's step log: a message and, when given, a detail.
struct ImportLogLine
{
    QString message;
    QString detail;
};

// The longest line the import handles; a longer line is split into lines of this length.
constexpr int OldReportLineLimit = 255;

// The lines of the report file, each converted from the Kamenický code page. Lines end at CR LF,
// LF or CR. A form feed that begins a line with text becomes a line of its own; other form feeds
// inside a line are dropped. A line longer than OldReportLineLimit is split, and named in
// `problems`.
QStringList ReadOldReportLines(const QByteArray &bytes, QStringList *problems = nullptr);

// Removes every page break (a line holding only a form feed) with the repeated report head after
// it and the page-number and blank lines before it; returns the number of page breaks. One empty
// line is added at the end first.
int RemovePageBreaks(QStringList &lines);

// 1 (periodic) when one of the first 11 lines holds " PRAVIDELNÉ " before any holds " VÝCHOZÍ ",
// else 2 (initial).
int DetectInspectionKind(const QStringList &lines);

// A job settings value found in the report; texts of several lines keep CR LF between them.
struct OldReportSetting
{
    QString section;
    QString key;
    QString text;
};

// What the title part of the report gives the new job.
struct OldReportFields
{
    std::optional<double> datVykonanoOd;
    std::optional<double> datVykonanoDo;
    std::optional<int> datVykonanoRok;
    std::optional<QString> nazevAkce;
    std::optional<double> datPredchoziTessora;
    std::vector<OldReportSetting> settings; // in the order found
    std::vector<ImportLogLine> log;
    QStringList errors;
};

// Reads the fields of the title part. The keywords are sought in order, each from the line of
// the one before, within the first 81 lines; the first keyword not found is reported and ends
// the parse, so every later field stays as the new job has it.
class OldReportFieldParser
{
public:
    // `typeLetter` is the job's kind: "E" electrical, "H" lightning protection.
    OldReportFieldParser(const QStringList &lines, const QString &typeLetter);

    OldReportFields ParseOldReportFields();

    // Moves the current line to the first line from it on, up to line index 80, that holds the
    // keyword; false (and the error "nenalezeno [keyword]") when there is none.
    bool FindReportLine(const QString &keyword);

private:
    QString line(int index) const { return m_lines.value(index); }
    void log(const QString &message, const QString &detail) { m_fields.log.push_back({ message, detail }); }
    void set(const QString &section, const QString &key, const QString &text)
    {
        m_fields.settings.push_back({ section, key, text });
    }

    bool parseDates();
    bool parseSubject();
    bool parseSupplies();
    bool parseProtection();
    bool parseWeatherAndSoil();
    bool parsePreviousInspection();
    bool parseInstruments();
    bool parseVerdictAndCounts();

    QStringList m_lines;
    QString m_type;
    int m_index = 0;
    OldReportFields m_fields;
};

// A chapter of the report the import takes over: its number and its lines without the heading,
// its underline and the blank lines around it.
struct OldChapter
{
    int number = 0;
    bool defects = false; // the defects chapter (6 electrical, 4 lightning protection)
    QStringList lines;
};

struct OldChapters
{
    std::vector<OldChapter> chapters; // in chapter order
    std::vector<ImportLogLine> log;
};

// Finds the chapter headings of the report and cuts out the chapters the import keeps:
// electrical 1, 2, 5, 6, 7; lightning protection 1, 2, 4. In chapter 2 underlining becomes bold.
OldChapters FindOldChapters(const QStringList &lines, const QString &typeLetter);

struct OldDefect
{
    QString place; // Misto
    QString text; // Text, lines joined with CR LF
};

struct OldDefects
{
    bool read = false; // false: nothing to read, or the chapter does not start with "1)"
    QString error;
    std::vector<OldDefect> defects;
};

// The numbered defects "1)", "2)", ... of the defects chapter; the line with the next inspection
// date at its end is left out.
OldDefects ParseOldDefects(QStringList lines);

// True when the text reads as a heading: empty, or more than 17 of its characters, or more than
// half of them, unchanged by upper-casing.
bool IsHeadingLine(const QString &text);
