/*
 * Builds JSON by hand as lists of text lines, which writeJsonFile joins and stores in the upload
 * folder. WriteDatasetJson picks the rows of a table, and fieldLines has JsonFieldValue turn their
 * fields into values. Rows of the job table also get lines from the job's settings file, which
 * exportedJob locates, and a single exported job gets a second file from jobDetailsLines.
 * WritePresetsJson works apart from this and reads preset files below the data folder. Texts go
 * through EscapeJsonText once, as a second pass would double the backslashes, and commas depend on
 * the order in which lines are appended.
 */
#include "exchange/JsonExport.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/JobFiles.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "editor/JobSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;
// Both characters lie below 0x20, so EscapeJsonText has to replace the pair before it turns
// control characters into escapes.
const QString StoredLineBreak = QString(QChar(0x01)) + QChar(0x02);

// Takes the plain text; one that is already escaped would have its backslashes escaped again.
QString quoted(const QString &text)
{
    return u'"' + EscapeJsonText(text) + u'"';
}

// Every line break of a text (CR LF, or a lone LF or CR as texts edited here hold them) as the
// stored line break, which the escape turns into the marker.
QString withStoredLineBreaks(const QString &text)
{
    // CR LF stands first in the pattern so that the pair counts as one break: "a\r\nb" gives one
    // stored break, where "\r" tried first would give two.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QString result = text;
    return result.replace(lineBreak, StoredLineBreak);
}

// The result goes into the file without quotes, so it has to be a JSON number or null.
QString numberText(double value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value))
        return u"null"_s;
    // A decimal comma would read as the end of the value: 2,5 has to become 2.5.
    return FloatToStr(value).replace(u',', u'.');
}

// An invalid moment and any day of the year 1900 give an empty text, which JsonFieldValue then
// writes as "".
QString dateText(double day, bool withTime)
{
    const QDateTime moment = DateTimeOfDayNumber(day);
    if (!moment.isValid() || moment.date().year() == 1900)
        return {};
    // The T and the Z are literal characters of the pattern; the time is written as it stands,
    // with no conversion to UTC here.
    return withTime ? moment.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_s) : moment.toString(u"yyyy-MM-dd"_s);
}

// Returns false so that a caller can set the message and leave in one statement; a null error
// pointer drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The name is appended straight to the upload folder, which therefore has to end with a slash. The
// last line gets a CR LF as well.
bool writeJsonFile(const QString &name, const QStringList &lines, QString *error)
{
    return WriteFileAtomically(Globals.UploadDir + name, EncodeCp1250(lines.join(CrLf) + CrLf), error);
}

// ---- The job settings file ------------------------------------------------------------------------

// The job the record of the job table stands for, and its settings file.
struct ExportedJob
{
    // "X" when the type number of the record is outside the known range.
    QString letter;
    QString number; // six digits
    // Ends with a slash, which chapterFile relies on.
    QString typeDir;
    // Stays the empty date for a null field and feeds the default report number.
    double datVykonanoOd = EmptyDate;

    // The suffix belongs to the folder, not to the file name: chapter 8, suffix "B" and extension
    // ".xwi" for job 000123 give the chapter's folder name + "B/8-000123.xwi".
    QString chapterFile(int chapter, const QString &suffix, const QString &extension) const
    {
        return typeDir + ChapterFolderOfType(letter, chapter) + suffix + u'/' + QString::number(chapter) + u'-' + number
            + extension;
    }
    // The settings are kept under chapter 0, so job 000123 has "0-000123.xwi".
    QString settingsFile() const { return chapterFile(0, {}, u".xwi"_s); }
};

// Values of the settings file as the JSON takes them: a text with its line breaks stored.
class Settings
{
public:
    explicit Settings(const QString &path) : m_ini(path) { }

