#include "core/TextLibraryDump.h"

#include "core/PageTextFiles.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString NoName = u"(bez názvu)"_s;
// A flag outside these values is no flag of the program: the row then belongs to its category.
constexpr int MaxFlag = 18;

CategoryFlags readFlags(const IniFile &ini, const QString &section)
{
    CategoryFlags flags {};
    for (int n = 1; n <= 8; ++n) {
        const int value = ini.ReadInteger(section, u"t"_s + QString::number(n), n);
        flags[size_t(n - 1)] = value >= 0 && value <= MaxFlag ? value : n;
    }
    return flags;
}

// The number right after prefix at the start of a section name, written as the program writes it
// (no sign, no leading zero); 0 when there is none. *rest is what follows the number.
int leadingNumber(QStringView name, QStringView prefix, QStringView *rest)
{
    if (!name.startsWith(prefix))
        return 0;
    qsizetype end = prefix.size();
    while (end < name.size() && name[end] >= u'0' && name[end] <= u'9')
        ++end;
    const QStringView digits = name.sliced(prefix.size(), end - prefix.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || n <= 0 || digits.startsWith(u'0'))
        return 0;
    *rest = name.sliced(end);
    return n;
}

// The chapters and paragraphs the file has sections for (names case folded).
struct SectionNumbers
{
    QSet<int> chapters;
    QHash<int, QSet<int>> paragraphs;
};

SectionNumbers sectionNumbers(const QStringList &sections)
{
    SectionNumbers numbers;
    for (const QString &section : sections) {
        const QString name = section.toCaseFolded();
        QStringView rest;
        const int chapter = leadingNumber(name, u"k", &rest);
        if (chapter == 0)
            continue;
        if (rest.isEmpty() || rest == u"-odstavce") {
            numbers.chapters.insert(chapter);
            continue;
        }
        QStringView after;
        const int paragraph = leadingNumber(rest, u"-o", &after);
        if (paragraph > 0 && after.isEmpty()) {
            numbers.chapters.insert(chapter);
            numbers.paragraphs[chapter].insert(paragraph);
        }
    }
    return numbers;
}

// The numbers from 1 to count worth reading, in order, up to the last one the file has a section
// for. Every number without a section reads the same entry (its defaults, and for a chapter no
// paragraphs), which the merge finds again by its name, so only the first of them is read: a
// count or a section number in the millions costs no more than the sections there are.
QList<int> numbersToRead(const QSet<int> &present, int count)
{
    QList<int> numbers;
    for (int n : present)
        if (n <= count)
            numbers << n;
    std::sort(numbers.begin(), numbers.end());
    for (qsizetype k = 0; k < numbers.size(); ++k) {
        if (numbers[k] != k + 1) {
            numbers.insert(k, int(k + 1));
            break;
        }
    }
    return numbers;
}

void setFlags(ClientDataSet &data, const CategoryFlags &flags)
{
    for (int n = 1; n <= 8; ++n)
        data.FieldByName(u"t"_s + QString::number(n)).setAsInteger(flags[size_t(n - 1)]);
}

// The key of the chapter of that exact name, appending it when there is none.
qint64 chapterKey(ClientDataSet &chapters, const TextDumpChapter &chapter)
{
    const QString name = chapter.name.left(chapters.FieldByName(u"NazevKapitoly"_s).size());
    const int nameField = chapters.fieldIndex(u"NazevKapitoly"_s);
    for (int i = 0; i < chapters.visibleCount(); ++i) {
        const RowView row = chapters.visibleRow(i);
        if (row.text(nameField) == name)
            return row.integer(u"CisloKapitoly"_s);
    }
    chapters.Append();
    chapters.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    chapters.FieldByName(u"NazevKapitoly"_s).setAsString(name);
    chapters.FieldByName(u"ProStranu"_s).setAsString(chapter.proStranu);
    setFlags(chapters, chapter.flags);
    chapters.Post();
    return chapters.FieldByName(u"CisloKapitoly"_s).asInteger();
}

bool holdsParagraph(const ClientDataSet &paragraphs, qint64 chapter, const QString &name)
{
    const int keyField = paragraphs.fieldIndex(u"CisloKapitoly"_s);
    const int nameField = paragraphs.fieldIndex(u"NazevOdstavce"_s);
    for (int i = 0; i < paragraphs.visibleCount(); ++i) {
        const RowView row = paragraphs.visibleRow(i);
        if (row.integer(keyField) == chapter && row.text(nameField) == name)
            return true;
    }
    return false;
}

} // namespace

std::optional<TextDump> ReadTextDump(const QString &path, QString *error)
{
    const IniFile ini(path);
    const QStringList sections = ini.ReadSections();
    if (!ini.lastError().isEmpty()) {
        if (error)
            *error = ini.lastError();
        return std::nullopt;
    }
    const SectionNumbers present = sectionNumbers(sections);
    TextDump dump;
    for (int i : numbersToRead(present.chapters, ini.ReadInteger(u"Kapitoly"_s, u"Pocet"_s, 0))) {
        const QString section = u"K"_s + QString::number(i);
        TextDumpChapter chapter;
        chapter.name = ini.ReadString(section, u"NazevKapitoly"_s, NoName);
        chapter.proStranu = ini.ReadString(section, u"ProStranu"_s, {});
        chapter.flags = readFlags(ini, section);
        const int count = ini.ReadInteger(section + u"-Odstavce"_s, u"Pocet"_s, 0);
        for (int j : numbersToRead(present.paragraphs.value(i), count)) {
            const QString paragraphSection = section + u"-O"_s + QString::number(j);
            TextDumpParagraph paragraph;
            paragraph.name = ini.ReadString(paragraphSection, u"NazevOdstavce"_s, NoName);
            paragraph.flags = readFlags(ini, paragraphSection);
            paragraph.text = SplitLinesFromIni(
                                 UnprotectBlanks(ini.ReadString(paragraphSection, u"Text"_s, {})), LibraryDumpLineBreak)
                + u"\r\n"_s;
            chapter.paragraphs.push_back(std::move(paragraph));
        }
        dump.chapters.push_back(std::move(chapter));
    }
    return dump;
}

bool MergeTextDump(const TextDump &dump, ClientDataSet &chapters, ClientDataSet &paragraphs, QString *error, int *added)
{
    if (added)
        *added = 0;
    const ShowAllRows allChapters(chapters);
    const ShowAllRows allParagraphs(paragraphs);
    const int nameSize = paragraphs.FieldByName(u"NazevOdstavce"_s).size();
    for (const TextDumpChapter &chapter : dump.chapters) {
        const qint64 key = chapterKey(chapters, chapter);
        for (const TextDumpParagraph &paragraph : chapter.paragraphs) {
            const QString name = (u"*"_s + paragraph.name).left(nameSize);
            if (holdsParagraph(paragraphs, key, name))
                continue;
            paragraphs.Append();
            paragraphs.FieldByName(u"CisloKapitoly"_s).setAsInteger(key);
            paragraphs.FieldByName(u"Sort"_s).setAsString(NewSortKey());
            paragraphs.FieldByName(u"NazevOdstavce"_s).setAsString(name);
            setFlags(paragraphs, paragraph.flags);
            paragraphs.Post();
            const qint64 number = paragraphs.FieldByName(u"CisloOdstavce"_s).asInteger();
            if (!WritePageText(
                    ParagraphTextFile(number), PageText::fromLines(paragraph.text.split(u"\r\n"_s)), error)) {
                paragraphs.Delete();
                return false;
            }
            if (added)
                ++*added;
        }
    }
    return true;
}
