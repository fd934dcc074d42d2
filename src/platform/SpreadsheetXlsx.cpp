// The xlsx workbook as a zip of XML parts: the workbook names its sheets and the part of each,
// the sheet holds its cells, texts sit in the shared strings and number formats in the styles.

#include "platform/DateTime.h"
#include "platform/SpreadsheetCells.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The day numbers of a workbook counted from 1904 start 1462 days later.
constexpr double Days1904 = 1462;

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// One part of the archive, unpacked while the XML reader reads it, never held whole.
class PartDevice : public QIODevice
{
public:
    PartDevice(zip_file_t *file, qint64 limit) : m_file(file), m_limit(limit) { open(QIODevice::ReadOnly); }
    ~PartDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    bool tooLarge() const { return m_tooLarge; }
    bool broken() const { return m_broken; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        if (m_tooLarge || m_broken)
            return -1;
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(size));
        if (read < 0) {
            m_broken = true;
            return -1;
        }
        m_total += read;
        if (m_total > m_limit) {
            m_tooLarge = true;
            return -1;
        }
        return read;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_limit;
    qint64 m_total = 0;
    bool m_tooLarge = false;
    bool m_broken = false;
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

std::optional<CellPlace> placeOf(QStringView reference)
{
    qsizetype letters = 0;
    const auto isColumnLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    while (letters < reference.size() && isColumnLetter(reference.at(letters)))
        ++letters;
    const QStringView digits = reference.sliced(letters);
    if (letters == 0 || digits.isEmpty() || digits.at(0) == u'0')
        return std::nullopt;
    // Counted here digit by digit: every cell of a sheet has its reference.
    int row = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (digits.size() <= 7)
            row = row * 10 + (c.unicode() - u'0');
    }
    if (letters > 3 || digits.size() > 7)
        return CellPlace {};
    const int column = SpreadsheetColumnNumber(reference.first(letters));
    if (column == 0 || row > MaxSpreadsheetRows)
        return CellPlace {};
    return CellPlace { row, column };
}

// The number of a shared text: plain digits, as workbooks write it, counted here; anything else
// (blanks around it, a sign) read as a number.
int sharedStringIndex(const QString &text, bool *ok)
{
    constexpr qsizetype MaxPlainDigits = 9;
    if (text.isEmpty() || text.size() > MaxPlainDigits)
        return text.trimmed().toInt(ok);
    int index = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return text.trimmed().toInt(ok);
        index = index * 10 + (c.unicode() - u'0');
    }
    *ok = true;
    return index;
}

class WorkbookReader
{
public:
    WorkbookReader(zip_t *archive, SheetChoice choice, qint64 partLimit)
        : m_archive(archive), m_choice(choice), m_partLimit(partLimit)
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

    // Opens a part by name; nullptr when the archive has none.
    std::unique_ptr<PartDevice> openPart(const QString &name);
    // Reads a part through the handler of its elements; false with the reason set when it is
    // missing (and required), too large or no well-formed XML.
    template<typename Handler> bool readPart(const QString &name, bool required, Handler &&handler);
    bool fail(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason;
        return false;
    }

    bool readRelations(const QString &partName, Relations *relations);
    bool readWorkbook(const QString &partName);
    bool readSharedStrings(const QString &partName);
    bool readStyles(const QString &partName);
    bool readSheet(const QString &partName, SpreadsheetContent *content);
    void readCell(QXmlStreamReader &xml, const QXmlStreamAttributes &attributes, CellPlace place, SheetCells &cells);
    QString valueText(QStringView type, const QString &value, int style) const;
    static QString runText(QXmlStreamReader &xml);
    void readSelection(QXmlStreamReader &xml, SpreadsheetContent *content);

    QString tooLarge(const QString &name) const
    {
        return u"část %1 sešitu je po rozbalení větší než %2 MB"_s.arg(name).arg(m_partLimit >> 20);
    }

    zip_t *m_archive;
    SheetChoice m_choice;
    qint64 m_partLimit;
    QString m_reason;
    QStringList m_sheets; // the relation ids of the sheets, in the workbook's order
    int m_activeSheet = 0;
    bool m_dates1904 = false;
    QStringList m_sharedStrings;
    std::vector<NumberShape> m_styleShapes;
    QString m_activePane;
    bool m_selectionTaken = false;
    bool m_sheetFull = false;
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

std::unique_ptr<PartDevice> WorkbookReader::openPart(const QString &name)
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
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        fail(u"část %1 sešitu nelze rozbalit"_s.arg(name));
        return nullptr;
    }
    return std::make_unique<PartDevice>(file, m_partLimit);
}

