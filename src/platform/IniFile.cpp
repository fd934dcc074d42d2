#include "platform/IniFile.h"

#include "platform/FileLimits.h"

#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only blanks and tabs: the control characters the program keeps in values must survive.
QStringView trimBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// A line break inside a name or a value would end the line in the file.
QString singleLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        if (isLineBreak(c))
            c = u' ';
    }
    return line;
}

QString normalizedName(const QString &name)
{
    return trimBlanks(singleLine(name)).toString();
}

// Names are compared with QString::compare(…, Qt::CaseInsensitive); its case folding is the one
// of toCaseFolded(), so folded names serve as hash keys of the same relation.
QString folded(QStringView name)
{
    return name.toString().toCaseFolded();
}

QString unquoted(QStringView value)
{
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2).toString();
    return value.toString();
}

// A section header: its name, when the line is one.
std::optional<QStringView> headerName(QStringView line)
{
    const QStringView trimmed = trimBlanks(line);
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const QStringView inside = trimmed.mid(1);
    const qsizetype close = inside.indexOf(u']');
    return trimBlanks(close < 0 ? inside : inside.left(close));
}

// The key of a "key=value" line; empty for a line that holds no key.
QStringView keyOfLine(QStringView line)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QStringView() : trimBlanks(line.left(equals));
}

QStringView valueOfLine(QStringView line)
{
    return trimBlanks(line.mid(line.indexOf(u'=') + 1));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        lines.append(text.mid(start, i - start));
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString decodeFile(const QByteArray &bytes)
{
    constexpr QByteArrayView utf8Bom("\xEF\xBB\xBF");
    constexpr QByteArrayView utf16LeBom("\xFF\xFE");
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(utf8Bom.size()));
    if (bytes.startsWith(utf16LeBom)) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(QByteArrayView(bytes).sliced(utf16LeBom.size()));
    }
    return DecodeCp1250(bytes);
}

bool isAsciiDigit(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return true;
    return base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
}

std::optional<int> parseInteger(QStringView text)
{
    text = trimBlanks(text);
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [base](QChar c) { return isAsciiDigit(c, base); }))
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok || magnitude > 0xFFFFFFFFull)
        return std::nullopt;
    // Hexadecimal spells the 32 bits of the number, as colours and flags are written.
    const qint64 digitsValue = base == 16 ? qint64(qint32(quint32(magnitude))) : qint64(magnitude);
    const qint64 value = negative ? -digitsValue : digitsValue;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<double> parseFloat(QStringView text)
{
    QString number = trimBlanks(text).toString();
    if (!number.contains(u','))
        number.replace(u'.', u',');
    return number.isEmpty() ? std::nullopt : TryStrToFloat(number);
}

// Always with the four-digit year, whatever the short date format of the run.
QString dateText(double day)
{
    const QDate date = DateOfDayNumber(day);
    return u"%1.%2.%3"_s.arg(date.day()).arg(date.month()).arg(date.year());
}

} // namespace

// ---- Document -------------------------------------------------------------------------------

void IniFile::Document::setText(const QString &text)
{
    m_lines = splitLines(text);
    reindex();
}

QString IniFile::Document::text() const
{
    qsizetype size = 0;
    for (const QString &line : m_lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &line : m_lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

namespace {

// A section of no more lines than this keeps no index of its keys: its lines are looked through
// instead, which costs a few comparisons, where an index would take several times the memory of
// the section's text (a file of sections of a few keys each took some 25 times its size).
constexpr qsizetype UnindexedSectionLines = 32;

template<typename Section> bool isIndexed(const Section &section)
{
    return section.end - section.header > UnindexedSectionLines;
}

// Builds the index of the section's keys from its lines.
template<typename Section> void indexKeys(Section &section, const QStringList &lines)
{
    section.keyLines.clear();
    section.keyNames.clear();
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        const QStringView key = keyOfLine(lines.at(i));
        if (key.isEmpty())
            continue;
        const QString foldedKey = folded(key);
        if (!section.keyLines.contains(foldedKey)) {
            section.keyLines.insert(foldedKey, i);
            section.keyNames.append(key.toString());
        }
    }
}

} // namespace

void IniFile::Document::reindex()
{
    m_sections.clear();
    m_firstSection.clear();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QStringView line = m_lines.at(i);
        if (const auto name = headerName(line)) {
            if (!m_sections.empty())
                m_sections.back().end = i;
            const QString foldedName = folded(*name);
            if (!m_firstSection.contains(foldedName))
                m_firstSection.insert(foldedName, qsizetype(m_sections.size()));
            m_sections.push_back({name->toString(), i, i + 1, -1, {}, {}});
            continue;
        }
        if (!m_sections.empty() && !keyOfLine(line).isEmpty())
            m_sections.back().lastKeyLine = i;
    }
    if (!m_sections.empty())
        m_sections.back().end = m_lines.size();
    for (Section &section : m_sections) {
        if (isIndexed(section))
            indexKeys(section, m_lines);
    }
}

