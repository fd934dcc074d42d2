/*
 * Turns one job's page texts, tables and settings into a flat list of print rows, where a row is a
 * number, a short code, a break flag and a text. A StreamBuilder does one build: it reads the
 * settings first, because they decide how rooms and removal lines are printed, then adds the
 * chapters for the job type and sub-mode. Boards and rooms share state, since the board handled
 * last decides which rooms follow it. File problems are collected as messages in the stream while
 * the build goes on. The remaining functions fill the source from the open job, hand the finished
 * stream on and format embedded table cells.
 */
#include "printouts/PrintStreamBuilder.h"

#include "core/DetailIndex.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/StyledText.h"
#include "core/TextHelpers.h"
#include "editor/JobSettings.h"
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Ends a field inside a row's text. Empty fields get it too, so a field keeps its position in the
// row whatever the others hold.
const QString FieldEnd = u"\r\n"_s;
// Width of the report's text column in layout pixels: page texts and wrapped table texts.
constexpr int PageTextWidthPx = 616;
constexpr int WrappedTextWidthPx = 552;
constexpr int BoardDescriptionLines = 3;
constexpr double WrapFontSize = 8;
// Far wider than a page (616 px of text) and still a cell of only 1000 characters.
constexpr int MaxColumnWidthPx = 7005;

// Only the space character counts as blank here: a tab is content, and an empty text has none.
bool HasNonBlank(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != u' '; });
}

// The chapter heading with its number box changed: the mark in place of character 1 ("P. POPIS"
// for the simple report), or the board letter in place of character 2 ("3A ROZVÁDĚČE").
QString MarkHeading(QString heading, QChar mark)
{
    // A null mark means no change, and the empty test keeps the index valid when no heading text
    // was found.
    if (!mark.isNull() && !heading.isEmpty())
        heading[0] = mark;
    return heading;
}

QString BoardLetterHeading(QString heading, QChar letter)
{
    // With the letter A, "3. X" becomes "3A X". A null letter or a heading shorter than two
    // characters is returned as it came.
    if (!letter.isNull() && heading.size() >= 2)
        heading[1] = letter;
    return heading;
}

// A field of a stored row by its index; a field the table lacks reads as empty.
QString TextOf(const RowView &row, int field)
{
    return field >= 0 ? row.text(field) : QString();
}

// Stands in -1 for a missing field or a null key, so the detail lookups get a number in every
// case.
qint64 KeyOf(const RowView &row, int field)
{
    return field >= 0 && !row.isNull(field) ? row.integer(field) : -1;
}

// The visible rows of a master table in its order, as stored row numbers.
std::vector<int> MasterRows(const ClientDataSet *table)
{
    // RowView wants stored row numbers, not positions in the visible order, so the translation is
    // made once here. A null or inactive table gives an empty list, which the chapters treat like
    // a table without rows.
    std::vector<int> rows;
    if (!table || !table->active())
        return rows;
    rows.reserve(size_t(table->visibleCount()));
    for (int i = 0; i < table->visibleCount(); ++i)
        rows.push_back(table->storedRow(i));
    return rows;
}

// Field indexes of a table, looked up once per build.
int FieldIndex(const ClientDataSet *table, const QString &name)
{
    // A null table gives -1, the same as a missing field, and TextOf and KeyOf accept -1. Field
    // lookups therefore need no null test of their own.
    return table ? table->fieldIndex(name) : -1;
}

// Serves a single build. It keeps a reference to the source, which must outlive it, and build()
// moves the result out, so a second build needs a new object.
class StreamBuilder
{
public:
    StreamBuilder(const PrintStreamSource &source, int subMode) : m_src(source), m_subMode(subMode) { }

    PrintStream build();

private:
    const QString &type() const { return m_src.job.CurrentJobType; }
    void add(const QString &code, QChar flag, const QString &text = {})
    {
        // The row number is the list size before the insertion, so numbers run from 0 without
        // gaps. Rows may be taken back only from the end, as addDefects does, or the numbering
        // would break.
        m_out.rows.push_back({ int(m_out.rows.size()), code, flag, text });
    }
    void readSettings();
    void addChapters();
    void addElectricalReport();

    void addTextPage(int n, QChar mark = {});
    void addEmbeddedTable(int n, const QString &placeholder);
    void addSwitchboards(const std::vector<int> &boards);
    void addRooms(bool restPass);
    void addDefects(int chapter);
    void addLightningObjects();
    void addMachineTable(int t);

    QStringList loadPageLines(const QString &file);
    // Folds "inactive" into "null", so the chapters have one case to test instead of two.
    ClientDataSet *table(ClientDataSet *t) const { return t && t->active() ? t : nullptr; }

    const PrintStreamSource &m_src;
    const int m_subMode;
    PrintStream m_out;

