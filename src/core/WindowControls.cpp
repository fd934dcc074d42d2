/*
 * Supplies small building blocks for windows: named buttons, helpers for a search edit over a data
 * set, and a combo box that shows a coloured placeholder for its first item. The search helpers
 * keep no state; the caller passes in the match count, the key and the list to move. In
 * FilterComboBox the placeholder replaces only what is painted and measured, while the current
 * index and item texts stay as they are.
 */
#include "core/WindowControls.h"

#include "core/Translation.h"
#include "platform/ClientDataSet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

using namespace Qt::StringLiterals;

QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(TranslateUiText(caption), parent);
    button->setObjectName(name);
    // Inside a dialog Qt makes push buttons auto-default, and Enter pressed in an edit could then
    // click one.
    button->setAutoDefault(false);
    return button;
}

void KeepRoomWhileHidden(QWidget &widget)
{
    // sizePolicy() returns a copy, so the changed policy has to be set back.
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

// No match tints the background pale red, exactly one pale green, and any other count makes it
// white.
void ShowSearchMatchColour(QWidget &edit, int matches)
{
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base,
        matches == 0       ? QColor(255, 240, 240)
            : matches == 1 ? QColor(240, 255, 240)
                           : QColor(Qt::white));
    edit.setPalette(palette);
}

// Up and Down move the list's current row while the focus stays in the edit; Enter calls take.
// True means the key was used, false leaves it to the caller.
bool HandleSearchEditKey(const QKeyEvent &key, ClientDataSet &list, const std::function<void()> &take)
{
    switch (key.key()) {
    case Qt::Key_Up:
        list.Prior();
        return true;
    case Qt::Key_Down:
        list.Next();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        take();
        return true;
    default:
        return false;
    }
}

namespace {

// A lens with a handle, in the white of the header bars it stands beside.
QPixmap magnifierPicture(int size)
{
    QPixmap picture(size, size);
    // A new pixmap has undefined content, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double lens = size * 0.62;
    QPen pen(QColor(74, 124, 255), size / 8.0);
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(size * 0.08, size * 0.08, lens, lens));
    pen.setWidthF(size / 5.0);
    pen.setCapStyle(Qt::RoundCap);
    // The painter holds its own copy of the pen, so the wider one must be set again. At size 20
    // the lens spans 1.6 to 14 and the handle runs from 13.2 to 18, its round cap overlapping the
    // rim.
    painter.setPen(pen);
    painter.drawLine(QPointF(size * 0.66, size * 0.66), QPointF(size * 0.9, size * 0.9));
    return picture;
}

} // namespace

QLabel *MagnifierLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(magnifierPicture(label->fontMetrics().height() + 4));
    label->setToolTip(TranslateUiText(u"Hledat"_s));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

void FilterComboBox::setPlaceholder(const QString &text, const QColor &colour)
{
    m_placeholder = text;
    m_placeholderColour = colour;
    update();
}

QString FilterComboBox::shownText() const
{
    // Item 0 stands for the placeholder; paintEvent tests the same condition, and the two must
    // stay in step.
    return currentIndex() == 0 && !m_placeholder.isEmpty() ? m_placeholder : currentText();
}

QSize FilterComboBox::sizeHint() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    int text = fontMetrics().horizontalAdvance(m_placeholder);
    for (int i = 0; i < count(); ++i)
        text = std::max(text, fontMetrics().horizontalAdvance(itemText(i)));
    // As Qt measures a box: the text with its margins, in the frame and beside the arrow.
    const QSize needs = style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(text + 2, fontMetrics().height()), this);
    // Only the width can grow: a base hint of 90 x 24 with 120 needed gives 120 x 24.
    return QComboBox::sizeHint().expandedTo(QSize(needs.width(), 0));
}

// Keeps layouts from squeezing the box below its longest text.
QSize FilterComboBox::minimumSizeHint() const
{
    return sizeHint();
}

void FilterComboBox::paintEvent(QPaintEvent *event)
{
    if (currentIndex() != 0 || m_placeholder.isEmpty()) {
        QComboBox::paintEvent(event);
        return;
    }
    // As QComboBox paints itself, with the placeholder as the text.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = m_placeholder;
    // Styles differ in which of these roles they draw the label with, so both get the colour.
    option.palette.setColor(QPalette::ButtonText, m_placeholderColour);
    option.palette.setColor(QPalette::Text, m_placeholderColour);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
