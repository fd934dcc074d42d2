#include "support/DesktopInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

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
    if (!done)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
    return done;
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
    RunTool(u"xdotool"_s, QStringList { u"key"_s, u"--delay"_s, u"60"_s } + keys);
}

void TypeOnDisplay(const QString &text, int delay)
{
    RunTool(u"xdotool"_s, { u"type"_s, u"--delay"_s, QString::number(delay), text });
}

void ClickOnDisplay(const QWidget &widget, const QPoint &point, int button)
{
    // The events of the X test extension arrive in their order, the move before the click. (With
    // --sync xdotool would wait for a move that does not come when the pointer is there already.)
    const QPoint at = widget.mapToGlobal(point);
    RunTool(u"xdotool"_s,
        { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, QString::number(button) });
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

DisplayKeyboardLayout::DisplayKeyboardLayout(const QString &layout)
{
    QProcess print;
    print.start(u"xkbcomp"_s, { u"-w0"_s, u"-xkb"_s, qEnvironmentVariable("DISPLAY"), u"-"_s });
    if (!print.waitForFinished(10000) || print.exitCode() != 0)
        return;
    m_before = print.readAllStandardOutput();
    m_set = !m_before.isEmpty() && RunTool(u"setxkbmap"_s, { layout });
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
