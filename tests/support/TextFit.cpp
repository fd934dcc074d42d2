#include "support/TextFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Faults = QList<LayoutFault>;

// Item views can hold many rows; the first ones show what the program writes into them.
constexpr int RowsLookedAt = 50;

QString plain(const QString &text)
{
    QString shown = text;
    shown.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    return shown;
}

bool isRich(const QString &text, Qt::TextFormat format)
{
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
}

// The text a label or tip shows, without its markup.
QString shownText(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (!isRich(text, format))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Leader dots run a label on up to its field ("Výrobní číslo ·········"); the field cuts them
// wherever it starts, and only the words before them must fit.
QString withoutLeader(const QString &text)
{
    QString words = text;
    while (!words.isEmpty() && (words.back() == u'·' || words.back() == u' '))
        words.chop(1);
    return words.size() < text.size() && text.endsWith(u'·') ? words : text;
}

int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// How far the ink of the widest line reaches: a label is cut where its widget ends, and neither
// trailing blanks nor the blank a last character (":" or ".") keeps after its ink are text.
int widestInk(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (QString line : text.split(u'\n')) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        const int bearing = line.isEmpty() ? 0 : std::max(0, metrics.rightBearing(line.back()));
        widest = std::max(widest, metrics.horizontalAdvance(line) - bearing);
    }
    return widest;
}

int linesHeight(const QFontMetrics &metrics, const QString &text)
{
    return metrics.height() + int(text.count(u'\n')) * metrics.lineSpacing();
}

// Qt's own parts of a control (the edit of a combo box, the scroll buttons of a tab bar, a
// header's sections) are checked with the control.
bool isInternal(const QWidget &widget)
{
    return widget.objectName().startsWith(u"qt_"_s);
}

// The control's name and the names of the panels it stands in, up to the window.
QString nameOf(const QWidget &widget, const QWidget &window)
{
    const auto own = [](const QWidget &w) {
        return w.objectName().isEmpty() || isInternal(w) ? QString::fromLatin1(w.metaObject()->className())
                                                         : w.objectName();
    };
    QStringList path { own(widget) };
    for (const QWidget *panel = widget.parentWidget(); panel && panel != &window && path.size() < 4;
         panel = panel->parentWidget()) {
        if (!panel->objectName().isEmpty() && !isInternal(*panel))
            path.prepend(panel->objectName());
    }
    return path.join(u'/');
}

QString sizeText(const QSize &size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

class Sweep
{
public:
    explicit Sweep(const QWidget &window) : m_window(window) { }

    Faults run();

private:
    void add(LayoutFault::Kind kind, const QWidget &widget, const QString &text, const QString &detail)
    {
        m_faults.append({ kind, nameOf(widget, m_window), text, detail });
    }
    // A text that needs the room `needs` in a control that gives it `has`.
    void fit(const QWidget &widget, const QString &text, const QSize &has, const QSize &needs)
    {
        // The font's height holds room above the accents of capitals and below the descenders:
        // two pixels of it may go without anything drawn being cut.
        if (has.width() < needs.width() || has.height() + 2 < needs.height())
            add(LayoutFault::Clipped, widget, plain(text), u"has %1, needs %2"_s.arg(sizeText(has), sizeText(needs)));
    }
    void glyphs(const QWidget &widget, const QString &text);

    void checkCaption();
    void checkLabel(const QLabel &label);
    void checkButton(const QAbstractButton &button);
    void checkGroup(const QGroupBox &group);
    void checkCombo(const QComboBox &combo);
    void checkSpinBox(const QAbstractSpinBox &box);
    void checkTabs(const QTabBar &tabs);
    void checkView(const QAbstractItemView &view);
    void checkListRows(const QListView &list);
    void checkHeader(const QAbstractItemView &view, const QHeaderView &header);
    void checkPlace(const QWidget &widget);
    void checkOverlaps(const QWidget &parent);

    const QWidget &m_window;
    Faults m_faults;
};

void Sweep::glyphs(const QWidget &widget, const QString &text)
{
    QStringList missing;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n' || c == U'\r' || c == U'\t' || QChar::category(c) == QChar::Other_Format)
            continue;
        if (!DrawableCharacter(c)) {
            const QString code = u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
            if (!missing.contains(code))
                missing << code;
        }
    }
    if (!missing.isEmpty())
        add(LayoutFault::Glyph, widget, text, missing.join(u' '));
}

