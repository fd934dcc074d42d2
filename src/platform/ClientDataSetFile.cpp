// The table files: one SQLite database per table with its field list, its auto-increment counter
// and its rows. A save goes to a temporary file that replaces the old one only when complete.

#include "platform/ClientDataSet.h"
#include "platform/ClientDataSetStorage.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QtEndian>

#include <limits>
#include <numeric>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace DataSetStorage;

namespace {

const char formatName[] = "xw Tessora table";
constexpr int formatVersion = 1;

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return u"text"_s;
    case FieldType::Memo: return u"memo"_s;
    case FieldType::Integer: return u"integer"_s;
    case FieldType::AutoInc: return u"autoinc"_s;
    case FieldType::Boolean: return u"boolean"_s;
    case FieldType::Float: return u"float"_s;
    case FieldType::Currency: return u"currency"_s;
    case FieldType::Date: return u"date"_s;
    case FieldType::DateTime: return u"datetime"_s;
    case FieldType::Blob: return u"blob"_s;
    }
    return {};
}

std::optional<FieldType> typeFromName(const QString &name)
{
    static const FieldType all[] = {FieldType::Text, FieldType::Memo, FieldType::Integer, FieldType::AutoInc,
                                    FieldType::Boolean, FieldType::Float, FieldType::Currency, FieldType::Date,
                                    FieldType::DateTime, FieldType::Blob};
    for (FieldType type : all)
        if (typeName(type) == name)
            return type;
    return std::nullopt;
}

// SQLite keeps no count of the memory it uses: the program never asks for it, and every
// allocation of SQLite's (thousands for one table file) would take a lock to keep it.
void configureSqlite()
{
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    Q_UNUSED(configured);
}

// Owns an open database and its statements.
class Database
{
public:
    Database() { configureSqlite(); }

    ~Database()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        if (m_db)
            sqlite3_close_v2(m_db);
    }

    bool open(const QString &path, int flags)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) == SQLITE_OK;
    }

    // Opens a finished table file for reading only. The program never leaves a journal beside its
    // files, so a "-journal" or "-wal" file found there belongs to something else: the file is
    // opened as one that cannot change, which reads exactly its own pages and never rolls a
    // stray journal into them. The connection lives within one load on one thread, so it takes
    // no lock of its own at every value read.
    //
    // A file of up to MaxImageBytes is read whole, in one go, and SQLite reads the copy in memory:
    // a table file is read from its start to its end anyway, and this spares the many small reads
    // and looks at the file's folders SQLite makes on a file of its own. A file that says it keeps
    // its changes in a "-wal" file is read, as one that cannot change is, without it.
    bool openForReading(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= MaxImageBytes) {
            m_image = file.readAll();
            file.close();
            constexpr qsizetype WriteVersion = 18;
            constexpr qsizetype ReadVersion = 19;
            constexpr char WalVersion = 2;
            if (m_image.size() > ReadVersion && m_image[WriteVersion] == WalVersion && m_image[ReadVersion] == WalVersion)
                m_image[WriteVersion] = m_image[ReadVersion] = 1;
            // SQLite reads the pages of the copy where they lie (mmap_size) instead of copying
            // each into a cache of its own first, which would take as much memory again.
            return sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK
                && sqlite3_deserialize(m_db, "main", reinterpret_cast<unsigned char *>(m_image.data()), m_image.size(),
                       m_image.size(), SQLITE_DESERIALIZE_READONLY)
                == SQLITE_OK
                && exec(("PRAGMA mmap_size=" + QByteArray::number(MaxImageBytes)).constData());
        }
        const QByteArray uri
            = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
        return sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            == SQLITE_OK;
    }

    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            return nullptr;
        m_statements.push_back(statement);
        return statement;
    }

    sqlite3 *handle() const { return m_db; }

private:
    static constexpr qint64 MaxImageBytes = 32 * 1024 * 1024;

    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    // The file read whole, which SQLite reads in place while the connection lives.
    QByteArray m_image;
};

// The files keep their texts in UTF-16, so they are read as they are stored, without converting.
QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
    return text ? QString(text, sqlite3_column_bytes16(statement, column) / 2) : QString();
}