    bool m_printRemovalLines = false;
    bool m_printRoomNotes = false;
    // Room print mode 2: the board whose rooms are listed, and the rooms already listed.
    QString m_currentBoard;
    // Indexed by a room's place in m_rooms, not by its stored row number.
    std::vector<char> m_roomPrinted;
    bool m_anyRoomPrinted = false;
    // The detail rows by master, gathered once per build: a board-by-board report reads them
    // for every board.
    std::optional<DetailIndex> m_circuits;
    std::optional<DetailIndex> m_appliances;
    // Room print mode 2: the rooms in list order, and their places in it by board prefix, gathered
    // once per build, so each board finds its rooms without reading every room again.
    std::vector<int> m_rooms;
    // The values are places in m_rooms, so the same number also finds the room's mark in
    // m_roomPrinted.
    QHash<QString, std::vector<size_t>> m_roomsByBoard;
};

PrintStream StreamBuilder::build()
{
    // ReportText, ChapterFolder and the page file names read the current-job globals.
    const JobContextGuard guard;
    // The source need not be the open job, so its context is put in place before the first heading
    // or file name is asked for. The guard is declared ahead of this write and lives until the
    // build ends.
    Globals.Job = m_src.job;

    add({}, BreakFlag::Keep);
    // Has to come before the chapters: addElectricalReport branches on the room print mode read
    // here, and addDefects on the removal option.
    readSettings();
    addChapters();
    // Seven rows after the chapters get three fillers, rows 7 to 9, and the end row becomes row
    // 10. With ten rows or more nothing is filled in.
    while (m_out.rows.size() < 10)
        add(u"1cab"_s, BreakFlag::BlockStart);
    add(u"0end"_s, BreakFlag::Spacer);
    // m_out is a member, so without the explicit move the whole row list would be copied on
    // return.
    return std::move(m_out);
}

void StreamBuilder::readSettings()
{
    // Without a settings file the stream keeps its initial column setting and room print mode, and
    // both print options stay off.
    if (m_src.jobSettingsFile.isEmpty())
        return;
    const IniFile settings(m_src.jobSettingsFile);
    // The title page and the chapter options come from this file: a report printed from a file
    // that exists but cannot be read would lack them without a word.
    settings.SectionExists(JobSettingsSection::Zprava);
    // The message is only recorded; the build continues with whatever values the reads below
    // return.
    if (!settings.lastError().isEmpty())
        m_out.errors.append(settings.lastError());
    // Other job types leave here with the defaults, so their defects print without removal lines.
    const bool ehs = type() == u"E"_s || type() == u"H"_s || type() == u"S"_s;
    if (!ehs)
        return;
    m_printRemovalLines = settings.ReadBool(u"Zavady"_s, u"TisknoutOdstranil"_s, false);
    // Column setting, room print mode and room notes concern the electrical report alone. A
    // missing key gives 1 for the two numbers and false for the notes.
    if (type() == u"E"_s) {
        m_out.columnSetting = settings.ReadInteger(u"eRozv"_s, u"Sloupce"_s, 1);
        m_out.roomPrintMode = settings.ReadInteger(u"eMist"_s, u"TiskRezim"_s, 1);
        m_printRoomNotes = settings.ReadBool(u"eMist"_s, u"TiskPozn"_s, false);
    }
}

void StreamBuilder::addChapters()
{
    // The numbers passed below select both the heading text and, for text pages, the page file. A
    // combination of type and sub-mode that matches no branch adds nothing, and the stream then
    // consists of row 0, fillers and the end row.
    const QString &t = type();
    if (t == u"E"_s) {
        switch (m_subMode) {
        case ReportSubMode::Report:
            addElectricalReport();
            break;
        case ReportSubMode::Switchboards:
            addSwitchboards(MasterRows(table(m_src.cdsRozv1)));
            break;
        case ReportSubMode::DefectsE:
            addDefects(6);
            break;
        case ReportSubMode::Simple:
            // The simple report has only chapters 2 and 7, so letters replace their numbers in the
            // headings.
            addTextPage(2, u'P');
            addTextPage(7, u'Z');
            break;
        default:
            break;
        }
    } else if (t == u"H"_s) {
        if (m_subMode == ReportSubMode::Report) {
            addTextPage(1);
            addTextPage(2);
            addLightningObjects();
            addDefects(4);
            addTextPage(5);
        } else if (m_subMode == ReportSubMode::Defects) {
            addDefects(4);
        }
    } else if (t == u"S"_s) {
        if (m_subMode == ReportSubMode::Report) {
            addMachineTable(1);
            addMachineTable(2);
            addDefects(3);
            addTextPage(4);
            // The size is also 0 for a file that does not exist, so chapter 5 appears, heading
            // included, only when there is text for it.
            if (QFileInfo(PageTextFile(m_src.job, 5)).size() > 0)
                addTextPage(5);
        } else if (m_subMode == ReportSubMode::Defects) {
            addDefects(3);
        }
    } else if (IsOutlineType(t)) {
        if (m_subMode == ReportSubMode::Report) {
            // Outline entries count from 1. The clamp keeps a bad stored count from running past
            // the last entry, and a negative one gives no chapters. Entries of a kind other than
            // "txt" or "zav" are skipped.
            const int count = std::clamp(m_src.job.ChapterOutlineCount, 0, MaxOutlineEntries);
            for (int n = 1; n <= count; ++n) {
                const QString &kind = m_src.job.ChapterOutline[size_t(n)].kind;
                if (kind == u"txt"_s)
                    addTextPage(n);
                else if (kind == u"zav"_s)
                    addDefects(n);
            }
        } else if (m_subMode == ReportSubMode::Defects && m_src.job.DefectsChapter != 0) {
            addDefects(m_src.job.DefectsChapter);
        }
    } else if (IsRegisterType(t)) {
        // Register types have a single page text under number 0, which addTextPage prints without
        // heading and frame.
        if (m_subMode == ReportSubMode::Report)
            addTextPage(0);
    }
}