const IniFile::Document::Section *IniFile::Document::find(const QString &section) const
{
    const auto found = m_firstSection.constFind(folded(normalizedName(section)));
    return found == m_firstSection.constEnd() ? nullptr : &m_sections[*found];
}

std::optional<qsizetype> IniFile::Document::keyLine(const QString &section, const QString &key) const
{
    const Section *found = find(section);
    if (!found)
        return std::nullopt;
    const QString name = normalizedName(key);
    if (!isIndexed(*found)) {
        for (qsizetype i = found->header + 1; i < found->end; ++i) {
            const QStringView lineKey = keyOfLine(m_lines.at(i));
            if (!lineKey.isEmpty() && lineKey.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return std::nullopt;
    }
    const auto line = found->keyLines.constFind(folded(name));
    if (line == found->keyLines.constEnd())
        return std::nullopt;
    return *line;
}

std::optional<QString> IniFile::Document::value(const QString &section, const QString &key) const
{
    const auto line = keyLine(section, key);
    if (!line)
        return std::nullopt;
    return unquoted(valueOfLine(m_lines.at(*line)));
}

bool IniFile::Document::hasSection(const QString &section) const
{
    return find(section) != nullptr;
}

QStringList IniFile::Document::sectionNames() const
{
    QStringList names;
    names.reserve(m_firstSection.size());
    for (const Section &section : m_sections) {
        if (&m_sections[m_firstSection.value(folded(section.name))] == &section)
            names.append(section.name);
    }
    return names;
}

QStringList IniFile::Document::keyNames(const QString &section) const
{
    const Section *found = find(section);
    if (!found)
        return {};
    if (isIndexed(*found))
        return found->keyNames;
    QStringList names;
    for (qsizetype i = found->header + 1; i < found->end; ++i) {
        const QStringView key = keyOfLine(m_lines.at(i));
        const auto same = [key](const QString &name) { return key.compare(name, Qt::CaseInsensitive) == 0; };
        if (!key.isEmpty() && std::none_of(names.cbegin(), names.cend(), same))
            names.append(key.toString());
    }
    return names;
}

bool IniFile::Document::isKeyLine(const QString &line, const QString &key)
{
    return !headerName(line) && keyOfLine(line) == key;
}

void IniFile::Document::appendSection(const QString &section, const QString &key, const QString &value)
{
    if (!m_lines.isEmpty() && !trimBlanks(m_lines.last()).isEmpty())
        m_lines.append(QString());
    const qsizetype header = m_lines.size();
    m_lines.append(u'[' + section + u']');
    m_lines.append(key + u'=' + value);
    // A file written section by section grows at its end: the index grows with it rather than
    // being built anew for every section, unless the names would read otherwise.
    if (headerName(m_lines.at(header)) != QStringView(section) || !isKeyLine(m_lines.last(), key)) {
        reindex();
        return;
    }
    if (!m_sections.empty())
        m_sections.back().end = header;
    m_firstSection.insert(folded(section), qsizetype(m_sections.size()));
    m_sections.push_back({ section, header, header + 2, header + 1, {}, {} });
}

bool IniFile::Document::setValue(const QString &section, const QString &key, const QString &value)
{
    const Section *found = find(section);
    if (!found) {
        appendSection(section, key, value);
        return true;
    }
    if (const auto line = keyLine(section, key)) {
        // The key keeps its spelling and place; only the text after "=" is new.
        const QString replaced = keyOfLine(m_lines.at(*line)).toString() + u'=' + value;
        if (replaced == m_lines.at(*line))
            return false;
        m_lines[*line] = replaced;
        return true;
    }
    const qsizetype at = found->lastKeyLine >= 0 ? found->lastKeyLine + 1 : found->header + 1;
    m_lines.insert(at, key + u'=' + value);
    // A new key of the last section moves no indexed line: the index takes it as it is, so that
    // writing a long section key by key does not rebuild the index at every key.
    if (found != &m_sections.back() || !isKeyLine(m_lines.at(at), key)) {
        reindex();
        return true;
    }
    Section &last = m_sections.back();
    last.end += 1;
    last.lastKeyLine = at;
    if (!isIndexed(last))
        return true;
    // The section has just grown past the size that keeps no index, or has one to add the key to.
    if (last.end - last.header == UnindexedSectionLines + 1) {
        indexKeys(last, m_lines);
    } else {
        last.keyLines.insert(folded(key), at);
        last.keyNames.append(key);
    }
    return true;
}

bool IniFile::Document::removeKey(const QString &section, const QString &key)
{
    const Section *found = find(section);
    if (!found)
        return false;
    const QString foldedKey = folded(normalizedName(key));
    bool removed = false;
    for (qsizetype i = found->end - 1; i > found->header; --i) {
        const QStringView lineKey = keyOfLine(m_lines.at(i));
        if (!lineKey.isEmpty() && folded(lineKey) == foldedKey) {
            m_lines.removeAt(i);
            removed = true;
        }
    }
    if (removed)
        reindex();
    return removed;
}

bool IniFile::Document::removeSection(const QString &section)
{
    const QString foldedName = folded(normalizedName(section));
    bool removed = false;
    // From the end, so the line numbers of the sections still to remove stay valid.
    for (auto it = m_sections.crbegin(); it != m_sections.crend(); ++it) {
        if (folded(it->name) == foldedName) {
            m_lines.remove(it->header, it->end - it->header);
            removed = true;
        }
    }
    if (removed)
        reindex();
    return removed;
}

// ---- IniFile --------------------------------------------------------------------------------

IniFile::Stamp IniFile::stampOf(const QString &path, int handle)
{
    struct stat info {};
    const int result = handle >= 0 ? ::fstat(handle, &info) : ::stat(QFile::encodeName(path).constData(), &info);
    if (result != 0)
        return {};
    return {true, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        quint64(info.st_ino), quint64(info.st_dev)};
}

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

QString IniFile::fileName() const
{
    return m_path;
}

QString IniFile::unreadableMessage() const
{
    if (!m_tooLarge.isEmpty())
        return m_tooLarge;
    return u"Soubor %1 nelze přečíst."_s.arg(QDir::toNativeSeparators(m_path));
}

void IniFile::load() const
{
    m_loaded = true;
    m_unreadable = false;
    QFile file(m_path);
    if (!file.exists()) {
        m_stamp = {};
        m_document.setText({});
        return;
    }
    QByteArray bytes;
    Stamp stamp;
    m_tooLarge.clear();
    if (file.open(QIODevice::ReadOnly)) {
        stamp = stampOf(m_path, file.handle());
        // An ini file past the limit is no file of the program: it is refused unread.
        if (stamp.size > FileLimits::TextFile
            || (!ReadOpenFileWithin(file, FileLimits::TextFile, &bytes) && file.error() == QFileDevice::NoError))
            m_tooLarge = FileLimits::TooLargeMessage(m_path, std::max(stamp.size, bytes.size() + 1), FileLimits::TextFile);
    }
    if (!stamp.exists || file.error() != QFileDevice::NoError || !m_tooLarge.isEmpty()) {
        m_unreadable = true;
        m_lastError = unreadableMessage();
        m_stamp = stampOf(m_path);
        m_document.setText({});
        return;
    }
    // The stamp of the opened file, so that it belongs to exactly these bytes.
    m_stamp = stamp;
    m_document.setText(decodeFile(bytes));
}

void IniFile::ensureFresh() const
{
    if (m_loaded && stampOf(m_path) == m_stamp)
        return;
    load();
    // Writes of an open batch go over whatever another writer left on the disk.
    for (const Change &pending : m_pending)
        apply(pending);
}

bool IniFile::apply(const Change &change) const
{
    switch (change.kind) {
    case Change::Kind::Write:
        return m_document.setValue(change.section, change.key, change.value);
    case Change::Kind::DeleteKey:
        return m_document.removeKey(change.section, change.key);
    case Change::Kind::EraseSection:
        return m_document.removeSection(change.section);
    }
    return false;
}

bool IniFile::change(const Change &change)
{
    m_lastError.clear();
    ensureFresh();
    if (m_unreadable) {
        m_lastError = unreadableMessage();
        // A refused write inside a batch makes the batch fail, though nothing is left to write.
        if (m_batchDepth > 0)
            m_batchRefused = true;
        return false;
    }
    if (!apply(change))
        return true; // the disk already holds it
    m_pending.push_back(change);
    return m_batchDepth > 0 || save();
}

bool IniFile::save()
{
    ensureFresh();
    if (m_pending.empty())
        return true;
    if (m_unreadable) {
        m_pending.clear();
        m_lastError = unreadableMessage();
        return false;
    }
    QString error;
    const bool written = WriteFileAtomically(m_path, EncodeCp1250(m_document.text()), &error);
    m_pending.clear();
    if (!written) {
        load(); // back to what the disk holds
        m_lastError = error;
        return false;
    }
    m_lastError.clear();
    m_stamp = stampOf(m_path);
    return true;
}

QString IniFile::lastError() const
{
    return m_lastError;
}

// ---- reading --------------------------------------------------------------------------------

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    ensureFresh();
    return m_document.value(section, key).value_or(def);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    return parseInteger(ReadString(section, key, {})).value_or(def);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const auto number = parseInteger(ReadString(section, key, {}));
    return number ? *number != 0 : def;
}

double IniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    return parseFloat(ReadString(section, key, {})).value_or(def);
}

