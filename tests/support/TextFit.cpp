#include "support/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

QString plain(const QString &text)
{
    QString shown = text;
    shown.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    return shown;
}

int textWidth(const QWidget &widget, const QString &text)
{
    int widest = 0;
    for (const QString &line : plain(text).split(u'\n'))
        widest = std::max(widest, widget.fontMetrics().horizontalAdvance(line));
    return widest;
}

QString describe(const QWidget &widget, const QString &text, int has, int needs)
{
    const QString name
        = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName();
    return u"%1 \"%2\": %3 < %4"_s.arg(name, plain(text)).arg(has).arg(needs);
}

// The content of a scroll area is meant to reach out of its viewport (downwards).
bool isScrolledContent(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    return parent && parent->objectName() == u"qt_scrollarea_viewport"_s;
}

void checkGrid(const QTableView &grid, QStringList &clipped)
{
    const QHeaderView *header = grid.horizontalHeader();
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return;
    // Columns that run on past the grid's right edge are cut by it.
    if (header->length() > grid.viewport()->width() + 1)
        clipped << describe(grid, u"(columns)"_s, grid.viewport()->width(), header->length());
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid.isColumnHidden(column) || header->sectionSize(column) == 0)
            continue;
        if (header->isVisible()) {
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            const int needs = header->fontMetrics().horizontalAdvance(caption) + 8;
            if (!caption.isEmpty() && header->sectionSize(column) < needs)
                clipped << describe(grid, caption, header->sectionSize(column), needs);
        }
        // The fixed captions of a grid's rows ("předchozí tessora").
        if (const auto *table = qobject_cast<const QTableWidget *>(&grid)) {
            for (int row = 0; row < table->rowCount(); ++row) {
                const QTableWidgetItem *item = table->item(row, column);
                if (!item || (item->flags() & Qt::ItemIsEditable) || item->text().isEmpty())
                    continue;
                const QFontMetrics metrics(item->font());
                if (table->wordWrap()) {
                    // A wrapped text must fit the row's height in the column's width.
                    const QRect wrapped = metrics.boundingRect(
                        QRect(0, 0, table->columnWidth(column) - 8, 10000), Qt::TextWordWrap, item->text());
                    if (wrapped.height() > table->rowHeight(row))
                        clipped << describe(grid, item->text(), table->rowHeight(row), wrapped.height());
                    continue;
                }
                const int needs = metrics.horizontalAdvance(item->text()) + 6;
                if (table->columnWidth(column) < needs)
                    clipped << describe(grid, item->text(), table->columnWidth(column), needs);
            }
        }
    }
}

} // namespace

QStringList ClippedTexts(const QWidget &window)
{
    QStringList clipped;
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (!label->text().isEmpty() && !label->wordWrap() && !rich) {
                const int needs = textWidth(*label, label->text()) + 2 * label->margin() + label->indent() * 0;
                const int has = label->contentsRect().width();
                if (has < needs)
                    clipped << describe(*label, label->text(), has, needs);
            }
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            if (!button->text().isEmpty()) {
                const bool indicator
                    = qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button);
                const int needs = indicator ? button->sizeHint().width() - 2 : textWidth(*button, button->text()) + 6;
                if (button->width() < needs)
                    clipped << describe(*button, button->text(), button->width(), needs);
            }
        } else if (const auto *grid = qobject_cast<const QTableView *>(widget)) {
            checkGrid(*grid, clipped);
        }
        // A control that reaches out of its panel is cut by it; the content of scrolled areas
        // is meant to.
        const QWidget *parent = widget->parentWidget();
        if (isScrolledContent(*widget) && parent->width() + 1 < widget->width())
            clipped << describe(*widget, u"(wider than its scroll area)"_s, parent->width(), widget->width());
        if (parent && !isScrolledContent(*widget) && !qobject_cast<const QScrollBar *>(widget)
            && parent->objectName() != u"qt_scrollarea_viewport"_s && !parent->rect().contains(widget->geometry())
            && widget->width() > 0 && widget->height() > 0) {
            const QRect outside = widget->geometry();
            if (outside.right() > parent->width() + 1 || outside.bottom() > parent->height() + 1 || outside.left() < -1
                || outside.top() < -1)
                clipped << describe(
                    *widget, u"(out of %1)"_s.arg(parent->objectName()), parent->width(), outside.right() + 1);
        }
    }
    return clipped;
}
