// The old binary workbook, read through FreeXL: it finds the cells of a sheet and tells texts,
// numbers and the cells its formats show as dates or times.
//
// FreeXL reads damaged files past its own buffers, so it runs in a child process of its own that
// only hands the cells back through a pipe: a workbook that breaks it ends that process, never
// the program, and is reported as damaged.
//
// FreeXL takes a number for a date or a time by any letter of its format, a quoted unit's too, and
// then gives only the date or the time of day: the numbers of the sheet and their formats' own
// shapes come from the workbook's records instead (ReadBiffSheetNumbers), as do the sheet to read.

#include "platform/DateTime.h"
#include "platform/SpreadsheetCells.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QtEndian>

#include <freexl.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the child sends: records of one tag byte each, then their data (little endian).
enum Tag : char {
    TagFailure = 'F', // qint32 code: a FreeXL error or one of the codes below
    TagSheet = 'S', // quint8: 1 when the sheet asked for by name was found
    TagCell = 'C', // quint32 row, quint16 column, quint8 type, then the value
    TagDone = 'D',
};
constexpr qint32 FailureProtected = 1;
constexpr qint32 FailureNoSheet = 2;

// All the child may send: far beyond any real sheet's texts, and the bound of the parent's memory.
constexpr qint64 MaxTransfer = qint64(512) << 20;
// A workbook that takes longer to read is no workbook the program can use.
constexpr int ReadingSeconds = 120;

// ---- The child ----------------------------------------------------------------------------

// Writes through a buffer with nothing but write(): the child touches no state of the program.
class PipeWriter
{
public:
    explicit PipeWriter(int fd) : m_fd(fd) { }
    template<typename T> void put(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        append(raw, sizeof(T));
    }
    void append(const char *data, size_t size)
    {
        if (m_used + size > sizeof m_buffer)
            flush();
        if (size > sizeof m_buffer) {
            send(data, size);
            return;
        }
        std::memcpy(m_buffer + m_used, data, size);
        m_used += size;
    }
    void flush()
    {
        send(m_buffer, m_used);
        m_used = 0;
    }

private:
    void send(const char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                _exit(1);
            data += written;
            size -= size_t(written);
        }
    }

    int m_fd;
    char m_buffer[1 << 16];
    size_t m_used = 0;
};

[[noreturn]] void finish(PipeWriter &out, char tag, qint32 code)
{
    out.put(quint8(tag));
    if (tag == TagFailure)
        out.put(code);
    out.flush();
    _exit(0);
}

// The sheet asked for by name: FreeXL counts its sheets as it likes, the name is the sheet's own.
// Without that name, its place; the first sheet when there is no such place.
struct WantedSheet
{
    QByteArray name; // UTF-8, as FreeXL names sheets; empty for none
    unsigned position = 0;
};

unsigned short sheetIndex(const void *handle, unsigned sheets, const WantedSheet &wanted, bool *byName)
{
    *byName = false;
    for (unsigned i = 0; i < sheets && !wanted.name.isEmpty(); ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) == FREEXL_OK && name
            && std::strcmp(name, wanted.name.constData()) == 0) {
            *byName = true;
            return (unsigned short)i;
        }
    }
    return wanted.position < sheets ? (unsigned short)wanted.position : 0;
}

[[noreturn]] void readInChild(const char *path, const WantedSheet &wanted, int fd)
{
    static PipeWriter out(fd);
    const void *handle = nullptr;
    const int opened = freexl_open(path, &handle);
    if (opened != FREEXL_OK || !handle)
        finish(out, TagFailure, opened == FREEXL_OK ? FREEXL_CRAFTED_FILE : opened);
    unsigned int protection = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK && protection == FREEXL_BIFF_OBFUSCATED)
        finish(out, TagFailure, FailureProtected);
    unsigned int sheets = 0;
    bool byName = false;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(handle, sheetIndex(handle, sheets, wanted, &byName)) != FREEXL_OK)
        finish(out, TagFailure, FailureNoSheet);
    out.put(quint8(TagSheet));
    out.put(quint8(byName ? 1 : 0));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        finish(out, TagFailure, FREEXL_CRAFTED_FILE);
    for (unsigned int row = 0; row < rows && row < unsigned(MaxSpreadsheetRows); ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK || cell.type == FREEXL_CELL_NULL)
                continue;
            out.put(quint8(TagCell));
            out.put(quint32(row));
            out.put(quint16(column));
            out.put(quint8(cell.type));
            if (cell.type == FREEXL_CELL_INT) {
                out.put(qint32(cell.value.int_value));
            } else if (cell.type == FREEXL_CELL_DOUBLE) {
                quint64 bits = 0;
                std::memcpy(&bits, &cell.value.double_value, sizeof bits);
                out.put(bits);
            } else {
                const char *text = cell.value.text_value ? cell.value.text_value : "";
                // A cell holds no more characters than this, each of at most four bytes.
                const size_t size = strnlen(text, size_t(MaxSpreadsheetCellLength) * 4);
                out.put(quint32(size));
                out.append(text, size);
            }
        }
    }
    finish(out, TagDone, 0);
}

// ---- The program's side ---------------------------------------------------------------------

QString failureText(qint32 code)
{
    switch (code) {
    case FailureProtected:
        return u"sešit xls je chráněn heslem"_s;
    case FailureNoSheet:
        return u"sešit neobsahuje žádný list"_s;
    case FREEXL_FILE_NOT_FOUND:
        return u"soubor nelze otevřít"_s;
    case FREEXL_INSUFFICIENT_MEMORY:
        return u"na sešit nestačí paměť"_s;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return u"soubor neobsahuje sešit xls"_s;
    default:
        return u"sešit xls je poškozený"_s;
    }
}

