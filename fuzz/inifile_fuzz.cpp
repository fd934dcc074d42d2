// Feeds random bytes, as an ini file edited by hand or left half written could hold them, through
// the ini reader, and checks what its callers rely on: every listed section and key can be read
// back by its name, names are unique without regard to case and hold no line break, and a write,
// a deleted key or an erased section changes only what it names, on the disk too.

#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;
using Fuzz::require;

namespace {

using Values = QList<QPair<QString, QString>>;
using Snapshot = QList<QPair<QString, Values>>;

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Pairwise, as the callers compare names; a long list is checked at its start.
void requireUniqueNames(const QStringList &names, const char *what)
{
    const qsizetype checked = std::min<qsizetype>(names.size(), 64);
    for (qsizetype i = 0; i < checked; ++i)
        for (qsizetype j = i + 1; j < checked; ++j)
            require(names[i].compare(names[j], Qt::CaseInsensitive) != 0, what);
}

Snapshot snapshot(const IniFile &ini)
{
    Snapshot sections;
    const QStringList names = ini.ReadSections();
    requireUniqueNames(names, "a section listed twice");
    for (const QString &section : names) {
        require(!hasLineBreak(section), "a line break in a section name");
        require(ini.SectionExists(section), "a listed section that does not exist");
        const Values values = ini.ReadSectionValues(section);
        QStringList keys;
        for (const auto &[key, value] : values) {
            require(!key.isEmpty() && !hasLineBreak(key), "an empty key or a line break in a key");
            require(!hasLineBreak(value), "a line break in a value");
            require(ini.ValueExists(section, key), "a listed key that does not exist");
            require(ini.ReadString(section, key, u"\x01-"_s) == value, "a key that reads other than listed");
            keys.append(key);
        }
        require(ini.ReadSection(section) == keys, "the key list differs from the values");
        requireUniqueNames(keys, "a key listed twice");
        sections.append({ section, values });
    }
    return sections;
}

// The typed readers on every value: their defaults where the text is no number.
void readTyped(const IniFile &ini, const Snapshot &sections)
{
    for (const auto &[section, values] : sections)
        for (const auto &[key, value] : values) {
            const int number = ini.ReadInteger(section, key, 0);
            if (number == ini.ReadInteger(section, key, 1))
                require(ini.ReadBool(section, key, false) == (number != 0), "a switch other than its number");
            else
                require(ini.ReadBool(section, key, true) && !ini.ReadBool(section, key, false),
                    "a switch read from no number");
            (void)ini.ReadFloat(section, key, 0);
            (void)ini.ReadDate(section, key, 0);
        }
}

qsizetype indexOf(const Snapshot &sections, const QString &section)
{
    for (qsizetype i = 0; i < sections.size(); ++i)
        if (sections[i].first.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Snapshot withValue(Snapshot sections, const QString &section, const QString &key, const QString &value)
{
    const qsizetype s = indexOf(sections, section);
    if (s < 0) {
        sections.append({ section, { { key, value } } });
        return sections;
    }
    for (auto &[name, old] : sections[s].second)
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            old = value;
            return sections;
        }
    sections[s].second.append({ key, value });
    return sections;
}

Snapshot withoutKey(Snapshot sections, const QString &section, const QString &key)
{
    const qsizetype s = indexOf(sections, section);
    if (s >= 0)
        sections[s].second.removeIf(
            [&](const QPair<QString, QString> &entry) { return entry.first.compare(key, Qt::CaseInsensitive) == 0; });
    return sections;
}

// What this object reads and what a fresh reader of the file reads. A file with a byte order
// mark is stored in the code page, where some of its characters become "?": only the object's
// own view is compared then.
void requireState(const IniFile &ini, const Snapshot &expected, bool lossless, const char *what)
{
    require(snapshot(ini) == expected, what);
    if (lossless) {
        const IniFile fresh(ini.fileName());
        require(snapshot(fresh) == expected, what);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString path = Fuzz::writeInput(u"fuzz.ini"_s, bytes);
    const bool lossless = !bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE");

    IniFile ini(path);
    const Snapshot before = snapshot(ini);
    require(ini.lastError().isEmpty(), "a readable file reported unreadable");
    readTyped(ini, before);

    const QString section = before.isEmpty() ? u"Nastaveni"_s : before.first().first;
    const QString key = u"ZapsanyKlic"_s;
    const QString value = u"hodnota = [1]; \"x\""_s;
    require(ini.WriteString(section, key, value), "a write refused");
    require(ini.ReadString(section, key, {}) == value, "a written value reads otherwise");
    const Snapshot written = withValue(before, section, key, value);
    requireState(ini, written, lossless, "a write changed other keys");

    require(ini.DeleteKey(section, key), "a key not deleted");
    requireState(ini, withoutKey(written, section, key), lossless, "a deleted key changed other keys");

    if (!before.isEmpty()) {
        Snapshot erased = withoutKey(written, section, key);
        const QString last = erased.constLast().first;
        erased.removeLast();
        require(ini.EraseSection(last), "a section not erased");
        require(!ini.SectionExists(last), "an erased section still there");
        requireState(ini, erased, lossless, "an erased section changed the others");
    }
    return 0;
}