void StreamBuilder::addElectricalReport()
{
    // Chapters 3 and 4 depend on the room print mode. Mode 1 gives one board chapter and one room
    // chapter. Mode 2 gives a board chapter per board, followed by that board's rooms, and at the
    // end the rooms no board took. Any other value gives a chapter per board and then all rooms
    // together.
    addTextPage(1);
    addTextPage(2);

    const std::vector<int> boards = MasterRows(table(m_src.cdsRozv1));
    m_roomPrinted.assign(size_t(table(m_src.cdsMist1) ? m_src.cdsMist1->RecordCount() : 0), 0);
    m_anyRoomPrinted = false;
    m_rooms = MasterRows(table(m_src.cdsMist1));
    m_roomsByBoard.clear();
    // The grouping is needed in mode 2 only; the other modes take m_rooms as a whole.
    if (m_out.roomPrintMode == 2) {
        const int nameField = FieldIndex(table(m_src.cdsMist1), u"NazevProstoru"_s);
        // A room named "A-Hall" is filed under "A" and so is found by a board whose name has the
        // prefix "A".
        for (size_t i = 0; i < m_rooms.size(); ++i)
            m_roomsByBoard[BoardPrefix(TextOf(RowView(*m_src.cdsMist1, m_rooms[i]), nameField))].push_back(i);
    }
    if (m_out.roomPrintMode == 1) {
        addSwitchboards(boards);
        addRooms(false);
    } else if (!boards.empty()) {
        for (const int board : boards) {
            // Must run before addRooms(false), because it sets m_currentBoard, by which the rooms
            // are chosen.
            addSwitchboards({ board });
            if (m_out.roomPrintMode == 2)
                addRooms(false);
        }
        addRooms(true);
    } else {
        // Without boards the board chapter still gets its heading and closing row. In mode 2 no
        // room has been marked at this point, so the rest pass lists them all.
        addSwitchboards({});
        addRooms(true);
    }

    addTextPage(5);
    addDefects(6);
    addTextPage(7);
}

// ---- Text pages and their tables ----------------------------------------------------------------

QStringList StreamBuilder::loadPageLines(const QString &file)
{
    // A file that fails to load yields no lines and a message. The caller still prints the
    // chapter's heading and frame, so the chapter stays visible in the report.
    try {
        return LoadPrintText(file, PageTextWidthPx);
    } catch (const TessoraError &error) {
        m_out.errors.append(error.message());
        return {};
    }
}

void StreamBuilder::addTextPage(int n, QChar mark)
{
    const bool framed = !IsRegisterType(type());
    const QString digit = QString::number(n);
    if (framed) {
        add(digit + u"cap"_s, BreakFlag::BlockStart, MarkHeading(ReportText(n), mark));
        add(digit + u"cab"_s, BreakFlag::Keep, u"nic"_s);
    }
    const QStringList lines = loadPageLines(PageTextFile(m_src.job, n));
    int k = 0;
    for (const QString &line : lines) {
        ++k;
        // Style marks would shift the characters, so they are removed before the test. The
        // placeholder is looked for at position 6, behind a six-character line prefix such as
        // "00000>". The row itself keeps the line with its marks.
        const QString plain = StripStyleMarks(line);
        if (QStringView(plain).mid(6, 8) == u"{TABULKA")
            addEmbeddedTable(n, plain);
        else
            add(digit + u"txt"_s, k <= 3 ? BreakFlag::Keep : BreakFlag::Continuation, line);
    }
    if (framed) {
        add(digit + u"pod"_s, BreakFlag::Spacer);
        add(digit + u"pod"_s, BreakFlag::Spacer);
    }
}