    // The default passes through the same replacement as a stored value.
    QString text(const QString &section, const QString &key, const QString &def = {}) const
    {
        return withStoredLineBreaks(ReadIniText(m_ini, section, key, def));
    }
    // Tells a key stored with an empty value from a missing key, which text() cannot do;
    // addInstruments depends on the difference.
    bool has(const QString &section, const QString &key) const { return m_ini.ValueExists(section, key); }
    bool boolean(const QString &section, const QString &key, bool def) const
    {
        return m_ini.ReadBool(section, key, def);
    }
    int integer(const QString &section, const QString &key, int def) const
    {
        return m_ini.ReadInteger(section, key, def);
    }
    // A missing key gives 0, which addTypeDetails treats as no value.
    double number(const QString &section, const QString &key) const { return m_ini.ReadFloat(section, key, 0); }
    const IniFile &ini() const { return m_ini; }

private:
    IniFile m_ini;
};

// The pairs of an object, one line each: four blanks, the key in quotes, ": ", the value, ",".
class Pairs
{
public:
    // The value is written as given, so a text has to be quoted first, as text() does. The line
    // always ends with a comma, so the caller has to append one more member after the last pair.
    void add(const QString &key, const QString &rawValue)
    {
        m_lines << u"    \""_s + key + u"\": "_s + rawValue + u',';
    }
    void text(const QString &key, const QString &value) { add(key, quoted(value)); }
    // Flags are the numbers 1 and 0, unlike Boolean dataset fields, which JsonFieldValue writes as
    // true and false.
    void flag(const QString &key, bool on) { add(key, on ? u"1"_s : u"0"_s); }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The four report lines that go before the fields of a job's record.
QStringList reportLines(const ExportedJob &job, const Settings &settings)
{
    // The fourth pair ends with a comma too, so the field lines of the record have to follow
    // directly.
    Pairs pairs;
    pairs.text(u"CisloZpravy"_s,
        ReadReportNumber(
            settings.ini().fileName(), TitleDefaultReportNumber(job.letter, job.number, job.datVykonanoOd)));

    // The subject comes from one of three places, depending on the job type: numbered lines for
    // register types, the machine data for "S", a single text for the others.
    QString subject;
    if (IsRegisterType(job.letter)) {
        QStringList lines;
        // The lines are numbered from 1: a count of 2 reads r1 and r2, and a missing count leaves
        // the subject empty.
        const int count = settings.integer(u"NazevObjektu"_s, u"PocRadku"_s, 0);
        for (int i = 1; i <= count; ++i)
            lines << settings.text(u"NazevObjektu"_s, u"r"_s + QString::number(i));
        // The final marker can be used directly because it holds no quote, slash or backslash and
        // so passes the escape unchanged.
        subject = lines.join(WebLineBreak);
    } else if (job.letter == u"S"_s) {
        // An empty value still adds its marker, so the values between keep their line positions.
        for (const QString &key :
            { u"NazevStroje"_s, u"Typ"_s, u"Vyrobce"_s, u"VyrobniCislo"_s, u"RokVyroby"_s, u"Poznamka"_s })
            subject += settings.text(u"Udaje"_s, key) + WebLineBreak;
        // Cuts the markers of empty values at the end only. With just a machine name "Lis" and a
        // year 1990, four markers remain between the two and the two after the year go; with no
        // values at all the subject is empty.
        while (subject.endsWith(WebLineBreak))
            subject.chop(WebLineBreak.size());
    } else {
        subject = settings.text(u"PredmetTessora"_s, u"Text"_s);
    }
    pairs.text(u"PredmetTessora"_s, subject);
    pairs.text(u"DatPristiDen"_s, settings.text(u"Datum"_s, u"PristiDen"_s));
    // Read as a whole day number, so there is no time part to write.
    pairs.text(u"DatVyhotoveniZpravy"_s, dateText(settings.integer(u"Datum"_s, u"Vyhotoveni"_s, 2), false));
    return pairs.lines();
}

// "Kapitoly" when the outline of an outline-type job is not its type's default.
std::optional<QString> outlineWhenChanged(const ExportedJob &job, const Settings &settings)
{
    // No value means that the key "Kapitoly" is left out of the details file altogether.
    if (!IsOutlineType(job.letter))
        return std::nullopt;
    // The outline functions work on Globals.Job, the state of the job open in the program. The
    // guard is created before the first change to it and lives until the function ends, so the
    // early returns are covered too.
    const JobContextGuard keep;
    // Set before the outline calls, since SetDefaultOutline takes no argument and the comparison
    // needs the default of this job's type.
    Globals.Job.CurrentJobType = job.letter;
    ReadOutline(settings.ini());
    // A job whose outline was never stored uses the default.
    if (Globals.Job.ChapterOutlineCount == 0)
        return std::nullopt;
    // Taken before SetDefaultOutline replaces the outline in the shared job state.
    const QString outline = OutlineAsText();
    SetDefaultOutline();
    if (OutlineAsText() == outline)
        return std::nullopt;
    // The title page entry is put in front after the comparison and so plays no part in deciding
    // whether the outline was changed.
    return u"tit@Titulní strana@Titulní strana@@"_s + outline;
}

// The notes page's lines joined by the stored line break, empty lines before the first text left out.
QString notesText(const ExportedJob &job)
{
    QByteArray bytes;
    // A notes file that cannot be read counts as empty notes; no error reaches the caller, and the
    // key is still written with "".
    if (!ReadFileWithin(job.chapterFile(8, {}, u".txd"_s), FileLimits::TextFile, &bytes, nullptr))
        return {};
    QStringList lines = DecodeCp1250(bytes).split(QRegularExpression(u"\r\n|\n|\r"_s));
    // A text that ends with a line break splits into one extra empty element. Just that one is
    // dropped, so blank lines at the end survive: "a", a blank line and a final break give "a"
    // plus one stored break.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    return lines.join(StoredLineBreak);
}

struct Instrument
{
    // popisScr and popisPrn are two captions of the same instrument; addInstruments uses the
    // table's data only where they agree.
    QString popisScr, popisPrn, nazev, vyrCislo, datKalibrace;
};

// Searches the visible rows and takes the first one of the kind.
std::optional<Instrument> instrumentOfKind(const QString &kind)
{
    // Without the main form or its instrument table there is simply no instrument, and the slots
    // depending on it stay empty.
    if (!FormMain || !FormMain->cdsMerPrist || kind.isEmpty())
        return std::nullopt;
    const ClientDataSet &instruments = *FormMain->cdsMerPrist;
    for (int i = 0; i < instruments.visibleCount(); ++i) {
        const RowView row = instruments.visibleRow(i);
        if (row.text(u"Kod"_s) == kind)
            return Instrument { row.text(u"PopisScr"_s), row.text(u"PopisPrn"_s), row.text(u"Nazev"_s),
                row.text(u"VyrCislo"_s), row.text(u"DatKalibrace"_s) };
    }
    return std::nullopt;
}

// Writes four pairs for each of the six slots in every case, empty where nothing is known. The
// data comes from the settings file once its section is marked as initialised, otherwise from the
// instrument table.
void addInstruments(Pairs &pairs, const ExportedJob &job, const Settings &settings)
{
    const QString section = u"MerPrist"_s;
    const bool stored = settings.boolean(section, u"Init"_s, false);
    // Decided over all six slots before any pair is written: one instrument whose two captions
    // differ empties the table defaults of every slot, not just its own.
    bool captionsAlike = true;
    for (int slot = 1; slot <= 6; ++slot) {
        if (const auto instrument = instrumentOfKind(InstrumentKindOfType(slot, job.letter)))
            captionsAlike = captionsAlike && instrument->popisPrn == instrument->popisScr;
    }
    for (int slot = 1; slot <= 6; ++slot) {
        const QString kind = InstrumentKindOfType(slot, job.letter);
        const std::optional<Instrument> instrument = instrumentOfKind(kind);
        QString p, n, c, d;
        if (stored) {
            // A caption stored as empty stays empty; a key that was never stored falls back to the
            // caption of the instrument table.
            p = settings.has(section, kind + u"-P"_s) ? settings.text(section, kind + u"-P"_s)
                                                      : (instrument ? instrument->popisScr : QString());
            n = settings.text(section, kind + u"-N"_s);
            c = settings.text(section, kind + u"-C"_s);
            // Unstored slots whose kind starts with "Dalsi" get no defaults, even if the table has
            // an instrument of that kind.
            d = settings.text(section, kind + u"-D"_s);
        } else if (captionsAlike && instrument && !kind.startsWith(u"Dalsi"_s)) {
            p = instrument->popisScr;
            n = instrument->nazev;
            c = instrument->vyrCislo;
            d = instrument->datKalibrace;
        }
        // Slot 1 gives the keys MerPrist1P, MerPrist1N, MerPrist1C and MerPrist1D.
        const QString prefix = u"MerPrist"_s + QString::number(slot);
        pairs.text(prefix + u'P', p);
        pairs.text(prefix + u'N', n);
        pairs.text(prefix + u'C', c);
        pairs.text(prefix + u'D', d);
    }
}

// Stored counts are written as quoted texts and the defaults as bare numbers, so the same key can
// hold "3" or 3.
void addCounts(Pairs &pairs, const Settings &settings)
{
    const QString section = u"Pocty"_s;
    const bool stored = settings.boolean(section, u"Init"_s, false);
    if (stored) {
        pairs.text(u"PoctyPocetPriloh"_s, settings.text(section, u"PocetPriloh"_s, u"0"_s));
        pairs.text(u"PoctyPocetVyhotoveni"_s, settings.text(section, u"PocetVyhotoveni"_s, u"0"_s));
    } else {
        pairs.add(u"PoctyPocetPriloh"_s, u"0"_s);
        pairs.add(u"PoctyPocetVyhotoveni"_s, u"3"_s);
    }
    // The settings key lacks the prefix of the JSON key: "Rozdelovnik1poc" is written as
    // "PoctyRozdelovnik1poc". Unstored values are written as empty texts here, not as 0.
    for (int n = 1; n <= 3; ++n) {
        const QString poc = u"Rozdelovnik"_s + QString::number(n) + u"poc"_s;
        const QString txt = u"Rozdelovnik"_s + QString::number(n) + u"txt"_s;
        pairs.text(u"Pocty"_s + poc, stored ? settings.text(section, poc, u"0"_s) : QString());
        pairs.text(u"Pocty"_s + txt, stored ? settings.text(section, txt) : QString());
    }
}

// Column s1 holds the name, s2 the value and s3 the unit: row 2 of table 1 gives Tab1s1r2,
// Tab1s2r2 and, with units, Tab1s3r2. Seven rows are written even if they are empty.
void addTechnicalData(Pairs &pairs, const Settings &settings, int table, const QString &section, bool withUnit)
{
    const QString prefix = u"Tab"_s + QString::number(table);
    for (int n = 1; n <= 7; ++n) {
        const QString number = QString::number(n);
        pairs.text(prefix + u"s1r"_s + number, settings.text(section, u"Nazev"_s + number));
        pairs.text(prefix + u"s2r"_s + number, settings.text(section, u"Hodnota"_s + number));
        if (withUnit)
            pairs.text(prefix + u"s3r"_s + number, settings.text(section, u"Jednotka"_s + number));
    }
}

void addTypeDetails(Pairs &pairs, const ExportedJob &job, const Settings &settings)
{
    const QString &t = job.letter;
    // The string serves as a set of type letters. Letters that match neither this test nor a
    // branch below add no pairs.
    if (u"EHVTOPNU"_s.contains(t))
        pairs.text(u"Poznamky"_s, settings.text(u"Poznamky"_s, u"Text"_s));
    if (t == u"E"_s) {
        // The checks run in rising precedence: with both settings on, the later one wins and the
        // result is "C".
        QString space = u"A"_s;
        if (settings.boolean(u"Ostatni"_s, u"Vybuch"_s, false))
            space = u"B"_s;
        if (settings.boolean(u"Ostatni"_s, u"Podzemi"_s, false))
            space = u"C"_s;
        pairs.text(u"ProstoryAbc"_s, space);
        // Counts as on when the key is missing, unlike the other flags of the settings file here.
        pairs.flag(u"OstatniSpotrebice"_s, settings.boolean(u"Ostatni"_s, u"Spotrebice"_s, true));
        for (const QString &key : { u"ZdrojVlastni"_s, u"ZdrojCizi"_s, u"ZdrojJiny"_s })
            pairs.text(key, settings.text(u"Zdroje"_s, key));
        for (const QString &key : { u"ZdrojGenerator"_s, u"ZdrojTransformator"_s, u"Zdroj3"_s }) {
            // Zero stands for no value and leaves the key out, while the texts around it are
            // written even when empty.
            const double power = settings.number(u"Zdroje"_s, key);
            if (power != 0)
                pairs.add(key, numberText(power));
        }
        for (const QString &n : { u"1"_s, u"2"_s, u"3"_s })
            pairs.text(u"Ochrana"_s + n, settings.text(u"Ochrana"_s, n));
        for (const QString &key : { u"1d"_s, u"1n"_s, u"2d"_s, u"2n"_s, u"3d"_s, u"3n"_s })
            pairs.text(u"Sit"_s + key, settings.text(u"Sit"_s, key));
        pairs.flag(u"eMistTiskPozn"_s, settings.boolean(u"eMist"_s, u"TiskPozn"_s, false));
        pairs.text(u"eMistSloupec1"_s, settings.text(u"eMist"_s, u"Sloupec1"_s));
        pairs.text(u"eMistSloupec2"_s, settings.text(u"eMist"_s, u"Sloupec2"_s));
    } else if (t == u"H"_s) {
        pairs.text(u"Pocasi"_s, settings.text(u"Pocasi"_s, u"Text"_s));
        pairs.text(u"Puda"_s, settings.text(u"Puda"_s, u"Text"_s));
        pairs.add(u"TridaLPS"_s, QString::number(settings.integer(u"TridaLPS"_s, u"Trida"_s, 0)));
        pairs.add(u"Norma"_s, QString::number(settings.integer(u"Ostatni"_s, u"Norma"_s, 3)));
    } else if (t == u"S"_s) {
        // The same six values reportLines joins into the subject, here as separate cells Tab0s1r1
        // to Tab0s1r6. The order of the list fixes the row numbers.
        const QStringList machine { u"NazevStroje"_s, u"Typ"_s, u"Vyrobce"_s, u"VyrobniCislo"_s, u"RokVyroby"_s,
            u"Poznamka"_s };
        for (int i = 0; i < machine.size(); ++i)
            pairs.text(u"Tab0s1r"_s + QString::number(i + 1), settings.text(u"Udaje"_s, machine[i]));
        addTechnicalData(pairs, settings, 1, u"Specifikace"_s, true);
        // Fills the first column of table 2 only; the position in the list gives the row, so
        // "Provozovatel" is Tab2s1r1 and "Kryti" Tab2s1r7.
        const QStringList further { u"Provozovatel"_s, u"Umisteni"_s, u"EvidencniCislo"_s, u"VnejsiVlivy"_s,
            u"TridaOchrany"_s, u"Ochrana"_s, u"Kryti"_s };
        for (int i = 0; i < further.size(); ++i)
            pairs.text(u"Tab2s1r"_s + QString::number(i + 1), settings.text(u"Udaje"_s, further[i]));
    } else if (t == u"T"_s) {
        addTechnicalData(pairs, settings, 1, u"Specifikace"_s, false);
        addTechnicalData(pairs, settings, 2, u"Specifikace2"_s, false);
    } else if (u"VOPNU"_s.contains(t)) {
        addTechnicalData(pairs, settings, 1, u"Specifikace"_s, false);
    }
}

// The job details file: the data of the job's title page and notes that the record lacks.
QStringList jobDetailsLines(const ExportedJob &job, const Settings &settings, const QString &jobNumberKey)
{
    Pairs pairs;
    if (const auto outline = outlineWhenChanged(job, settings))
        pairs.text(u"Kapitoly"_s, *outline);
    // Passing through a number drops leading zeros, which a bare JSON number may not have: key
    // "000123" is written as 123.
    pairs.add(u"CisloAkce"_s, QString::number(jobNumberKey.toLongLong()));
    pairs.text(u"CelkovyPosudek"_s, settings.text(u"CelkovyPosudek"_s, u"Text"_s));
    pairs.text(u"PoznamkyRt"_s, notesText(job));
    const Settings contacts(job.chapterFile(8, u"B"_s, u".xwi"_s));
    // Without this file neither contact key is written; with it, a contact that is empty is still
    // left out.
    if (QFileInfo::exists(contacts.ini().fileName())) {
        for (const auto &[name, key] :
            { std::pair { u"PoznamkyKontakt1"_s, u"Kontakt"_s }, std::pair { u"PoznamkyKontakt2"_s, u"Kontakt2"_s } }) {
            const QString value = contacts.text(u"Poznamky"_s, key);
            if (!value.isEmpty())
                pairs.text(name, value);
        }
    }
    addInstruments(pairs, job, settings);
    addCounts(pairs, settings);
    const QString alternative = u"1153"_s;
    const QString heading = settings.text(alternative, u"Nadpis"_s);
    const QString norm = settings.text(alternative, u"Norma"_s);
    pairs.text(u"AltNadpis"_s, heading);
    // The flag follows from the text: 1 exactly when a heading is stored. The norm below works the
    // same way.
    pairs.flag(u"AltNadpisFlag"_s, !heading.isEmpty());
    pairs.text(u"AltNorma"_s, norm);
    pairs.flag(u"AltNormaFlag"_s, !norm.isEmpty());
    pairs.flag(u"OstatniKontrola"_s, settings.boolean(u"Ostatni"_s, u"Kontrola"_s, false));
    addTypeDetails(pairs, job, settings);

    QStringList lines { u"["_s, u"  {"_s };
    // The closing member has no comma. It ends the list of pairs, which all carry one, so new
    // pairs belong before it.
    lines << pairs.lines() << u"    \"Konec\": 1"_s << u"  }"_s << u"]"_s;
    return lines;
}

// ---- Dataset files --------------------------------------------------------------------------------

QStringList fieldLines(const ClientDataSet &dataset, const RowView &row)
{
    QStringList lines;
    const QList<FieldDef> &defs = dataset.fieldDefs();
    for (int f = 0; f < defs.size(); ++f) {
        QString line = u"    \""_s + defs[f].name + u"\": "_s + JsonFieldValue(row, f, defs[f]);
        // The last field gets no comma because the closing brace follows it.
        if (f + 1 < defs.size())
            line += u',';
        lines << line;
    }
    return lines;
}

// Turns the type and number of a record into the paths used to find the job's files.
ExportedJob exportedJob(const RowView &row)
{
    ExportedJob job;
    const int type = int(row.integer(u"TypAkce"_s));
    // Type numbers count from 1; anything outside the list of letters becomes "X" and is not used
    // as an index.
    job.letter = type >= 1 && type <= int(JobTypeLetters.size()) ? JobTypeLetter(type) : u"X"_s;
    job.number = JobNumberText(row.integer(u"CisloAkce"_s));
    job.typeDir = Globals.DataDir + JobTypeFolderName(job.letter) + u'/';
    job.datVykonanoOd = row.isNull(u"DatVykonanoOd"_s) ? EmptyDate : row.number(u"DatVykonanoOd"_s);
    return job;
}

} // namespace

