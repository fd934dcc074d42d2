/*
 * Writes the files of an upload into Globals.UploadDir: semicolon-separated tables, ini dumps of
 * the libraries, and copies of the text page files. The exported functions describe their columns
 * or section names in a Layout or DumpLayout, and writeTables or writeDump walks the master rows,
 * each move filtering the detail table to the rows of that master. The walk uses the live tables,
 * so WalkState saves their position and filter and puts them back. The collected text is encoded
 * as CP1250 and written only after the walk has ended.
 */
#include "exchange/UploadFiles.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/JobFiles.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/SafeFile.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

// Stores the message when the caller wants one and returns false, so that a failing function can
// end with "return fail(...)".
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QString withLineBreaks(const QString &text, const QString &replacement)
{
    // CR LF is matched before its single characters, so a pair gives one replacement.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QString result = text;
    return result.replace(lineBreak, replacement);
}

// A value as one cell: no separator and no line break inside.
QString cell(const QString &text)
{
    // For example "a;b", a line break and "c" become "a,b#c", which keeps the row on one line and
    // its columns in place.
    QString value = withLineBreaks(text, u"#"_s);
    value.replace(u';', u',');
    return value;
}

// Puts the label's text, the tables' rows, filters and views back when the walk ends.
class WalkState
{
public:
    // The order of the tables matters: the master is listed before its detail, because the
    // destructor restores them in this order. A null label is allowed.
    WalkState(QLabel *status, std::initializer_list<ClientDataSet *> tables) : m_status(status)
    {
        if (m_status)
            m_statusText = m_status->text();
        for (ClientDataSet *table : tables)
            m_tables.push_back({ table, table->filtered(), table->RecNo() });
        for (const Saved &saved : m_tables)
            saved.table->DisableControls();
    }
    ~WalkState()
    {
        if (m_status)
            m_status->setText(m_statusText);
        // The filter is restored before the position, because the saved record number was taken
        // with that filter in force.
        for (const Saved &saved : m_tables) {
            if (saved.table->filtered() != saved.filtered)
                saved.table->setFiltered(saved.filtered);
            // The master goes first, so that its detail is filtered to it again.
            if (saved.recNo >= 1 && saved.recNo <= saved.table->RecordCount())
                saved.table->setRecNo(saved.recNo);
        }
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
            it->table->EnableControls();
    }
    // A copy would restore the tables and enable their controls a second time.
    WalkState(const WalkState &) = delete;
    WalkState &operator=(const WalkState &) = delete;

    void show(const QString &text)
    {
        if (m_status)
            m_status->setText(text);
        // Lets the label repaint while the walk keeps the thread busy. Other pending events run
        // here too, in the middle of the walk.
        QCoreApplication::processEvents();
    }

private:
    struct Saved
    {
        ClientDataSet *table;
        bool filtered;
        int recNo;
    };
    QLabel *m_status;
    QString m_statusText;
    std::vector<Saved> m_tables;
};

// ---- Upload table CSV -----------------------------------------------------------------------------

// One column: its header and the value of a row (empty columns have neither).
struct Column
{
    QString header;
    // A null function marks an empty column; line() checks for it before calling.
    std::function<QString(const RowView &)> value;
};

Column field(const QString &header, const QString &name)
{
    return { header, [name](const RowView &row) { return row.text(name); } };
}

// Keeps a place free, so that master and detail rows have the same number of columns and their
// fault flags stand under each other.
Column empty()
{
    return { {}, nullptr };
}

// Used for the first column: the header names the table, and the fixed value in each row tells
// master rows from detail rows.
Column constant(const QString &header, const QString &value)
{
    return { header, [value](const RowView &) { return value; } };
}

// The master tables hold Zavada as a boolean and the detail tables as an integer, hence two flag
// columns with the same header.
Column masterFlag()
{
    return { u"Závada"_s, [](const RowView &row) { return row.boolean(u"Zavada"_s) ? u"závada"_s : u"ok"_s; } };
}