// SQLite reads a UTF-16 text that starts with a byte-order mark as that mark: it drops a leading
// U+FEFF and takes a text that starts with U+FFFE for the other byte order, every character
// swapped. Such a text goes in behind a mark of its own, which SQLite drops, so it is stored as
// it stands.
void bindText(sqlite3_stmt *statement, int column, QStringView text)
{
    if (!text.isEmpty() && (text.front() == QChar(0xFEFF) || text.front() == QChar(0xFFFE))) {
        const QString marked = QChar(0xFEFF) + text.toString();
        sqlite3_bind_text16(statement, column, marked.utf16(), int(marked.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    sqlite3_bind_text16(statement, column, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
}

QString nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString fileKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

ClientDataSet::LoadResult ClientDataSet::LoadFromFile(const QString &path)
{
    return loadFile(path, nullptr);
}

ClientDataSet::LoadResult ClientDataSet::LoadFieldsFromFile(const QString &path, const QStringList &fields)
{
    return loadFile(path, &fields);
}

ClientDataSet::LoadResult ClientDataSet::loadFile(const QString &path, const QStringList *onlyFields)
{
    const auto unreadable = [&](const QString &why) {
        m_unreadableFiles.insert(fileKey(path));
        if (!m_defs.isEmpty())
            CreateDataSet();
        return LoadResult { LoadResult::Unreadable,
            u"Soubor %1 nelze načíst: %2 Tabulka zůstane prázdná a soubor nebude přepsán."_s.arg(nativeName(path), why),
            {} };
    };

    const QFileInfo info(path);
    // Asked first, what the file is comes from one look at its status, which also says whether
    // it exists.
    const bool isFile = info.isFile();
    if (!isFile && !info.exists()) {
        if (!m_defs.isEmpty())
            CreateDataSet();
        return { LoadResult::Missing, {}, {} };
    }
    if (!isFile || !info.isReadable())
        return unreadable(u"soubor nelze otevřít."_s);

    Database db;
    if (!db.openForReading(path))
        return unreadable(u"soubor nelze otevřít."_s);
    // Header: format, version and counter.
    sqlite3_stmt *meta = db.prepare("SELECT key, value FROM tessora_table");
    if (!meta)
        return unreadable(u"není to tabulka programu xw Tessora nebo je poškozený."_s);
    QString format;
    QString stamp;
    qint64 version = 0;
    qint64 counter = 1;
    bool counterAtTop = false;
    QString orderIndex;
    QByteArray order;
    int rc;
    while ((rc = sqlite3_step(meta)) == SQLITE_ROW) {
        const QString key = columnText(meta, 0);
        if (key == u"format"_s)
            format = columnText(meta, 1);
        else if (key == u"version"_s)
            version = sqlite3_column_int64(meta, 1);
        else if (key == u"autoinc"_s)
            counter = sqlite3_column_int64(meta, 1);
        else if (key == u"autoinc_used_up"_s)
            counterAtTop = sqlite3_column_int64(meta, 1) != 0;
        else if (key == u"stamp"_s)
            stamp = columnText(meta, 1);
        else if (key == u"order_index"_s)
            orderIndex = columnText(meta, 1);
        else if (key == u"order"_s && sqlite3_column_type(meta, 1) == SQLITE_BLOB)
            order = QByteArray(static_cast<const char *>(sqlite3_column_blob(meta, 1)), sqlite3_column_bytes(meta, 1));
    }
    if (rc != SQLITE_DONE || format != QString::fromLatin1(formatName))
        return unreadable(u"není to tabulka programu xw Tessora nebo je poškozený."_s);
    if (version > formatVersion)
        return unreadable(u"soubor pochází z novější verze programu."_s);

    // Field list, which must be the one this table declares.
    sqlite3_stmt *fields = db.prepare("SELECT name, type, size FROM tessora_fields ORDER BY pos");
    if (!fields)
        return unreadable(u"soubor je poškozený."_s);
    QList<FieldDef> fileDefs;
    while ((rc = sqlite3_step(fields)) == SQLITE_ROW) {
        const auto type = typeFromName(columnText(fields, 1));
        if (!type)
            return unreadable(u"soubor je poškozený."_s);
        fileDefs.append({columnText(fields, 0), *type, int(sqlite3_column_int(fields, 2))});
    }
    if (rc != SQLITE_DONE || fileDefs.isEmpty())
        return unreadable(u"soubor je poškozený."_s);
    if (m_defs.isEmpty()) {
        // Two fields of one name would make the field list throw: such a file is damaged.
        QSet<QString> names;
        for (const FieldDef &def : fileDefs) {
            const QString name = def.name.toLower();
            if (names.contains(name))
                return unreadable(u"soubor je poškozený."_s);
            names.insert(name);
        }
        setFieldDefs(fileDefs);
    } else {
        bool same = fileDefs.size() == m_defs.size();
        for (int i = 0; same && i < m_defs.size(); ++i)
            same = fileDefs[i].name.compare(m_defs[i].name, Qt::CaseInsensitive) == 0 && fileDefs[i].type == m_defs[i].type;
        if (!same)
            return unreadable(u"tabulka v souboru má jiná pole, než program očekává."_s);
    }

    // The fields read, in the table's order.
    std::vector<char> wanted(size_t(m_defs.size()), onlyFields ? 0 : 1);
    if (onlyFields) {
        for (const QString &name : *onlyFields)
            if (const int f = fieldIndex(name); f >= 0)
                wanted[size_t(f)] = 1;
        for (const int f : m_indexFields)
            wanted[size_t(f)] = 1;
    }
    std::vector<int> read;
    QByteArray select = "SELECT ";
    for (int i = 0; i < m_defs.size(); ++i) {
        if (!wanted[size_t(i)])
            continue;
        select += (read.empty() ? "c" : ", c") + QByteArray::number(i);
        read.push_back(i);
    }
    if (read.empty())
        select += "NULL";
    select += " FROM tessora_rows ORDER BY rowid";
    sqlite3_stmt *rows = db.prepare(select);
    if (!rows)
        return unreadable(u"soubor je poškozený."_s);
    // The rows there are, not the largest row number: a damaged file may number its few rows in
    // the hundreds of millions, and the columns are reserved for this many. A load of a few fields
    // (many small files one after another) lets its columns grow instead of counting first.
    qsizetype expected = 0;
    if (!onlyFields) {
        sqlite3_stmt *count = db.prepare("SELECT count(*) FROM tessora_rows");
        expected = count && sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
    }

    // Read into a fresh store so that a file failing half-way leaves no half table behind.
    auto storage = std::make_unique<Storage>();
    for (const FieldDef &def : m_defs) {
        Column column;
        column.kind = kindOf(def.type);
        column.reserve(std::clamp<qsizetype>(expected, 0, 10'000'000));
        storage->columns.push_back(std::move(column));
    }
    const int readTotal = int(read.size());
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        for (int at = 0; at < readTotal; ++at) {
            Column &column = storage->columns[size_t(read[size_t(at)])];
            if (column.kind == Kind::Text) {
                // A text column answers NULL for a null value, which saves asking for the type.
                const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(rows, at));
                column.nulls.push_back(text == nullptr);
                column.texts.append(text ? QStringView(text, sqlite3_column_bytes16(rows, at) / 2) : QStringView());
                continue;
            }
            if (sqlite3_column_type(rows, at) == SQLITE_NULL) {
                column.appendNull();
                continue;
            }
            column.nulls.push_back(0);
            switch (column.kind) {
            case Kind::Text: break;
            case Kind::Int: column.ints.push_back(sqlite3_column_int64(rows, at)); break;
            case Kind::Real: column.reals.push_back(sqlite3_column_double(rows, at)); break;
            case Kind::Blob: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(rows, at));
                column.blobs.append(QByteArray(bytes, sqlite3_column_bytes(rows, at)));
                break;
            }
            }
        }
        ++storage->rowCount;
    }
    if (rc != SQLITE_DONE)
        return unreadable(u"soubor je poškozený."_s);
    // The fields not read are empty in every row.
    for (int f = 0; f < fieldCount(); ++f)
        if (!wanted[size_t(f)])
            storage->columns[size_t(f)].appendUnread(storage->rowCount);
    const int fieldTotal = fieldCount();
    storage->deleted.assign(storage->rowCount, 0);

    beginRowsReset();
    if (m_state == State::Edit || m_state == State::Insert) {
        m_buffer.clear();
        m_editRow = -1;
    }
    m_storage = std::move(storage);
    ++m_generation;
    m_modified = false;
    m_state = State::Browse;
    m_loadedFrom = nativeName(path);
    m_partlyLoaded = onlyFields != nullptr;
    m_stamp = stamp;
    // A file written by hand or by an older copy may hold keys above its counter. A key at the top
    // of the range leaves no number for a new row.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    qint64 highest = std::max<qint64>(counter, 1) - 1;
    for (int f = 0; f < fieldTotal; ++f)
        if (m_defs[f].type == FieldType::AutoInc)
            for (int r = 0; r < m_storage->rowCount; ++r)
                if (!m_storage->columns[f].nulls[r])
                    highest = std::max(highest, m_storage->columns[f].ints[r]);
    m_autoIncExhausted = highest == top || counterAtTop;
    m_autoIncNext = highest == top ? top : highest + 1;
    std::vector<int> stored(size_t(m_storage->rowCount));
    std::iota(stored.begin(), stored.end(), 0);
    m_order = stored;
    m_natural.clear();
    if (!m_indexFields.isEmpty())
        m_natural = std::move(stored);
    m_isVisible.assign(m_storage->rowCount, 0);
    if (m_indexFields.isEmpty() || orderIndex != indexSignature() || !adoptOrderFromFile(order))
        sortOrder();
    rebuildVisible();
    endRowsReset();
    m_unreadableFiles.remove(fileKey(path));
    m_bof = true;
    m_eof = IsEmpty();
    setCursor(0, true);
    LoadResult result { LoadResult::Loaded, {}, {} };
    if (m_autoIncExhausted)
        result.warning = autoIncrementExhaustedMessage();
    return result;
}

