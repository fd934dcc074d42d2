#include "desktop/DesktopDriver.h"

#include "support/DesktopInput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long the probe may take to answer; the program answers between two events, so only a
// program that hangs takes longer.
constexpr int ProbeTimeoutMs = 5000;
constexpr int PollMs = 50;
// How long a crashed program may take to write its sanitizer's report and end.
constexpr int CrashReportMs = 30000;

QRect rectOf(const QJsonObject &json)
{
    return QRect(
        json.value(u"x"_s).toInt(), json.value(u"y"_s).toInt(), json.value(u"w"_s).toInt(), json.value(u"h"_s).toInt());
}

Shown shownOf(const QJsonObject &json)
{
    Shown shown;
    shown.json = json;
    shown.found = json.value(u"found"_s).toBool();
    // What can be clicked is the part on the screen; a widget without such a part is not shown.
    if (json.value(u"shown"_s).isObject())
        shown.rect = rectOf(json.value(u"shown"_s).toObject());
    else
        shown.rect = rectOf(json);
    return shown;
}

void pause(int ms)
{
    QThread::msleep(ms);
}

} // namespace

QString EndToEndOutputFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + u"/e2e-output"_s;
    QDir().mkpath(folder);
    return folder;
}

namespace {

// What an earlier run of the test left (the folder and the screenshots of a failure) goes, so
// that the output folder tells of the last run only.
QString clearedRunPrefix(const QString &name)
{
    QDir output(EndToEndOutputFolder());
    for (const QString &entry : output.entryList({ name + u"-*"_s }, QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QFileInfo info(output.filePath(entry));
        if (info.isDir() && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
    return output.filePath(name);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RealInput

void RealInput::click(QPoint at, int button)
{
    // The window under the pointer learns of the move before the button goes down, as it does
    // with a hand on the mouse.
    RunTool(u"xdotool"_s, { u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y()) });
    pause(60);
    RunTool(u"xdotool"_s, { u"click"_s, QString::number(button) });
    pause(60);
}

void RealInput::wheel(QPoint at, int notches)
{
    RunTool(u"xdotool"_s, { u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y()) });
    pause(60);
    RunTool(u"xdotool"_s,
        { u"click"_s, u"--repeat"_s, QString::number(std::abs(notches)), u"--delay"_s, u"80"_s,
            notches < 0 ? u"4"_s : u"5"_s });
    pause(60);
}

void RealInput::keys(const QStringList &names)
{
    PressKeysOnDisplay(names);
    pause(60);
}

namespace {

// Capitals with diacritics have no key of their own on the Czech layout: a user types them with
// Caps Lock on (xdotool would send the small letter's key without it). A run of capitals and
// blanks holding such a letter is typed that way.
bool typedWithCapsLock(const QString &run)
{
    return std::any_of(run.cbegin(), run.cend(), [](QChar c) { return c.isUpper() && c.unicode() > 127; });
}

// The text cut into pieces typed alike: the odd ones are runs of capitals typed under Caps Lock.
QStringList capsLockRuns(const QString &text)
{
    QStringList runs;
    static const QRegularExpression capitals(u"\\p{Lu}(?:[\\p{Lu} ]*\\p{Lu})?"_s);
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = capitals.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!typedWithCapsLock(match.captured()))
            continue;
        runs << text.mid(at, match.capturedStart() - at) << match.captured();
        at = match.capturedEnd();
    }
    runs << text.mid(at);
    return runs;
}

// xdotool would take a text that begins with "-" for an option: its first key goes alone.
void typeKeys(const QString &text, int delayMs)
{
    if (text.startsWith(u'-')) {
        PressKeysOnDisplay({ u"minus"_s });
        if (text.size() > 1)
            typeKeys(text.mid(1), delayMs);
        return;
    }
    TypeOnDisplay(text, delayMs);
}

} // namespace

void RealInput::type(const QString &text, int delayMs)
{
    const QStringList runs = capsLockRuns(text);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (runs[i].isEmpty())
            continue;
        const bool capsLock = i % 2 == 1;
        if (capsLock)
            PressKeysOnDisplay({ u"Caps_Lock"_s });
        typeKeys(capsLock ? runs[i].toLower() : runs[i], delayMs);
        if (capsLock)
            PressKeysOnDisplay({ u"Caps_Lock"_s });
    }
    pause(60);
}

QString RealInput::activeWindowTitle()
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, { u"getactivewindow"_s, u"getwindowname"_s });
    if (!xdotool.waitForFinished(10000))
        xdotool.kill();
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// ---------------------------------------------------------------------------------------------
// ProgramUnderTest