Column detailFlag()
{
    // Only 1 is a fault; other numbers give "ok".
    return { u"Závada"_s, [](const RowView &row) { return row.integer(u"Zavada"_s) == 1 ? u"závada"_s : u"ok"_s; } };
}

// Both table pointers must be set before writeTables, which dereferences them without a check.
struct Layout
{
    ClientDataSet *master = nullptr;
    ClientDataSet *detail = nullptr;
    QList<Column> masterColumns;
    QList<Column> detailColumns;
    QString fileName;
};

// Without a row this gives the header line, otherwise the values of the row. Values go through
// cell(); headers are written as they are, so they must hold no semicolon.
QString line(const QList<Column> &columns, const RowView *row)
{
    QStringList cells;
    for (const Column &column : columns) {
        if (!row)
            cells << column.header;
        else
            cells << (column.value ? cell(column.value(*row)) : QString());
    }
    return cells.join(u';');
}

// Writes both header lines and an empty line, then for each master row its line, the lines of its
// detail rows and an empty line. The master's filter is left as it is, unlike in writeDump.
bool writeTables(const Layout &layout, QLabel *status, QString *error)
{
    ClientDataSet &master = *layout.master;
    ClientDataSet &detail = *layout.detail;
    QStringList lines;
    {
        // The inner block ends the walk before the file is written, so the tables are restored
        // even when writing fails.
        WalkState walk(status, { &master, &detail });
        lines << line(layout.masterColumns, nullptr) << line(layout.detailColumns, nullptr) << QString();
        const int masters = master.RecordCount();
        for (int m = 1; m <= masters; ++m) {
            // Moving the master filters the detail to its rows.
            master.setRecNo(m);
            // Record numbers start at 1 but visible rows at 0, so the row is taken from the
            // current position and not from m.
            const RowView masterRow = master.visibleRow(master.currentPosition());
            lines << line(layout.masterColumns, &masterRow);
            // Has to be read after the master has moved, since the count changes with each master
            // row.
            const int details = detail.RecordCount();
            for (int k = 0; k < details; ++k) {
                const RowView detailRow = detail.visibleRow(k);
                lines << line(layout.detailColumns, &detailRow);
                walk.show(u" "_s + ZeroPadNumber(3, m) + u'/' + ZeroPadNumber(3, masters) + u" - "_s
                    + ZeroPadNumber(3, k + 1) + u'/' + ZeroPadNumber(3, details));
            }
            lines << QString();
        }
    }
    return WriteFileAtomically(Globals.UploadDir + layout.fileName, EncodeCp1250(lines.join(CrLf) + CrLf), error);
}

QString jobFileName(const QString &prefix, const QString &job)
{
    return prefix + u'-' + job + u".csv"_s;
}

// The insulation resistance and the loop impedance share one stored text: 16 characters and 4.
Column resistancePart(const QString &header, int from, int length)
{
    return { header, [from, length](const RowView &row) {
                // Characters 0 to 15 are the insulation resistance and 16 to 19 the loop
                // impedance. Trimming removes the padding of the first part; a text of 16
                // characters or fewer gives an empty impedance.
                return TrimTrailingSpaces(row.text(u"IzolacniOdpor"_s).mid(from, length));
            } };
}

// ---- Ini dumps ------------------------------------------------------------------------------------