void StreamBuilder::addEmbeddedTable(int n, const QString &placeholder)
{
    // The number is the two characters that follow "[kód" and one separator: "[kód 03]" gives 3.
    // If they are no number, or the number is not positive, the placeholder line prints nothing.
    const qsizetype at = placeholder.indexOf(u"[kód"_s);
    if (at < 0)
        return;
    bool ok = false;
    const int number = placeholder.mid(at + 5, 2).toInt(&ok);
    if (!ok || number <= 0)
        return;
    QString error;
    const std::optional<EmbeddedTable> tableFile
        = EmbeddedTable::load(PageTableFile(PageTextFile(m_src.job, n), number), &error);
    // The message and the table are tested separately, so a problem is reported whether or not a
    // table came back.
    if (!error.isEmpty())
        m_out.errors.append(error);
    if (!tableFile)
        return;
    const EmbeddedTable &t = *tableFile;
    const QString digit = QString::number(n);

    if (HasNonBlank(t.title)) {
        // Text rows carry a six-character prefix before their text, so the title, the blank lines
        // and the note have to bring one too.
        add(digit + u"txt"_s, BreakFlag::Keep, u"01000>"_s + t.title);
        add(digit + u"txt"_s, BreakFlag::Keep, u"00000>"_s);
    }
    // Rows 1 and 2 are the table's heading and are dropped when blank. From row 3 on a blank row
    // is printed, as it belongs to the body.
    for (int i = 1; i <= t.filledRows; ++i) {
        QString text;
        for (int c = 1; c <= int(t.columns.size()); ++c)
            text += FormatTableCell(t, c, i);
        // Covers the two heading rows and the first two body rows, so the heading is not flagged
        // apart from the start of the body.
        const QChar flag = i <= 4 ? BreakFlag::Keep : BreakFlag::Continuation;
        if (i <= 2) {
            if (HasNonBlank(text))
                add(digit + u"txz"_s, flag, text);
        } else {
            // The digit tells the first body row from the later ones, and the letter marks the
            // last filled row with p. Five filled rows give 1r, 2r, 2p for rows 3 to 5; three
            // filled rows give just 1p.
            const QString suffix = QString(i == 3 ? u'1' : u'2') + QChar(i == t.filledRows ? u'p' : u'r');
            add(digit + u"txr-"_s + suffix, flag, text);
        }
    }
    if (HasNonBlank(t.note)) {
        add(digit + u"txt"_s, BreakFlag::Keep, u"00000>"_s);
        add(digit + u"txt"_s, BreakFlag::Keep, u"00000>"_s + t.note);
    }
}

// ---- Switchboards and rooms ---------------------------------------------------------------------

void StreamBuilder::addSwitchboards(const std::vector<int> &boards)
{
    // May be null. That is harmless because MasterRows then gives no boards, and the table is
    // dereferenced only for a board in the list.
    ClientDataSet *rozv1 = table(m_src.cdsRozv1);
    const bool boardsOnly = m_subMode == ReportSubMode::Switchboards;
    const bool byBoard = !boardsOnly && m_out.roomPrintMode == 2;
    const int nameField = FieldIndex(rozv1, u"MistoMereni"_s);
    const int descriptionField = FieldIndex(rozv1, u"Popis"_s);
    const int keyField = FieldIndex(rozv1, u"CisloMista"_s);

    if (!boardsOnly) {
        QChar letter;
        // Only a one-character prefix fits the heading's single letter place: "A-Hall" gives A,
        // while "R1 Hall" leaves the heading unchanged. The size test also guarantees that front()
        // exists.
        if (byBoard && boards.size() == 1) {
            const QString prefix = BoardPrefix(TextOf(RowView(*rozv1, boards.front()), nameField));
            if (prefix.size() == 1)
                letter = prefix.at(0);
        }
        add(u"3cap"_s, BreakFlag::BlockStart, BoardLetterHeading(ReportText(3), letter));
        add(u"3cab"_s, BreakFlag::Keep);
    }

    ClientDataSet *rozv2 = table(m_src.cdsRozv2);
    // Built on the first call and kept, since a board-by-board report comes here once per board.
    if (!m_circuits)
        m_circuits.emplace(rozv2, u"CisloMista"_s);
    const DetailIndex &circuits = *m_circuits;
    // The order of the columns is the order of the fields in a circuit row. The boards-only print
    // has two fields, the full report four.
    QList<int> columns = { FieldIndex(rozv2, u"JisteniObvodu"_s), FieldIndex(rozv2, u"JmenoPopisObvodu"_s) };
    if (!boardsOnly)
        columns += { FieldIndex(rozv2, u"DimenzePrivodu"_s), FieldIndex(rozv2, u"IzolacniOdpor"_s) };

    int k = 0;
    for (const int board : boards) {
        ++k;
        const RowView row(*rozv1, board);
        // Here each board is a chapter of its own with a fixed heading, in place of the common
        // heading above the loop.
        if (boardsOnly) {
            add(u"3cap"_s, BreakFlag::BlockStart, u"R. ROZVÁDĚČ"_s);
            add(u"3cab"_s, BreakFlag::Keep);
        }
        // Remains set after the loop: addRooms(false) reads it to find the rooms of the board just
        // printed.
        m_currentBoard = TextOf(row, nameField);
        // The number restarts with each call, so boards printed one per call are all "[1]". The
        // first board stays with the chapter heading; later ones start a block.
        add(u"3mis"_s, k == 1 ? BreakFlag::Keep : BreakFlag::BlockStart, u"[%1] "_s.arg(k) + m_currentBoard);
        const QStringList description = WrapText(
            TextOf(row, descriptionField), BoardDescriptionLines, wkCourierNew, WrapFontSize, WrappedTextWidthPx);
        for (const QString &line : description)
            add(u"3pop"_s, BreakFlag::Keep, line);

        // Detail rows are found by the board's key, not by its name. A board without circuits gets
        // the 3nic row in place of the table.
        const std::vector<int> &rows = circuits.of(KeyOf(row, keyField));
        if (rows.empty()) {
            add(u"3nic"_s, BreakFlag::Spacer);
            continue;
        }
        add(u"3tab"_s, BreakFlag::Keep);
        for (size_t j = 0; j < rows.size(); ++j) {
            const RowView circuit(*rozv2, rows[j]);
            QString text;
            for (const int column : columns)
                text += TextOf(circuit, column) + FieldEnd;
            // The last row has its own code, so a single circuit is "-p" at once. Three circuits
            // give -r, -r, -p, the first two flagged Keep and the third Continuation.
            add(j + 1 == rows.size() ? u"3rad-p"_s : u"3rad-r"_s, j < 2 ? BreakFlag::Keep : BreakFlag::Continuation,
                text);
        }
        add(u"3tap"_s, BreakFlag::Spacer);
    }
    add(u"3pod"_s, BreakFlag::Spacer);
}

