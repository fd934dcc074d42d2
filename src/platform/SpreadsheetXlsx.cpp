// The xlsx workbook as a zip of XML parts: the workbook names its sheets and the part of each,
// the sheet holds its cells, texts sit in the shared strings and number formats in the styles.

#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "platform/SpreadsheetCells.h"
#include "platform/Workers.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The day numbers of a workbook counted from 1904 start 1462 days later.
constexpr double Days1904 = 1462;

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

struct ParserFree
{
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};
using XmlParser = std::unique_ptr<XML_ParserStruct, ParserFree>;

// An element's name without its namespace prefix ("x:c" is "c").
std::string_view localName(const char *name)
{
    // One pass for the end and the last colon: the names are a letter or two long, and a sheet
    // hands over millions of them.
    const char *local = name;
    const char *end = name;
    for (; *end; ++end)
        if (*end == ':')
            local = end + 1;
    return std::string_view(local, size_t(end - local));
}

// The attributes of an element as the parser hands them over: name, value, name, value, null.
class Attributes
{
public:
    explicit Attributes(const char **list) : m_list(list) {}

    // The value of the attribute of this name, a prefix ("r:id") passed over; nullptr when absent.
    const char *find(std::string_view name) const
    {
        for (const char **at = m_list; *at; at += 2)
            if (localName(*at) == name)
                return at[1];
        return nullptr;
    }
    QByteArrayView value(std::string_view name) const
    {
        const char *found = find(name);
        return found ? QByteArrayView(found) : QByteArrayView();
    }
    QString text(std::string_view name) const { return QString::fromUtf8(value(name)); }
    int number(std::string_view name) const { return value(name).toInt(); }

private:
    const char **m_list;
};

// What a reader of one part does with its elements, in document order.
class PartHandler
{
public:
    virtual ~PartHandler() = default;
    virtual void start(std::string_view name, const Attributes &attributes) = 0;
    virtual void end(std::string_view) {}
    virtual void text(std::string_view) {}
};

// A handler that looks at start elements only.
template<typename Start> class StartHandler : public PartHandler
{
public:
    explicit StartHandler(Start start) : m_start(std::move(start)) {}
    void start(std::string_view name, const Attributes &attributes) override { m_start(name, attributes); }

private:
    Start m_start;
};

// The text of an element gathered in UTF-8, no longer than a cell can show: beyond that it is
// only counted, so that one endless text cannot claim memory.
class GatheredText
{
public:
    void clear() { m_bytes.clear(); }
    void append(std::string_view text)
    {
        if (m_bytes.size() < MaxBytes)
            m_bytes.append(text.substr(0, MaxBytes - m_bytes.size()));
    }
    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())); }
    QString text() const
    {
        QString text = QString::fromUtf8(bytes());
        if (text.size() > MaxSpreadsheetCellLength)
            text.truncate(MaxSpreadsheetCellLength);
        return text;
    }

private:
    // No character takes more than three bytes a UTF-16 unit: this many bytes always hold more
    // than a cell shows.
    static constexpr size_t MaxBytes = size_t(MaxSpreadsheetCellLength) * 3 + 4;
    std::string m_bytes;
};

// Texts of the file format: "_x000D_" stands for a character XML cannot carry.
QString unescapeText(QString text)
{
    qsizetype at = text.indexOf(u"_x"_s);
    while (at >= 0 && at + 7 <= text.size()) {
        bool ok = false;
        const uint code = text.sliced(at + 2, 4).toUInt(&ok, 16);
        if (ok && text.at(at + 6) == u'_') {
            text.replace(at, 7, QChar(char16_t(code)));
            at = text.indexOf(u"_x"_s, at + 1);
        } else {
            at = text.indexOf(u"_x"_s, at + 2);
        }
    }
    return text;
}

// "A1" to row and column; nullopt for no reference, {0, 0} for one beyond the sheet.
struct CellPlace
{
    int row = 0;
    int column = 0;
};

std::optional<CellPlace> placeOf(QByteArrayView reference)
{
    qsizetype letters = 0;
    const auto isColumnLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    while (letters < reference.size() && isColumnLetter(reference.at(letters)))
        ++letters;
    const QByteArrayView digits = reference.sliced(letters);
    if (letters == 0 || digits.isEmpty() || digits.at(0) == '0')
        return std::nullopt;
    // Counted here digit by digit: every cell of a sheet has its reference.
    int row = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (digits.size() <= 7)
            row = row * 10 + (c - '0');
    }
    if (letters > 3 || digits.size() > 7)
        return CellPlace {};
    const int column = SpreadsheetColumnNumber(QLatin1StringView(reference.first(letters)));
    if (column == 0 || row > MaxSpreadsheetRows)
        return CellPlace {};
    return CellPlace { row, column };
}