QString ClientDataSet::indexSignature() const
{
    return u"%1|%2|%3"_s.arg(
        m_indexFieldNames.toLower(), descendingFields().join(u';').toLower(), m_indexCaseInsensitive ? u"i"_s : u"s"_s);
}

// The rows of the index order by their place in the file, each as four bytes (little-endian).
QByteArray ClientDataSet::orderInFile(const std::vector<int> &fileOrder) const
{
    std::vector<qint32> place(size_t(m_storage->rowCount), 0);
    for (size_t i = 0; i < fileOrder.size(); ++i)
        place[size_t(fileOrder[i])] = qint32(i);
    QByteArray bytes(qsizetype(m_order.size()) * 4, Qt::Uninitialized);
    char *out = bytes.data();
    for (const int row : m_order) {
        qToLittleEndian(place[size_t(row)], out);
        out += 4;
    }
    return bytes;
}

bool ClientDataSet::adoptOrderFromFile(const QByteArray &order)
{
    const int rows = m_storage->rowCount;
    if (order.size() != qsizetype(rows) * 4)
        return false;
    std::vector<int> candidate(static_cast<size_t>(rows));
    std::vector<char> seen(static_cast<size_t>(rows), 0);
    const char *in = order.constData();
    for (int i = 0; i < rows; ++i, in += 4) {
        const qint32 row = qFromLittleEndian<qint32>(in);
        if (row < 0 || row >= rows || seen[size_t(row)])
            return false;
        seen[size_t(row)] = 1;
        candidate[size_t(i)] = row;
    }
    // A file changed by another hand is never trusted: the order must be the index's.
    if (!std::is_sorted(candidate.begin(), candidate.end(), [this](int a, int b) { return lessInIndex(a, b); }))
        return false;
    m_order = candidate;
    return true;
}