// Has to run before the files are written, since it would delete them too.
void ClearWebExportFolder()
{
    EnsureFolderFor(Globals.UploadDir);
    DeleteFilesGuarded(Globals.UploadDir, u"*.*"_s);
}

QString EscapeJsonText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // A slash may be escaped in JSON as well, so "a/b" becomes "a\/b" and still reads as a/b.
        if (c == u'"' || c == u'/' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out.replace(StoredLineBreak, WebLineBreak);
    const QString removed = u"!@#$! "_s;
    // Repeated because a removal can join the pieces around it into a new match: "!@#!@#$! $! "
    // leaves "!@#$! " after the first pass. Each pass shortens the text, so the loop ends.
    while (out.contains(removed))
        out.remove(removed);

    // Nothing below 0x20 may stand bare inside a JSON string.
    QString escaped;
    escaped.reserve(out.size());
    // A separate pass after the backslashes were doubled, so that the backslashes it adds are not
    // escaped in turn.
    for (const QChar c : out) {
        if (c.unicode() >= 0x20) {
            escaped += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\n':
            escaped += u"\\n"_s;
            break;
        case u'\r':
            escaped += u"\\r"_s;
            break;
        case u'\t':
            escaped += u"\\t"_s;
            break;
        default:
            escaped += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
        }
    }
    return escaped;
}