void Sweep::checkCaption()
{
    glyphs(m_window, m_window.windowTitle());
    if (m_window.isMaximized() || m_window.windowTitle().isEmpty())
        return;
    // The window manager (openbox, its Clearlooks theme) writes the caption in bold 8-point sans
    // between the window's icon and its three buttons, which with their paddings take about 106
    // pixels of the frame's width (measured on captions it cut and kept); a longer caption is cut.
    QFont title(u"Sans"_s, 8, QFont::Bold);
    const int needs = QFontMetrics(title).horizontalAdvance(m_window.windowTitle()) + 106;
    // A frame the window manager has not laid yet counts as wide as the window.
    const int has = std::max(m_window.frameGeometry().width(), m_window.width());
    if (has < needs)
        m_faults.append({ LayoutFault::Clipped, u"(caption)"_s, m_window.windowTitle(),
            u"has %1, needs %2"_s.arg(has).arg(needs) });
}

void Sweep::checkLabel(const QLabel &label)
{
    if (label.text().isEmpty())
        return;
    glyphs(label, shownText(label.text(), label.textFormat()));
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    QSize needs;
    if (isRich(label.text(), label.textFormat())) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        if (label.wordWrap())
            document.setTextWidth(room.width());
        needs = QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    } else if (label.wordWrap()) {
        needs = label.fontMetrics()
                    .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | label.alignment(), label.text())
                    .size();
    } else {
        const QString text = withoutLeader(plain(label.text()));
        needs = QSize(widestInk(label.fontMetrics(), text), linesHeight(label.fontMetrics(), text));
    }
    fit(label, label.text(), room.size(), needs);
}

void Sweep::checkButton(const QAbstractButton &button)
{
    glyphs(button, plain(button.text()));
    if (button.text().isEmpty())
        return;
    if (const auto *tool = qobject_cast<const QToolButton *>(&button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    const QFontMetrics &metrics = button.fontMetrics();
    const QString text = plain(button.text());
    QSize needs;
    if (qobject_cast<const QCheckBox *>(&button) || qobject_cast<const QRadioButton *>(&button)) {
        // The indicator and its gap come before the text.
        needs = QSize(button.sizeHint().width() - 2, linesHeight(metrics, text));
    } else {
        int width = widestLine(metrics, text) + 6;
        if (!button.icon().isNull())
            width += button.iconSize().width() + 4;
        if (const auto *push = qobject_cast<const QPushButton *>(&button); push && push->menu())
            width += button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button);
        needs = QSize(width, linesHeight(metrics, text) + 2);
    }
    fit(button, button.text(), button.size(), needs);
}

void Sweep::checkGroup(const QGroupBox &group)
{
    glyphs(group, plain(group.title()));
    if (group.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect title = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    const QRect box = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, &group);
    const int needs = std::max(title.right(), group.isCheckable() ? box.right() : 0) + 1;
    if (title.left() < 0 || needs > group.width())
        add(LayoutFault::Clipped, group, plain(group.title()), u"has %1, needs %2"_s.arg(group.width()).arg(needs));
}

void Sweep::checkCombo(const QComboBox &combo)
{
    for (int i = 0; i < combo.count(); ++i)
        glyphs(combo, combo.itemText(i));
    const QString text = combo.currentText();
    if (text.isEmpty())
        return;
    int room = 0;
    if (combo.lineEdit()) {
        room = combo.lineEdit()->width();
    } else {
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = false;
        option.frame = combo.hasFrame();
        option.currentText = text;
        room
            = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo).width();
    }
    // The field keeps two pixels each side of its text.
    const int needs = combo.fontMetrics().horizontalAdvance(text) + 4;
    if (room < needs)
        add(LayoutFault::Clipped, combo, text, u"has %1, needs %2"_s.arg(room).arg(needs));
}

void Sweep::checkSpinBox(const QAbstractSpinBox &box)
{
    const auto *edit = box.findChild<QLineEdit *>();
    if (!edit || box.text().isEmpty())
        return;
    const int needs = box.fontMetrics().horizontalAdvance(box.text()) + 4;
    if (edit->width() < needs)
        add(LayoutFault::Clipped, box, box.text(), u"has %1, needs %2"_s.arg(edit->width()).arg(needs));
}

