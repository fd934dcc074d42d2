#pragma once

#include <QMap>
#include <QRect>
#include <QString>

class QWidget;

// Where each visible control a user clicks or types into (edits, boxes, pickers, memos, check and
// radio buttons, lists, grids, buttons) stands in the window, in the window's coordinates, by its
// name (an unnamed one by the panel it stands in and its class). Two calls around something a
// user does tell whether that moved a field under the mouse.
QMap<QString, QRect> FieldPlaces(const QWidget &window);

// The fields whose place differs between the two, one a line ("name: before -> after").
QString MovedFields(const QMap<QString, QRect> &before, const QMap<QString, QRect> &after);
