/*
 * Answers questions about the live widgets of the running program over a local socket, so that a
 * test can find what it wants to click and read what is shown. A connection sends one JSON object
 * per line and gets one JSON line back: acceptConnection wires each socket to readRequests, which
 * parses the line and passes it to answer, and that picks a helper by the "q" value. The helpers
 * look widgets up by object name or item text at the moment of the request and keep nothing
 * between requests. Rectangles are reported in global screen coordinates. Listening starts only
 * when a socket path is given and its folder passes IsPrivateFolder.
 */
#include "platform/TestProbe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A request longer than this is no request of the test's; the connection is dropped.
constexpr qsizetype MaxRequestLength = 4096;
// Tree models are searched this deep for an item.
constexpr int MaxItemDepth = 4;

// An empty QRect() comes out with w and h of 0, which is how the "shown" keys say that nothing can
// be clicked.
QJsonObject rectJson(const QRect &rect)
{
    return { { u"x"_s, rect.x() }, { u"y"_s, rect.y() }, { u"w"_s, rect.width() }, { u"h"_s, rect.height() } };
}

// The local rectangle must be in the widget's own coordinates; callers with item rectangles
// therefore pass the viewport, not the view.
QRect globalRect(const QWidget &widget, const QRect &local)
{
    return QRect(widget.mapToGlobal(local.topLeft()), local.size());
}

// The part of the widget that its ancestors leave on the screen: a scrolled page shows only part
// of what it holds, and only that part can be clicked.
QRect shownPart(const QWidget &widget)
{
    QRect part = globalRect(widget, widget.rect());
    // Each ancestor cuts the rectangle down further, ending with the window, since a window's own
    // parent does not clip it. For example, a widget at y 500 with height 40 in a viewport at y
    // 100 with height 420 keeps y 500 and height 20. Once nothing is left the loop can stop.
    for (const QWidget *parent = widget.parentWidget(); parent && !part.isEmpty(); parent = parent->parentWidget()) {
        part &= globalRect(*parent, parent->rect());
        if (parent->isWindow())
            break;
    }
    return part;
}

// The scrolled area around the widget, with its vertical scroll bar: where the user scrolls it
// into view.
QJsonObject scrollAreaJson(const QWidget &widget)
{
    // The search starts at the parent, so a widget that scrolls its own contents reports the area
    // around it, not itself. The nearest area wins, and an empty object means there is none.
    for (const QWidget *parent = widget.parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent);
        if (!area)
            continue;
        QJsonObject json = rectJson(globalRect(*area->viewport(), area->viewport()->rect()));
        json.insert(u"name"_s, area->objectName());
        // With a hidden bar the three keys are missing, which tells the test that there is nothing
        // to scroll vertically.
        if (const QScrollBar *bar = area->verticalScrollBar(); bar && bar->isVisible()) {
            json.insert(u"bar"_s, rectJson(globalRect(*bar, bar->rect())));
            json.insert(u"value"_s, bar->value());
            json.insert(u"maximum"_s, bar->maximum());
        }
        return json;
    }
    return {};
}

QJsonObject widgetJson(const QWidget &widget)
{
    QJsonObject json = rectJson(globalRect(widget, widget.rect()));
    json.insert(u"shown"_s, rectJson(shownPart(widget)));
    if (const QJsonObject area = scrollAreaJson(widget); !area.isEmpty())
        json.insert(u"scrollArea"_s, area);
    json.insert(u"found"_s, true);
    json.insert(u"name"_s, widget.objectName());
    json.insert(u"class"_s, QString::fromLatin1(widget.metaObject()->className()));
    json.insert(u"visible"_s, widget.isVisible());
    json.insert(u"enabled"_s, widget.isEnabled());
    json.insert(u"focus"_s, widget.hasFocus());
    json.insert(u"text"_s, ShownText(widget));
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        json.insert(u"checked"_s, button->isChecked());
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget)) {
        json.insert(u"index"_s, combo->currentIndex());
        json.insert(u"popup"_s, combo->view() && combo->view()->isVisible());
    }
    // Without a current item, row and column are -1. The row count covers the top level only, so
    // the children of a tree's items are not in it.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(&widget)) {
        const QModelIndex current = view->currentIndex();
        json.insert(u"row"_s, current.row());
        json.insert(u"column"_s, current.column());
        json.insert(u"rows"_s, view->model() ? view->model()->rowCount() : 0);
        // A cell in editing has its editor on the view's viewport, with the focus.
        const QWidget *focus = QApplication::focusWidget();
        json.insert(u"editing"_s, focus && focus->parentWidget() == view->viewport());
    }
    if (!widget.isWindow())
        json.insert(u"window"_s, widget.window()->objectName());
    return json;
}