class IniText
{
public:
    void section(const QString &name) { m_lines << u'[' + name + u']'; }
    // Each key has to stay on one line, so remaining line breaks become blanks. Text whose breaks
    // must survive is converted to LibraryLineBreak beforehand.
    void value(const QString &key, const QString &value) { m_lines << key + u'=' + withLineBreaks(value, u" "_s); }
    // The row must come from the given table, because the field indexes are looked up there.
    void rowFields(const ClientDataSet &table, const RowView &row)
    {
        for (const FieldDef &def : table.fieldDefs()) {
            const int index = table.fieldIndex(def.name);
            QString text = row.text(index);
            // Memo breaks are replaced before value() sees them: a memo of two lines keeps the
            // two-character mark between them, while a break in another field ends up as a blank.
            if (def.type == FieldType::Memo)
                text = withLineBreaks(text, LibraryLineBreak);
            value(def.name, text);
        }
    }
    bool write(const QString &name, QString *error) const
    {
        return WriteFileAtomically(Globals.UploadDir + name, EncodeCp1250(m_lines.join(CrLf) + CrLf), error);
    }

    static inline const QString LibraryLineBreak = QString(QChar(0x04)) + QChar(0x05);

private:
    QStringList m_lines;
};

// Reads the text of a paragraph from the file named by its number, 42 being Texty/00000042.txd. A
// file that cannot be read gives an empty text and does not stop the dump; the line breaks come
// back as LibraryLineBreak, ready for IniText::value.
QString paragraphText(qint64 number)
{
    QByteArray bytes;
    if (!ReadFileWithin(Globals.DataDir + u"Texty/"_s + ZeroPadNumber(8, number) + u".txd"_s, FileLimits::TextFile,
            &bytes, nullptr))
        return {};
    return withLineBreaks(DecodeCp1250(bytes), IniText::LibraryLineBreak);
}

// An ini dump of a master table and its detail rows: [count section] Pocet, then per master row
// i the section prefix + i with its fields, prefix + i + detailsSuffix with the number of its
// detail rows, and per detail row j prefix + i + detailPrefix + j with its fields.
struct DumpLayout
{
    QString fileName;
    QString countSection;
    QString prefix;
    QString detailsSuffix;
    QString detailPrefix;
    std::function<void(IniText &, const RowView &detail)> detailExtra; // keys after the fields
    bool showProgress; // "i/count" in the status label before each master row
};

bool writeDump(ClientDataSet &master, ClientDataSet &detail, const DumpLayout &layout, QLabel *status, QString *error)
{
    // Pending events are handled before the wait cursor appears and before the state of the tables
    // is saved.
    QCoreApplication::processEvents();
    const WaitCursor cursor;
    IniText ini;
    {
        WalkState walk(status, { &master, &detail });
        // Every master row, whatever a search or category filter shows.
        if (master.filtered())
            master.setFiltered(false);
        const int count = master.RecordCount();
        ini.section(layout.countSection);
        ini.value(u"Pocet"_s, QString::number(count));
        for (int i = 1; i <= count; ++i) {
            if (layout.showProgress)
                walk.show(QString::number(i) + u'/' + QString::number(count));
            // Moving the master filters the detail to its rows.
            master.setRecNo(i);
            // With the prefix "N", the third master row gives [N3], then [N3-Zavady] with the
            // count, and its second detail row [N3-Z2].
            const QString name = layout.prefix + QString::number(i);
            ini.section(name);
            ini.rowFields(master, master.visibleRow(master.currentPosition()));
            ini.section(name + layout.detailsSuffix);
            ini.value(u"Pocet"_s, QString::number(detail.RecordCount()));
            for (int j = 0; j < detail.RecordCount(); ++j) {
                const RowView row = detail.visibleRow(j);
                ini.section(name + layout.detailPrefix + QString::number(j + 1));
                ini.rowFields(detail, row);
                // The extra keys belong to the section just opened, so they have to be written
                // before the next one starts.
                if (layout.detailExtra)
                    layout.detailExtra(ini, row);
            }
        }
    }
    return ini.write(layout.fileName, error);
}

