/*
 * Takes a picture of where the input controls of a window stand and compares two such pictures.
 * FieldPlaces() walks the window's descendants, keeps the visible ones isField() accepts and
 * stores each rectangle under a key from nameOf(). MovedFields() matches two of these maps by key,
 * so a control is followed only as long as its key stays the same.
 */
#include "support/FieldPlaces.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

bool isField(const QWidget &widget)
{
    // The line edit inside a box or picker moves with it.
    if (qobject_cast<const QLineEdit *>(&widget)
        && (qobject_cast<const QComboBox *>(widget.parentWidget())
            || qobject_cast<const QAbstractSpinBox *>(widget.parentWidget())))
        return false;
    return qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QComboBox *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget) || qobject_cast<const QPlainTextEdit *>(&widget)
        || qobject_cast<const QTextEdit *>(&widget) || qobject_cast<const QAbstractButton *>(&widget)
        || qobject_cast<const QAbstractItemView *>(&widget);
}

// A named control by its name; another by the nearest named panel it stands in and its class.
QString nameOf(const QWidget &widget, const QWidget &window)
{
    if (!widget.objectName().isEmpty())
        return widget.objectName();
    QString name = QString::fromLatin1(widget.metaObject()->className());
    // The search stops below the window itself, so a control with no named panel gets its class
    // name alone. Names starting with "qt_" are Qt's own inner widgets and are passed over: a
    // QPushButton in a panel "top" becomes "top/QPushButton".
    for (const QWidget *w = widget.parentWidget(); w && w != &window; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s))
            return w->objectName() + u'/' + name;
    return name;
}

} // namespace

QMap<QString, QRect> FieldPlaces(const QWidget &window)
{
    QMap<QString, QRect> places;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        // findChildren() also reaches into child windows such as dialogs; the window() test leaves
        // their controls out. It also means `window` must be a top-level window, or the map stays
        // empty.
        if (!widget->isVisible() || !isField(*widget) || widget->window() != &window)
            continue;
        const QString base = nameOf(*widget, window);
        // Unnamed controls of one panel are told apart by their order.
        QString name = base;
        // The first keeps the plain name, the next ones become "#2", "#3" and so on.
        for (int n = 2; places.contains(name); ++n)
            name = base + u'#' + QString::number(n);
        places.insert(name, QRect(widget->mapTo(&window, QPoint()), widget->size()));
    }
    return places;
}

QString MovedFields(const QMap<QString, QRect> &before, const QMap<QString, QRect> &after)
{
    const auto show
        = [](const QRect &r) { return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    QString moved;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // A missing key gives a null QRect, which differs from the place of a control with a real
        // size, so a vanished field enters the branch below and is reported as gone.
        const QRect now = after.value(it.key());
        if (now != it.value())
            moved += it.key() + u": "_s + show(it.value()) + u" -> "_s
                + (after.contains(it.key()) ? show(now) : u"gone"_s) + u'\n';
    }
    // The first pass sees only the keys of `before`; this one adds those that are new. An empty
    // result means that nothing moved.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            moved += it.key() + u": new at "_s + show(it.value()) + u'\n';
    return moved;
}
