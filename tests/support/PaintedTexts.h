#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

class QWidget;

// A text a widget drew: its characters as drawn (an elided text ends in "…"), the font and the
// start of its base line in the widget's coordinates.
struct PaintedText
{
    QString text;
    QFont font;
    QPointF at;
};

// Every text the widget and its visible children draw when they paint once.
QList<PaintedText> PaintedTexts(QWidget &widget);