// The chapters whose page files the upload carries.
QList<int> textChapters()
{
    const QString &type = Globals.Job.CurrentJobType;
    if (type == u"E"_s)
        return { 1, 2, 5, 7, 8 };
    if (type == u"H"_s)
        return { 1, 2, 5, 8 };
    if (type == u"S"_s)
        return { 4, 5, 8 };
    if (IsRegisterType(type))
        return { 0 };
    QList<int> chapters;
    if (IsOutlineType(type)) {
        // Outline entries are numbered like the chapters, from 1, so entry 0 is not read. Chapter
        // 8 is added whatever the outline holds.
        for (int n = 1; n <= Globals.Job.ChapterOutlineCount; ++n) {
            if (Globals.Job.ChapterOutline[size_t(n)].kind == u"txt"_s)
                chapters << n;
        }
        chapters << 8;
    }
    return chapters;
}

} // namespace

// Mode 3 writes the measuring places with their circuits, mode 4 the rooms with their appliances,
// and mode 44 the library counterpart of mode 4. An unknown mode fails before a table is moved or
// a file written.
bool WriteElectroTablesCsv(TFormDB &db, int mode, QLabel *status, QString *error)
{
    const QString &job = Globals.Job.CurrentJobNumber;
    Layout layout;
    if (mode == 3) {
        layout.master = db.cdsRozv1;
        layout.detail = db.cdsRozv2;
        layout.masterColumns = { constant(u"MÍSTA"_s, u"xwema"_s), field(u"Řazení"_s, u"Sort"_s),
            field(u"Místo měření"_s, u"MistoMereni"_s), field(u"Popis"_s, u"Popis"_s), empty(), empty(), empty(),
            masterFlag() };
        // The loop impedance and insulation resistance columns both read the field IzolacniOdpor,
        // each taking its own part.
        layout.detailColumns = { constant(u"OBVODY"_s, u"xweoa"_s), field(u"Řazení"_s, u"Sort"_s),
            field(u"Jištění obvodu"_s, u"JisteniObvodu"_s), field(u"Jméno a popis obvodu"_s, u"JmenoPopisObvodu"_s),
            field(u"Dimenze přívodu"_s, u"DimenzePrivodu"_s), resistancePart(u"Izol.R[MOhm]"_s, 0, 16),
            resistancePart(u"Z[Ohm]"_s, 16, 4), detailFlag() };
        layout.fileName = jobFileName(u"3"_s, job);
    } else if (mode == 4 || mode == 44) {
        const bool library = mode == 44;
        layout.master = library ? db.cdsMist1x : db.cdsMist1;
        layout.detail = library ? db.cdsMist2x : db.cdsMist2;
        layout.masterColumns = { constant(u"PROSTORY"_s, u"xwepa"_s), field(u"Řazení"_s, u"Sort"_s),
            field(u"Název prostoru"_s, u"NazevProstoru"_s), field(u"Poznámka"_s, u"Poznamka"_s),
            field(u"Jednotka"_s, u"MernaJednotka"_s), empty(), empty(), empty(), empty(), empty(), masterFlag() };
        layout.detailColumns = { constant(u"SPOTŘEBIČE"_s, u"xwesa"_s), field(u"Řazení"_s, u"Sort"_s),
            field(u"Počet spotřebičů"_s, u"PocetSpotrebicu"_s), field(u"Popis spotřebiče"_s, u"PopisSpotrebice"_s),
            field(u"IP"_s, u"IP"_s), field(u"Nx"_s, u"Nx"_s), field(u"P[W]"_s, u"P"_s),
            field(u"Kategorie"_s, u"Kategorie"_s), field(u"Volitelné 1"_s, u"OchNDN"_s),
            field(u"Volitelné 2"_s, u"Poznamka"_s), detailFlag() };
        // The abbreviation goes behind the flag in both rows, so the columns before it keep the
        // positions they have in mode 4.
        if (library) {
            layout.masterColumns << field(u"Zkratka"_s, u"Zkratka"_s);
            layout.detailColumns << field(u"Zkratka"_s, u"Zkratka"_s);
        }
        // The library belongs to no job, so six zeros take the place of the job number:
        // 4-000000.csv.
        layout.fileName = jobFileName(u"4"_s, library ? u"000000"_s : job);
    } else {
        return fail(error, u"Neznámý druh tabulky %1."_s.arg(mode));
    }
    return writeTables(layout, status, error);
}