ProgramUnderTest::ProgramUnderTest(const QString &name)
    : m_name(name), m_root(clearedRunPrefix(name) + u"-XXXXXX"_s),
      m_probeDir(QDir::tempPath() + u"/tessora-probe-XXXXXX"_s)
{
    m_programDir = m_root.path() + u"/program"_s;
    QDir().mkpath(m_programDir + u"/Data"_s);
    QDir().mkpath(outputDir());
    QDir().mkpath(m_root.path() + u"/home"_s);
    // The program folder is the executable's folder: a hard link of the built program serves
    // (a symbolic link would be followed back to the build folder), a copy where that fails.
    // TESSORA_PROGRAM names another build of it (the figures of a release build).
    const QString built = qEnvironmentVariable("TESSORA_PROGRAM", QStringLiteral(TESSORA_EXECUTABLE));
    const QString program = m_programDir + u"/tessora"_s;
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) != 0)
        QFile::copy(built, program);
    m_errorFile = m_root.path() + u"/program-stderr.txt"_s;
    // Kept for a look after a failure; removed with the folder when the test passed.
    m_root.setAutoRemove(true);
}

ProgramUnderTest::~ProgramUnderTest()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

void ProgramUnderTest::writeFile(const QString &path, const QByteArray &bytes) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw DayFailure("cannot write the prepared file " + path.toStdString());
}

void ProgramUnderTest::step(const QString &name)
{
    m_step = name;
}

void ProgramUnderTest::start()
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"TESSORA_TEST_PROBE"_s, m_probeDir.path() + u"/probe"_s);
    // The program's own settings and documents stay in the test's folder, never the user's.
    environment.insert(u"HOME"_s, m_root.path() + u"/home"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, m_root.path() + u"/home/.config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, m_root.path() + u"/home/.local/share"_s);
    // No printer server: the print window offers the PDF target only, so no test prints on paper.
    environment.insert(u"CUPS_SERVER"_s, m_root.path() + u"/no-cups-server"_s);
    // One-time allocations of the X and font libraries are not the program's leaks.
    const QString suppressions = m_root.path() + u"/lsan-suppressions.txt"_s;
    writeFile(suppressions, "leak:libfontconfig\nleak:libdbus\nleak:libxcb\nleak:libX11\nleak:libxkbcommon\n");
    environment.insert(u"LSAN_OPTIONS"_s, u"suppressions="_s + suppressions);
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(m_programDir);
    m_process->setStandardOutputFile(m_root.path() + u"/program-stdout.txt"_s);
    m_process->setStandardErrorFile(m_errorFile);
    m_process->start(m_programDir + u"/tessora"_s, {});
    if (!m_process->waitForStarted(10000))
        fail(u"the program starts"_s, m_process->errorString());
    if (!connectProbe(60000))
        fail(u"the program answers its test probe after the start"_s, errorOutput().right(3000));
}

bool ProgramUnderTest::connectProbe(int timeoutMs)
{
    const QString socket = m_probeDir.path() + u"/probe"_s;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!running())
            return false;
        m_probe.abort();
        m_probe.connectToServer(socket);
        if (m_probe.waitForConnected(1000))
            return true;
        pause(100);
    }
    return false;
}

bool ProgramUnderTest::running() const
{
    return m_process && m_process->state() == QProcess::Running;
}

qint64 ProgramUnderTest::processId() const
{
    return running() ? m_process->processId() : 0;
}

