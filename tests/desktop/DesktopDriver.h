#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

// Drives the real program as a user does: it starts the executable with a data folder of its own
// on the test display (Xvfb with openbox, tests/with-window-manager.sh) and sends real X input
// through xdotool. Where to click it learns from the program's test probe (platform/TestProbe),
// which only answers questions. A step that fails says which step it was, what it expected and
// what the display showed, and keeps a screenshot in the build folder.

// A failed step of the day: the test stops there with this text.
class DayFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the probe tells of a widget, a list item or a cell.
struct Shown
{
    bool found = false;
    QRect rect;
    QJsonObject json;
    QString text() const { return json.value(QStringLiteral("text")).toString(); }
    bool flag(const QString &key) const { return json.value(key).toBool(); }
    QPoint center() const { return rect.center(); }
};

// Real key and mouse events on the display, through xdotool (its XTest events are the ones a
// keyboard and a mouse make; support/DesktopInput runs it).
class RealInput
{
public:
    static void click(QPoint at, int button = 1);
    // Notches of the wheel over the point: up for a negative count.
    static void wheel(QPoint at, int notches);
    // Keys by their X names ("Return", "Tab", "ctrl+a", "F3"), one after another.
    static void keys(const QStringList &names);
    static void key(const QString &name) { keys({ name }); }
    // Types the text key by key on the current layout, with the pause between keys a user makes;
    // capitals with diacritics under Caps Lock, as on a Czech keyboard.
    static void type(const QString &text, int delayMs = 90);
    // The title of the window the window manager has made active.
    static QString activeWindowTitle();
};

// One run of the program in a program folder of its own (with its portable Data/ folder).
class ProgramUnderTest
{
public:
    // name: the test's name, for the folder and the screenshots.
    explicit ProgramUnderTest(const QString &name);
    ~ProgramUnderTest();

    QString programDir() const { return m_programDir; }
    QString dataDir() const { return m_programDir + QStringLiteral("/Data"); }
    QString dataPath(const QString &relative) const { return dataDir() + u'/' + relative; }
    // A folder for the files the user saves (PDF prints, backups), outside the program folder.
    QString outputDir() const { return m_root.path() + QStringLiteral("/output"); }
    void writeFile(const QString &path, const QByteArray &bytes) const;

    // The step the day is at: every failure names it.
    void step(const QString &name);

    void start();
    bool running() const;
    // The running program's process, 0 when it does not run.
    qint64 processId() const;
    // Waits for the program to end; its exit code, or -1 when it did not end or crashed.
    int waitForExit(int timeoutMs);
    // What the program wrote to its standard error (the sanitizers' reports among it).
    QString errorOutput() const;

    // Stops the test with the step, the expectation, what was seen, the shown windows and a
    // screenshot.
    [[noreturn]] void fail(const QString &expected, const QString &seen);
    void require(bool condition, const QString &expected, const QString &seen = {})
    {
        if (!condition)
            fail(expected, seen);
    }

    // The probe's answers.
    QJsonObject ask(const QJsonObject &request);
    QJsonObject windows() { return ask({ { QStringLiteral("q"), QStringLiteral("windows") } }); }
    Shown widget(const QString &name);
    // An item by its text; with a column, the cell in that column of the item's row.
    Shown item(const QString &view, const QString &text, int column = -1);
    Shown cell(const QString &view, int row, const QJsonValue &column);
    // The active window's title, "" when none.
    QString activeTitle();
    // The shown windows, one a line, for failure messages.
    QString windowList();

    // Waits until the condition holds; fails with the expectation and what `seen` tells.
    void waitUntil(const std::function<bool()> &condition, const QString &expected,
        const std::function<QString()> &seen = {}, int timeoutMs = 15000);
    // Waits for the program to show the window of that title (and, when given, window class) as
    // the active one, to the window manager too (keys go there); the program must still run.
    void expectWindow(const QString &title, const QString &windowClass = {}, int timeoutMs = 15000);
    // Waits for the widget to be shown (and enabled) in the active window.
    Shown waitForWidget(const QString &name, int timeoutMs = 10000);

    // Scrolls a widget on a scrolled page into view, as the user does, and tells where it is.
    Shown reveal(const QString &name);
    // Mouse and keys aimed at what the probe shows.
    void click(const QString &name);
    void clickItem(const QString &view, const QString &text, int column = -1);
    void clickCell(const QString &view, int row, const QJsonValue &column);
    // A click on the widget that leads to the window of that title and class.
    void clickTo(const QString &name, const QString &title, const QString &windowClass);
    // Drops a combo box's list down by its arrow, and picks an item of the list shown.
    void dropDown(const QString &combo);
    void pick(const QString &combo, const QString &text);
    // Puts the keyboard focus into the widget by a click and waits until it has it.
    void focus(const QString &name);
    // The focus in the widget or in a part of it (the line of a combo box, a grid's editor).
    void expectFocus(const QString &name, int timeoutMs = 5000);
    void expectText(const QString &name, const QString &text, int timeoutMs = 5000);
    // Clicks into the widget, selects what it holds and types the text over it; the widget must
    // then show the text (or `shown`, where it shows it otherwise).
    void typeInto(const QString &name, const QString &text, const QString &shown = {});

    // The file of a screenshot of the whole display, saved in the build folder.
    QString screenshot(const QString &what);

private:
    bool connectProbe(int timeoutMs);
    void ensureRunning();

    QString m_name;
    QTemporaryDir m_root;
    QTemporaryDir m_probeDir;
    QString m_programDir;
    QString m_step;
    QString m_errorFile;
    std::unique_ptr<QProcess> m_process;
    QLocalSocket m_probe;
    int m_screenshots = 0;
};

// The build folder's place for screenshots and logs of the end-to-end suite.
QString EndToEndOutputFolder();
