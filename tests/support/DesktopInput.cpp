#include "support/DesktopInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

// Last: its macros (None, Bool, Status) would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace Qt::StringLiterals;

QString DesktopTestSkipReason(const QStringList &tools)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return u"no X display"_s;
    for (const QString &tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + u" is not installed"_s;
    return {};
}

bool RunTool(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(5000)) {
        ADD_FAILURE() << program.toStdString() << " does not start";
        return false;
    }
    tool.write(input);
    tool.closeWriteChannel();
    const bool ended = QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30000);
    if (!ended)
        tool.kill();
    const bool done = ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // What the tool has sent reaches the program before the test looks at it.
    SettleDisplayInput();
    if (!done)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
    return done;
}

namespace {

// A window of the test's own connection to the X server that is never shown. A change of its
// property comes back as an event behind every event the server has sent the test before: once
// the event has been read, so have they.
class InputMarker : public QAbstractNativeEventFilter
{
public:
    explicit InputMarker(Display *display)
        : m_display(display), m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)),
          m_atom(XInternAtom(display, "TESSORA_TEST_INPUT_MARK", False))
    {
        XSelectInput(display, m_window, PropertyChangeMask);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // The window goes with the connection at the end of the run.

    // False when the mark has not come back in time.
    bool pass(int timeoutMs)
    {
        const long mark = ++m_sent;
        XChangeProperty(m_display, m_window, m_atom, XA_INTEGER, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(&mark), 1);
        XFlush(m_display);
        return QTest::qWaitFor([&] { return m_arrived >= mark; }, timeoutMs);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
        if (notify->window != m_window || notify->atom != m_atom)
            return false;
        ++m_arrived;
        return true;
    }

private:
    Display *m_display;
    Window m_window;
    Atom m_atom;
    long m_sent = 0;
    long m_arrived = 0;
};

// The marker of the application's connection; none off an X display.
InputMarker *Marker()
{
    static const auto display = []() -> Display * {
        if (QGuiApplication::platformName() != u"xcb"_s)
            return nullptr;
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->display() : nullptr;
    }();
    if (!display)
        return nullptr;
    static InputMarker marker(display);
    return &marker;
}

} // namespace