// Relies on m_rooms, the prefix map and the marks prepared by addElectricalReport. Outside mode 2
// restPass makes no difference and all rooms are listed.
void StreamBuilder::addRooms(bool restPass)
{
    ClientDataSet *mist1 = table(m_src.cdsMist1);
    const bool byBoard = m_out.roomPrintMode == 2;
    const int nameField = FieldIndex(mist1, u"NazevProstoru"_s);

    // Which rooms this chapter lists: all of them unless rooms are printed under their boards.
    std::vector<int> kept;
    const std::vector<int> &rooms = m_rooms;
    const QString boardPrefix = BoardPrefix(m_currentBoard);
    if (!byBoard) {
        kept = rooms;
    } else if (restPass) {
        // An index beyond the marks counts as not yet printed, so such a room is listed rather
        // than lost.
        for (size_t i = 0; i < rooms.size(); ++i)
            if (i >= m_roomPrinted.size() || !m_roomPrinted[i])
                kept.push_back(rooms[i]);
    } else if (!boardPrefix.isEmpty()) {
        // An empty prefix would match rooms whose names start with a separator, so it is ruled out
        // first. The marks are read by the rest pass only; boards with the same prefix therefore
        // list the same rooms.
        for (const size_t i : m_roomsByBoard.value(boardPrefix)) {
            kept.push_back(rooms[i]);
            if (i < m_roomPrinted.size())
                m_roomPrinted[i] = 1;
            m_anyRoomPrinted = true;
        }
    }
    // A board without rooms, or a rest pass with nothing left, adds no chapter. The exception is a
    // rest pass when no board had any room: the empty chapter is still printed, so the report has
    // its chapter 4.
    if (byBoard && kept.empty() && !(restPass && !m_anyRoomPrinted))
        return;

    QChar letter;
    if (byBoard && !restPass) {
        const QString prefix = boardPrefix;
        if (prefix.size() == 1)
            letter = prefix.at(0);
    }
    add(u"4cap"_s, BreakFlag::BlockStart, BoardLetterHeading(ReportText(4), letter));
    add(u"4cab"_s, BreakFlag::Keep);

    ClientDataSet *mist2 = table(m_src.cdsMist2);
    // Kept for the later calls of the same build, like the circuits.
    if (!m_appliances)
        m_appliances.emplace(mist2, u"CisloMist"_s);
    const DetailIndex &appliances = *m_appliances;
    const QList<int> columns = {
        FieldIndex(mist2, u"PocetSpotrebicu"_s),
        FieldIndex(mist2, u"PopisSpotrebice"_s),
        FieldIndex(mist2, u"IP"_s),
        FieldIndex(mist2, u"Nx"_s),
        FieldIndex(mist2, u"P"_s),
        FieldIndex(mist2, u"OchNDN"_s),
        FieldIndex(mist2, u"Poznamka"_s),
    };
    const int keyField = FieldIndex(mist1, u"CisloMist"_s);
    const int noteField = FieldIndex(mist1, u"Poznamka"_s);
    const int unitField = FieldIndex(mist1, u"MernaJednotka"_s);

    int k = 0;
    for (const int room : kept) {
        ++k;
        const RowView row(*mist1, room);
        // With notes off the field is empty but still present, so the row has two fields either
        // way.
        const QString note = m_printRoomNotes ? TextOf(row, noteField) : QString();
        add(u"4mis"_s, k == 1 ? BreakFlag::Keep : BreakFlag::BlockStart,
            u"[%1] "_s.arg(k) + TextOf(row, nameField) + FieldEnd + note + FieldEnd);

        const std::vector<int> &rows = appliances.of(KeyOf(row, keyField));
        if (rows.empty()) {
            add(u"4nic"_s, BreakFlag::Spacer);
            continue;
        }
        add(u"4tab"_s, BreakFlag::Keep);
        // The unit belongs to the room, yet it is repeated as the eighth field of every appliance
        // row, behind the seven appliance columns.
        const QString unit = TextOf(row, unitField) + FieldEnd;
        for (size_t j = 0; j < rows.size(); ++j) {
            const RowView appliance(*mist2, rows[j]);
            QString text;
            for (const int column : columns)
                text += TextOf(appliance, column) + FieldEnd;
            add(j + 1 == rows.size() ? u"4rad-p"_s : u"4rad-r"_s, j < 2 ? BreakFlag::Keep : BreakFlag::Continuation,
                text + unit);
        }
        add(u"4tap"_s, BreakFlag::Spacer);
    }
    add(u"4pod"_s, BreakFlag::Spacer);
}

