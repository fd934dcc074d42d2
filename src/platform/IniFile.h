#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// An ini file of the program (the program-wide "tessora.ini", the settings of a job, presets),
// read and written the way the Windows profile functions treat such files:
// - sections and keys are matched without regard to case; an existing section or key keeps the
//   spelling it has in the file, a new one is written as given;
// - a value is read trimmed of blanks and tabs, and one pair of matching quotes around it ("…" or
//   '…') is dropped, so a value written as "\"a\"" reads back as "a"; nothing else is escaped;
// - a line "key=value" splits at the first "="; a line whose trimmed text starts with "[" opens a
//   section named by the text up to the first "]" (the rest of the line when there is none);
//   lines before the first section, lines without "=" and lines with an empty key are kept in
//   the file but are no keys; other bytes, NUL included, are ordinary characters;
// - with duplicate sections or keys the first one counts, for reading and for writing;
// - the file is Windows-1250 with CR LF; CR LF, LF or a lone CR end a line when reading, and a
//   UTF-8 or UTF-16LE byte order mark is honoured (such a file is stored as Windows-1250 when
//   written, characters outside the code page becoming "?");
// - a missing file reads as empty; writing creates it with its folders.
// Every write goes to the disk at once and atomically, unless a Batch is open. Before each read
// and write the object looks whether the file changed on the disk and reloads it, so two objects
// on one file never lose each other's writes. A file that exists but cannot be read gives the
// defaults and refuses writes, so it is never overwritten by a nearly empty one; so does a file
// larger than FileLimits::TextFile, which is not read at all.
class IniFile
{
public:
    explicit IniFile(const QString &path);
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const;

    // The value, or def when the key is absent (an empty value is returned as empty).
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Decimal, or hexadecimal as "0x1F" or "$1F" (32 bits, so "$FFFFFFFF" is -1), with an
    // optional sign; def when absent, unreadable or outside int.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // An integer, non-zero being true; def when absent or unreadable.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // A number with a decimal comma, a point accepted too; def when absent or unreadable.
    double ReadFloat(const QString &section, const QString &key, double def) const;
    // A date "d.m.yyyy" as a day number; def when absent or unreadable.
    double ReadDate(const QString &section, const QString &key, double def) const;

    // The writes return false when the file could not be written; lastError() then says why, the
    // file on the disk is as it was and this object reads what the disk holds. A line break in
    // a name or value is written as a blank, since it would end the line; a write with an empty
    // key does nothing.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value); // "1" or "0"
    bool WriteFloat(const QString &section, const QString &key, double value); // "2,5"
    bool WriteDate(const QString &section, const QString &key, double day); // "5.3.2024"

    bool SectionExists(const QString &section) const;
    // True for a key with an empty value too.
    bool ValueExists(const QString &section, const QString &key) const;
    // Key names of the section, in file order, each once in its first spelling.
    QStringList ReadSection(const QString &section) const;
    // Section names in file order, each once in its first spelling.
    QStringList ReadSections() const;
    // Hands the names of ReadSections to the function one by one, without a list of them all,
    // for a file that may hold millions. The function must not use this object.
    void ForEachSection(const std::function<void(QStringView name)> &visit) const;
    // Keys and their values as ReadString gives them, in file order, each key once.
    QList<QPair<QString, QString>> ReadSectionValues(const QString &section) const;

    // Removes every section of that name with all its lines.
    bool EraseSection(const QString &section);
    // Removes the key, with its duplicates, from the section that reads see.
    bool DeleteKey(const QString &section, const QString &key);

    // Czech text naming the file: why the last write failed or why the file could not be read.
    // A successful write empties it.
    QString lastError() const;

    // Collects the writes made while it lives into one atomic write at its end, for callers that
    // write many keys in a row. flush() ends it early and tells whether the write succeeded; a
    // failed write at the end of the scope is left in lastError(). Nested batches write once, when
    // the outermost ends. Writes of another object meanwhile are kept: this object's writes are
    // applied over them.
    class Batch
    {
    public:
        explicit Batch(IniFile &ini);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        bool flush();

    private:
        IniFile &m_ini;
        bool m_open = true;
        bool m_result = true;
    };

private:
    struct Change
    {
        enum class Kind { Write, DeleteKey, EraseSection };
        Kind kind;
        QString section;
        QString key;
        QString value;
    };