QJsonObject windowJson(const QWidget &window)
{
    // The outer rectangle includes the title bar and borders, while "client" is the area inside
    // them.
    QJsonObject json = rectJson(window.frameGeometry());
    json.insert(u"client"_s, rectJson(window.geometry()));
    json.insert(u"name"_s, window.objectName());
    json.insert(u"class"_s, QString::fromLatin1(window.metaObject()->className()));
    json.insert(u"title"_s, window.windowTitle());
    json.insert(u"active"_s, window.isActiveWindow());
    json.insert(u"modal"_s, window.isModal());
    json.insert(u"popup"_s, window.windowType() == Qt::Popup);
    return json;
}

QJsonObject notFound()
{
    return { { u"found"_s, false } };
}

// The shown widget of that object name; one in the active window comes first, since a page that
// is being replaced may still be there for a moment with the same names.
QWidget *shownWidget(const QString &name)
{
    // A request without a "name" arrives here as an empty string and must not match the many
    // widgets that have no object name.
    if (name.isEmpty())
        return nullptr;
    QWidget *other = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible())
            continue;
        QList<QWidget *> candidates = window->findChildren<QWidget *>(name);
        if (window->objectName() == name)
            candidates.prepend(window);
        // A match in the active window ends the search at once; otherwise the first visible match
        // of the other windows is remembered and returned after all windows have been seen.
        // Visible here does not mean within the scrolled view, which is why the answers carry
        // "shown" as well.
        for (QWidget *candidate : std::as_const(candidates)) {
            if (!candidate->isVisible())
                continue;
            if (window->isActiveWindow())
                return candidate;
            if (!other)
                other = candidate;
        }
    }
    return other;
}

// The item view of a widget: the widget itself or the list a combo box drops down.
QAbstractItemView *itemViewOf(QWidget *widget)
{
    // A null widget passes through both casts as null, so callers can hand in the result of
    // shownWidget unchecked and test only the view.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->view();
    return qobject_cast<QAbstractItemView *>(widget);
}

// Searches depth first: the cells of a row are compared before the row's children, and the first
// exact match wins when a text occurs twice. Children are looked up under column 0, where tree
// models keep them. The depth starts at 0 and recursion goes on while it is below 4, so five
// levels are searched.
QModelIndex findItem(const QAbstractItemModel &model, const QString &text, const QModelIndex &parent, int depth)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            if (index.data(Qt::DisplayRole).toString() == text)
                return index;
        }
        if (depth < MaxItemDepth) {
            const QModelIndex child = findItem(model, text, model.index(row, 0, parent), depth + 1);
            if (child.isValid())
                return child;
        }
    }
    return {};
}

QJsonObject indexJson(QAbstractItemView &view, const QModelIndex &index)
{
    // The view gives this rectangle in viewport coordinates, so it is mapped through the viewport
    // below.
    const QRect local = view.visualRect(index);
    QJsonObject json = rectJson(globalRect(*view.viewport(), local));
    json.insert(u"found"_s, true);
    json.insert(u"row"_s, index.row());
    json.insert(u"column"_s, index.column());
    json.insert(u"text"_s, index.data(Qt::DisplayRole).toString());
    // A cell scrolled out of the view, or a list not dropped down, cannot be clicked.
    const QRect shown
        = view.viewport()->isVisible() ? globalRect(*view.viewport(), local) & shownPart(*view.viewport()) : QRect();
    json.insert(u"shown"_s, rectJson(shown));
    return json;
}

QJsonObject itemAnswer(const QJsonObject &request)
{
    QAbstractItemView *view = itemViewOf(shownWidget(request.value(u"name"_s).toString()));
    if (!view || !view->model())
        return notFound();
    QModelIndex index = findItem(*view->model(), request.value(u"text"_s).toString(), {}, 0);
    // The value beside a caption (of an inspector row, say) is asked by its column.
    if (index.isValid() && request.contains(u"column"_s))
        index = index.siblingAtColumn(request.value(u"column"_s).toInt());
    return index.isValid() ? indexJson(*view, index) : notFound();
}

int columnByHeader(const QAbstractItemModel &model, const QString &header)
{
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == header)
            return column;
    }
    return -1;
}

QJsonObject cellAnswer(const QJsonObject &request)
{
    QAbstractItemView *view = itemViewOf(shownWidget(request.value(u"name"_s).toString()));
    if (!view || !view->model())
        return notFound();
    const QJsonValue columnValue = request.value(u"column"_s);
    // The column may be a header text or a number. An unknown header, a missing column and a
    // missing row all become -1, which leads to an invalid index and "found" false instead of an
    // answer about cell 0.
    const int column
        = columnValue.isString() ? columnByHeader(*view->model(), columnValue.toString()) : columnValue.toInt(-1);
    const QModelIndex index = view->model()->index(request.value(u"row"_s).toInt(-1), column);
    return index.isValid() ? indexJson(*view, index) : notFound();
}