void Sweep::checkTabs(const QTabBar &tabs)
{
    for (int i = 0; i < tabs.count(); ++i) {
        glyphs(tabs, plain(tabs.tabText(i)));
        glyphs(tabs, shownText(tabs.tabToolTip(i)));
    }
}

void Sweep::checkHeader(const QAbstractItemView &view, const QHeaderView &header)
{
    const QAbstractItemModel *model = view.model();
    const Qt::Orientation orientation = header.orientation();
    const int count = orientation == Qt::Horizontal ? model->columnCount() : std::min(model->rowCount(), RowsLookedAt);
    for (int section = 0; section < count; ++section) {
        if (header.isSectionHidden(section) || header.sectionSize(section) == 0)
            continue;
        const QString caption = model->headerData(section, orientation).toString();
        // A caption in a font of its own (bold) is measured in it.
        const QVariant font = model->headerData(section, orientation, Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header.font());
        glyphs(view, caption);
        glyphs(view, shownText(model->headerData(section, orientation, Qt::ToolTipRole).toString()));
        if (caption.isEmpty() || !header.isVisible())
            continue;
        // A section keeps its margin each side of the caption.
        constexpr int Margins = 8;
        const QSize has = orientation == Qt::Horizontal ? QSize(header.sectionSize(section), header.height())
                                                        : QSize(header.width(), header.sectionSize(section));
        const QVariant alignment = model->headerData(section, orientation, Qt::TextAlignmentRole);
        if ((alignment.isValid() ? Qt::Alignment(alignment.toInt()) : header.defaultAlignment()) & Qt::TextWordWrap) {
            // A header that wraps its captions breaks them between words; a word longer than the
            // section still runs past it.
            const QRect wrapped = metrics.boundingRect(
                QRect(0, 0, std::max(1, has.width() - Margins), 100000), Qt::TextWordWrap, caption);
            fit(view, caption, has, QSize(wrapped.width() + Margins, wrapped.height() + 2));
            continue;
        }
        const int width = widestLine(metrics, caption) + Margins;
        const int height = linesHeight(metrics, caption) + 2;
        fit(view, caption, has, QSize(width, height));
    }
}

// The rows of a list are cut (elided) where the list ends.
void Sweep::checkListRows(const QListView &list)
{
    const QAbstractItemModel &model = *list.model();
    const int rows = std::min(model.rowCount(), RowsLookedAt);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, list.modelColumn());
        const QString text = model.data(index, Qt::DisplayRole).toString();
        if (text.isEmpty() || list.isRowHidden(row))
            continue;
        // The item draws its icon and its text each with the focus frame's margin on both sides.
        const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        const QVariant font = model.data(index, Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : list.font());
        int icon = 0;
        if (!model.data(index, Qt::DecorationRole).isNull())
            icon = (list.iconSize().isValid() ? list.iconSize().width()
                                              : list.style()->pixelMetric(QStyle::PM_SmallIconSize))
                + 2 * margin;
        const QRect place = list.visualRect(index);
        const int room = std::min(place.right(), list.viewport()->width() - 1) - place.left() + 1;
        if (list.wordWrap()) {
            // A list that wraps its rows gives a long one the lines it needs: they must be whole
            // in the row's height, and no word wider than the row.
            const int textRoom = std::max(1, room - icon - 2 * margin);
            const QSize needs = metrics.boundingRect(QRect(0, 0, textRoom, 100000), Qt::TextWordWrap, text).size();
            fit(list, text, QSize(textRoom, place.height()), needs);
            continue;
        }
        const int width = metrics.horizontalAdvance(text) + 2 * margin + icon;
        if (room < width)
            add(LayoutFault::Clipped, list, text, u"has %1, needs %2"_s.arg(room).arg(width));
    }
}