    // An index of names without regard to case over numbered entries (sections or lines). It
    // holds only the numbers: a name is looked up through nameOf(entry), in the document's text,
    // so a file of millions of small sections costs a few bytes a section.
    class NameTable
    {
    public:
        template<typename NameOf> std::optional<qint32> find(QStringView name, NameOf nameOf) const;
        // Adds the entry unless its name is there already; the entry that holds the name.
        template<typename NameOf> qint32 add(qint32 entry, QStringView name, NameOf nameOf);
        // Adds the entries from first to end (not included) in their order, as add() does one by
        // one; an entry whose name is empty only if keepEmpty.
        template<typename NameOf> void addAll(qint32 first, qint32 end, NameOf nameOf, bool keepEmpty);
        qsizetype size() const { return m_count; }
        // The entries in ascending order.
        std::vector<qint32> entries() const;

    private:
        struct Slot
        {
            quint32 hash = 0;
            qint32 entry = -1; // -1 where free
        };
        void grow();
        template<typename NameOf> qint32 add(qint32 entry, QStringView name, quint32 hash, NameOf nameOf);
        // Asks the processor to bring the place of a name of that hash into its cache.
        void prefetch(quint32 hash) const;

        std::vector<Slot> m_slots; // a power of two, at most half full
        qsizetype m_count = 0;
    };

    // The lines of the file with an index of sections and keys over them. The lines are spans of
    // one text: the file's own, and after it the lines written since.
    class Document
    {
    public:
        void setText(const QString &text);
        QString text() const;

        std::optional<QString> value(const QString &section, const QString &key) const;
        bool hasSection(const QString &section) const;
        QStringList sectionNames() const;
        void forEachSectionName(const std::function<void(QStringView name)> &visit) const;
        QStringList keyNames(const QString &section) const;

        // Each returns whether the lines changed.
        bool setValue(const QString &section, const QString &key, const QString &value);
        bool removeKey(const QString &section, const QString &key);
        bool removeSection(const QString &section);

    private:
        struct Line
        {
            quint32 start;
            quint32 length;
        };
        struct Section
        {
            qint32 header = 0;
            qint32 end = 0; // one past its last line
            qint32 lastKeyLine = -1;
        };

        QStringView line(qsizetype index) const;
        QStringView sectionName(qsizetype index) const;
        QStringView keyAt(qint32 line) const;
        // The span of a new line's text, added after the text there is.
        Line store(const QString &text);
        // Drops the text of lines no longer there once it outweighs the rest.
        void compact();
        void reindex();
        // Builds the index of the keys of the section with that number.
        void indexKeys(qsizetype index);
        // Whether the line reads as a line of that key.
        static bool isKeyLine(QStringView line, const QString &key);
        const Section *find(const QString &section) const;
        std::optional<qsizetype> keyLine(const QString &section, const QString &key) const;
        void appendSection(const QString &section, const QString &key, const QString &value);

        QString m_text;
        qsizetype m_unusedText = 0; // characters of m_text that belong to no line
        std::vector<Line> m_lines;
        std::vector<Section> m_sections;
        NameTable m_firstSection; // the first section of each name
        // The first line of each key, only for a section of many lines (by its number); the lines
        // of a small one are looked through.
        std::unordered_map<qint32, NameTable> m_keyLines;
    };

    // What identifies one version of the file on the disk.
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        quint64 device = 0;
        bool operator==(const Stamp &) const = default;
    };

    // Of the file at the path, or of the open file when a handle is given.
    static Stamp stampOf(const QString &path, int handle = -1);
    void ensureFresh() const;
    void load() const;
    bool apply(const Change &change) const;
    bool change(const Change &change);
    bool save();
    QString unreadableMessage() const;

    QString m_path;
    // What the disk held when last seen, with the writes not yet saved applied over it.
    mutable Document m_document;
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false;
    mutable QString m_tooLarge; // why the file was refused unread, when it is past the size limit
    std::vector<Change> m_pending;
    int m_batchDepth = 0;
    bool m_batchRefused = false; // a write of the open batch was refused
    mutable QString m_lastError;
};