// The reference of a place, "XFE1" for the column after the last one.
QString cellName(CellPlace place)
{
    QString letters;
    for (int column = place.column; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters + QString::number(place.row);
}

// The beginning of an outside text for a message, whole characters only.
QString shownPart(QByteArrayView text)
{
    return QString::fromUtf8(text.first(std::min<qsizetype>(text.size(), 80))).left(20);
}

// The number of a shared text: plain digits, as workbooks write it, counted here; anything else
// (blanks around it, a sign) read as a number.
int sharedStringIndex(QByteArrayView text, bool *ok)
{
    constexpr qsizetype MaxPlainDigits = 9;
    if (text.isEmpty() || text.size() > MaxPlainDigits)
        return text.trimmed().toInt(ok);
    int index = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return text.trimmed().toInt(ok);
        index = index * 10 + (c - '0');
    }
    *ok = true;
    return index;
}

class WorkbookReader
{
public:
    WorkbookReader(zip_t *archive, SheetChoice choice, qint64 partLimit, qint64 window)
        : m_archive(archive), m_choice(choice), m_partLimit(partLimit), m_window(std::max<qint64>(window, 1))
    {
    }

    bool read(SpreadsheetContent *content, QString *reason);

private:
    struct Relation
    {
        QString target;
        QString type;
    };
    using Relations = std::map<QString, Relation>;
    class SharedStrings;
    class Sheet;

    // Opens a part by name; nullptr when the archive has none. *size gets its unpacked size when
    // the archive tells it, else -1.
    ZipFile openPart(const QString &name, qint64 *size = nullptr);
    // Reads a part through the handler of its elements; false with the reason set when it is
    // missing (and required), too large or no well-formed XML.
    bool readPart(const QString &name, bool required, PartHandler &handler);
    template<typename Start> bool readStarts(const QString &name, bool required, Start &&start)
    {
        StartHandler handler(std::forward<Start>(start));
        return readPart(name, required, handler);
    }
    bool fail(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason;
        // The part being read stops here.
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
        return false;
    }

    bool readRelations(const QString &partName, Relations *relations);
    bool readWorkbook(const QString &partName);
    bool readSharedStrings(const QString &partName);
    bool readStyles(const QString &partName);
    bool readSheet(const QString &partName, SpreadsheetContent *content);
    // The sheet unpacked a window at a time and the rows of each window read in pieces on every
    // core; false when the part is too small to gain by it, or when any piece does not read (the
    // part is then read from its start, which finds the fault and says where).
    bool readSheetInPieces(const QString &partName, SpreadsheetContent *content);
    static constexpr qint64 MinSheetForPieces = qint64(1) << 20;
    static constexpr qsizetype PieceOfRows = qsizetype(512) << 10;
    static constexpr qsizetype MaxPiecesOfRows = 256;
    QString valueText(QByteArrayView type, QByteArrayView value, int style) const;
    void readSelection(std::string_view name, const Attributes &attributes, SpreadsheetContent *content);

    QString tooLarge(const QString &name) const
    {
        return u"část %1 sešitu je po rozbalení větší než %2 MB"_s.arg(name).arg(m_partLimit >> 20);
    }

    zip_t *m_archive;
    SheetChoice m_choice;
    qint64 m_partLimit;
    qint64 m_window; // of a large sheet unpacked at a time
    QString m_reason;
    XML_Parser m_parser = nullptr; // of the part being read
    QStringList m_sheets; // the relation ids of the sheets, in the workbook's order
    int m_activeSheet = 0;
    bool m_dates1904 = false;
    QStringList m_sharedStrings;
    std::vector<NumberShape> m_styleShapes;
    QString m_activePane;
    bool m_selectionTaken = false;
};

QString partFolder(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.first(slash + 1);
}

// A relation's target to a part name of the archive: relative to the part's folder or, with a
// leading "/", to the archive's root; ".." steps up but never out of the archive.
QString resolveTarget(const QString &folder, const QString &target)
{
    QStringList parts = target.startsWith(u'/') ? QStringList() : folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &step : target.split(u'/', Qt::SkipEmptyParts)) {
        if (step == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (step != u".") {
            parts << step;
        }
    }
    return parts.join(u'/');
}

QString relationsPartOf(const QString &partName)
{
    const QString folder = partFolder(partName);
    return folder + u"_rels/"_s + partName.sliced(folder.size()) + u".rels"_s;
}

bool isType(const QString &type, QStringView kind)
{
    return type.endsWith(u'/' + kind.toString());
}

ZipFile WorkbookReader::openPart(const QString &name, qint64 *size)
{
    const QByteArray encoded = name.toUtf8();
    zip_int64_t index = zip_name_locate(m_archive, encoded.constData(), 0);
    if (index < 0)
        index = zip_name_locate(m_archive, encoded.constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(m_partLimit)) {
        fail(tooLarge(name));
        return nullptr;
    }
    if (size)
        *size = stat.valid & ZIP_STAT_SIZE ? qint64(stat.size) : -1;
    ZipFile file(zip_fopen_index(m_archive, zip_uint64_t(index), 0));
    if (!file)
        fail(u"část %1 sešitu nelze rozbalit"_s.arg(name));
    return file;
}

// What the parser's callbacks reach: the handler, and who hears of a refused document type (the
// reader, or for a piece of a part read on its own, the piece itself).
struct ParseContext
{
    PartHandler *handler = nullptr;
    std::function<void()> refuseDocumentType;
};