// ---- Defects ------------------------------------------------------------------------------------

void StreamBuilder::addDefects(int chapter)
{
    QString heading = PickHeadingVariant(ReportText(chapter), m_src.typTessora);
    // A separate defects print has no chapter numbering, so Z takes the place of the heading's
    // first character.
    if (m_subMode != ReportSubMode::Report)
        heading = MarkHeading(heading, u'Z');
    // The row codes start with 6 whatever chapter number was passed, so defects use the same codes
    // in all job types.
    add(u"6cap"_s, BreakFlag::BlockStart, heading);
    add(u"6cab"_s, BreakFlag::Keep);

    const ClientDataSet *zav = table(m_src.cdsZav);
    const std::vector<int> defects = MasterRows(zav);
    if (defects.empty()) {
        add(u"6nul"_s, BreakFlag::Keep, u"Nebyly zjištěny."_s);
    } else {
        const int place = FieldIndex(zav, u"Misto"_s);
        const int refinement = FieldIndex(zav, u"Upresneni"_s);
        const int norm = FieldIndex(zav, u"Norma"_s);
        const int article = FieldIndex(zav, u"Clanek"_s);
        const int textField = FieldIndex(zav, u"Text"_s);
        const int noteField = FieldIndex(zav, u"Poznamka"_s);

        add(u"6nic"_s, BreakFlag::Keep);
        int k = 0;
        for (const int defect : defects) {
            ++k;
            const RowView row(*zav, defect);
            add(u"6mis"_s, k == 1 ? BreakFlag::Keep : BreakFlag::BlockStart, u"[%1] "_s.arg(k) + TextOf(row, place));
            if (const QString s = TextOf(row, refinement); !s.isEmpty())
                add(u"6upr"_s, BreakFlag::Keep, s);

            const QString n = TextOf(row, norm);
            const QString a = TextOf(row, article);
            if (HasNonBlank(n + a)) {
                // The colon closes whichever parts exist: norm "N 1" and article "5" give "N 1
                // 5:", the norm alone gives "N 1:" and the article alone "5:".
                const QString line = a.isEmpty() ? n + u':' : n.isEmpty() ? a + u':' : n + u"  "_s + a + u':';
                add(u"6csn"_s, BreakFlag::Keep, line);
            }

            const QStringList lines
                = WrapText(TextOf(row, textField), 0, wkCourierNew, WrapFontSize, WrappedTextWidthPx);
            // Also limits the trimming below. Of five lines with the last two blank, rows 5 and 4
            // are removed and row 3 stops the loop; for an all-blank text the count runs out
            // before the defect's place or norm row is touched.
            int lineNo = 0;
            for (const QString &line : lines) {
                ++lineNo;
                add(u"6rad"_s, lineNo <= 3 ? BreakFlag::Keep : BreakFlag::Continuation, line);
            }
            // Blank lines at the end of a defect text print nothing but would hold the page; only
            // the text's own rows are taken back.
            while (lineNo-- > 0 && !HasNonBlank(m_out.rows.back().text))
                m_out.rows.pop_back();

            if (const QString s = TextOf(row, noteField); !s.isEmpty())
                add(u"6pzn"_s, BreakFlag::Keep, s);
            if (m_printRemovalLines) {
                add(u"6od1"_s, BreakFlag::Keep);
                add(u"6od2"_s, BreakFlag::Keep);
                add(u"6od3"_s, BreakFlag::Keep);
            }
            add(u"6spc"_s, BreakFlag::Spacer);
        }
    }
    add(u"6pod"_s, BreakFlag::Spacer);
    add(u"6pod"_s, BreakFlag::Spacer);
}

// ---- Lightning protection and machines ----------------------------------------------------------