int ProgramUnderTest::waitForExit(int timeoutMs)
{
    if (!m_process)
        return -1;
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
        return -1;
    if (m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

QString ProgramUnderTest::errorOutput() const
{
    QFile file(m_errorFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void ProgramUnderTest::ensureRunning()
{
    if (running())
        return;
    QString seen = u"the program has ended"_s;
    if (m_process && m_process->state() == QProcess::NotRunning)
        seen += m_process->exitStatus() == QProcess::CrashExit ? u" (crashed)"_s
                                                               : u" (exit code %1)"_s.arg(m_process->exitCode());
    const QString errors = errorOutput();
    if (!errors.isEmpty())
        seen += u"; its error output ends:\n"_s + errors.right(4000);
    fail(u"the program still runs"_s, seen);
}

void ProgramUnderTest::fail(const QString &expected, const QString &seen)
{
    QString message = u"Step \"%1\": expected %2"_s.arg(m_step, expected);
    if (!seen.isEmpty())
        message += u"; seen: "_s + seen;
    if (running())
        message += u"\nWindows shown:\n"_s + windowList();
    message += u"\nScreenshot: "_s + screenshot(m_step);
    message += u"\nProgram folder: "_s + m_programDir;
    // The folder stays for a look at the data and the program's output.
    m_root.setAutoRemove(false);
    throw DayFailure(message.toStdString());
}

QJsonObject ProgramUnderTest::ask(const QJsonObject &request)
{
    ensureRunning();
    if (m_probe.state() != QLocalSocket::ConnectedState && !connectProbe(ProbeTimeoutMs))
        ensureRunning();
    m_probe.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QDeadlineTimer deadline(ProbeTimeoutMs);
    while (!m_probe.canReadLine() && !deadline.hasExpired()) {
        if (!m_probe.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    if (!m_probe.canReadLine()) {
        // A program that crashed may still be writing the sanitizer's report; one that does not
        // end either hangs.
        if (m_process)
            m_process->waitForFinished(CrashReportMs);
        ensureRunning();
        m_probe.abort();
        m_root.setAutoRemove(false);
        throw DayFailure(u"Step \"%1\": expected the program to answer; it has not answered for %2 ms (it hangs)\n"
                         u"Screenshot: %3"_s.arg(m_step)
                             .arg(ProbeTimeoutMs + CrashReportMs)
                             .arg(screenshot(m_step))
                             .toStdString());
    }
    return QJsonDocument::fromJson(m_probe.readLine()).object();
}

Shown ProgramUnderTest::widget(const QString &name)
{
    return shownOf(ask({ { u"q"_s, u"widget"_s }, { u"name"_s, name } }));
}

Shown ProgramUnderTest::item(const QString &view, const QString &text, int column)
{
    QJsonObject request { { u"q"_s, u"item"_s }, { u"name"_s, view }, { u"text"_s, text } };
    if (column >= 0)
        request.insert(u"column"_s, column);
    return shownOf(ask(request));
}

Shown ProgramUnderTest::cell(const QString &view, int row, const QJsonValue &column)
{
    return shownOf(ask({ { u"q"_s, u"cell"_s }, { u"name"_s, view }, { u"row"_s, row }, { u"column"_s, column } }));
}

QString ProgramUnderTest::activeTitle()
{
    return windows().value(u"active"_s).toObject().value(u"title"_s).toString();
}

QString ProgramUnderTest::windowList()
{
    if (!running())
        return u"(the program has ended)"_s;
    QString list;
    const QJsonObject answer = windows();
    const QJsonArray shown = answer.value(u"windows"_s).toArray();
    for (const QJsonValue &value : shown) {
        const QJsonObject window = value.toObject();
        list += u"  %1 \"%2\"%3\n"_s.arg(window.value(u"class"_s).toString(), window.value(u"title"_s).toString(),
            window.value(u"active"_s).toBool() ? u" (active)"_s : QString());
    }
    const QJsonObject focus = answer.value(u"focus"_s).toObject();
    if (!focus.isEmpty())
        list += u"  focus: %1 %2 \"%3\"\n"_s.arg(
            focus.value(u"class"_s).toString(), focus.value(u"name"_s).toString(), focus.value(u"text"_s).toString());
    list += u"  active for the window manager: \"%1\""_s.arg(RealInput::activeWindowTitle());
    return list;
}

void ProgramUnderTest::waitUntil(const std::function<bool()> &condition, const QString &expected,
    const std::function<QString()> &seen, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        ensureRunning();
        if (condition())
            return;
        if (deadline.hasExpired())
            fail(expected, seen ? seen() : QString());
        pause(PollMs);
    }
}

void ProgramUnderTest::expectWindow(const QString &title, const QString &windowClass, int timeoutMs)
{
    QJsonObject active;
    waitUntil(
        [&] {
            active = windows().value(u"active"_s).toObject();
            return active.value(u"title"_s).toString() == title
                && (windowClass.isEmpty() || active.value(u"class"_s).toString() == windowClass)
                && RealInput::activeWindowTitle() == title;
        },
        u"the active window %1 \"%2\""_s.arg(windowClass, title),
        [&] {
            return active.isEmpty() ? u"no active window"_s
                                    : u"the active window %1 \"%2\""_s.arg(
                                        active.value(u"class"_s).toString(), active.value(u"title"_s).toString());
        },
        timeoutMs);
}

Shown ProgramUnderTest::waitForWidget(const QString &name, int timeoutMs)
{
    Shown shown;
    waitUntil(
        [&] {
            shown = widget(name);
            return shown.found && shown.flag(u"enabled"_s) && shown.rect.width() > 0 && shown.rect.height() > 0;
        },
        u"%1 shown and enabled"_s.arg(name),
        [&] {
            return shown.found
                ? u"%1 %2"_s.arg(name, QString::fromUtf8(QJsonDocument(shown.json).toJson(QJsonDocument::Compact)))
                : u"no %1 shown"_s.arg(name);
        },
        timeoutMs);
    return shown;
}

Shown ProgramUnderTest::reveal(const QString &name)
{
    Shown shown = widget(name);
    // The wheel turns over the page's scroll bar: over the page itself it could land on a combo
    // box and change it.
    for (int attempt = 0; shown.found && attempt < 20; ++attempt) {
        const QRect full = rectOf(shown.json);
        if (shown.rect == full)
            break;
        const QJsonObject area = shown.json.value(u"scrollArea"_s).toObject();
        if (!area.contains(u"bar"_s))
            break;
        const QRect viewport = rectOf(area);
        RealInput::wheel(
            rectOf(area.value(u"bar"_s).toObject()).center(), full.center().y() > viewport.center().y() ? 2 : -2);
        shown = widget(name);
    }
    require(shown.found && shown.rect.width() > 0, u"%1 shown"_s.arg(name),
        shown.found ? u"it lies outside its window"_s : u"no such widget shown"_s);
    return shown;
}

void ProgramUnderTest::click(const QString &name)
{
    const Shown shown = reveal(name);
    require(shown.flag(u"enabled"_s), u"%1 enabled, to be clicked"_s.arg(name), u"disabled"_s);
    RealInput::click(shown.center());
}

void ProgramUnderTest::clickItem(const QString &view, const QString &text, int column)
{
    Shown shown;
    waitUntil(
        [&] {
            shown = item(view, text, column);
            return shown.found && shown.rect.width() > 0;
        },
        u"the item \"%1\" of %2 shown"_s.arg(text, view),
        [&] { return shown.found ? u"it is not in view"_s : u"no such item"_s; }, 5000);
    RealInput::click(shown.center());
}

void ProgramUnderTest::clickCell(const QString &view, int row, const QJsonValue &column)
{
    Shown shown;
    waitUntil(
        [&] {
            shown = cell(view, row, column);
            return shown.found && shown.rect.width() > 0;
        },
        u"the cell %1/%2 of %3 shown"_s.arg(row).arg(
            column.isString() ? column.toString() : QString::number(column.toInt()), view),
        [&] { return shown.found ? u"it is not in view"_s : u"no such cell"_s; }, 5000);
    RealInput::click(shown.center());
}

void ProgramUnderTest::clickTo(const QString &name, const QString &title, const QString &windowClass)
{
    click(name);
    expectWindow(title, windowClass);
}

void ProgramUnderTest::dropDown(const QString &combo)
{
    waitForWidget(combo);
    const Shown shown = reveal(combo);
    // The arrow at the right end drops the list down, also where the box can be typed into.
    RealInput::click(QPoint(shown.rect.right() - 7, shown.rect.center().y()));
    Shown after;
    waitUntil(
        [&] {
            after = widget(combo);
            return after.flag(u"popup"_s);
        },
        u"the list of %1 dropped down"_s.arg(combo), [&] { return u"its list is not shown"_s; }, 5000);
}

void ProgramUnderTest::pick(const QString &combo, const QString &text)
{
    dropDown(combo);
    clickItem(combo, text);
    expectText(combo, text);
}

void ProgramUnderTest::focus(const QString &name)
{
    click(name);
    expectFocus(name);
}

void ProgramUnderTest::expectFocus(const QString &name, int timeoutMs)
{
    QJsonObject focus;
    waitUntil(
        [&] {
            focus = windows().value(u"focus"_s).toObject();
            return focus.value(u"name"_s).toString() == name
                || focus.value(u"ancestors"_s).toArray().contains(QJsonValue(name));
        },
        u"the keyboard focus in %1"_s.arg(name),
        [&] {
            return u"the focus in %1 %2"_s.arg(focus.value(u"class"_s).toString(), focus.value(u"name"_s).toString());
        },
        timeoutMs);
}

void ProgramUnderTest::expectText(const QString &name, const QString &text, int timeoutMs)
{
    Shown shown;
    waitUntil(
        [&] {
            shown = widget(name);
            return shown.found && shown.text() == text;
        },
        u"%1 showing \"%2\""_s.arg(name, text),
        [&] { return shown.found ? u"\"%1\""_s.arg(shown.text()) : u"no %1 shown"_s.arg(name); }, timeoutMs);
}

void ProgramUnderTest::typeInto(const QString &name, const QString &text, const QString &shown)
{
    focus(name);
    RealInput::key(u"ctrl+a"_s);
    RealInput::type(text);
    expectText(name, shown.isEmpty() ? text : shown);
}

QString ProgramUnderTest::screenshot(const QString &what)
{
    QString name = what;
    name.replace(QRegularExpression(u"[^A-Za-z0-9]+"_s), u"-"_s);
    const QString file
        = EndToEndOutputFolder() + u"/%1-%2-%3.png"_s.arg(m_name).arg(++m_screenshots).arg(name.left(60));
    // The test runs on the same display: its own screen grab is the display as the user sees it,
    // also when the program is gone.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(file))
        return u"(none: the display could not be grabbed)"_s;
    return file;
}
