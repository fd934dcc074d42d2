#pragma once

#include <QString>

// The headings, titles and norm phrases of the printed reports and the chapter captions of the
// page windows, chosen by the current job type (Globals.Job.CurrentJobType) and a number:
//   1 to 7      chapter heading "n. HEADING" (E, H, S and the outline types)
//   8           heading of the notes page, every type
//   101 to 103  report title by the kind of inspection (TypTessora 1 periodic, 2 initial, 3 extraordinary)
//   111 to 113  title of type E in an explosive environment
//   2xx, 12xx   norm phrase under the title (NormPhraseCode)
//   0, 1, 2, 9, 11, 12, 20  titles and norm phrase of the register types s, n, v, z
// A number without a text gives "err" for E, H and S and empty text for the outline and register
// types; a letter outside the type table (the no-job "X") gives "errx", except for number 8.
QString ReportText(int code);

// What the inspection-report painter knows of a job when it chooses its title and norm phrase.
struct ReportCodeInputs
{
    int typTessora = 1; // kind of inspection, 1 to 3
    bool explosive = false; // Ostatni/Vybuch
    bool underground = false; // Ostatni/Podzemi
    int lightningNorm = 1; // Ostatni/Norma, 1 to 3; anything else counts as 1
    int yearDone = 0; // year of DatVykonanoDo
    QString yearOfManufacture; // Udaje/RokVyroby as stored; missing or not a number counts as 0
};

// 100 + TypTessora, plus 10 for type E in an explosive environment.
int ReportTitleCode(const QString &typeLetter, const ReportCodeInputs &job);
// 200 + 10 x TypTessora + variant + the epoch of the norms that applied to the job.
int NormPhraseCode(const QString &typeLetter, const ReportCodeInputs &job);

// A chapter heading "n. A#B" reduced to "n. A" for the initial inspection (kind 2) and to "n. B"
// for every other kind; a heading without a "#" after its number comes back unchanged.
QString PickHeadingVariant(const QString &heading, int typTessora);

// The text for a certified inspection technician, the alternative for anyone else.
QString PickByTechnicianKind(const QString &text, const QString &alternative);

// The two system paragraphs of the text library's chapter "SYSTÉM": 1 "Systém - Vymezení",
// 2 "Systém - Popis"; empty text for any other number.
QString SystemParagraphName(int number);
