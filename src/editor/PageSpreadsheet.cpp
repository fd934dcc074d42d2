/*
 * Carries a page's master and detail rows to a spreadsheet and back. An ExchangeMode describes the
 * sheet for switchboards or rooms, and the marker in column 1 tells master rows from detail rows.
 * Export shows all masters for a while, takes each one's details from an index by key and writes
 * them beneath it. Import walks the sheet downwards, and a detail row goes into the master most
 * recently added, so the order of the rows carries the relation. The column order is shared by the
 * mode tables, the cell builders and the importer, and has to be changed in all of them together.
 * Helper objects restore filters and positions when they go out of scope.
 */
#include "editor/PageSpreadsheet.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/DetailIndex.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString SortField = u"Sort"_s;
const QString DefectField = u"Zavada"_s;
const QString CrLf = u"\r\n"_s;

// Limits for a board's description on its own sheet: further lines are dropped and longer ones
// cut.
constexpr int SheetDescriptionLines = 10;
constexpr int SheetDescriptionLineLength = 254;

ExchangeMode switchboardMode()
{
    ExchangeMode mode;
    mode.mode = 3;
    mode.keyField = u"CisloMista"_s;
    mode.masterMarker = u"xwema"_s;
    mode.detailMarker = u"xweoa"_s;
    mode.exportMasterWord = u"míst"_s;
    mode.exportDetailWord = u"obvodů"_s;
    mode.importMasterWord = u"míst měření"_s;
    mode.importDetailWord = u"obvodů"_s;
    // The empty entries keep the defect heading in column 8, where the detail header has it too
    // and where masterDefectColumn looks for it.
    mode.masterHeader = { u"MÍSTA"_s, u"Řazení"_s, u"Místo měření"_s, u"Popis"_s, {}, {}, {}, u"Závada"_s };
    mode.detailHeader = { u"OBVODY"_s, u"Řazení"_s, u"Jištění obvodu"_s, u"Jméno a popis obvodu"_s,
        u"Dimenze přívodu"_s, u"Izol.R[MOhm]"_s, u"Z[Ohm]"_s, u"Závada"_s };
    mode.columnWidths = { 11, 16, 40, 40, 20, 20, 9, 9 };
    // Column numbers count from 1, as they do in writeRow and in the importer.
    mode.detailNumberColumns = { 6, 7 }; // insulation resistance, loop impedance
    mode.masterDefectColumn = 8;
    mode.detailDefectColumn = 8;
    return mode;
}

ExchangeMode roomMode()
{
    ExchangeMode mode;
    mode.mode = 4;
    mode.keyField = u"CisloMist"_s;
    mode.masterMarker = u"xwepa"_s;
    mode.detailMarker = u"xwesa"_s;
    mode.exportMasterWord = u"prostorů"_s;
    mode.exportDetailWord = u"spotřebičů"_s;
    mode.importMasterWord = u"prostorů"_s;
    mode.importDetailWord = u"spotřebičů"_s;
    // Rooms use 11 columns; the five empty headings bring the defect flag to column 11, level with
    // that of the details.
    mode.masterHeader = { u"PROSTORY"_s, u"Řazení"_s, u"Název prostoru"_s, u"Poznámka"_s, u"Jednotka"_s, {}, {}, {}, {},
        {}, u"Závada"_s };
    mode.detailHeader = { u"SPOTŘEBIČE"_s, u"Řazení"_s, u"Počet spotřebičů"_s, u"Popis spotřebiče"_s, u"IP"_s, u"Nx"_s,
        u"P[W]"_s, u"Kategorie"_s, u"Volitelné 1"_s, u"Volitelné 2"_s, u"Závada"_s };
    mode.columnWidths = { 11, 16, 40, 30, 9, 9, 9, 9, 10, 14, 9 };
    mode.detailNumberColumns = { 3, 6, 7, 9 }; // PocetSpotrebicu, Nx, P, OchNDN
    mode.masterDefectColumn = 11;
    mode.detailDefectColumn = 11;
    return mode;
}

// IsDefectWord reads these words back: the first is in its list, "ok" is not.
QString flagText(bool defect)
{
    return defect ? u"závada"_s : u"ok"_s;
}

