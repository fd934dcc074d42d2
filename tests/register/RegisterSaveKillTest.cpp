// The register's three files are saved all or nothing also when the program is killed in the
// middle of the save: a child process (this test program, running the disabled case below) saves
// and is killed at each system call of its save in turn (strace injects the signal), and at random
// moments of saves that follow one another; after each kill the register is loaded here and must
// be one whole save, old or new, with nothing left beside its files.

#include "platform/SafeFile.h"
#include "register/RegisterTables.h"
#include "support/TessoraTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const char *const FolderVariable = "TESSORA_KILL_FOLDER";
const char *const GenerationVariable = "TESSORA_KILL_GENERATION";
const char *const LoopVariable = "TESSORA_KILL_LOOP";
const QString BeginMark = u"/.save-begins"_s;
const QString EndMark = u"/.save-ends"_s;

RegisterFiles filesIn(const QString &folder)
{
    return { folder + u"/1-Mist/1-000123.xw"_s, folder + u"/2-Spot/2-000123.xw"_s, folder + u"/3-Mer/3-000123.xw"_s };
}

// One room with one item and one measurement, each naming the generation of the save.
void fillGeneration(const RegisterTables &tables, int generation)
{
    const QString number = QString::number(generation);
    for (ClientDataSet *table : { &tables.rooms, &tables.items, &tables.measurements })
        table->EmptyDataSet();
    tables.rooms.Append();
    tables.rooms.FieldByName(u"NazevMist"_s).setAsString(u"místnost "_s + number);
    tables.rooms.Post();
    tables.items.Append();
    tables.items.FieldByName(u"idMist"_s).setAsInteger(tables.rooms.FieldByName(u"idMist"_s).asInteger());
    tables.items.FieldByName(u"Nazev"_s).setAsString(u"spotřebič "_s + number);
    tables.items.Post();
    tables.measurements.Append();
    tables.measurements.FieldByName(u"idSpot"_s).setAsInteger(tables.items.FieldByName(u"idSpot"_s).asInteger());
    tables.measurements.FieldByName(u"Zjisteno"_s).setAsString(u"měření "_s + number);
    tables.measurements.Post();
}

// The generation a table was saved with; -1 when it holds no row.
int generationOf(ClientDataSet &table, const QString &field)
{
    if (table.IsEmpty())
        return -1;
    table.First();
    return table.FieldByName(field).asString().section(u' ', -1).toInt();
}

struct OwnTables
{
    ClientDataSet rooms;
    ClientDataSet items;
    ClientDataSet measurements;
    RegisterTables view() { return { rooms, items, measurements }; }
};

void markSyscall(const QString &folder, const QString &mark)
{
    // A call that strace shows with its path, so the save's own calls can be told from the rest.
    ::access(QFile::encodeName(folder + mark).constData(), F_OK);
}

} // namespace