void StreamBuilder::addLightningObjects()
{
    // The codes start with 7 although the heading is that of chapter 3, which keeps them apart
    // from the switchboard rows.
    add(u"7cap"_s, BreakFlag::BlockStart, ReportText(3));
    add(u"7cab"_s, BreakFlag::Keep);

    const ClientDataSet *mer1 = table(m_src.cdsMer1);
    ClientDataSet *mer2 = table(m_src.cdsMer2);
    // Local, because this chapter is built at most once per build.
    const DetailIndex electrodes(mer2, u"CisloObjektu"_s);
    const int key = FieldIndex(mer1, u"CisloObjektu"_s);
    const int name = FieldIndex(mer1, u"NazevObjektu"_s);
    const int rods = FieldIndex(mer1, u"PocetJimacu"_s);
    const int conductors = FieldIndex(mer1, u"PocetSvodu"_s);
    const int total = FieldIndex(mer1, u"Namereno"_s);
    const int materialFields[3]
        = { FieldIndex(mer1, u"MatPrurez1"_s), FieldIndex(mer1, u"MatPrurez2"_s), FieldIndex(mer1, u"MatPrurez3"_s) };
    const int electrode = FieldIndex(mer2, u"Zemnic"_s);
    const int resistance = FieldIndex(mer2, u"Odpor"_s);

    int k = 0;
    for (const int object : MasterRows(mer1)) {
        ++k;
        const RowView row(*mer1, object);
        add(u"7obj"_s, k == 1 ? BreakFlag::Keep : BreakFlag::BlockStart, u"[%1] "_s.arg(k) + TextOf(row, name));
        add(u"7tab"_s, BreakFlag::Keep);

        QString materials[3];
        for (int i = 0; i < 3; ++i)
            materials[i] = TextOf(row, materialFields[i]);
        // Number of lines the materials take, counted to the last filled one: if only the third is
        // filled, the result is still 3 and the gaps print empty. It is at least 1.
        const int m = !materials[2].isEmpty() ? 3 : !materials[1].isEmpty() ? 2 : 1;
        const std::vector<int> &earth = electrodes.of(KeyOf(row, key));
        const int e = int(earth.size());
        // The electrodes need one line more than their number, for the total. Two electrodes and
        // one material give max(3, 1) = 3 lines.
        const int count = std::max(e + 1, m);

        for (int j = 1; j <= count; ++j) {
            QString fields[5];
            if (j == 1) {
                fields[0] = TextOf(row, rods);
                fields[1] = TextOf(row, conductors);
            }
            if (j <= m)
                fields[2] = u"  "_s + materials[j - 1];
            if (j <= e) {
                const RowView rowE(*mer2, earth[size_t(j - 1)]);
                fields[3] = u"  "_s + TextOf(rowE, electrode);
                fields[4] = TextOf(rowE, resistance);
            } else if (j == e + 1) {
                fields[3] = u"CELKEM"_s;
                fields[4] = TextOf(row, total);
            }
            // Three letters describe the line's state in the rod and conductor columns, the
            // material column and the electrode columns: r for a line with more to come, p for the
            // last, c for the total, x for past the end. One electrode and two materials give
            // 7rad-prp and 7rad-xpc.
            const QChar x = j == 1 ? u'p' : u'x';
            const QChar y = j < m ? u'r' : j == m ? u'p' : u'x';
            const QChar z = j < e ? u'r' : j == e ? u'p' : j == e + 1 ? u'c' : u'x';
            QString text;
            for (const QString &f : fields)
                text += f + FieldEnd;
            // The flag follows the number of material lines, so these stay together and only the
            // electrode lines beyond them may continue.
            add(u"7rad-"_s + x + y + z, j <= m ? BreakFlag::Keep : BreakFlag::Continuation, text);
        }
        add(u"7tap"_s, BreakFlag::Spacer);
    }
    add(u"7pod"_s, BreakFlag::Spacer);
}

void StreamBuilder::addMachineTable(int t)
{
    const QString digitT = QString::number(t);
    add(u"8cap"_s, BreakFlag::BlockStart, ReportText(t));
    add(u"8cab"_s, BreakFlag::Keep);

    const ClientDataSet *data = table(t == 1 ? m_src.cdsMereni : m_src.cdsKontroly);
    const std::vector<int> records = MasterRows(data);
    if (records.empty()) {
        // Takes the place of the table rows, so an empty table ends with two 8pod rows, this one
        // and the common one below.
        add(u"8pod-"_s + digitT, BreakFlag::Spacer);
    } else {
        const int item = FieldIndex(data, u"Polozka"_s);
        const int value = FieldIndex(data, u"Hodnota"_s);
        // The second table has no unit. Index -1 reads as empty, so its rows still have three
        // fields.
        const int unit = t == 1 ? FieldIndex(data, u"Jednotka"_s) : -1;
        add(u"8tab-"_s + digitT, BreakFlag::Keep);
        for (size_t r = 0; r < records.size(); ++r) {
            const RowView row(*data, records[r]);
            const QString text
                = TextOf(row, item) + FieldEnd + TextOf(row, value) + FieldEnd + TextOf(row, unit) + FieldEnd;
            // The code joins the table number and the row's position: three records of table 1
            // give 8rad-1r, 8rad-1r, 8rad-1p.
            add(u"8rad-"_s + digitT + (r + 1 == records.size() ? u'p' : u'r'),
                r < 2 ? BreakFlag::Keep : BreakFlag::Continuation, text);
        }
        add(u"8tap-"_s + digitT, BreakFlag::Spacer);
    }
    add(u"8pod-"_s + digitT, BreakFlag::Spacer);
}

} // namespace