void SettleDisplayInput()
{
    // The tools that have ended have had their input handled by the X server, which has sent the
    // events to the program before the answer to any later request.
    if (InputMarker *marker = Marker(); marker && !marker->pass(10000))
        ADD_FAILURE() << "the X server has not answered the test for 10 s";
    // The events read, then what they posted (a queued call, a zero timer), then what that posted.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

namespace {

int s_startedXdotool = 0; // commands started by StartXdotool and not done yet

} // namespace

void StartXdotool(const QList<QStringList> &commands)
{
    if (commands.isEmpty())
        return;
    auto *tool = new QProcess(QCoreApplication::instance());
    ++s_startedXdotool;
    const auto next = [tool, rest = commands.mid(1)] {
        --s_startedXdotool;
        tool->deleteLater();
        StartXdotool(rest);
    };
    QObject::connect(tool, &QProcess::finished, tool, next);
    QObject::connect(tool, &QProcess::errorOccurred, tool, [next](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            next();
    });
    tool->start(u"xdotool"_s, commands.first());
}

void WaitForStartedXdotool()
{
    (void)QTest::qWaitFor([] { return s_startedXdotool == 0; }, 5000);
}

void PressKeysOnDisplay(const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    // A pause between two keys as a hand makes; none after the last one, whose effect the
    // settling after the tool waits for.
    QStringList arguments;
    if (keys.size() > 1)
        arguments << u"key"_s << u"--delay"_s << u"60"_s << keys.first(keys.size() - 1);
    arguments << u"key"_s << u"--delay"_s << u"0"_s << keys.last();
    RunTool(u"xdotool"_s, arguments);
}

void TypeOnDisplay(const QString &text, int delay)
{
    RunTool(u"xdotool"_s, { u"type"_s, u"--delay"_s, QString::number(delay), text });
}

namespace {

// The last click of a button sent by ClickOnDisplay or DoubleClickOnDisplay: where, which button,
// and since when it has been done.
struct LastClick
{
    QPoint at;
    int button = 0;
    QElapsedTimer since;
};

LastClick &lastClick()
{
    static LastClick last;
    return last;
}

bool IsButton(int button)
{
    // 4 to 7 turn the wheel.
    return button >= 1 && button <= 3;
}

// How long a click must come after the last one not to make a double click with it.
int DoubleClickTimeLeft(const QPoint &at, int button)
{
    const LastClick &last = lastClick();
    const int stray = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (!last.since.isValid() || last.button != button || qAbs(at.x() - last.at.x()) > stray
        || qAbs(at.y() - last.at.y()) > stray)
        return 0;
    // The timer starts after the tool had sent the click, so the X server's times of the two
    // clicks are at least this far apart.
    return qMax(0, QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20 - int(last.since.elapsed()));
}

void NoteClick(const QPoint &at, int button)
{
    lastClick() = { at, button, {} };
    lastClick().since.start();
}

} // namespace

bool WouldMakeDoubleClick(const QPoint &global, int button)
{
    return DoubleClickTimeLeft(global, button) > 0;
}

void ClickOnDisplay(const QWidget &widget, const QPoint &point, int button)
{
    // The events of the X test extension arrive in their order, the move before the click. (With
    // --sync xdotool would wait for a move that does not come when the pointer is there already.)
    const QPoint at = widget.mapToGlobal(point);
    if (IsButton(button)) {
        if (const int left = DoubleClickTimeLeft(at, button); left > 0)
            QTest::qWait(left);
    }
    // The click's own pause after the button (100 ms) is left out: the settling after the tool
    // waits for its effect.
    RunTool(u"xdotool"_s,
        { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"--delay"_s, u"0"_s,
            QString::number(button) });
    if (IsButton(button))
        NoteClick(at, button);
}

void DoubleClickOnDisplay(const QWidget &widget, const QPoint &point)
{
    const QPoint at = widget.mapToGlobal(point);
    // Its first click is not the second one of a double click with the click before it.
    if (const int left = DoubleClickTimeLeft(at, 1); left > 0)
        QTest::qWait(left);
    RunTool(u"xdotool"_s,
        { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"--repeat"_s, u"2"_s,
            u"--delay"_s, u"80"_s, u"1"_s });
    NoteClick(at, 1);
}

void ClickOnDisplay(const QWidget &widget, int button)
{
    ClickOnDisplay(widget, widget.rect().center(), button);
}

std::optional<bool> DisplayNumLock()
{
    QProcess query;
    query.start(u"xset"_s, { u"q"_s });
    if (!query.waitForFinished(10000) || query.exitCode() != 0)
        return std::nullopt;
    static const QRegularExpression lamp(u"Num Lock:\\s+(on|off)"_s);
    const QRegularExpressionMatch match = lamp.match(QString::fromUtf8(query.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) == u"on"_s;
}

bool SwitchDisplayNumLockByKey(bool on)
{
    if (DisplayNumLock() != on)
        PressKeysOnDisplay({ u"Num_Lock"_s });
    return QTest::qWaitFor([on] { return DisplayNumLock() == on; }, 2000);
}

namespace {

// Czech letters, small and capital, that a layout may have no key for.
const char *const CzechLetterPairs[][2] = {
    { "ecaron", "Ecaron" }, { "scaron", "Scaron" }, { "ccaron", "Ccaron" }, { "rcaron", "Rcaron" },
    { "zcaron", "Zcaron" }, { "yacute", "Yacute" }, { "aacute", "Aacute" }, { "iacute", "Iacute" },
    { "eacute", "Eacute" }, { "uacute", "Uacute" }, { "uring", "Uring" }, { "ncaron", "Ncaron" },
    { "tcaron", "Tcaron" }, { "dcaron", "Dcaron" }, { "oacute", "Oacute" },
};

} // namespace

// xdotool types a letter the key map lacks by binding a spare key to it for a moment; a program
// that reads the map late (a loaded machine) then sees the key bound back and loses the letter.
// Such letters get a spare key of their own for as long as the layout is set.
void DisplayKeyboardLayout::GiveKeylessLettersAKey()
{
    QProcess print;
    print.start(u"xmodmap"_s, { u"-pke"_s });
    if (!print.waitForFinished(10000) || print.exitCode() != 0)
        return;
    QSet<QString> symbols;
    QList<int> spare;
    static const QRegularExpression line(u"^keycode\\s+(\\d+)\\s*=(.*)$"_s);
    for (const QString &text : QString::fromLatin1(print.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        const QStringList keys = match.captured(2).split(u' ', Qt::SkipEmptyParts);
        if (keys.isEmpty())
            spare << match.captured(1).toInt();
        for (const QString &key : keys)
            symbols.insert(key);
    }
    QStringList bindings;
    for (const auto &[small, capital] : CzechLetterPairs) {
        if (spare.isEmpty())
            break;
        if (symbols.contains(QLatin1String(small)) && symbols.contains(QLatin1String(capital)))
            continue;
        bindings << u"-e"_s << u"keycode %1 = %2 %3"_s.arg(spare.takeLast()).arg(QLatin1String(small), QLatin1String(capital));
    }
    if (!bindings.isEmpty())
        RunTool(u"xmodmap"_s, bindings);
}

DisplayKeyboardLayout::DisplayKeyboardLayout(const QString &layout)
{
    QProcess print;
    print.start(u"xkbcomp"_s, { u"-w0"_s, u"-xkb"_s, qEnvironmentVariable("DISPLAY"), u"-"_s });
    if (!print.waitForFinished(10000) || print.exitCode() != 0)
        return;
    m_before = print.readAllStandardOutput();
    m_set = !m_before.isEmpty() && RunTool(u"setxkbmap"_s, { layout });
    if (m_set)
        GiveKeylessLettersAKey();
    // The program takes the new key map before the first key.
    QTest::qWait(300);
}

DisplayKeyboardLayout::~DisplayKeyboardLayout()
{
    if (m_set)
        RunTool(u"xkbcomp"_s, { u"-w0"_s, u"-"_s, qEnvironmentVariable("DISPLAY") }, m_before);
}

namespace {

// Holds off the end of the program that the application is asked for, and notes it.
class QuitWatch : public QObject
{
public:
    bool asked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit)
            return false;
        asked = true;
        return true;
    }
};

} // namespace

bool ProgramEndedDuring(const std::function<void()> &steps)
{
    QuitWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    QTimer::singleShot(0, QCoreApplication::instance(), [&] {
        steps();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QCoreApplication::instance()->removeEventFilter(&watch);
    return watch.asked;
}