// Run by the tests below in a child process only.
TEST(RegisterSaveKillChild, DISABLED_SavesGenerations)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    const int first = qEnvironmentVariableIntValue(GenerationVariable);
    const bool loop = qEnvironmentVariableIsSet(LoopVariable);
    OwnTables own;
    const RegisterFiles files = filesIn(folder);
    for (int generation = first;; ++generation) {
        const LoadedRegister loaded = LoadRegisterTables(own.view(), files);
        fillGeneration(own.view(), generation);
        markSyscall(folder, BeginMark);
        ASSERT_TRUE(SaveRegisterTables(own.view(), loaded));
        markSyscall(folder, EndMark);
        if (!loop)
            return;
        if (generation == first) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

namespace {

class RegisterSaveKillTest : public TessoraTest
{
protected:
    QString folder(int slot) const { return dataPath(u"Spotreb%1"_s.arg(slot)); }

    // The old set: generation 1, saved here, with nothing beside it.
    void saveOldSet(int slot)
    {
        OwnTables own;
        const LoadedRegister loaded = LoadRegisterTables(own.view(), filesIn(folder(slot)));
        fillGeneration(own.view(), 1);
        ASSERT_TRUE(SaveRegisterTables(own.view(), loaded));
    }

    // Loads the register as the window does and gives its generation, or -1 when the set is not
    // one whole save or anything but its three files is left in its folders.
    int wholeGeneration(int slot, QString *why)
    {
        OwnTables own;
        const LoadedRegister loaded = LoadRegisterTables(own.view(), filesIn(folder(slot)));
        const int rooms = generationOf(own.rooms, u"NazevMist"_s);
        const int items = generationOf(own.items, u"Nazev"_s);
        const int measurements = generationOf(own.measurements, u"Zjisteno"_s);
        QStringList files;
        QDirIterator it(folder(slot), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder(slot)).relativeFilePath(it.next());
        files.sort();
        const QStringList expected = { u"1-Mist/1-000123.xw"_s, u"2-Spot/2-000123.xw"_s, u"3-Mer/3-000123.xw"_s };
        if (!loaded.ok() || !loaded.mixedSet.isEmpty() || rooms != items || items != measurements || rooms < 1
            || files != expected) {
            *why = u"generations %1/%2/%3, files %4, %5 %6"_s.arg(rooms)
                       .arg(items)
                       .arg(measurements)
                       .arg(files.join(u", "_s), loaded.errors.join(u" "_s), loaded.mixedSet);
            return -1;
        }
        return rooms;
    }

    std::unique_ptr<QProcess> startChild(int slot, const QStringList &tracer, int generation, bool loop)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(FolderVariable), folder(slot));
        environment.insert(QString::fromLatin1(GenerationVariable), QString::number(generation));
        if (loop)
            environment.insert(QString::fromLatin1(LoopVariable), u"1"_s);
        // The leak checker cannot run under a tracer, and a killed child has nothing to report.
        environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
        process->setProcessEnvironment(environment);
        const QStringList own = { QCoreApplication::applicationFilePath(), u"--gtest_also_run_disabled_tests"_s,
            u"--gtest_filter=RegisterSaveKillChild.*"_s };
        if (tracer.isEmpty())
            process->start(own.front(), own.mid(1));
        else
            process->start(tracer.front(), tracer.mid(1) + QStringList { u"--"_s } + own);
        return process;
    }

    static QStringList strace(const QString &log, const QStringList &options)
    {
        return QStringList { QStandardPaths::findExecutable(u"strace"_s), u"-qq"_s, u"-o"_s, log } + options;
    }
};

struct Syscall
{
    QString name;
    int ordinal = 0; // among the calls of that name since the child started
};

// The calls of the save in a strace log of the child: after the begin mark, up to and with the
// end mark (a kill there is a kill right after the save).
std::vector<Syscall> saveCalls(const QByteArray &log, const QString &folder, int *callsOfSave)
{
    std::map<QString, int> counts;
    std::vector<Syscall> calls;
    bool inside = false;
    const QByteArray begin = "access(\"" + QFile::encodeName(folder + BeginMark) + '"';
    const QByteArray end = "access(\"" + QFile::encodeName(folder + EndMark) + '"';
    for (const QByteArray &line : log.split('\n')) {
        const qsizetype paren = line.indexOf('(');
        if (line.startsWith("---") || line.startsWith("+++") || paren <= 0)
            continue;
        const QString name = QString::fromLatin1(line.left(paren));
        const int ordinal = ++counts[name];
        if (line.startsWith(begin)) {
            inside = true;
            continue;
        }
        if (inside)
            calls.push_back({ name, ordinal });
        if (line.startsWith(end))
            break;
    }
    *callsOfSave = int(calls.size()) - 1;
    return calls;
}

} // namespace