// ---- Embedded tables ----------------------------------------------------------------------------

QString FormatTableCell(const EmbeddedTable &table, int column, int row)
{
    if (column < 1 || column > int(table.columns.size()))
        return {};
    const EmbeddedTableColumn &c = table.columns[size_t(column - 1)];
    // A damaged width must neither overflow nor pad a cell to hundreds of millions of blanks.
    const int pixels = std::clamp(c.width, 0, MaxColumnWidthPx);
    // Converts pixels to characters at 7 pixels each after taking off 5: 75 pixels give 10
    // characters. Widths under 5 could round below zero, hence the lower limit of 0, which leaves
    // just the closing blank.
    const int width = std::max(0, int(std::lround((pixels - 5) / 7.0)));
    // A column may hold fewer rows than the table prints; the missing cells read as empty.
    QString value = row >= 1 && row <= c.rows.size() ? c.rows.at(row - 1) : QString();
    // Added before the cut to width, so in a narrow column the unit is the first thing lost. Blank
    // cells and the two heading rows get none.
    if (row > 2 && HasNonBlank(value))
        value += c.textAfter;

    QString cell;
    // Cutting with left() first means a value that is too long loses its end, not its beginning.
    if (c.alignment == u"RightJustify"_s) {
        cell = PadLeft(u' ', width, value.left(width));
    } else if (c.alignment == u"Center"_s) {
        // A value longer than the column gets no indent (the count would be negative) and is cut.
        const int indent = std::max(0, (width - int(value.size()) + 1) / 2);
        // A value of 5 characters in a width of 10 gets 3 blanks before it and 2 after; the extra
        // one goes to the left.
        cell = QString(indent, u' ') + PadRight(u' ', width - indent, value);
    } else {
        // Any alignment text other than the two above ends here and is set to the left.
        cell = PadRight(u' ', width, value);
    }
    return cell + u' ';
}

// ---- Sources ------------------------------------------------------------------------------------

PrintStreamSource PrintStreamSource::OpenJob()
{
    PrintStreamSource source;
    source.job = Globals.Job;
    source.jobSettingsFile = CurrentJobInitFile();
    // Without FormDB the table pointers stay null and the build treats them as empty tables.
    if (FormDB) {
        source.cdsRozv1 = FormDB->cdsRozv1;
        source.cdsRozv2 = FormDB->cdsRozv2;
        source.cdsMist1 = FormDB->cdsMist1;
        source.cdsMist2 = FormDB->cdsMist2;
        source.cdsZav = FormDB->cdsZav;
        source.cdsMer1 = FormDB->cdsMer1;
        source.cdsMer2 = FormDB->cdsMer2;
        source.cdsMereni = FormDB->cdsMereni;
        source.cdsKontroly = FormDB->cdsKontroly;
    }
    // The job list has to exist and stand on a row before a field is read. A missing or null
    // TypTessora leaves the default of 1.
    if (FormMain && FormMain->cdsAkce && HasCurrentRow(*FormMain->cdsAkce)) {
        ClientDataSet &jobs = *FormMain->cdsAkce;
        if (jobs.fieldIndex(u"TypTessora"_s) >= 0 && !jobs.FieldByName(u"TypTessora"_s).isNull())
            source.typTessora = int(jobs.FieldByName(u"TypTessora"_s).asInteger());
    }
    return source;
}

PrintStream BuildPrintStreamRows(const PrintStreamSource &source, int subMode)
{
    // The builder is a temporary that refers to the source only within this statement, so the
    // returned stream does not depend on either.
    PrintStream stream = StreamBuilder(source, subMode).build();
    stream.jobType = source.job.CurrentJobType;
    return stream;
}

void BuildPrintStream(TFormTiskD &data, int subMode, const PrintStreamSource &source, const QStringList &pageHistory)
{
    data.TakePrintStream(BuildPrintStreamRows(source, subMode), subMode, pageHistory);
}

void RegisterReportPrintStream()
{
    // The source is collected at each build, not at registration, so the stream comes from the job
    // that is open at that time.
    RegisterPrintStreamBuild([](int subMode) { return BuildPrintStreamRows(PrintStreamSource::OpenJob(), subMode); });
}

// ---- Helpers ------------------------------------------------------------------------------------

QString BoardPrefix(const QString &text)
{
    // "A-Hall" gives "A" and "R1.2" gives "R1". A text that starts with a separator gives an empty
    // prefix, which addRooms treats as belonging to no board.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'-' || c == u' ' || c == u'.')
            return text.left(i);
    }
    return text;
}