void connectHandler(XML_Parser parser, ParseContext &context)
{
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(
        parser,
        [](void *data, const char *element, const char **attributes) {
            static_cast<ParseContext *>(data)->handler->start(localName(element), Attributes(attributes));
        },
        [](void *data, const char *element) {
            static_cast<ParseContext *>(data)->handler->end(localName(element));
        });
    XML_SetCharacterDataHandler(parser, [](void *data, const char *text, int length) {
        static_cast<ParseContext *>(data)->handler->text(std::string_view(text, size_t(length)));
    });
    // A workbook part declares no document type; one that does could define entities that
    // expand a few bytes into gigabytes, so it is refused before any of them is read.
    XML_SetStartDoctypeDeclHandler(parser, [](void *data, const char *, const char *, const char *, int) {
        static_cast<ParseContext *>(data)->refuseDocumentType();
    });
}

bool WorkbookReader::readPart(const QString &name, bool required, PartHandler &handler)
{
    if (name.isEmpty())
        return !required || fail(u"sešit neobsahuje žádný list"_s);
    const ZipFile file = openPart(name);
    if (!file) {
        if (!m_reason.isEmpty())
            return false;
        return !required || fail(u"v sešitu chybí část %1"_s.arg(name));
    }
    const XmlParser parser(XML_ParserCreate(nullptr));
    if (!parser)
        return fail(u"na čtení části %1 sešitu nestačí paměť"_s.arg(name));
    ParseContext context { &handler, [this, &name] {
                              fail(u"část %1 sešitu obsahuje definici typu dokumentu, kterou sešit mít nemá"_s.arg(name));
                          } };
    connectHandler(parser.get(), context);
    m_parser = parser.get();
    const auto done = [this](bool ok) {
        m_parser = nullptr;
        return ok;
    };
    // The part is unpacked and parsed piece by piece.
    constexpr int Piece = 64 * 1024;
    qint64 total = 0;
    bool last = false;
    while (!last) {
        void *buffer = XML_GetBuffer(parser.get(), Piece);
        if (!buffer)
            return done(fail(u"na čtení části %1 sešitu nestačí paměť"_s.arg(name)));
        const zip_int64_t read = zip_fread(file.get(), buffer, Piece);
        if (read < 0)
            return done(fail(u"část %1 sešitu nelze rozbalit, archiv je poškozený"_s.arg(name)));
        total += read;
        if (total > m_partLimit)
            return done(fail(tooLarge(name)));
        last = read == 0;
        if (XML_ParseBuffer(parser.get(), int(read), last) != XML_STATUS_OK) {
            if (!m_reason.isEmpty())
                return done(false);
            return done(fail(u"část %1 sešitu je poškozená (řádek %2: %3)"_s.arg(name)
                                 .arg(XML_GetCurrentLineNumber(parser.get()))
                                 .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get()))))));
        }
    }
    return done(m_reason.isEmpty());
}

bool WorkbookReader::readRelations(const QString &partName, Relations *relations)
{
    return readStarts(relationsPartOf(partName), false, [&](std::string_view name, const Attributes &attributes) {
        if (name != "Relationship" || attributes.value("TargetMode") == "External")
            return;
        (*relations)[attributes.text("Id")]
            = { resolveTarget(partFolder(partName), attributes.text("Target")), attributes.text("Type") };
    });
}

bool WorkbookReader::readWorkbook(const QString &partName)
{
    bool activeRead = false;
    return readStarts(partName, true, [&](std::string_view name, const Attributes &attributes) {
        if (name == "sheet") {
            // The relation id is namespaced ("r:id").
            if (const char *id = attributes.find("id"))
                m_sheets << QString::fromUtf8(id);
        } else if (name == "workbookView" && !activeRead) {
            activeRead = true;
            m_activeSheet = attributes.number("activeTab");
        } else if (name == "workbookPr") {
            const QByteArrayView value = attributes.value("date1904");
            m_dates1904 = value == "1" || value == "true";
        }
    });
}

// The text of a string item or inline string: its own text or its runs joined, without the
// phonetic hints some workbooks keep beside the text. Told every element within the item.
class StringItem
{
public:
    void begin(int depth)
    {
        m_depth = depth;
        m_phonetic = 0;
        m_run = 0;
        m_text.clear();
    }
    bool active() const { return m_depth > 0; }
    void start(std::string_view name, int depth)
    {
        if (name == "rPh" && m_phonetic == 0)
            m_phonetic = depth;
        else if (name == "t" && m_phonetic == 0 && m_run == 0)
            m_run = depth;
    }
    // True when the item ends here.
    bool end(int depth)
    {
        if (depth == m_run)
            m_run = 0;
        if (depth == m_phonetic)
            m_phonetic = 0;
        if (depth != m_depth)
            return false;
        m_depth = 0;
        return true;
    }
    void text(std::string_view text)
    {
        if (m_run > 0)
            m_text.append(text);
    }
    QString take() const { return unescapeText(m_text.text()); }

private:
    int m_depth = 0;
    int m_phonetic = 0;
    int m_run = 0;
    GatheredText m_text;
};