void Sweep::checkView(const QAbstractItemView &view)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return;
    const int rows = std::min(model->rowCount(), RowsLookedAt);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            glyphs(view, model->data(index, Qt::DisplayRole).toString());
            glyphs(view, shownText(model->data(index, Qt::ToolTipRole).toString()));
        }
    }
    if (const auto *list = qobject_cast<const QListView *>(&view))
        checkListRows(*list);
    const QHeaderView *columns = nullptr;
    if (const auto *table = qobject_cast<const QTableView *>(&view)) {
        columns = table->horizontalHeader();
        checkHeader(view, *table->verticalHeader());
    } else if (const auto *tree = qobject_cast<const QTreeView *>(&view)) {
        columns = tree->header();
    }
    if (columns) {
        checkHeader(view, *columns);
        // Columns that run on past the grid's right edge are cut by it.
        if (columns->length() > view.viewport()->width() + 1)
            add(LayoutFault::Clipped, view, u"(columns)"_s,
                u"has %1, needs %2"_s.arg(view.viewport()->width()).arg(columns->length()));
    }
    // A grid whose scroll bar or header covers its rows shows none of them whole.
    if (model->rowCount() > 0) {
        const int rowHeight = view.visualRect(model->index(0, 0)).height();
        if (rowHeight > 0 && view.viewport()->height() < rowHeight)
            add(LayoutFault::Clipped, view, u"(rows)"_s,
                u"has %1, needs %2"_s.arg(view.viewport()->height()).arg(rowHeight));
    }
    // The fixed captions of a grid's rows ("předchozí tessora").
    const auto *table = qobject_cast<const QTableWidget *>(&view);
    if (!table)
        return;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->isColumnHidden(column) || table->columnWidth(column) == 0)
            continue;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem *item = table->item(row, column);
            if (!item || (item->flags() & Qt::ItemIsEditable) || item->text().isEmpty() || table->isRowHidden(row))
                continue;
            const QFontMetrics metrics(item->font());
            const int width = table->columnWidth(column);
            if (table->wordWrap()) {
                // A wrapped text must fit the row's height in the column's width.
                const QRect wrapped
                    = metrics.boundingRect(QRect(0, 0, width - 8, 10000), Qt::TextWordWrap, item->text());
                fit(view, item->text(), QSize(width, table->rowHeight(row)), QSize(width, wrapped.height()));
            } else {
                fit(view, item->text(), QSize(width, table->rowHeight(row)),
                    QSize(metrics.horizontalAdvance(item->text()) + 6, 0));
            }
        }
    }
}

// The content of a scroll area is meant to reach out of its viewport (downwards).
bool isScrolledContent(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    return parent && parent->objectName() == u"qt_scrollarea_viewport"_s;
}

QRect drawnRect(const QWidget &widget);

void Sweep::checkPlace(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    if (!parent || qobject_cast<const QScrollBar *>(&widget) || widget.width() <= 0 || widget.height() <= 0)
        return;
    if (isScrolledContent(widget)) {
        if (parent->width() + 1 < widget.width())
            add(LayoutFault::Outside, widget, u"(wider than its scroll area)"_s,
                u"has %1, needs %2"_s.arg(parent->width()).arg(widget.width()));
        return;
    }
    // A label reaches only as far as its text.
    const QRect place = qobject_cast<const QLabel *>(&widget) ? drawnRect(widget) : widget.geometry();
    if (place.isEmpty())
        return;
    if (place.right() > parent->width() || place.bottom() > parent->height() || place.left() < -1 || place.top() < -1)
        add(LayoutFault::Outside, widget, u"(out of %1)"_s.arg(nameOf(*parent, m_window)),
            u"at %1,%2 %3 in %4"_s.arg(place.x()).arg(place.y()).arg(sizeText(place.size()), sizeText(parent->size())));
}

// The part of a control that is drawn, in its parent's coordinates: a label's text, a check box's
// indicator and text, the whole of any other control.
QRect drawnRect(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        if (label->text().isEmpty() || isRich(label->text(), label->textFormat()))
            return widget.geometry();
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect text
            = label->fontMetrics().boundingRect(label->contentsRect(), flags, withoutLeader(plain(label->text())));
        return text.intersected(label->rect()).translated(widget.pos());
    }
    if (qobject_cast<const QCheckBox *>(&widget) || qobject_cast<const QRadioButton *>(&widget))
        return QRect(widget.pos(), QSize(std::min(widget.width(), widget.sizeHint().width()), widget.height()));
    return widget.geometry();
}