QString JsonFieldValue(const RowView &row, int field, const FieldDef &def)
{
    // A null memo, number or date gives null; just the Text type turns null into "".
    if (row.isNull(field))
        return def.type == FieldType::Text ? u"\"\""_s : u"null"_s;
    switch (def.type) {
    case FieldType::Text:
        // A line break in a Text field is not turned into the marker; unless already stored as the
        // pair, it comes out as \n or \r. Memos get the marker.
        return quoted(row.value(field).toString());
    case FieldType::Memo:
        return quoted(withStoredLineBreaks(row.value(field).toString()));
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(row.integer(field));
    case FieldType::Boolean:
        return row.boolean(field) ? u"true"_s : u"false"_s;
    case FieldType::Float:
    case FieldType::Currency:
        return numberText(row.number(field));
    case FieldType::Date:
        // The quotes are added without escaping, as the date pattern yields no character that
        // needs it; the empty date gives "".
        return u'"' + dateText(row.number(field), false) + u'"';
    case FieldType::DateTime:
        return u'"' + dateText(row.number(field), true) + u'"';
    case FieldType::Blob:
        break;
    }
    return u"ftERROR"_s;
}

bool WriteDatasetJson(ClientDataSet &dataset, QChar code, const QString &key, QString *error)
{
    const WaitCursor cursor;
    // From here on visibleCount and visibleRow cover all records, so the row numbers below are
    // valid only while this object lives.
    const ShowAllRows keep(dataset);
    const bool jobTable = dataset.objectName() == u"cdsAkce"_s;

    // Codes O and A stand for the record of one customer or job.
    int only = -1;
    // With another code, or without a key, "only" stays -1 and the whole table is written, even if
    // a key forms part of the file name.
    if (!key.isEmpty() && (code == u'O' || code == u'A')) {
        const QString keyField = code == u'O' ? u"CisloOdberatele"_s : u"CisloAkce"_s;
        // A table without the number field gives a negative index; the loop is skipped and the
        // record is reported as not found.
        const int field = dataset.fieldIndex(keyField);
        const qint64 number = key.toLongLong();
        for (int i = 0; field >= 0 && i < dataset.visibleCount(); ++i) {
            // The null test keeps a record without a number from being taken for the one sought.
            if (!dataset.visibleRow(i).isNull(field) && dataset.visibleRow(i).integer(field) == number) {
                only = i;
                break;
            }
        }
        // Checked before any file is written.
        if (only < 0)
            return fail(error,
                (code == u'O' ? u"Odběratel č. %1 nebyl nalezen, jeho data nelze odeslat."_s
                              : u"Akce č. %1 nebyla nalezena, její data nelze odeslat."_s)
                    .arg(TrimLeadingZeros(key)));
    }

    // The key enters the name as given, leading zeros included: code A and key 000123 give
    // "A-000123.json". The message above shows it without the zeros.
    const QString name = key.isEmpty() ? dataset.objectName() + u".json"_s : QString(code) + u'-' + key + u".json"_s;
    QStringList lines { u"["_s };
    QStringList details;
    for (int i = 0; i < dataset.visibleCount(); ++i) {
        if (only >= 0 && i != only)
            continue;
        const RowView row = dataset.visibleRow(i);
        lines << u"  {"_s;
        if (jobTable) {
            // Each job record opens its own settings file, so a full export of the job table reads
            // one per row.
            const ExportedJob job = exportedJob(row);
            const Settings settings(job.settingsFile());
            // These lines come first since they all end with a comma, whereas the last field line
            // has none.
            lines << reportLines(job, settings);
            if (only >= 0)
                details = jobDetailsLines(job, settings, key);
        }
        lines << fieldLines(dataset, row);
        // A comma separates the objects of a full table. A single record never gets one, even when
        // further rows follow it in the table.
        lines << (only < 0 && i + 1 < dataset.visibleCount() ? u"  },"_s : u"  }"_s);
    }
    lines << u"]"_s;

    // The record file goes first; if the details file then fails, the result is false although the
    // record file is already in place.
    if (!writeJsonFile(name, lines, error))
        return false;
    return details.isEmpty() || writeJsonFile(u"X-"_s + key + u".json"_s, details, error);
}