class WorkbookReader::SharedStrings : public PartHandler
{
public:
    explicit SharedStrings(WorkbookReader &reader) : m_reader(reader) {}

    void start(std::string_view name, const Attributes &) override
    {
        ++m_depth;
        if (m_item.active()) {
            m_item.start(name, m_depth);
        } else if (name == "si") {
            // Even empty texts take memory: no more than a sheet could show.
            if (m_reader.m_sharedStrings.size() >= SheetCells::MaxStoredCells)
                m_reader.fail(u"sešit má víc textů, než program načte"_s);
            else
                m_item.begin(m_depth);
        }
    }
    void end(std::string_view) override
    {
        if (m_item.active() && m_item.end(m_depth))
            m_reader.m_sharedStrings << m_item.take();
        --m_depth;
    }
    void text(std::string_view text) override { m_item.text(text); }

private:
    WorkbookReader &m_reader;
    StringItem m_item;
    int m_depth = 0;
};

bool WorkbookReader::readSharedStrings(const QString &partName)
{
    SharedStrings handler(*this);
    return readPart(partName, false, handler);
}

bool WorkbookReader::readStyles(const QString &partName)
{
    std::map<int, NumberShape> formats;
    bool inCellFormats = false;
    return readStarts(partName, false, [&](std::string_view name, const Attributes &attributes) {
        if (name == "numFmt") {
            formats[attributes.number("numFmtId")] = ShapeOfFormatCode(attributes.text("formatCode"));
        } else if (name == "cellXfs") {
            inCellFormats = true;
        } else if (name == "cellStyleXfs" || name == "dxfs") {
            inCellFormats = false;
        } else if (name == "xf" && inCellFormats) {
            const int id = attributes.number("numFmtId");
            const auto custom = formats.find(id);
            m_styleShapes.push_back(custom != formats.end() ? custom->second : BuiltInFormatShape(id));
        }
    });
}

QString WorkbookReader::valueText(QByteArrayView type, QByteArrayView value, int style) const
{
    if (type == "str" || type == "e")
        return unescapeText(QString::fromUtf8(value));
    if (type == "b")
        return value == "1" ? u"PRAVDA"_s : u"NEPRAVDA"_s;
    if (type == "d") {
        const QString text = QString::fromUtf8(value);
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
        if (!moment.isValid())
            return text;
        const bool hasTime = moment.time() != QTime(0, 0);
        return SpreadsheetNumberText(DayNumber(moment), hasTime ? NumberShape::DateTime : NumberShape::Date);
    }
    const NumberShape shape
        = style >= 0 && size_t(style) < m_styleShapes.size() ? m_styleShapes[size_t(style)] : NumberShape::Number;
    // Most number cells hold short decimals: their text is their digits, without a conversion.
    if (shape == NumberShape::Number)
        if (QString text = FloatToStrOfDecimal(value); !text.isNull())
            return text;
    bool ok = false;
    double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return QString::fromUtf8(value);
    if (shape != NumberShape::Number && m_dates1904)
        number += Days1904;
    return SpreadsheetNumberText(number, shape);
}

// The rows of the selection of the sheet's first view: of its active pane when the view is
// split, of its first range when it holds several.
void WorkbookReader::readSelection(std::string_view name, const Attributes &attributes, SpreadsheetContent *content)
{
    if (name == "pane") {
        m_activePane = attributes.text("activePane");
        return;
    }
    const QString pane = attributes.find("pane") ? attributes.text("pane") : u"topLeft"_s;
    const QString activePane = m_activePane.isEmpty() ? u"topLeft"_s : m_activePane;
    if (m_selectionTaken || pane != activePane)
        return;
    QString range = attributes.text("sqref").section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (range.isEmpty())
        range = attributes.text("activeCell");
    const QStringList corners = range.split(u':');
    const auto rowOf = [](const QString &corner) {
        if (const std::optional<CellPlace> place = placeOf(corner.toUtf8()))
            return place->row;
        // A whole row ("3") or column ("B") selected.
        bool ok = false;
        const int row = corner.toInt(&ok);
        if (ok)
            return row >= 1 && row <= MaxSpreadsheetRows ? row : 0;
        return SpreadsheetColumnNumber(corner) > 0 ? -1 : 0;
    };
    int first = corners.isEmpty() ? 0 : rowOf(corners.first());
    int last = corners.size() == 2 ? rowOf(corners.last()) : first;
    if (first == -1)
        first = 1;
    if (last == -1)
        last = MaxSpreadsheetRows;
    if (first >= 1 && last >= 1 && corners.size() <= 2) {
        content->firstSelectedRow = std::min(first, last);
        content->lastSelectedRow = std::max(first, last);
        m_selectionTaken = true;
    }
}