TEST_F(RegisterSaveKillTest, AKillAtAnySystemCallOfTheSaveLeavesOneWholeSaveAndNoLeftovers)
{
    const QString straceProgram = QStandardPaths::findExecutable(u"strace"_s);
    ASSERT_FALSE(straceProgram.isEmpty()) << "strace is not installed (Debian package strace)";

    // Counted once, on a save that runs to its end.
    saveOldSet(0);
    const QString countLog = dataPath(u"count.log"_s);
    const auto counting = startChild(0, strace(countLog, { u"-e"_s, u"trace=all"_s }), 2, false);
    ASSERT_TRUE(counting->waitForFinished(120'000));
    ASSERT_EQ(counting->exitCode(), 0) << counting->readAllStandardOutput().toStdString();
    QFile logFile(countLog);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    int callsOfSave = 0;
    const std::vector<Syscall> calls = saveCalls(logFile.readAll(), folder(0), &callsOfSave);
    ASSERT_GT(callsOfSave, 20);
    QString why;
    ASSERT_EQ(wholeGeneration(0, &why), 2) << why.toStdString();

    // Then a kill at each of them, a few children at a time, each in a folder of its own.
    constexpr int Slots = 3;
    std::map<int, int> found; // generation -> kills that left it
    int mixed = 0;
    int missed = 0;
    size_t next = 0;
    std::vector<std::pair<std::unique_ptr<QProcess>, size_t>> running(Slots);
    const auto finish = [&](int slot) {
        auto &[process, index] = running[size_t(slot)];
        process->waitForFinished(120'000);
        QFile log(dataPath(u"kill%1.log"_s.arg(slot)));
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        // The kill must have come inside the save, else the counting did not hold for this run.
        const QByteArray begin = QFile::encodeName(folder(slot) + BeginMark);
        if (!text.contains(begin) || !text.contains("+++ killed by SIGKILL"))
            ++missed;
        QString reason;
        const int generation = wholeGeneration(slot, &reason);
        if (generation < 0) {
            ++mixed;
            ADD_FAILURE() << "kill at " << calls[index].name.toStdString() << " #" << calls[index].ordinal << ": "
                          << reason.toStdString();
        }
        ++found[generation];
        process.reset();
    };
    while (next < calls.size() || std::any_of(running.begin(), running.end(), [](auto &r) { return bool(r.first); })) {
        for (int slot = 0; slot < Slots; ++slot) {
            if (running[size_t(slot)].first)
                finish(slot);
            if (next >= calls.size())
                continue;
            saveOldSet(slot);
            const Syscall &call = calls[next];
            const QStringList options = { u"-e"_s, u"trace=%1,access"_s.arg(call.name), u"-e"_s,
                u"inject=%1:signal=KILL:when=%2"_s.arg(call.name).arg(call.ordinal) };
            running[size_t(slot)]
                = { startChild(slot, strace(dataPath(u"kill%1.log"_s.arg(slot)), options), 2, false), next };
            ++next;
        }
    }
    std::cout << "system calls of one register save: " << callsOfSave << ", kills tried: " << calls.size()
              << ", old sets found: " << found[1] << ", new sets found: " << found[2] << ", mixed sets: " << mixed
              << ", kills outside the save: " << missed << std::endl;
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(missed, 0);
    // Kills early in the save leave the old set, late ones the new: both must have been seen.
    EXPECT_GT(found[1], 0);
    EXPECT_GT(found[2], 0);
}

TEST_F(RegisterSaveKillTest, AKillAtRandomMomentsOfSavesLeavesOneWholeSaveAndNoLeftovers)
{
    saveOldSet(0);
    constexpr int Kills = 40;
    int mixed = 0;
    int newer = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const auto child = startChild(0, {}, 2 + kill * 100'000, true);
        // The child saves one generation after another from "ready" on.
        QByteArray output;
        while (!output.contains("ready\n") && child->waitForReadyRead(60'000))
            output += child->readAllStandardOutput();
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString() << child->readAllStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(20'000));
        child->kill();
        child->waitForFinished(60'000);
        QString why;
        const int generation = wholeGeneration(0, &why);
        if (generation < 0) {
            ++mixed;
            ADD_FAILURE() << "kill " << kill << ": " << why.toStdString();
        } else if (generation >= 2 + kill * 100'000) {
            ++newer;
        }
    }
    std::cout << "random kills: " << Kills << ", mixed sets: " << mixed << ", kills after a newer save: " << newer
              << std::endl;
    EXPECT_EQ(mixed, 0);
    // Each child had finished its first save before the kill.
    EXPECT_EQ(newer, Kills);
}