bool WriteLightningTablesCsv(TFormDB &db, QLabel *status, QString *error)
{
    Layout layout;
    layout.master = db.cdsMer1;
    layout.detail = db.cdsMer2;
    layout.masterColumns = { constant(u"OBJEKTY"_s, u"xwhoa"_s), field(u"Řazení"_s, u"Sort"_s),
        field(u"Název objektu"_s, u"NazevObjektu"_s), field(u"Počet jímačů"_s, u"PocetJimacu"_s),
        field(u"Počet svodů"_s, u"PocetSvodu"_s), field(u"Svod 1"_s, u"MatPrurez1"_s),
        field(u"Svod 2"_s, u"MatPrurez2"_s), field(u"Svod 3"_s, u"MatPrurez3"_s), field(u"Naměřeno"_s, u"Namereno"_s),
        field(u"Poznámka"_s, u"Poznamka"_s), masterFlag() };
    // The empty columns bring the earth electrode rows to the 11 columns of the object rows.
    layout.detailColumns
        = { constant(u"ZEMNIČE"_s, u"xwhza"_s), field(u"Řazení"_s, u"Sort"_s), field(u"Zemnič"_s, u"Zemnic"_s), empty(),
              field(u"Odpor"_s, u"Odpor"_s), empty(), empty(), empty(), empty(), empty(), detailFlag() };
    layout.fileName = jobFileName(u"7"_s, Globals.Job.CurrentJobNumber);
    return writeTables(layout, status, error);
}

// Copies the page files of the current job, chapter by chapter. The first failed copy ends the run
// with false, and files copied before it stay in the upload folder.
bool CopyTextPageFiles(QString *error)
{
    const QString &job = Globals.Job.CurrentJobNumber;
    for (const int chapter : textChapters()) {
        const QString folder = Globals.Job.CurrentTypeDir + ChapterFolder(chapter) + u'/';
        const QString mask = QString::number(chapter) + u'-' + job + u".t*"_s;
        for (const QString &name : RegularFilesIn(folder, mask)) {
            // The mask also matches extensions of other lengths. With a job number of six
            // characters, "5-123456.txd" has exactly 12, so only three-character extensions pass.
            if (name.size() != 12)
                continue;
            // An empty .txd page is left out; files with other extensions are copied even when
            // empty.
            if (name.endsWith(u".txd"_s, Qt::CaseInsensitive) && QFileInfo(folder + name).size() == 0)
                continue;
            if (!CopyFileInBlocks(folder + name, Globals.UploadDir + name, error))
                return false;
        }
    }
    return true;
}

bool ExportTextLibraryDump(TFormDB &db, QString *error)
{
    const DumpLayout layout { u"Texty.xwx"_s, u"Kapitoly"_s, u"K"_s, u"-Odstavce"_s, u"-O"_s,
        [](IniText &ini, const RowView &paragraph) {
            // The text follows the fields of the paragraph and starts with ">", so a paragraph
            // without a readable file still gets the line "Text=>".
            ini.value(u"Text"_s, u'>' + paragraphText(paragraph.integer(u"CisloOdstavce"_s)));
        },
        false };
    return writeDump(*db.cdsTexty1, *db.cdsTexty2, layout, nullptr, error);
}

// The catalogue is passed as const, but the walk does move its tables and lift the filter of the
// norms; WalkState undoes both. Progress is shown for each norm.
bool ExportCatalogueDump(const CatalogueTables &catalogue, QLabel *status, QString *error)
{
    const DumpLayout layout { u"Normy.xwx"_s, u"Normy"_s, u"N"_s, u"-Zavady"_s, u"-Z"_s, nullptr, true };
    return writeDump(catalogue.norms, catalogue.defects, layout, status, error);
}
