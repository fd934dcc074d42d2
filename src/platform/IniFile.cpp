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
#include <array>
#include <iterator>
#include <limits>
#include <utility>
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

// A hash that names equal without regard to case share. It folds each character as
// QString::compare(…, Qt::CaseInsensitive) does: a character of the basic plane by itself, the low
// half of a surrogate pair together with its high half, which is taken as it is.
quint32 foldedHash(QStringView name)
{
    quint64 hash = 14695981039346656037ull;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c += u'a' - u'A';
        } else if (QChar::isLowSurrogate(c) && i > 0 && name.at(i - 1).isHighSurrogate()) {
            c = QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(name.at(i - 1), name.at(i))));
        } else if (!QChar::isSurrogate(c)) {
            c = QChar::toCaseFolded(c);
        }
        hash = (hash ^ c) * 1099511628211ull;
    }
    // The table takes the low bits: every bit of the hash goes into them.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 33;
    return quint32(hash);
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

// ---- NameTable ------------------------------------------------------------------------------

// Each slot keeps the hash of its name, so that a look-up reads a name from the text only when the
// hashes match, and the table grows without reading a name at all.
template<typename NameOf> std::optional<qint32> IniFile::NameTable::find(QStringView name, NameOf nameOf) const
{
    if (m_slots.empty())
        return std::nullopt;
    const quint32 hash = foldedHash(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot &held = m_slots[slot];
        if (held.entry < 0)
            return std::nullopt;
        if (held.hash == hash && nameOf(held.entry).compare(name, Qt::CaseInsensitive) == 0)
            return held.entry;
    }
}

template<typename NameOf> qint32 IniFile::NameTable::add(qint32 entry, QStringView name, NameOf nameOf)
{
    return add(entry, name, foldedHash(name), nameOf);
}

template<typename NameOf> qint32 IniFile::NameTable::add(qint32 entry, QStringView name, quint32 hash, NameOf nameOf)
{
    if (2 * (m_count + 1) > qsizetype(m_slots.size()))
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    for (; m_slots[slot].entry >= 0; slot = (slot + 1) & mask) {
        const Slot &held = m_slots[slot];
        if (held.hash == hash && nameOf(held.entry).compare(name, Qt::CaseInsensitive) == 0)
            return held.entry;
    }
    m_slots[slot] = {hash, entry};
    ++m_count;
    return entry;
}

template<typename NameOf> void IniFile::NameTable::addAll(qint32 first, qint32 end, NameOf nameOf, bool keepEmpty)
{
    // The entries go in by batches, in their order: the places of a batch's names are asked of the
    // memory together before any is filled, so that a table far larger than the cache (millions of
    // names) is not waited on name by name. A batch that grows the table has asked for places that
    // moved, which costs it that time only.
    struct Pending
    {
        qint32 entry;
        QStringView name;
        quint32 hash;
    };
    constexpr qint32 Batch = 32;
    std::array<Pending, Batch> pending;
    for (qint32 from = first; from < end; from += Batch) {
        size_t count = 0;
        for (qint32 entry = from; entry < std::min(from + Batch, end); ++entry) {
            const QStringView name = nameOf(entry);
            if (name.isEmpty() && !keepEmpty)
                continue;
            pending[count] = {entry, name, foldedHash(name)};
            prefetch(pending[count].hash);
            ++count;
        }
        for (size_t p = 0; p < count; ++p)
            add(pending[p].entry, pending[p].name, pending[p].hash, nameOf);
    }
}

void IniFile::NameTable::prefetch(quint32 hash) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
}

void IniFile::NameTable::grow()
{
    std::vector<Slot> old(std::max<size_t>(16, 2 * m_slots.size()));
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &held : old) {
        if (held.entry < 0)
            continue;
        size_t slot = held.hash & mask;
        while (m_slots[slot].entry >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = held;
    }
}

std::vector<qint32> IniFile::NameTable::entries() const
{
    // Marked in a bitmap over their range and read out in order: no sort of millions of entries.
    qint32 low = std::numeric_limits<qint32>::max();
    qint32 high = -1;
    for (const Slot &held : m_slots) {
        if (held.entry >= 0) {
            low = std::min(low, held.entry);
            high = std::max(high, held.entry);
        }
    }
    std::vector<qint32> entries;
    if (high < 0)
        return entries;
    std::vector<bool> present(size_t(high - low) + 1);
    for (const Slot &held : m_slots) {
        if (held.entry >= 0)
            present[size_t(held.entry - low)] = true;
    }
    entries.reserve(size_t(m_count));
    for (size_t i = 0; i < present.size(); ++i) {
        if (present[i])
            entries.push_back(low + qint32(i));
    }
    return entries;
}

// ---- Document -------------------------------------------------------------------------------

void IniFile::Document::setText(const QString &text)
{
    m_text = text;
    m_unusedText = 0;
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n' || (text.at(i) == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n')))
            ++count;
    }
    m_lines = {};
    m_lines.reserve(size_t(count + 1));
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        m_lines.push_back({quint32(start), quint32(i - start)});
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        m_lines.push_back({quint32(start), quint32(text.size() - start)});
    reindex();
}