// Dates as FreeXL gives them ("2024-03-05", "2024-03-05 08:30:00", "08:30:00").
QString dateText(const QString &value, quint8 type)
{
    if (type == FREEXL_CELL_DATE) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        return date.isValid() ? SpreadsheetNumberText(DayNumber(date), NumberShape::Date) : value;
    }
    if (type == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(value, u"HH:mm:ss"_s);
        if (!time.isValid())
            return value;
        return SpreadsheetNumberText(
            time.msecsSinceStartOfDay() / 86400000.0, time.second() ? NumberShape::TimeWithSeconds : NumberShape::Time);
    }
    const QDateTime moment = QDateTime::fromString(value, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!moment.isValid())
        return value;
    return SpreadsheetNumberText(
        DayNumber(moment), moment.time().second() ? NumberShape::DateTimeWithSeconds : NumberShape::DateTime);
}

// Reads what the child sends until it closes the pipe; false when it sends too much or takes
// too long (the child is then stopped).
bool receive(int fd, pid_t child, QByteArray *bytes, QString *reason)
{
    const QDeadlineTimer deadline { std::chrono::seconds(ReadingSeconds) };
    char buffer[1 << 16];
    for (;;) {
        pollfd wait { fd, POLLIN, 0 };
        const int ready = ::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            *reason = u"čtení sešitu xls trvalo příliš dlouho"_s;
            ::kill(child, SIGKILL);
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        if (bytes->size() + got > MaxTransfer) {
            *reason = u"list má víc textu, než program načte"_s;
            ::kill(child, SIGKILL);
            return false;
        }
        bytes->append(buffer, got);
    }
}

// The cells the child sent, into the sheet.
class Records
{
public:
    explicit Records(const QByteArray &bytes) : m_bytes(bytes) { }
    bool atEnd() const { return m_at >= m_bytes.size(); }
    template<typename T> bool take(T *value)
    {
        if (m_bytes.size() - m_at < qsizetype(sizeof(T)))
            return false;
        *value = qFromLittleEndian<T>(m_bytes.constData() + m_at);
        m_at += sizeof(T);
        return true;
    }
    bool takeText(QString *text)
    {
        quint32 size = 0;
        if (!take(&size) || m_bytes.size() - m_at < qsizetype(size))
            return false;
        *text = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(size));
        m_at += size;
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

bool isNumeric(quint8 type)
{
    return type == FREEXL_CELL_INT || type == FREEXL_CELL_DOUBLE || type == FREEXL_CELL_DATE
        || type == FREEXL_CELL_DATETIME || type == FREEXL_CELL_TIME;
}

bool readRecords(const QByteArray &bytes, const BiffSheetNumbers &numbers, SpreadsheetContent *content, QString *reason)
{
    Records records(bytes);
    SheetCells cells;
    const QString damaged = u"sešit xls je poškozený"_s;
    // The numbers read from the records are those of the sheet FreeXL reads only when it found
    // that sheet by its name.
    bool ownNumbers = false;
    while (!records.atEnd()) {
        quint8 tag = 0;
        records.take(&tag);
        if (tag == TagSheet) {
            quint8 byName = 0;
            if (!records.take(&byName))
                break;
            ownNumbers = byName == 1;
            continue;
        }
        if (tag == TagDone) {
            content->rows = cells.take();
            return true;
        }
        if (tag == TagFailure) {
            qint32 code = 0;
            *reason = records.take(&code) ? failureText(code) : damaged;
            return false;
        }
        quint32 row = 0;
        quint16 column = 0;
        quint8 type = 0;
        if (tag != TagCell || !records.take(&row) || !records.take(&column) || !records.take(&type))
            break;
        QString text;
        if (type == FREEXL_CELL_INT) {
            qint32 number = 0;
            if (!records.take(&number))
                break;
            text = QString::number(number);
        } else if (type == FREEXL_CELL_DOUBLE) {
            quint64 bits = 0;
            if (!records.take(&bits))
                break;
            double number = 0;
            std::memcpy(&number, &bits, sizeof number);
            text = SpreadsheetNumberText(number, NumberShape::Number);
        } else {
            if (!records.takeText(&text))
                break;
            if (type == FREEXL_CELL_DATE || type == FREEXL_CELL_DATETIME || type == FREEXL_CELL_TIME)
                text = dateText(text, type);
        }
        if (ownNumbers && isNumeric(type)) {
            const auto own = numbers.cells.find({ int(row) + 1, int(column) + 1 });
            if (own != numbers.cells.end())
                text = SpreadsheetNumberText(own->second.value, own->second.shape);
        }
        if (!cells.set(int(row) + 1, int(column) + 1, std::move(text))) {
            *reason = u"list má víc buněk, než program načte"_s;
            return false;
        }
    }
    *reason = damaged;
    return false;
}

} // namespace

bool ReadXlsWorkbook(const QString &path, SpreadsheetContent *content, QString *reason, SheetChoice sheet)
{
    *content = {};
    const QByteArray name = QFile::encodeName(path);
    BiffSheetNumbers numbers;
    WantedSheet wanted;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && ReadBiffSheetNumbers(file.readAll(), sheet, &numbers))
            wanted = { numbers.sheetName.toUtf8(), unsigned(numbers.sheetPosition) };
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *reason = u"sešit xls nelze načíst: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        readInChild(name.constData(), wanted, fds[1]);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        *reason = u"sešit xls nelze načíst: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QByteArray bytes;
    const bool received = receive(fds[0], child, &bytes, reason);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!received)
        return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *reason = u"sešit xls je poškozený"_s;
        return false;
    }
    return readRecords(bytes, numbers, content, reason);
}