// Trailing blanks cut, as the resistance parts are shown.
QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// The result is exactly width characters long: longer texts are cut, shorter ones filled with
// blanks.
QString padded(const QString &text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

// Cells written from column 1; empty texts leave their cells empty. The columns named (from 1)
// hold numbers where their texts are plain numbers.
void writeRow(Spreadsheet &book, int row, const QStringList &cells, const QList<int> &numberColumns = {})
{
    for (int column = 1; column <= int(cells.size()); ++column) {
        const QString &text = cells[column - 1];
        if (text.isEmpty())
            continue;
        if (numberColumns.contains(column))
            book.SetNumberOrText(row, column, text);
        else
            book.SetCell(row, column, text);
    }
}

QString progressNumber(int number, int digits)
{
    // Pads but does not cut: 7 with 3 digits gives "007", while 1234 stays "1234".
    return QString::number(number).rightJustified(digits, u'0');
}

QString exportProgress(int master, int masters, int detail, int details)
{
    return u" %1/%2 - %3/%4"_s.arg(
        progressNumber(master, 3), progressNumber(masters, 3), progressNumber(detail, 3), progressNumber(details, 3));
}

// Reads a stored row directly, without moving the table's current row.
qint64 keyOf(const ClientDataSet &table, int storedRow, const QString &keyField)
{
    const RowView row(table, storedRow);
    return row.isNull(keyField) ? -1 : row.integer(keyField);
}

// The current master's stored row and the current detail's position (from 0) among its details;
// -1 for none.
struct StartRows
{
    int master = -1;
    int detailPosition = -1;
};

// Has to be called before any filter is lifted, since the detail's position counts within the view
// of the current master. The master is kept as a stored row, which can still be compared when the
// view shows other rows.
StartRows startRows(const ClientDataSet &master, const ClientDataSet &detail)
{
    StartRows start;
    if (HasCurrentRow(master))
        start.master = master.storedRow(master.currentPosition());
    if (HasCurrentRow(detail))
        start.detailPosition = detail.currentPosition();
    return start;
}

// Puts the detail back on the row that was current at the start: walking the masters refilters it.
class KeepDetailRow
{
public:
    // The bookmark is taken here, so the object must be created before anything moves or refilters
    // the detail.
    explicit KeepDetailRow(ClientDataSet &detail) : m_detail(detail), m_bookmark(detail.GetBookmark()) { }
    ~KeepDetailRow()
    {
        if (m_bookmark.isValid())
            m_detail.GotoBookmark(m_bookmark);
    }
    KeepDetailRow(const KeepDetailRow &) = delete;
    KeepDetailRow &operator=(const KeepDetailRow &) = delete;

private:
    ClientDataSet &m_detail;
    ClientDataSet::Bookmark m_bookmark;
};

} // namespace