QJsonObject windowsAnswer()
{
    QJsonArray windows;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (const QWidget *window : topLevels) {
        // Tool tips come and go with the mouse, and are left out of the list.
        if (window->isVisible() && window->windowType() != Qt::ToolTip)
            windows.append(windowJson(*window));
    }
    QJsonObject json { { u"windows"_s, windows } };
    if (const QWidget *active = QApplication::activeWindow())
        json.insert(u"active"_s, windowJson(*active));
    if (const QWidget *modal = QApplication::activeModalWidget())
        json.insert(u"modal"_s, windowJson(*modal));
    if (const QWidget *focus = QApplication::focusWidget()) {
        QJsonObject focusJson = widgetJson(*focus);
        // The focus is often on an inner part of the widget the user sees (the line of a combo
        // box, the in-place editor of a grid): the named ancestors tell which one.
        QJsonArray ancestors;
        // The names run from the innermost ancestor outwards and stop before the window, which
        // widgetJson already names. The "view" key keeps the nearest item view, because a later
        // one does not replace it.
        for (const QWidget *parent = focus->parentWidget(); parent && !parent->isWindow();
             parent = parent->parentWidget()) {
            if (!parent->objectName().isEmpty())
                ancestors.append(parent->objectName());
            if (qobject_cast<const QAbstractItemView *>(parent) && !focusJson.contains(u"view"_s))
                focusJson.insert(u"view"_s, parent->objectName());
        }
        focusJson.insert(u"ancestors"_s, ancestors);
        json.insert(u"focus"_s, focusJson);
    }
    return json;
}

} // namespace

bool IsPrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // isDir follows a symbolic link to its target, so links have to be refused separately.
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return false;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    // One bit for group or others is enough to fail: mode 0700 passes, 0750 does not.
    return (info.permissions() & others) == 0;
}

TestProbe::TestProbe(QObject *parent) : QObject(parent)
{
    // The option takes effect when the server starts listening, so it has to be set before listen.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &TestProbe::acceptConnection);
}

bool TestProbe::startFromEnvironment()
{
    const QString path = qEnvironmentVariable("TESSORA_TEST_PROBE");
    // An unset or empty variable leaves the probe off without a warning.
    return !path.isEmpty() && listen(path);
}

bool TestProbe::listen(const QString &socketPath)
{
    const QFileInfo socket(socketPath);
    // The folder is checked, not the socket, which need not exist before the server creates it.
    // This must come before m_server.listen, so that no socket ever appears in a folder that was
    // refused.
    if (!socket.isAbsolute() || !IsPrivateFolder(socket.absolutePath())) {
        qWarning("TESSORA_TEST_PROBE: the socket's folder must be the user's own, mode 0700; the probe stays off");
        return false;
    }
    if (!m_server.listen(socketPath)) {
        qWarning("TESSORA_TEST_PROBE: %s", qPrintable(m_server.errorString()));
        return false;
    }
    return true;
}

QJsonObject TestProbe::answer(const QJsonObject &request)
{
    const QString question = request.value(u"q"_s).toString();
    if (question == u"windows"_s)
        return windowsAnswer();
    if (question == u"widget"_s) {
        const QWidget *widget = shownWidget(request.value(u"name"_s).toString());
        return widget ? widgetJson(*widget) : notFound();
    }
    if (question == u"item"_s)
        return itemAnswer(request);
    if (question == u"cell"_s)
        return cellAnswer(request);
    return { { u"error"_s, u"unknown request"_s } };
}

void TestProbe::acceptConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        // Deletion is deferred because the disconnect can happen inside readRequests, through
        // abort, while the socket is still in use.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
    }
}

void TestProbe::readRequests(QLocalSocket *socket)
{
    // One readyRead may bring several requests or only part of one. Complete lines are answered in
    // order; an unfinished one stays in the socket's buffer until more arrives.
    while (socket->canReadLine()) {
        // The extra byte leaves room for the line feed after a request of 4096 bytes.
        const QByteArray line = socket->readLine(MaxRequestLength + 1);
        const QJsonDocument request = QJsonDocument::fromJson(line);
        const QJsonObject reply
            = request.isObject() ? answer(request.object()) : QJsonObject { { u"error"_s, u"not a JSON object"_s } };
        // Compact JSON holds no line feed of its own, so the one added here marks the end of the
        // reply.
        socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
    }
    // After the loop only an unfinished line is left, so this limits how much is buffered while
    // waiting for its end.
    if (socket->bytesAvailable() > MaxRequestLength)
        socket->abort();
}

QString ShownText(const QWidget &widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
        return combo->currentText();
    // The text is given as it was set, with the ampersand of a shortcut: a button showing Save may
    // answer "&Save".
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->text();
    // A StyledMemo is read here too; its display breaks come out as line feeds, so this text is
    // not its stored lines.
    if (const auto *memo = qobject_cast<const QTextEdit *>(&widget))
        return memo->toPlainText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(&widget))
        return memo->toPlainText();
    // The text includes the prefix and suffix of the spin box, not the bare number.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(&widget))
        return spin->text();
    return {};
}
