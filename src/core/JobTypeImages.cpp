/*
 * Draws the small job-type pictures with QPainter. JobTypeImage turns an image-list number into a
 * framed letter, coloured for on and grey for off, while JobTypePicture draws a larger unframed
 * tile. Both take the colours of types 1 to 3 from one table and answer a number out of range with
 * a transparent pixmap of their usual size.
 */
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
    // A one-pixel pen covers one pixel more than the given width and height, so 12 x 10 frames the
    // whole 13 x 11 pixmap; the full size would push the right and bottom edges outside it.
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
        // A new QPixmap has undefined pixels, so even an empty picture must be filled.
        empty.fill(Qt::transparent);
        return empty;
    }
    const TypeLook &look = typeLooks()[(on ? index : index - OffOffset) - 1];
    if (on)
        return DrawLetter(look.letter, look.background, look.background.darker(140), Qt::white);
    return DrawLetter(look.letter, QColor(212, 212, 212), QColor(160, 160, 160), QColor(128, 128, 128));
}

// The letter is picked by position, so the string must keep the order of JobTypeLetters: type 8
// takes index 7, a V.
QPixmap JobTypePicture(int typAkce)
{
    // One colour per group of types: reports, registers, outline reports.
    static const QString letters = u"EHSsnvzVTOPNU"_s;
    if (typAkce < 1 || typAkce > int(letters.size())) {
        QPixmap empty(ImageWidth * 2, ImageHeight + 3);
        empty.fill(Qt::transparent);
        return empty;
    }
    const QColor background = typAkce <= 3 ? typeLooks()[typAkce - 1].background
                                           : (typAkce <= 7 ? QColor(150, 90, 0) : QColor(90, 60, 160));
    QPixmap pixmap(ImageWidth * 2, ImageHeight + 3);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, letters.mid(typAkce - 1, 1));
    return pixmap;
}
