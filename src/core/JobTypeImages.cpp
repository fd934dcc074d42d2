#include "core/JobTypeImages.h"

#include <QColor>
#include <QFont>
#include <QPainter>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int ImageWidth = 13;
constexpr int ImageHeight = 11;
constexpr int OffOffset = 10;

struct TypeLook
{
    QChar letter;
    QColor background;
};

// Indexed by the type number 1 to 3 less one.
const std::array<TypeLook, 3> &typeLooks()
{
    static const std::array<TypeLook, 3> looks { {
        { u'E', QColor(0, 96, 200) },
        { u'H', QColor(200, 32, 32) },
        { u'S', QColor(0, 136, 56) },
    } };
    return looks;
}

QPixmap DrawLetter(QChar letter, const QColor &background, const QColor &border, const QColor &ink)
{
    QPixmap pixmap(ImageWidth, ImageHeight);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setPen(border);
    painter.drawRect(0, 0, ImageWidth - 1, ImageHeight - 1);
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(0, 0, ImageWidth, ImageHeight), Qt::AlignCenter, QString(letter));
    return pixmap;
}

} // namespace

QPixmap JobTypeImage(int index)
{
    const bool on = index >= 1 && index <= 3;
    const bool off = index >= 1 + OffOffset && index <= 3 + OffOffset;
    if (!on && !off) {
        QPixmap empty(ImageWidth, ImageHeight);
        empty.fill(Qt::transparent);
        return empty;
    }
    const TypeLook &look = typeLooks()[(on ? index : index - OffOffset) - 1];
    if (on)
        return DrawLetter(look.letter, look.background, look.background.darker(140), Qt::white);
    return DrawLetter(look.letter, QColor(212, 212, 212), QColor(160, 160, 160), QColor(128, 128, 128));
}