bool WritePresetsJson(QString *error)
{
    const WaitCursor cursor;
    struct Preset
    {
        int code;
        const char16_t *folder;
        const char16_t *file;
    };
    static const Preset presets[] = {
        { 0, u"Stroje", u"specifi" },
        { 1, u"Stroje", u"mereni" },
        { 2, u"Stroje", u"kontroly" },
        { 30, u"Elektro", u"ochrany" },
        { 31, u"Elektro", u"jisteni" },
        { 32, u"Elektro", u"dimenze" },
        { 33, u"Elektro", u"popis" },
        { 34, u"Elektro", u"obvod" },
        { 35, u"Elektro", u"odpor" },
        { 41, u"Elektro", u"spotreb" },
        { 111, u"VN", u"specifi" },
        { 121, u"Trafa", u"specifi" },
        { 122, u"Trafa", u"specifi2" },
        { 131, u"Svetla", u"specifi" },
        { 141, u"Podlahy", u"specifi" },
        { 151, u"Nouzove", u"specifi" },
        { 161, u"Univerz", u"specifi" },
    };
    // Folder and file names are matched without regard to letter case.
    const auto findEntry = [](const QString &folder, const QString &name, QDir::Filters kind) -> QString {
        // Returns the path with the spelling found on disk, which matters on file systems that
        // tell letter case apart. The folder passed in has to end with a slash; the path returned
        // has none, so the caller adds it.
        const QStringList entries = QDir(folder).entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return folder + entry;
        }
        return {};
    };

    QStringList lines { u"["_s };
    bool first = true;
    for (const Preset &preset : presets) {
        const QString folder = findEntry(Globals.DataDir, QString::fromUtf16(preset.folder), QDir::Dirs);
        // A missing folder or an unreadable file skips the preset without an error; if none is
        // found, the file holds an empty array.
        if (folder.isEmpty())
            continue;
        const QString file = findEntry(folder + u'/', QString::fromUtf16(preset.file) + u".ini"_s, QDir::Files);
        QByteArray bytes;
        if (file.isEmpty() || !ReadFileWithin(file, FileLimits::TextFile, &bytes, nullptr))
            continue;
        QStringList items = DecodeCp1250(bytes).split(QRegularExpression(u"\r\n|\n|\r"_s));
        if (!items.isEmpty() && items.last().isEmpty())
            items.removeLast();
        // Escaped line by line before joining, because the "\n" put between the lines is already
        // an escape and its backslash must not be doubled.
        for (QString &item : items)
            item = EscapeJsonText(item);
        // The comma goes before each object except the first, since later presets may be skipped
        // and the last one is not known in advance.
        lines << (first ? u"  "_s : u"  ,"_s) << u"  {"_s;
        lines << u"    \"Kod\": "_s + QString::number(preset.code) + u',';
        lines << u"    \"Radky\": \""_s + items.join(u"\\n"_s) + u'"';
        lines << u"  }"_s;
        first = false;
    }
    lines << u"]"_s;
    return writeJsonFile(u"prednas.json"_s, lines, error);
}