QString IniFile::Document::text() const
{
    qsizetype size = 0;
    for (const Line &each : m_lines)
        size += each.length + 2;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        text += line(i);
        text += u"\r\n";
    }
    return text;
}

QStringView IniFile::Document::line(qsizetype index) const
{
    const Line &span = m_lines[size_t(index)];
    return QStringView(m_text).sliced(span.start, span.length);
}

QStringView IniFile::Document::sectionName(qsizetype index) const
{
    return headerName(line(m_sections[size_t(index)].header)).value_or(QStringView());
}

QStringView IniFile::Document::keyAt(qint32 line) const
{
    return keyOfLine(this->line(line));
}

IniFile::Document::Line IniFile::Document::store(const QString &text)
{
    if (quint64(m_text.size()) + quint64(text.size()) > std::numeric_limits<quint32>::max())
        compact();
    const Line span {quint32(m_text.size()), quint32(text.size())};
    m_text += text;
    return span;
}

void IniFile::Document::compact()
{
    QString text;
    text.reserve(m_text.size() - m_unusedText);
    for (Line &span : m_lines) {
        const QStringView kept = QStringView(m_text).sliced(span.start, span.length);
        span.start = quint32(text.size());
        text += kept;
    }
    m_text = text;
    m_unusedText = 0;
}

namespace {

// A section of no more lines than this keeps no index of its keys: its lines are looked through
// instead, which costs a few comparisons, where an index would take several times the memory of
// the section's text.
constexpr qsizetype UnindexedSectionLines = 32;

template<typename Section> bool isIndexed(const Section &section)
{
    return section.end - section.header > UnindexedSectionLines;
}

} // namespace

void IniFile::Document::indexKeys(qsizetype index)
{
    NameTable &keys = m_keyLines[qint32(index)];
    keys = {};
    const auto keyOf = [this](qint32 line) { return keyAt(line); };
    const Section &section = m_sections[size_t(index)];
    keys.addAll(section.header + 1, section.end, keyOf, false);
}

void IniFile::Document::reindex()
{
    const auto headers = std::count_if(m_lines.cbegin(), m_lines.cend(),
        [this](const Line &span) { return headerName(QStringView(m_text).sliced(span.start, span.length)).has_value(); });
    m_sections = {};
    m_sections.reserve(size_t(headers));
    m_firstSection = {};
    m_keyLines.clear();
    const auto nameOf = [this](qint32 index) { return sectionName(index); };
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const QStringView text = line(i);
        if (const auto name = headerName(text)) {
            if (!m_sections.empty())
                m_sections.back().end = qint32(i);
            m_sections.push_back({qint32(i), qint32(i + 1), -1});
            continue;
        }
        if (!m_sections.empty() && !keyOfLine(text).isEmpty())
            m_sections.back().lastKeyLine = qint32(i);
    }
    if (!m_sections.empty())
        m_sections.back().end = qint32(m_lines.size());
    m_firstSection.addAll(0, qint32(m_sections.size()), nameOf, true);
    for (qsizetype index = 0; index < qsizetype(m_sections.size()); ++index) {
        if (isIndexed(m_sections[size_t(index)]))
            indexKeys(index);
    }
}

const IniFile::Document::Section *IniFile::Document::find(const QString &section) const
{
    const auto found = m_firstSection.find(normalizedName(section), [this](qint32 index) { return sectionName(index); });
    return found ? &m_sections[size_t(*found)] : nullptr;
}