bool ClientDataSet::SaveToFile(const QString &path, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = u"Soubor %1 se nepodařilo uložit: %2"_s.arg(nativeName(path), why);
        return false;
    };
    if (m_unreadableFiles.contains(fileKey(path)))
        return fail(u"při otevření jej nebylo možné načíst, proto nebude přepsán prázdnou tabulkou."_s);
    if (m_partlyLoaded)
        return fail(u"tabulka byla ze svého souboru načtena jen zčásti, uložením by se ostatní údaje ztratily."_s);
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        Post();

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(u"složku nelze vytvořit."_s);
    const QString tempPath = TemporaryPathFor(path);
    QFile::remove(tempPath);

    bool written = false;
    {
        Database db;
        if (WriteFaults::shouldRefuseNewFile() || !db.open(tempPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return fail(u"soubor nelze vytvořit."_s);
        // A fresh temporary file needs no journal: if anything fails, it is simply thrown away.
        db.exec("PRAGMA journal_mode=OFF");
        db.exec("PRAGMA synchronous=OFF");
        // Texts are kept as the program holds them, so loading copies them without converting.
        db.exec("PRAGMA encoding='UTF-16le'");
        written = db.exec("BEGIN")
            && db.exec("CREATE TABLE tessora_table(key TEXT PRIMARY KEY, value)")
            && db.exec("CREATE TABLE tessora_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, size INTEGER NOT NULL)");
        QByteArray create = "CREATE TABLE tessora_rows(";
        QByteArray insert = "INSERT INTO tessora_rows VALUES(";
        for (int i = 0; i < m_defs.size(); ++i) {
            create += (i ? ", c" : "c") + QByteArray::number(i);
            insert += i ? ", ?" : "?";
        }
        create += ")";
        insert += ")";
        written = written && db.exec(create.constData());

        sqlite3_stmt *meta = written ? db.prepare("INSERT INTO tessora_table VALUES(?, ?)") : nullptr;
        const auto putMeta = [&](const char *key, const QVariant &value) {
            sqlite3_reset(meta);
            sqlite3_bind_text(meta, 1, key, -1, SQLITE_STATIC);
            if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = value.toByteArray();
                sqlite3_bind_blob(meta, 2, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::QString) {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text(meta, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(meta, 2, value.toLongLong());
            }
            return sqlite3_step(meta) == SQLITE_DONE;
        };
        written = meta && putMeta("format", QString::fromLatin1(formatName)) && putMeta("version", formatVersion)
            && putMeta("autoinc", m_autoIncNext) && (!m_autoIncExhausted || putMeta("autoinc_used_up", 1))
            && (m_stamp.isEmpty() || putMeta("stamp", m_stamp));
        // The rows go in the order in which they were added, whatever the index shows: the file
        // keeps that order, and the rows are read from memory one after another. The index order
        // goes beside them.
        const std::vector<int> order = naturalOrder();
        written = written
            && (m_indexFields.isEmpty()
                || (putMeta("order_index", indexSignature()) && putMeta("order", orderInFile(order))));

        sqlite3_stmt *field = written ? db.prepare("INSERT INTO tessora_fields VALUES(?, ?, ?, ?)") : nullptr;
        written = written && field;
        for (int i = 0; written && i < m_defs.size(); ++i) {
            sqlite3_reset(field);
            const QByteArray name = m_defs[i].name.toUtf8();
            const QByteArray type = typeName(m_defs[i].type).toUtf8();
            sqlite3_bind_int(field, 1, i);
            sqlite3_bind_text(field, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(field, 3, type.constData(), int(type.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(field, 4, m_defs[i].size);
            written = sqlite3_step(field) == SQLITE_DONE;
        }

        sqlite3_stmt *row = written ? db.prepare(insert) : nullptr;
        written = written && row;
        qint64 bytes = 0;
        for (auto it = order.begin(); written && it != order.end(); ++it) {
            const int r = *it;
            sqlite3_reset(row);
            for (int f = 0; f < m_defs.size(); ++f) {
                const Column &column = m_storage->columns[f];
                if (column.nulls[r]) {
                    sqlite3_bind_null(row, f + 1);
                    continue;
                }
                switch (column.kind) {
                case Kind::Text: {
                    const QStringView text = column.texts.view(r);
                    bindText(row, f + 1, text);
                    bytes += text.size();
                    break;
                }
                case Kind::Int: sqlite3_bind_int64(row, f + 1, column.ints[r]); bytes += 8; break;
                case Kind::Real: sqlite3_bind_double(row, f + 1, column.reals[r]); bytes += 8; break;
                case Kind::Blob:
                    sqlite3_bind_blob(row, f + 1, column.blobs[r].constData(), int(column.blobs[r].size()), SQLITE_STATIC);
                    bytes += column.blobs[r].size();
                    break;
                }
            }
            written = !WriteFaults::shouldFailWrite(bytes) && sqlite3_step(row) == SQLITE_DONE;
        }
        written = written && !WriteFaults::shouldFailWrite(bytes) && db.exec("COMMIT");
    }
    if (!written || !SyncFile(tempPath)) {
        QFile::remove(tempPath);
        return fail(u"zápis selhal (plný disk nebo chybějící oprávnění)."_s);
    }
    QString replaceError;
    if (!ReplaceFile(tempPath, path, &replaceError)) {
        QFile::remove(tempPath);
        if (error)
            *error = replaceError;
        return false;
    }
    return true;
}