QString ExchangeStartFolder()
{
    // The remembered folder counts only while it still exists as a folder; otherwise the user's
    // documents folder is offered.
    const QString folder = IniFile(Globals.DataDir + DataLayout::SettingsFile)
                               .ReadString(ExchangeFolderSection, ExchangeFolderKey, QString());
    return !folder.isEmpty() && QFileInfo(folder).isDir()
        ? folder
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void RememberExchangeFolder(const QString &chosenFile)
{
    // Just the folder of the chosen file is kept, as an absolute path.
    IniFile(Globals.DataDir + DataLayout::SettingsFile)
        .WriteString(ExchangeFolderSection, ExchangeFolderKey, QFileInfo(chosenFile).absolutePath());
}

// Builds the closing message: the text in ended, an empty line, then one line for each count, both
// beginning with countWords and with a tab before the number.
QString ExchangeReport(const QString &ended, const QString &countWords, const QString &masterWord, int masters,
    const QString &detailWord, int details)
{
    return ended + u"\r\n\r\n"_s + countWords + masterWord + u": \t"_s + QString::number(masters) + u"\r\n"_s
        + countWords + detailWord + u": \t"_s + QString::number(details);
}

const ExchangeMode &ExchangeModeOf(int mode)
{
    // Built at the first call and kept until the program ends, so the returned reference can be
    // held, as RowImporter does. Any number other than 4 gives the switchboard mode.
    static const ExchangeMode switchboards = switchboardMode();
    static const ExchangeMode rooms = roomMode();
    return mode == 4 ? rooms : switchboards;
}

// The cells stand in the order of masterHeader, with empty ones filling up to the defect column.
QStringList MasterRowCells(const ExchangeMode &mode, const ClientDataSet &master, int storedRow)
{
    const RowView row(master, storedRow);
    const QString sort = row.text(SortField);
    const QString defect = flagText(row.boolean(DefectField));
    if (mode.mode == 4)
        return { mode.masterMarker, sort, row.text(u"NazevProstoru"_s), row.text(u"Poznamka"_s),
            row.text(u"MernaJednotka"_s), {}, {}, {}, {}, {}, defect };
    QString description = row.text(u"Popis"_s);
    // Line breaks become "#" so that the description stays on one line in its cell;
    // RowImporter::masterRow turns them back.
    description.replace(CrLf, u"#"_s);
    return { mode.masterMarker, sort, row.text(u"MistoMereni"_s), description, {}, {}, {}, defect };
}

QStringList DetailRowCells(const ExchangeMode &mode, const ClientDataSet &detail, int storedRow)
{
    const RowView row(detail, storedRow);
    const QString sort = row.text(SortField);
    // A detail keeps its defect flag as an integer with 1 for a defect, whereas a master keeps it
    // as a boolean.
    const QString defect = flagText(row.integer(DefectField) == 1);
    if (mode.mode == 4)
        return { mode.detailMarker, sort, row.text(u"PocetSpotrebicu"_s), row.text(u"PopisSpotrebice"_s),
            row.text(u"IP"_s), row.text(u"Nx"_s), row.text(u"P"_s), row.text(u"Kategorie"_s), row.text(u"OchNDN"_s),
            row.text(u"Poznamka"_s), defect };
    // One field holds two values by position: characters 1 to 16 are the insulation resistance,
    // the next 4 the loop impedance. "200" followed by 13 blanks and "0.45" gives "200" for column
    // 6 and "0.45" for column 7.
    const QString resistance = row.text(u"IzolacniOdpor"_s);
    return { mode.detailMarker, sort, row.text(u"JisteniObvodu"_s), row.text(u"JmenoPopisObvodu"_s),
        row.text(u"DimenzePrivodu"_s), trimmedRight(resistance.left(16)), trimmedRight(resistance.mid(16, 4)), defect };
}

bool IsDefectWord(const QString &text)
{
    static const QStringList words = { u"závada"_s, u"z"_s, u"ko"_s, u"a"_s, u"ano"_s };
    // The whole text is compared, in any letter case and without trimming: "Ano" is a defect,
    // "ano, viz text" or an empty cell is not.
    return words.contains(text.toLower());
}

// Walks all masters whatever the choice, and the choice decides which of the rows met are written.
// The counts cover the written rows alone.
ExportCounts ExportPageRows(Spreadsheet &book, const ExchangeMode &mode, ClientDataSet &master, ClientDataSet &detail,
    ExportChoice choice, const ExchangeProgress &progress)
{
    using enum ExportChoice;
    // Taken before ShowAllRows changes the master's view below.
    const StartRows start = startRows(master, detail);
    for (int column = 0; column < int(mode.columnWidths.size()); ++column)
        book.SetColumnWidth(column + 1, mode.columnWidths[column]);

    // Holds the last row used, so each write increments it first. With Everything the headers take
    // rows 1 and 2, row 3 stays empty and the first master goes to row 4.
    int row = 0;
    if (choice == MastersOnly || choice == CurrentWithDetails || choice == Everything) {
        writeRow(book, ++row, mode.masterHeader);
        book.SetRowBold(row);
    }
    if (choice != MastersOnly) {
        writeRow(book, ++row, mode.detailHeader);
        book.SetRowBold(row);
    }
    if (row > 0)
        ++row; // one empty row under the headers

    ExportCounts counts;
    // Declared before ShowAllRows and therefore destroyed after it: the master's view is restored
    // first, and the detail returns to its row last.
    const KeepDetailRow keepDetail(detail);
    const ShowAllRows allMasters(master);
    // Groups the details by master key, so that they can be read for each master without filtering
    // the detail table again.
    const DetailIndex details(&detail, mode.keyField);
    const int masterCount = master.visibleCount();
    for (int position = 0; position < masterCount && !counts.stopped; ++position) {
        const int masterRow = master.storedRow(position);
        // Without a current master start.master is -1 and no row matches, so the choices that
        // concern the current master write no data rows.
        const bool isStart = masterRow == start.master;
        if (choice == MastersOnly || choice == Everything || (choice == CurrentWithDetails && isStart)) {
            writeRow(book, ++row, MasterRowCells(mode, master, masterRow));
            ++counts.masters;
        }
        const std::vector<int> &rows = details.of(keyOf(master, masterRow, mode.keyField));
        const int detailCount = int(rows.size());
        for (int index = 0; index < detailCount; ++index) {
            // The position noted at the start is compared with the place in the master's own list
            // of details, so both have to be in the same order.
            const bool wanted = choice == Everything || choice == AllDetails
                || ((choice == DetailsOfCurrent || choice == CurrentWithDetails) && isStart)
                || (choice == CurrentDetail && isStart && index == start.detailPosition);
            if (wanted) {
                writeRow(book, ++row, DetailRowCells(mode, detail, rows[size_t(index)]), mode.detailNumberColumns);
                ++counts.details;
            }
            // Asked once per detail, including those not written; a master without details makes
            // no call. When it returns false both loops end, and the rows already written stay in
            // the book.
            if (progress && !progress(exportProgress(position + 1, masterCount, index + 1, detailCount))) {
                counts.stopped = true;
                break;
            }
        }
        if (choice == Everything)
            ++row; // an empty row after each master's group
    }

    // A second pass finds the master rows by their marker and makes them bold. It also runs after
    // a stop, and the answer of progress is ignored here.
    if (choice == CurrentWithDetails || choice == Everything) {
        const int last = book.LastRow();
        for (int r = 1; r <= last; ++r) {
            if (book.Cell(r, 1) == mode.masterMarker)
                book.SetRowBold(r);
            if (progress)
                progress(u" %1/%2"_s.arg(progressNumber(r, 3), progressNumber(last, 3)));
        }
    }
    return counts;
}

// An empty description would come back as one empty line, because splitting an empty text gives
// one part; ExportSwitchboardSheets therefore tests for that case itself.
QStringList SwitchboardSheetDescription(const QString &description)
{
    QStringList lines = description.split(CrLf);
    if (lines.size() > SheetDescriptionLines)
        lines.resize(SheetDescriptionLines);
    for (QString &line : lines)
        line.truncate(SheetDescriptionLineLength);
    return lines;
}

// Gives each board a sheet of its own, laid out for reading: no markers are written, unlike in
// ExportPageRows. With currentOnly the other boards are skipped, and without a current board no
// sheet is filled.
ExportCounts ExportSwitchboardSheets(Spreadsheet &book, ClientDataSet &boards, ClientDataSet &circuits,
    bool currentOnly, const ExchangeProgress &progress)
{
    // Used here for the key field that joins circuits to boards.
    const ExchangeMode &mode = ExchangeModeOf(3);
    const StartRows start = startRows(boards, circuits);
    ExportCounts counts;
    const KeepDetailRow keepDetail(circuits);
    const ShowAllRows allBoards(boards);
    const DetailIndex details(&circuits, mode.keyField);
    const int boardCount = boards.visibleCount();
    bool firstSheet = true;
    for (int position = 0; position < boardCount && !counts.stopped; ++position) {
        const int boardRow = boards.storedRow(position);
        if (currentOnly && boardRow != start.master)
            continue;
        // The first board goes onto the sheet the book already has; sheets are added from the
        // second one on.
        if (!firstSheet)
            book.AddSheet();
        firstSheet = false;
        ++counts.masters;
        for (int column = 1; column <= 3; ++column)
            book.SetColumnWidth(column, column == 2 ? 40 : 20);

        const RowView board(boards, boardRow);
        book.SetCell(3, 1, board.text(u"MistoMereni"_s));
        book.SetBold(3, 1, 16);
        // The description fills rows 5 on; a long one pushes the circuit header and the circuits
        // down instead of being written over by them.
        const QString description = board.text(u"Popis"_s);
        const QStringList lines = description.isEmpty() ? QStringList() : SwitchboardSheetDescription(description);
        for (int k = 0; k < int(lines.size()); ++k)
            if (!lines[k].isEmpty())
                book.SetCell(5 + k, 1, lines[k]);
        // Up to four lines fit into rows 5 to 8 and leave the header in row 9. Ten lines fill rows
        // 5 to 14 and move it to row 15.
        const int headerRow = std::max(9, 5 + int(lines.size()));
        for (int r = 4; r < headerRow; ++r)
            book.SetBold(r, 1, 12);
        writeRow(book, headerRow, { u"Jištění obvodu"_s, u"Jméno a popis obvodu"_s, u"Dimenze přívodu"_s });
        book.SetRowBold(headerRow);

        const std::vector<int> &rows = details.of(keyOf(boards, boardRow, mode.keyField));
        const int circuitCount = int(rows.size());
        for (int index = 0; index < circuitCount; ++index) {
            const RowView circuit(circuits, rows[size_t(index)]);
            // Two rows stay free under the header: with the header in row 9 the first circuit is
            // in row 12.
            const int row = headerRow + 3 + index;
            const QString name = circuit.text(u"JmenoPopisObvodu"_s);
            writeRow(book, row, { circuit.text(u"JisteniObvodu"_s), name, circuit.text(u"DimenzePrivodu"_s) });
            // A circuit whose name is all in capitals and contains "OBVODY" acts as a heading
            // among the circuits and is made bold; "Obvody" in mixed case is not.
            if (name == name.toUpper() && name.contains(u"OBVODY"_s))
                book.SetBold(row, 2);
            ++counts.details;
            // The board numbers count all boards, also with currentOnly, so the text shows the
            // board's place among them. A stop leaves the circuits written so far.
            if (progress && !progress(exportProgress(position + 1, boardCount, index + 1, circuitCount))) {
                counts.stopped = true;
                break;
            }
        }
    }
    return counts;
}

// Turns the user's choice into sheet rows counted from 1. The end never passes the sheet or
// ImportRowLimit: rows 0 to 50 selected in a sheet of 30 become 1 to 30, if the limit is no lower.
// When first ends up above last, the import loop does not run.
ImportRange ImportRangeOf(const ImportSettings &settings, int rowCount)
{
    ImportRange range;
    const int limit = std::min(rowCount, ImportRowLimit);
    switch (settings.rows) {
    case ImportRows::Selected:
        range.first = std::max(settings.firstRow, 1);
        range.last = std::min(settings.lastRow, limit);
        break;
    case ImportRows::FromSelectedToEmpty:
        range.first = std::max(settings.firstRow, 1);
        range.last = limit;
        range.untilEmptyRow = true;
        break;
    // Reading everything, masters only or details only covers the same rows; ImportPageRows does
    // the choosing between masters and details.
    default:
        range.first = 1;
        range.last = limit;
        range.untilTenEmptyRows = true;
        break;
    }
    return range;
}

bool IsWellFormedSortKey(const QString &key)
{
    // Compares with the characters 0 to 9 themselves, so digits of other scripts are refused, as
    // are keys of 14 or 16 digits.
    return key.size() == 15 && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

namespace {

// The Sort keys of a table, whatever its filter, and new ones as rows are added.
class SortKeys
{
public:
    explicit SortKeys(ClientDataSet &table)
    {
        // The filter is lifted while the keys are collected, so that a new key cannot repeat that
        // of a hidden row.
        const ShowAllRows all(table);
        for (int i = 0; i < table.visibleCount(); ++i)
            m_used.insert(table.visibleRow(i).text(SortField));
    }
    // The file's key when it may be kept, else a new one.
    QString take(const QString &fromFile)
    {
        QString key = fromFile.trimmed();
        // An empty, malformed or already used key is replaced. Importing a sheet into the table it
        // came from therefore gives its rows new keys.
        if (!IsWellFormedSortKey(key) || m_used.contains(key)) {
            do
                key = NewSortKey();
            while (m_used.contains(key));
        }
        // Noted at once, so that a second row of the same sheet with the same key gets a new one.
        m_used.insert(key);
        return key;
    }

private:
    QSet<QString> m_used;
};

// The fields a row of the sheet fills, looked up once for the whole sheet.
struct MasterFields
{
    // The fields act on whichever row is current, so one lookup serves all the rows appended
    // later.
    MasterFields(const ExchangeMode &mode, ClientDataSet &master)
        : key(master.FieldByName(mode.keyField)), sort(master.FieldByName(SortField)),
          defect(master.FieldByName(DefectField)), copy(master.FieldByName(u"TlacitkoCopy"_s)),
          name(master.FieldByName(mode.mode == 4 ? u"NazevProstoru"_s : u"MistoMereni"_s)),
          note(master.FieldByName(mode.mode == 4 ? u"Poznamka"_s : u"Popis"_s))
    {
        if (mode.mode == 4)
            unit = master.FieldByName(u"MernaJednotka"_s);
    }
    Field key, sort, defect, copy;
    Field name; // MistoMereni or NazevProstoru
    Field note; // Popis or Poznamka
    // Set for rooms only; masterRow tests it to tell the two layouts apart.
    std::optional<Field> unit; // MernaJednotka of a room
};

struct DetailFields
{
    DetailFields(const ExchangeMode &mode, ClientDataSet &detail)
        : key(detail.FieldByName(mode.keyField)), sort(detail.FieldByName(SortField)),
          defect(detail.FieldByName(DefectField)), copy(detail.FieldByName(u"TlacitkoCopy"_s))
    {
        // Entry i takes sheet column 3 + i, so the order here must follow DetailRowCells. The
        // eight room fields fill columns 3 to 10, just before the defect flag in column 11.
        const QStringList names = mode.mode == 4
            ? QStringList { u"PocetSpotrebicu"_s, u"PopisSpotrebice"_s, u"IP"_s, u"Nx"_s, u"P"_s, u"Kategorie"_s,
                  u"OchNDN"_s, u"Poznamka"_s }
            : QStringList { u"JisteniObvodu"_s, u"JmenoPopisObvodu"_s, u"DimenzePrivodu"_s, u"IzolacniOdpor"_s };
        for (const QString &name : names)
            columns.push_back(detail.FieldByName(name));
    }
    Field key, sort, defect, copy;
    std::vector<Field> columns; // the fields of columns 3, 4, … (mode 3: the resistances last)
};

// A text into a field; one that does not convert (a number field) leaves the field empty.
void setOrClear(Field &target, const QString &text)
{
    try {
        // A blank cell becomes an empty text for a field that is not text, so that blanks are not
        // taken for a value to convert.
        target.setAsString(text.trimmed().isEmpty() && target.type() != FieldType::Text ? QString() : text);
    } catch (const ConvertError &) {
        // Only a failed conversion is absorbed, so one bad number does not end the import; other
        // errors go on to the caller.
        target.clear();
    }
}

// While the rows go in, the details are not filtered: the page filters them anew whenever its
// master row moves, and every new master row moves it, so a filtered detail would be walked
// whole once per master row. Both tables' views wait for the end, when the details are filtered
// once, to the master current then.
class DetailsUnfiltered
{
public:
    DetailsUnfiltered(ClientDataSet &master, ClientDataSet &detail)
        : m_master(master), m_detail(detail), m_wasFiltered(detail.filtered())
    {
        m_master.DisableControls();
        m_detail.DisableControls();
        m_detail.setFiltered(false);
    }
    ~DetailsUnfiltered()
    {
        // A detail row still being edited or added is dropped before the filter returns. The views
        // are released last, the detail before the master.
        if (m_detail.state() == ClientDataSet::State::Edit || m_detail.state() == ClientDataSet::State::Insert)
            m_detail.Cancel();
        m_detail.setFiltered(m_wasFiltered);
        m_detail.EnableControls();
        m_master.EnableControls();
    }
    DetailsUnfiltered(const DetailsUnfiltered &) = delete;
    DetailsUnfiltered &operator=(const DetailsUnfiltered &) = delete;

private:
    ClientDataSet &m_master;
    ClientDataSet &m_detail;
    bool m_wasFiltered;
};

// Adds sheet rows to the two tables one at a time. Its state between rows is m_target, the master
// that receives the next detail, which is why the rows must be given in sheet order. The mode, the
// tables and addMaster are held by reference and have to outlive it.
class RowImporter
{
public:
    RowImporter(
        const ExchangeMode &mode, ClientDataSet &master, ClientDataSet &detail, const std::function<void()> &addMaster)
        : m_mode(mode), m_master(master), m_detail(detail), m_addMaster(addMaster), m_masterKeys(master),
          m_detailKeys(detail), m_masterFields(mode, master), m_detailFields(mode, detail)
    {
        // Details met before any master row go into the master that is current at the start,
        // unless the caller first asks for a new one.
        if (HasCurrentRow(master) && !m_masterFields.key.isNull())
            m_target = m_masterFields.key.asInteger();
    }

    // Appends one master and makes it the target of the details that follow. If a field or the
    // post fails, the new row is cancelled, m_target keeps its former value and the error goes on
    // to the caller.
    void masterRow(const SpreadsheetContent &content, int row)
    {
        const auto cell = [&](int column) { return content.cell(row, column); };
        MasterFields &f = m_masterFields;
        m_master.Append();
        try {
            f.sort.setAsString(m_masterKeys.take(cell(2)));
            f.name.setAsString(cell(3));
            if (f.unit) {
                f.note.setAsString(cell(4));
                f.unit->setAsString(cell(5));
            } else {
                // Reverses MasterRowCells: "a#b" becomes two lines.
                f.note.setAsString(QString(cell(4)).replace(u'#', CrLf));
            }
            f.defect.setAsBoolean(IsDefectWord(cell(m_mode.masterDefectColumn)));
            f.copy.setAsInteger(0);
            m_master.Post();
        } catch (...) {
            m_master.Cancel();
            throw;
        }
        // Read after the post, once the row is stored, as the sheet supplies no master key.
        m_target = f.key.asInteger();
    }

    // The master a detail without a master row goes into: the page's new one, named after now.
    void newMasterForDetails()
    {
        MasterFields &f = m_masterFields;
        // Compared below to notice that addMaster came back without having added a row.
        const int before = CountAllRows(m_master);
        if (m_addMaster) {
            m_addMaster();
        } else {
            // Without a callback a bare master is added here, with a new sort key and no defect.
            m_master.Append();
            f.sort.setAsString(m_masterKeys.take({}));
            f.defect.setAsBoolean(false);
            f.copy.setAsInteger(0);
            m_master.Post();
        }
        if (CountAllRows(m_master) == before || !HasCurrentRow(m_master))
            throw DataSetError(u"Nový záznam se nepodařilo přidat."_s);
        // The row is already posted, so it is opened again for the name, and its key then becomes
        // the target.
        m_master.Edit();
        f.name.setAsString(u"im "_s + FormatDateTime(u"dd.mm.yy hh:nn:ss"_s, Now()));
        m_master.Post();
        m_target = f.key.asInteger();
    }

    // Adds one detail under m_target. A failure cancels the unfinished row and is passed on, as in
    // masterRow.
    void detailRow(const SpreadsheetContent &content, int row)
    {
        const auto cell = [&](int column) { return content.cell(row, column); };
        // Without a target a master is created even if the settings did not ask for one. That call
        // either sets m_target or throws, so the detail always has a master to name.
        if (!m_target)
            newMasterForDetails();
        DetailFields &f = m_detailFields;
        m_detail.Append();
        try {
            f.key.setAsInteger(m_target.value_or(0));
            f.sort.setAsString(m_detailKeys.take(cell(2)));
            if (m_mode.mode == 4) {
                // Room columns include number fields, so a cell that does not convert is left
                // empty instead of failing the row.
                for (int i = 0; i < int(f.columns.size()); ++i)
                    setOrClear(f.columns[size_t(i)], cell(3 + i));
            } else {
                f.columns[0].setAsString(cell(3));
                f.columns[1].setAsString(cell(4));
                f.columns[2].setAsString(cell(5));
                // Joins the two values the way DetailRowCells splits them. "200" is filled to 16
                // characters so that "0.45" starts at the 17th; with column 7 empty the trailing
                // blanks are cut and "200" remains.
                f.columns[3].setAsString(trimmedRight(padded(cell(6), 16) + cell(7)));
            }
            f.defect.setAsInteger(IsDefectWord(cell(m_mode.detailDefectColumn)) ? 1 : 0);
            f.copy.setAsInteger(0);
            m_detail.Post();
        } catch (...) {
            m_detail.Cancel();
            throw;
        }
    }

private:
    const ExchangeMode &m_mode;
    ClientDataSet &m_master;
    ClientDataSet &m_detail;
    const std::function<void()> &m_addMaster;
    SortKeys m_masterKeys;
    SortKeys m_detailKeys;
    MasterFields m_masterFields;
    DetailFields m_detailFields;
    // Key of the master that receives the next detail; empty until one is known.
    std::optional<qint64> m_target;
};

QString importProgress(int row, int masters, int details)
{
    return u" řádek excelu: %1, imp.míst: %2, imp.obvodů: %3"_s.arg(
        progressNumber(row, 5), progressNumber(masters, 5), progressNumber(details, 5));
}

} // namespace

// Reads the chosen rows from the top down and hands them to RowImporter by their marker. Rows
// added before a stop or an error stay in the tables, and the counts tell how many there were.
ImportCounts ImportPageRows(const SpreadsheetContent &content, const ExchangeMode &mode, ClientDataSet &master,
    ClientDataSet &detail, const ImportSettings &settings, const std::function<void()> &addMaster,
    const ExchangeProgress &progress)
{
    const ImportRange range = ImportRangeOf(settings, content.rowCount());
    const bool mastersWanted = settings.rows != ImportRows::DetailsOnly;
    const bool detailsWanted = settings.rows != ImportRows::MastersOnly;
    // Noted before any row is added, because each appended master becomes the current one.
    const std::optional<qint64> startKey = HasCurrentRow(master) && !master.FieldByName(mode.keyField).isNull()
        ? std::optional<qint64>(master.FieldByName(mode.keyField).asInteger())
        : std::nullopt;

    ImportCounts counts;
    // Stays true until the first master or detail is imported, so orphans at the top share one new
    // master. With DetailsOnly the master rows are passed over, and all imported details go into
    // that same master.
    bool newMaster = settings.newMasterForOrphans;
    int emptyRows = 0;
    try {
        // Lives inside the try block, so the filter and the views are restored before the handler
        // or the final Locate runs, also after an exception.
        const DetailsUnfiltered held(master, detail);
        RowImporter importer(mode, master, detail, addMaster);
        for (int row = range.first; row <= range.last; ++row) {
            const QString marker = content.cell(row, 1);
            // Column 1 alone decides whether a row is empty, whatever its other cells hold.
            if (marker.isEmpty()) {
                // The first condition ends at the first empty row, the second at the tenth in a
                // row; nine empty rows and then a marker start the count again. For selected rows
                // neither applies and gaps are skipped.
                if (range.untilEmptyRow || (range.untilTenEmptyRows && ++emptyRows >= 10))
                    break;
            } else {
                emptyRows = 0;
            }
            // The empty row that ends the import is not included, as the loop is left before this
            // point.
            counts.lastRow = row;
            // Other texts in column 1 match neither branch, so the header rows of an exported
            // sheet are skipped.
            if (marker == mode.masterMarker && mastersWanted) {
                newMaster = false;
                importer.masterRow(content, row);
                ++counts.masters;
            } else if (marker == mode.detailMarker && detailsWanted) {
                if (newMaster) {
                    importer.newMasterForDetails();
                    newMaster = false;
                }
                importer.detailRow(content, row);
                // Counted once the row has been posted, so a row that fails is not included.
                ++counts.details;
            }
            if (progress && !progress(importProgress(row, counts.masters, counts.details))) {
                counts.stopped = true;
                break;
            }
        }
    } catch (const TessoraError &failure) {
        // An error is reported through the result, and stopped is set as it is when progress ends
        // the import.
        counts.error = failure.message();
        counts.stopped = true;
    }
    // Returns to the master that was current at the start. Without one, the table stays where the
    // import left it.
    if (startKey)
        master.Locate(mode.keyField, *startKey);
    return counts;
}
