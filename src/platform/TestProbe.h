#pragma once

#include <QJsonObject>
#include <QLocalServer>
#include <QObject>

class QLocalSocket;

// Lets a test that drives the real program with real mouse and key events from outside find
// where to click: it answers which windows are shown and where a widget or a list item stands on
// the screen and what it shows. It never acts on the program: every input still comes through the
// display, as a user's would.
//
// It is off unless the environment variable TESSORA_TEST_PROBE names a socket in a folder that
// belongs to the user and that no one else may enter (mode 0700, as the test makes it); only the
// user can then connect, and the program stays as it is for everyone else.
//
// One request a line, one answer a line, both JSON objects:
//   {"q":"windows"}                                the shown windows, the active one, the focus
//   {"q":"widget","name":N}                        a widget by object name: geometry and text
//   {"q":"item","name":N,"text":T[,"column":C]}    an item of a list, table or combo list by text
//                                                  (or the cell in column C of its row)
//   {"q":"cell","name":N,"row":R,"column":C}       a cell of a table (C a number or a header text)
// Geometries are global screen pixels: x, y, w, h; a widget's "shown" is the part of it that is not
// scrolled away or cut off by its window.
class TestProbe : public QObject
{
    Q_OBJECT

public:
    explicit TestProbe(QObject *parent = nullptr);

    // Starts listening when the environment asks for it and the socket's folder is private;
    // otherwise (the normal case) does nothing. Returns whether it listens.
    bool startFromEnvironment();
    // Listens on the socket path; false (with a warning on stderr) when its folder is not private.
    bool listen(const QString &socketPath);

    // The answer to one request, also for tests of the probe itself.
    static QJsonObject answer(const QJsonObject &request);

private:
    void acceptConnection();
    void readRequests(QLocalSocket *socket);

    QLocalServer m_server;
};

class QWidget;

// What the widget shows as its text, as far as a kind of widget has one (an edit, a combo box, a
// button, a label, a memo, a spin box or date picker); empty for another kind.
QString ShownText(const QWidget &widget);

// True when the folder is a real folder (no link), belongs to the user and only the user may use it.
bool IsPrivateFolder(const QString &folder);