bool isTextControl(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->text().isEmpty() && label->children().isEmpty();
    return qobject_cast<const QAbstractButton *>(&widget);
}

bool isField(const QWidget &widget)
{
    return isTextControl(widget) || qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QComboBox *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget) || qobject_cast<const QAbstractScrollArea *>(&widget);
}

// A framed panel or group that holds controls: where two of them overlap, one covers the other's.
bool isPanel(const QWidget &widget)
{
    if (!qobject_cast<const QFrame *>(&widget) && !qobject_cast<const QGroupBox *>(&widget)
        && !qobject_cast<const QTabWidget *>(&widget))
        return false;
    const QList<QWidget *> children = widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.cbegin(), children.cend(), [](const QWidget *child) { return !child->isHidden(); });
}

void Sweep::checkOverlaps(const QWidget &parent)
{
    QList<const QWidget *> siblings;
    for (const QObject *child : parent.children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && !widget->isWindow() && widget->isVisibleTo(&m_window) && !isInternal(*widget)
            && (isField(*widget) || isPanel(*widget)))
            siblings << widget;
    }
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        for (qsizetype j = i + 1; j < siblings.size(); ++j) {
            const QWidget &a = *siblings[i];
            const QWidget &b = *siblings[j];
            // Fields side by side may touch; a text, or a panel over a panel or field, must not.
            const bool blocks = (isPanel(a) || isField(a)) && (isPanel(b) || isField(b)) && (isPanel(a) || isPanel(b));
            if (!isTextControl(a) && !isTextControl(b) && !blocks)
                continue;
            const QRect common = drawnRect(a).intersected(drawnRect(b));
            if (common.width() > 1 && common.height() > 1)
                add(LayoutFault::Overlap, a, nameOf(b, m_window),
                    u"%1 at %2,%3"_s.arg(sizeText(common.size())).arg(common.x()).arg(common.y()));
        }
    }
}

Faults Sweep::run()
{
    checkCaption();
    checkOverlaps(m_window);
    const QList<QWidget *> widgets = m_window.findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(&m_window) || widget->isWindow())
            continue;
        glyphs(*widget, shownText(widget->toolTip()));
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            checkLabel(*label);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !isInternal(*button))
            checkButton(*button);
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            checkGroup(*group);
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            checkCombo(*combo);
        else if (const auto *box = qobject_cast<const QAbstractSpinBox *>(widget))
            checkSpinBox(*box);
        else if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
            checkTabs(*tabs);
        else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
            checkView(*view);
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            glyphs(*edit, edit->placeholderText());
        if (!isInternal(*widget))
            checkPlace(*widget);
        if (!widget->children().isEmpty())
            checkOverlaps(*widget);
    }
    return m_faults;
}

} // namespace

QString LayoutFault::toString() const
{
    static const char *const kinds[] = { "cut", "outside", "overlaps", "no glyph" };
    return u"%1 %2 \"%3\": %4"_s.arg(QString::fromLatin1(kinds[kind]), widget, text, detail);
}

QList<LayoutFault> LayoutFaults(const QWidget &window)
{
    return Sweep(window).run();
}

QStringList ClippedTexts(const QWidget &window)
{
    QStringList clipped;
    for (const LayoutFault &fault : LayoutFaults(window))
        if (fault.kind == LayoutFault::Clipped || fault.kind == LayoutFault::Outside)
            clipped << fault.toString();
    return clipped;
}

bool DrawableCharacter(char32_t character)
{
    // The families of fonts-liberation2 and fonts-dejavu-core (the Makefile's PACKAGES).
    static const QList<QRawFont> fonts = [] {
        QList<QRawFont> found;
        for (const QString &family : { u"Liberation Sans"_s, u"Liberation Serif"_s, u"Liberation Mono"_s,
                 u"DejaVu Sans"_s, u"DejaVu Serif"_s, u"DejaVu Sans Mono"_s }) {
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0)
                found << raw;
        }
        return found;
    }();
    static QHash<char32_t, bool> known;
    if (const auto at = known.constFind(character); at != known.constEnd())
        return *at;
    const bool drawable = std::any_of(
        fonts.cbegin(), fonts.cend(), [&](const QRawFont &font) { return font.supportsCharacter(uint(character)); });
    known.insert(character, drawable);
    return drawable;
}