// The cells of a sheet, row by row: a cell's value is its "v" element or its inline string.
class WorkbookReader::Sheet : public PartHandler
{
public:
    Sheet(WorkbookReader &reader, SpreadsheetContent *content) : m_reader(reader), m_content(content) {}
    // A piece of the sheet's rows read on its own by its own parser: it stops that parser on a
    // fault (and tells so by failed()) instead of failing the reading; a row without its number
    // stops it too, as only the rows before it could tell which row that is.
    Sheet(WorkbookReader &reader, SpreadsheetContent *content, XML_Parser piece, int sheetColumns)
        : m_reader(reader), m_content(content), m_piece(piece)
    {
        m_cells.expectColumns(sheetColumns);
    }

    bool failed() const { return m_failed; }
    int sheetColumns() const { return m_sheetColumns; }

    void start(std::string_view name, const Attributes &attributes) override
    {
        ++m_depth;
        if (m_cellDepth > 0) {
            startInCell(name);
            return;
        }
        // Cells first: nearly every element of a sheet is one.
        if (name == "c")
            startCell(attributes);
        else if (name == "sheetView")
            ++m_views;
        else if ((name == "selection" || name == "pane") && m_views == 1 && m_content)
            m_reader.readSelection(name, attributes, m_content);
        else if (name == "row")
            startRow(attributes);
        else if (name == "dimension")
            takeDimension(attributes);
    }
    void end(std::string_view) override
    {
        if (m_cellDepth > 0) {
            if (m_depth == m_valueDepth)
                m_valueDepth = 0;
            if (m_inline.active())
                m_inline.end(m_depth);
            if (m_depth == m_cellDepth)
                endCell();
        }
        --m_depth;
    }
    void text(std::string_view text) override
    {
        if (m_valueDepth > 0)
            m_value.append(text);
        else
            m_inline.text(text);
    }

    std::vector<QStringList> takeRows() { return m_cells.take(); }

private:
    void fail(const QString &reason)
    {
        if (!m_piece)
            return void(m_reader.fail(reason));
        m_failed = true;
        XML_StopParser(m_piece, XML_FALSE);
    }

    // The used range ("A1:FD5001") before the cells: how wide the rows are.
    void takeDimension(const Attributes &attributes)
    {
        const QByteArrayView range = attributes.value("ref");
        const qsizetype colon = range.indexOf(':');
        if (const std::optional<CellPlace> last = placeOf(colon < 0 ? range : range.sliced(colon + 1))) {
            m_sheetColumns = last->column;
            m_cells.expectColumns(last->column);
        }
    }

    // The columns a row's cells span ("1:160", or several ranges "1:3 5:9"): the last one counts.
    static int spannedColumns(QByteArrayView spans)
    {
        const qsizetype colon = spans.lastIndexOf(':');
        return colon < 0 ? 0 : spans.sliced(colon + 1).toInt();
    }

    void startRow(const Attributes &attributes)
    {
        m_cells.expectRowColumns(spannedColumns(attributes.value("spans")));
        const QByteArrayView reference = attributes.value("r");
        if (reference.isEmpty() && m_piece) {
            fail({});
        } else if (reference.isEmpty()) {
            ++m_row;
        } else {
            bool ok = false;
            const qint64 number = reference.toLongLong(&ok);
            if (!ok || number < 1)
                fail(u"řádek sešitu má neplatné číslo \"%1\""_s.arg(shownPart(reference)));
            else if (number > MaxSpreadsheetRows)
                fail(u"řádek %1 leží za posledním řádkem listu"_s.arg(number));
            m_row = int(std::min<qint64>(number, MaxSpreadsheetRows));
        }
        m_column = 0;
    }

    void startCell(const Attributes &attributes)
    {
        const QByteArrayView reference = attributes.value("r");
        CellPlace place { std::max(m_row, 1), m_column + 1 };
        if (!reference.isEmpty()) {
            const std::optional<CellPlace> given = placeOf(reference);
            if (!given)
                return void(fail(u"buňka má neplatný odkaz \"%1\""_s.arg(shownPart(reference))));
            if (given->row == 0)
                return void(fail(
                    u"buňka %1 leží mimo list (poslední buňka je XFD1048576)"_s.arg(shownPart(reference))));
            place = *given;
        } else if (place.column > MaxSpreadsheetColumns && place.row <= MaxSpreadsheetRows) {
            // A cell without its reference takes the next column: past the last one it is
            // refused as the same cell with its reference is.
            return void(
                m_reader.fail(u"buňka %1 leží mimo list (poslední buňka je XFD1048576)"_s.arg(cellName(place))));
        }
        m_column = place.column;
        m_cellDepth = m_depth;
        // Cells without references past the last column or row are cut, as the spreadsheet
        // could not hold them.
        m_cellKept = place.column <= MaxSpreadsheetColumns && place.row <= MaxSpreadsheetRows
            && m_row <= MaxSpreadsheetRows;
        m_place = place;
        const QByteArrayView type = attributes.value("t");
        m_type.assign(type.data(), size_t(type.size()));
        m_style = attributes.number("s");
        m_hasValue = false;
    }

    void startInCell(std::string_view name)
    {
        if (m_inline.active()) {
            m_inline.start(name, m_depth);
        } else if (m_valueDepth == 0 && m_depth == m_cellDepth + 1) {
            // The last value of a cell counts.
            if (name == "v") {
                m_value.clear();
                m_valueDepth = m_depth;
                m_hasValue = true;
                m_inlineValue = false;
            } else if (name == "is") {
                m_inline.begin(m_depth);
                m_hasValue = true;
                m_inlineValue = true;
            }
        }
    }