std::optional<qsizetype> IniFile::Document::keyLine(const QString &section, const QString &key) const
{
    const Section *found = find(section);
    if (!found)
        return std::nullopt;
    const QString name = normalizedName(key);
    if (!isIndexed(*found)) {
        for (qint32 i = found->header + 1; i < found->end; ++i) {
            const QStringView lineKey = keyAt(i);
            if (!lineKey.isEmpty() && lineKey.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return std::nullopt;
    }
    const NameTable &keys = m_keyLines.at(qint32(found - m_sections.data()));
    return keys.find(name, [this](qint32 line) { return keyAt(line); });
}

std::optional<QString> IniFile::Document::value(const QString &section, const QString &key) const
{
    const auto found = keyLine(section, key);
    if (!found)
        return std::nullopt;
    return unquoted(valueOfLine(line(*found)));
}

bool IniFile::Document::hasSection(const QString &section) const
{
    return find(section) != nullptr;
}

QStringList IniFile::Document::sectionNames() const
{
    QStringList names;
    names.reserve(m_firstSection.size());
    forEachSectionName([&names](QStringView name) { names.append(name.toString()); });
    return names;
}

void IniFile::Document::forEachSectionName(const std::function<void(QStringView name)> &visit) const
{
    for (const qint32 index : m_firstSection.entries())
        visit(sectionName(index));
}

QStringList IniFile::Document::keyNames(const QString &section) const
{
    const Section *found = find(section);
    if (!found)
        return {};
    QStringList names;
    if (isIndexed(*found)) {
        for (const qint32 line : m_keyLines.at(qint32(found - m_sections.data())).entries())
            names.append(keyAt(line).toString());
        return names;
    }
    for (qint32 i = found->header + 1; i < found->end; ++i) {
        const QStringView key = keyAt(i);
        const auto same = [key](const QString &name) { return key.compare(name, Qt::CaseInsensitive) == 0; };
        if (!key.isEmpty() && std::none_of(names.cbegin(), names.cend(), same))
            names.append(key.toString());
    }
    return names;
}

bool IniFile::Document::isKeyLine(QStringView line, const QString &key)
{
    return !headerName(line) && keyOfLine(line) == key;
}

void IniFile::Document::appendSection(const QString &section, const QString &key, const QString &value)
{
    if (!m_lines.empty() && !trimBlanks(line(qsizetype(m_lines.size()) - 1)).isEmpty())
        m_lines.push_back(store(QString()));
    const auto header = qint32(m_lines.size());
    m_lines.push_back(store(u'[' + section + u']'));
    m_lines.push_back(store(key + u'=' + value));
    // A file written section by section grows at its end: the index grows with it rather than
    // being built anew for every section, unless the names would read otherwise.
    if (headerName(line(header)) != QStringView(section) || !isKeyLine(line(header + 1), key)) {
        reindex();
        return;
    }
    if (!m_sections.empty())
        m_sections.back().end = header;
    m_sections.push_back({header, header + 2, header + 1});
    m_firstSection.add(qint32(m_sections.size() - 1), section, [this](qint32 index) { return sectionName(index); });
}

bool IniFile::Document::setValue(const QString &section, const QString &key, const QString &value)
{
    const Section *found = find(section);
    if (!found) {
        appendSection(section, key, value);
        return true;
    }
    if (const auto at = keyLine(section, key)) {
        // The key keeps its spelling and place; only the text after "=" is new.
        const QString replaced = keyAt(qint32(*at)).toString() + u'=' + value;
        if (replaced == line(*at))
            return false;
        const quint32 oldLength = m_lines[size_t(*at)].length;
        m_lines[size_t(*at)] = store(replaced);
        m_unusedText += oldLength;
        // Text rewritten again and again is let go of once it outweighs what is kept.
        if (m_unusedText > 4096 && m_unusedText > m_text.size() / 2)
            compact();
        return true;
    }
    const qint32 at = found->lastKeyLine >= 0 ? found->lastKeyLine + 1 : found->header + 1;
    m_lines.insert(m_lines.begin() + at, store(key + u'=' + value));
    // A new key of the last section moves no indexed line: the index takes it as it is, so that
    // writing a long section key by key does not rebuild the index at every key.
    if (found != &m_sections.back() || !isKeyLine(line(at), key)) {
        reindex();
        return true;
    }
    Section &last = m_sections.back();
    last.end += 1;
    last.lastKeyLine = at;
    if (!isIndexed(last))
        return true;
    // The section has just grown past the size that keeps no index, or has one to add the key to.
    const auto index = qsizetype(m_sections.size()) - 1;
    if (last.end - last.header == UnindexedSectionLines + 1)
        indexKeys(index);
    else
        m_keyLines[qint32(index)].add(at, key, [this](qint32 line) { return keyAt(line); });
    return true;
}

bool IniFile::Document::removeKey(const QString &section, const QString &key)
{
    const Section *found = find(section);
    if (!found)
        return false;
    const QString name = normalizedName(key);
    bool removed = false;
    for (qint32 i = found->end - 1; i > found->header; --i) {
        const QStringView lineKey = keyAt(i);
        if (!lineKey.isEmpty() && lineKey.compare(name, Qt::CaseInsensitive) == 0) {
            m_unusedText += m_lines[size_t(i)].length;
            m_lines.erase(m_lines.begin() + i);
            removed = true;
        }
    }
    if (removed)
        reindex();
    return removed;
}

bool IniFile::Document::removeSection(const QString &section)
{
    const QString name = normalizedName(section);
    bool removed = false;
    // From the end, so the line numbers of the sections still to remove stay valid.
    for (auto index = qsizetype(m_sections.size()) - 1; index >= 0; --index) {
        if (sectionName(index).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const Section &gone = m_sections[size_t(index)];
        for (qint32 i = gone.header; i < gone.end; ++i)
            m_unusedText += m_lines[size_t(i)].length;
        m_lines.erase(m_lines.begin() + gone.header, m_lines.begin() + gone.end);
        removed = true;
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
    // The bytes go before the lines are indexed: a large file is not held twice over.
    const QString text = decodeFile(std::exchange(bytes, {}));
    m_document.setText(text);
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

void IniFile::ForEachSection(const std::function<void(QStringView name)> &visit) const
{
    ensureFresh();
    m_document.forEachSectionName(visit);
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