template<typename Handler> bool WorkbookReader::readPart(const QString &name, bool required, Handler &&handler)
{
    if (name.isEmpty())
        return !required || fail(u"sešit neobsahuje žádný list"_s);
    const std::unique_ptr<PartDevice> device = openPart(name);
    if (!device) {
        if (!m_reason.isEmpty())
            return false;
        return !required || fail(u"v sešitu chybí část %1"_s.arg(name));
    }
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd() && m_reason.isEmpty()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            handler(xml);
    }
    if (device->tooLarge())
        return fail(tooLarge(name));
    if (device->broken())
        return fail(u"část %1 sešitu nelze rozbalit, archiv je poškozený"_s.arg(name));
    if (!m_reason.isEmpty())
        return false;
    if (xml.hasError())
        return fail(
            u"část %1 sešitu je poškozená (řádek %2: %3)"_s.arg(name).arg(xml.lineNumber()).arg(xml.errorString()));
    return true;
}

bool WorkbookReader::readRelations(const QString &partName, Relations *relations)
{
    return readPart(relationsPartOf(partName), false, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"Relationship")
            return;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(u"TargetMode"_s) == u"External")
            return;
        (*relations)[attributes.value(u"Id"_s).toString()]
            = { resolveTarget(partFolder(partName), attributes.value(u"Target"_s).toString()),
                  attributes.value(u"Type"_s).toString() };
    });
}

bool WorkbookReader::readWorkbook(const QString &partName)
{
    bool activeRead = false;
    return readPart(partName, true, [&](QXmlStreamReader &xml) {
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"sheet") {
            // The relation id is namespaced ("r:id").
            for (const QXmlStreamAttribute &attribute : attributes)
                if (attribute.name() == u"id")
                    m_sheets << attribute.value().toString();
        } else if (xml.name() == u"workbookView" && !activeRead) {
            activeRead = true;
            m_activeSheet = attributes.value(u"activeTab"_s).toInt();
        } else if (xml.name() == u"workbookPr") {
            const QStringView value = attributes.value(u"date1904"_s);
            m_dates1904 = value == u"1" || value == u"true";
        }
    });
}

// The text of a string item or inline string: its own text or its runs joined, without the
// phonetic hints some workbooks keep beside the text.
QString WorkbookReader::runText(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = depth;
            else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                if (text.size() > MaxSpreadsheetCellLength)
                    text.truncate(MaxSpreadsheetCellLength);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == phonetic)
                phonetic = 0;
            --depth;
        }
    }
    return unescapeText(text);
}

bool WorkbookReader::readSharedStrings(const QString &partName)
{
    return readPart(partName, false, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"si")
            return;
        // Even empty texts take memory: no more than a sheet could show.
        if (m_sharedStrings.size() >= SheetCells::MaxStoredCells)
            return void(fail(u"sešit má víc textů, než program načte"_s));
        m_sharedStrings << runText(xml);
    });
}

bool WorkbookReader::readStyles(const QString &partName)
{
    std::map<int, NumberShape> formats;
    bool inCellFormats = false;
    return readPart(partName, false, [&](QXmlStreamReader &xml) {
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"numFmt") {
            formats[attributes.value(u"numFmtId"_s).toInt()] = ShapeOfFormatCode(attributes.value(u"formatCode"_s));
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (xml.name() == u"cellStyleXfs" || xml.name() == u"dxfs") {
            inCellFormats = false;
        } else if (xml.name() == u"xf" && inCellFormats) {
            const int id = attributes.value(u"numFmtId"_s).toInt();
            const auto custom = formats.find(id);
            m_styleShapes.push_back(custom != formats.end() ? custom->second : BuiltInFormatShape(id));
        }
    });
}

QString WorkbookReader::valueText(QStringView type, const QString &value, int style) const
{
    if (type == u"s" || type == u"str" || type == u"e" || type == u"inlineStr")
        return unescapeText(value);
    if (type == u"b")
        return value == u"1" ? u"PRAVDA"_s : u"NEPRAVDA"_s;
    if (type == u"d") {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
        if (!moment.isValid())
            return value;
        const bool hasTime = moment.time() != QTime(0, 0);
        return SpreadsheetNumberText(DayNumber(moment), hasTime ? NumberShape::DateTime : NumberShape::Date);
    }
    bool ok = false;
    double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    const NumberShape shape
        = style >= 0 && size_t(style) < m_styleShapes.size() ? m_styleShapes[size_t(style)] : NumberShape::Number;
    if (shape != NumberShape::Number && m_dates1904)
        number += Days1904;
    return SpreadsheetNumberText(number, shape);
}

