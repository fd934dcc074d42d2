#pragma once

#include <QFont>
#include <QString>

class QAbstractItemView;
class QTableView;

// The margins the item delegate keeps on both sides of a cell's or an item's text, together.
int CellTextMargins(const QAbstractItemView &view);

// The width a cell of the view gives its text in a column `columnWidth` wide: the item delegate
// keeps its margins, and the grid line takes its pixel.
int CellTextRoom(const QTableView &view, int columnWidth);

// The font, narrowed just enough for the text to fit `room` pixels, no narrower than three
// fifths of it; the font itself when the text fits.
QFont FontNarrowedToFit(const QFont &font, const QString &text, int room);