    void endCell()
    {
        m_cellDepth = 0;
        if (!m_cellKept || !m_hasValue)
            return;
        QString text;
        if (m_inlineValue) {
            text = m_inline.take();
        } else if (m_type == "s") {
            bool ok = false;
            const int index = sharedStringIndex(m_value.bytes(), &ok);
            if (!ok || index < 0 || index >= m_reader.m_sharedStrings.size())
                return void(
                    fail(u"buňka v řádku %1 odkazuje na text, který sešit nemá"_s.arg(m_place.row)));
            text = m_reader.m_sharedStrings.at(index);
        } else if (m_type == "inlineStr") {
            text = m_value.text();
        } else {
            text = m_reader.valueText(QByteArrayView(m_type.data(), qsizetype(m_type.size())), m_value.bytes(), m_style);
        }
        if (!m_cells.set(m_place.row, m_place.column, std::move(text)))
            fail(u"list má víc buněk, než program načte"_s);
    }

    WorkbookReader &m_reader;
    SpreadsheetContent *m_content;
    XML_Parser m_piece = nullptr;
    bool m_failed = false;
    int m_sheetColumns = 0;
    SheetCells m_cells;
    int m_depth = 0;
    int m_row = 0;
    int m_column = 0;
    int m_views = 0;
    // The cell being read: the depth of its element (0 outside a cell), where it goes, its type
    // and style, and its value.
    int m_cellDepth = 0;
    bool m_cellKept = false;
    CellPlace m_place;
    std::string m_type; // short: kept without an allocation of its own
    int m_style = 0;
    bool m_hasValue = false;
    bool m_inlineValue = false;
    int m_valueDepth = 0;
    GatheredText m_value;
    StringItem m_inline;
};

// Where the rows of a sheet part begin: after the start tag of its sheet data, each row starting
// with rowTag ("<row", or "<x:row" under a prefix), up to endTag; and the XML declaration every
// piece of them is read under.
struct SheetLayout
{
    QByteArray declaration;
    QByteArray rowTag;
    QByteArray endTag;
    qsizetype rowsStart = 0;
};

// The layout from the beginning of the part, which holds the start of its sheet data.
std::optional<SheetLayout> sheetLayoutOf(QByteArrayView xml)
{
    SheetLayout layout;
    if (xml.startsWith("<?xml")) {
        const qsizetype end = xml.indexOf("?>");
        if (end < 0)
            return std::nullopt;
        layout.declaration = xml.first(end + 2).toByteArray();
    }
    const qsizetype name = xml.indexOf("sheetData");
    if (name < 1)
        return std::nullopt;
    qsizetype open = name - 1;
    while (open > 0 && xml[open] != '<' && xml[open] != '>' && xml[open] != ' ')
        --open;
    if (xml[open] != '<')
        return std::nullopt;
    const QByteArray prefix = xml.sliced(open + 1, name - open - 1).toByteArray();
    const qsizetype tagEnd = xml.indexOf('>', name);
    if (tagEnd < 0 || xml[tagEnd - 1] == '/')
        return std::nullopt;
    layout.rowsStart = tagEnd + 1;
    layout.rowTag = "<" + prefix + "row";
    layout.endTag = "</" + prefix + "sheetData";
    return layout;
}

// Whether a row's start tag begins at `at` (and not, say, a "<rowBreaks"); false when what
// follows the tag's name is not in `xml`.
bool rowStartsAt(QByteArrayView xml, const SheetLayout &layout, qsizetype at)
{
    const qsizetype after = at + layout.rowTag.size();
    if (after >= xml.size())
        return false;
    const char c = xml[after];
    return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\n' || c == '\r';
}

// The start of the first row at or after `from` and before `end` (`end` when there is none).
qsizetype nextRowStart(QByteArrayView xml, const SheetLayout &layout, qsizetype from, qsizetype end)
{
    while (from < end) {
        const qsizetype at = xml.indexOf(layout.rowTag, from);
        if (at < 0 || at >= end)
            break;
        if (rowStartsAt(xml, layout, at))
            return at;
        from = at + 1;
    }
    return end;
}

// The start of the last row that begins after `from` (`from` when there is none).
qsizetype lastRowStart(QByteArrayView xml, const SheetLayout &layout, qsizetype from)
{
    for (qsizetype before = xml.size(); before > from;) {
        const qsizetype at = xml.lastIndexOf(layout.rowTag, before - 1);
        if (at <= from)
            break;
        if (rowStartsAt(xml, layout, at))
            return at;
        before = at;
    }
    return from;
}

// Parses a document given in pieces, one after another; false when it is no well-formed XML or
// the handler stopped the parser.
bool parsePieces(XML_Parser parser, std::initializer_list<QByteArrayView> pieces)
{
    for (const QByteArrayView piece : pieces)
        if (XML_Parse(parser, piece.data(), int(piece.size()), XML_FALSE) != XML_STATUS_OK)
            return false;
    return XML_Parse(parser, nullptr, 0, XML_TRUE) == XML_STATUS_OK;
}