void WorkbookReader::readCell(
    QXmlStreamReader &xml, const QXmlStreamAttributes &attributes, CellPlace place, SheetCells &cells)
{
    // Views into the attributes held here, which stay as they are while the reader moves on.
    const QStringView type = attributes.value("t"_L1);
    const int style = attributes.value("s"_L1).toInt();
    QString text;
    bool hasValue = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v") {
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            hasValue = true;
        } else if (xml.name() == u"is") {
            text = runText(xml);
            hasValue = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (!hasValue || xml.hasError())
        return;
    if (type == u"s") {
        bool ok = false;
        const int index = sharedStringIndex(text, &ok);
        if (!ok || index < 0 || index >= m_sharedStrings.size()) {
            fail(u"buňka v řádku %1 odkazuje na text, který sešit nemá"_s.arg(place.row));
            return;
        }
        text = m_sharedStrings.at(index);
    } else if (type != u"inlineStr") {
        text = valueText(type, text, style);
    }
    if (!cells.set(place.row, place.column, std::move(text)))
        fail(u"list má víc buněk, než program načte"_s);
}

// The rows of the selection of the sheet's first view: of its active pane when the view is
// split, of its first range when it holds several.
void WorkbookReader::readSelection(QXmlStreamReader &xml, SpreadsheetContent *content)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == u"pane") {
        m_activePane = attributes.value(u"activePane"_s).toString();
        return;
    }
    const QString pane = attributes.hasAttribute(u"pane"_s) ? attributes.value(u"pane"_s).toString() : u"topLeft"_s;
    const QString activePane = m_activePane.isEmpty() ? u"topLeft"_s : m_activePane;
    if (m_selectionTaken || pane != activePane)
        return;
    QString range = attributes.value(u"sqref"_s).toString().section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (range.isEmpty())
        range = attributes.value(u"activeCell"_s).toString();
    const QStringList corners = range.split(u':');
    const auto rowOf = [](const QString &corner) {
        if (const std::optional<CellPlace> place = placeOf(corner))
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

bool WorkbookReader::readSheet(const QString &partName, SpreadsheetContent *content)
{
    SheetCells cells;
    int row = 0;
    int column = 0;
    int views = 0;
    const bool read = readPart(partName, true, [&](QXmlStreamReader &xml) {
        // Cells first: nearly every element of a sheet is one.
        if (xml.name() == u"c") {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView reference = attributes.value("r"_L1);
            CellPlace place { std::max(row, 1), column + 1 };
            if (!reference.isEmpty()) {
                const std::optional<CellPlace> given = placeOf(reference);
                if (!given)
                    return void(fail(u"buňka má neplatný odkaz \"%1\""_s.arg(reference.left(20))));
                if (given->row == 0)
                    return void(
                        fail(u"buňka %1 leží mimo list (poslední buňka je XFD1048576)"_s.arg(reference.left(20))));
                place = *given;
            }
            column = place.column;
            // Cells without references past the last column or row are cut, as the
            // spreadsheet could not hold them.
            if (place.column <= MaxSpreadsheetColumns && place.row <= MaxSpreadsheetRows && row <= MaxSpreadsheetRows)
                readCell(xml, attributes, place, cells);
        } else if (xml.name() == u"sheetView") {
            ++views;
        } else if ((xml.name() == u"selection" || xml.name() == u"pane") && views == 1) {
            readSelection(xml, content);
        } else if (xml.name() == u"row") {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView reference = attributes.value("r"_L1);
            if (reference.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qint64 number = reference.toLongLong(&ok);
                if (!ok || number < 1)
                    fail(u"řádek sešitu má neplatné číslo \"%1\""_s.arg(reference.left(20)));
                else if (number > MaxSpreadsheetRows)
                    fail(u"řádek %1 leží za posledním řádkem listu"_s.arg(number));
                row = int(std::min<qint64>(number, MaxSpreadsheetRows));
            }
            column = 0;
        }
    });
    if (!read)
        return false;
    content->rows = cells.take();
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

bool ReadXlsxWorkbook(
    const QString &path, SpreadsheetContent *content, QString *reason, SheetChoice sheet, qint64 partLimit)
{
    int code = 0;
    const QByteArray name = QFile::encodeName(path);
    ZipArchive archive(zip_open(name.constData(), ZIP_RDONLY, &code));
    if (!archive) {
        *reason = code == ZIP_ER_OPEN || code == ZIP_ER_READ ? u"soubor nelze otevřít"_s
                                                             : u"sešit xlsx je poškozený (není to úplný archiv zip)"_s;
        return false;
    }
    return WorkbookReader(archive.get(), sheet, partLimit).read(content, reason);
}