double IniFile::ReadDate(const QString &section, const QString &key, double def) const
{
    const QString text = trimBlanks(ReadString(section, key, {})).toString();
    return text.isEmpty() ? def : TryStrToDate(text).value_or(def);
}

bool IniFile::SectionExists(const QString &section) const
{
    ensureFresh();
    return m_document.hasSection(section);
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    ensureFresh();
    return m_document.value(section, key).has_value();
}

QStringList IniFile::ReadSection(const QString &section) const
{
    ensureFresh();
    return m_document.keyNames(section);
}

QStringList IniFile::ReadSections() const
{
    ensureFresh();
    return m_document.sectionNames();
}

QList<QPair<QString, QString>> IniFile::ReadSectionValues(const QString &section) const
{
    ensureFresh();
    QList<QPair<QString, QString>> values;
    for (const QString &key : m_document.keyNames(section))
        values.append({key, m_document.value(section, key).value_or(QString())});
    return values;
}

// ---- writing --------------------------------------------------------------------------------

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString keyName = normalizedName(key);
    if (keyName.isEmpty())
        return true;
    return change({Change::Kind::Write, normalizedName(section), keyName, singleLine(value)});
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? u"1"_s : u"0"_s);
}

bool IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    return WriteString(section, key, FloatToStr(value));
}

bool IniFile::WriteDate(const QString &section, const QString &key, double day)
{
    return WriteString(section, key, dateText(day));
}

bool IniFile::EraseSection(const QString &section)
{
    return change({Change::Kind::EraseSection, normalizedName(section), {}, {}});
}

bool IniFile::DeleteKey(const QString &section, const QString &key)
{
    return change({Change::Kind::DeleteKey, normalizedName(section), normalizedName(key), {}});
}

// ---- Batch ----------------------------------------------------------------------------------

IniFile::Batch::Batch(IniFile &ini)
    : m_ini(ini)
{
    ++m_ini.m_batchDepth;
}

IniFile::Batch::~Batch()
{
    flush();
}

bool IniFile::Batch::flush()
{
    if (!m_open)
        return m_result;
    m_open = false;
    if (--m_ini.m_batchDepth == 0) {
        const QString refusal = m_ini.m_batchRefused ? m_ini.m_lastError : QString();
        m_result = m_ini.save() && refusal.isEmpty();
        m_ini.m_batchRefused = false;
        if (!refusal.isEmpty() && m_ini.m_lastError.isEmpty())
            m_ini.m_lastError = refusal;
    }
    return m_result;
}