bool WorkbookReader::readSheetInPieces(const QString &partName, SpreadsheetContent *content)
{
    qint64 size = -1;
    const ZipFile file = openPart(partName, &size);
    if (!file || size < MinSheetForPieces)
        return false;
    // The part is unpacked a window at a time, so that a large one is never held whole; each
    // window's rows are read while the next window is unpacked.
    qint64 unpacked = 0;
    bool unpackedAll = false;
    const auto unpack = [&](QByteArray &xml) {
        // A byte more than the archive says is left, so that the end is seen (and the archive
        // checks what it unpacked) or a longer part found.
        const qsizetype wanted = qsizetype(std::min(m_window, size - unpacked + 1));
        const qsizetype kept = xml.size();
        xml.resize(kept + wanted);
        qsizetype got = 0;
        while (got < wanted) {
            const zip_int64_t read = zip_fread(file.get(), xml.data() + kept + got, zip_uint64_t(wanted - got));
            if (read < 0)
                return false;
            if (read == 0) {
                unpackedAll = true;
                break;
            }
            got += qsizetype(read);
        }
        xml.resize(kept + got);
        unpacked += got;
        // No longer than the archive says the part is, nor than any part may be.
        return unpacked <= size && unpacked <= m_partLimit && (!unpackedAll || unpacked == size);
    };
    QByteArray xml;
    if (!unpack(xml))
        return false;
    const std::optional<SheetLayout> layout = sheetLayoutOf(xml);
    if (!layout)
        return false;

    // What lies around the rows (the used range, the views and their selection) is read as one
    // document without them: what stands before them first, what follows them at the end.
    const XmlParser outer(XML_ParserCreate(nullptr));
    if (!outer)
        return false;
    Sheet around(*this, content, outer.get(), 0);
    bool refused = false;
    ParseContext context { &around, [&] {
                              refused = true;
                              XML_StopParser(outer.get(), XML_FALSE);
                          } };
    connectHandler(outer.get(), context);
    const auto readAround = [&](QByteArrayView text, bool last) {
        return XML_Parse(outer.get(), text.data(), int(text.size()), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK
            && !refused && !around.failed();
    };
    if (!readAround(QByteArrayView(xml).first(layout->rowsStart), false))
        return false;
    const int sheetColumns = around.sheetColumns();

    // A piece's rows from the first one it holds: the rows before it are not kept empty with
    // every piece.
    struct Piece
    {
        size_t firstRow = 0;
        std::vector<QStringList> rows;
        bool read = false;
    };
    std::vector<Piece> pieces;
    const auto readPiece = [&](QByteArrayView rowsOfPiece, Piece &piece) {
        const XmlParser parser(XML_ParserCreate(nullptr));
        if (!parser)
            return;
        Sheet sheet(*this, nullptr, parser.get(), sheetColumns);
        bool pieceRefused = false;
        ParseContext pieceContext { &sheet, [&] {
                                       pieceRefused = true;
                                       XML_StopParser(parser.get(), XML_FALSE);
                                   } };
        connectHandler(parser.get(), pieceContext);
        if (parsePieces(parser.get(), { layout->declaration, "<piece>", rowsOfPiece, "</piece>" }) && !pieceRefused
            && !sheet.failed()) {
            std::vector<QStringList> rows = sheet.takeRows();
            const auto first
                = std::find_if(rows.begin(), rows.end(), [](const QStringList &row) { return !row.isEmpty(); });
            const size_t firstRow = size_t(first - rows.begin());
            rows.erase(rows.begin(), first);
            piece = { firstRow, std::move(rows), true };
        }
    };

    qsizetype begin = layout->rowsStart;
    for (;;) {
        // The window's rows up to the last one that may go on in the next window; in the last
        // window, up to the end of the sheet data.
        const bool lastWindow = unpackedAll;
        const qsizetype end = lastWindow ? xml.lastIndexOf(layout->endTag) : lastRowStart(xml, *layout, begin);
        // A row longer than a window, or sheet data without its end, is read from the start.
        if (end < begin || xml.size() - end > qsizetype(m_window))
            return false;
        // Pieces of about equal size, each starting at a row, read on every core.
        const qsizetype rows = end - begin;
        const qsizetype count = std::clamp<qsizetype>(rows / PieceOfRows, 1, MaxPiecesOfRows);
        std::vector<qsizetype> starts { begin };
        for (qsizetype piece = 1; piece < count; ++piece)
            starts.push_back(std::max(starts.back(), nextRowStart(xml, *layout, begin + rows * piece / count, end)));
        starts.push_back(end);
        const size_t first = pieces.size();
        pieces.resize(first + starts.size() - 1);
        const QByteArrayView current(xml);
        QByteArray next;
        bool unpackedNext = true;
        {
            Workers workers(qsizetype(starts.size() - 1), [&](WorkQueue &queue) {
                for (qsizetype index = 0; queue.take(index);) {
                    const qsizetype start = starts[size_t(index)];
                    readPiece(current.sliced(start, starts[size_t(index) + 1] - start), pieces[first + size_t(index)]);
                }
            });
            if (!lastWindow) {
                next = current.sliced(end).toByteArray();
                unpackedNext = unpack(next);
            }
            workers.finish();
        }
        if (lastWindow) {
            if (!readAround(current.sliced(end), true))
                return false;
            break;
        }
        if (!unpackedNext)
            return false;
        xml = std::move(next);
        begin = 0;
    }

    // The pieces' rows in the sheet's order; a row written twice keeps what came later, as when
    // the part is read from its start to its end.
    std::vector<QStringList> sheetRows;
    qint64 stored = 0;
    for (Piece &piece : pieces) {
        if (!piece.read)
            return false;
        if (piece.firstRow + piece.rows.size() > sheetRows.size())
            sheetRows.resize(piece.firstRow + piece.rows.size());
        for (size_t r = 0; r < piece.rows.size(); ++r) {
            QStringList &cells = piece.rows[r];
            QStringList &target = sheetRows[piece.firstRow + r];
            if (target.isEmpty()) {
                stored += cells.size();
                target = std::move(cells);
                continue;
            }
            stored -= target.size();
            if (cells.size() > target.size())
                target.resize(cells.size());
            for (qsizetype c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty())
                    target[c] = std::move(cells[c]);
            stored += target.size();
        }
        piece = {};
    }
    if (stored > SheetCells::MaxStoredCells)
        return false;
    content->rows = std::move(sheetRows);
    return true;
}

bool WorkbookReader::readSheet(const QString &partName, SpreadsheetContent *content)
{
    // A large sheet is read on every core; a small one, one the pieces cannot be read for, and
    // any fault from the part's start to its end, so that its message names what that finds.
    if (!readSheetInPieces(partName, content)) {
        *content = {};
        m_activePane.clear();
        m_selectionTaken = false;
        Sheet sheet(*this, content);
        if (!readPart(partName, true, sheet))
            return false;
        content->rows = sheet.takeRows();
    }
    // A selection of whole columns covers the rows that hold something.
    if (content->lastSelectedRow > content->rowCount() && content->firstSelectedRow <= content->rowCount())
        content->lastSelectedRow = std::max(content->firstSelectedRow, content->rowCount());
    return true;
}

bool WorkbookReader::read(SpreadsheetContent *content, QString *reason)
{
    const auto done = [&](bool ok) {
        if (!ok) {
            *reason = m_reason.isEmpty() ? u"sešit xlsx je poškozený"_s : m_reason;
            *content = {};
        }
        return ok;
    };
    // The package names its workbook part; the usual name otherwise.
    Relations package;
    if (!readRelations(QString(), &package))
        return done(false);
    QString workbook = u"xl/workbook.xml"_s;
    for (const auto &[id, relation] : package)
        if (isType(relation.type, u"officeDocument"))
            workbook = relation.target;
    Relations relations;
    if (!readRelations(workbook, &relations) || !readWorkbook(workbook))
        return done(false);
    QString sharedStrings, styles;
    for (const auto &[id, relation] : relations) {
        if (isType(relation.type, u"sharedStrings"))
            sharedStrings = relation.target;
        else if (isType(relation.type, u"styles"))
            styles = relation.target;
    }
    if (sharedStrings.isEmpty())
        sharedStrings = partFolder(workbook) + u"sharedStrings.xml"_s;
    if (styles.isEmpty())
        styles = partFolder(workbook) + u"styles.xml"_s;
    // The first worksheet (a chart sheet has no cells); asked for, the active sheet when it is one.
    QString sheet;
    const auto worksheetOf = [&](qsizetype index) {
        const auto found = index < m_sheets.size() ? relations.find(m_sheets.at(index)) : relations.end();
        return found != relations.end() && isType(found->second.type, u"worksheet") ? found->second.target : QString();
    };
    if (m_choice == SheetChoice::ActiveSheet)
        sheet = worksheetOf(std::max(m_activeSheet, 0));
    for (qsizetype i = 0; i < m_sheets.size() && sheet.isEmpty(); ++i)
        sheet = worksheetOf(i);
    if (sheet.isEmpty())
        return done(fail(u"sešit neobsahuje žádný list"_s));
    return done(readSharedStrings(sharedStrings) && readStyles(styles) && readSheet(sheet, content));
}

} // namespace

bool ReadXlsxWorkbook(const QString &path, SpreadsheetContent *content, QString *reason, SheetChoice sheet,
    qint64 partLimit, qint64 window)
{
    int code = 0;
    const QByteArray name = QFile::encodeName(path);
    ZipArchive archive(zip_open(name.constData(), ZIP_RDONLY, &code));
    if (!archive) {
        *reason = code == ZIP_ER_OPEN || code == ZIP_ER_READ ? u"soubor nelze otevřít"_s
                                                             : u"sešit xlsx je poškozený (není to úplný archiv zip)"_s;
        return false;
    }
    return WorkbookReader(archive.get(), sheet, partLimit, window).read(content, reason);
}
