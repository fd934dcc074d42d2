#pragma once

#include "platform/CellDelegate.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QComboBox;
class QTableWidget;
class QWidget;

// The small fixed grids of the title page (a few rows each, never a table of the program's
// files) are QTableWidgets; this delegate gives their cells the in-place editors the page needs:
// a length limit by column, an editable drop-down with a pick list, and the editing colour.

// The background of focused edits and of in-place editors (0xCAFFFF the Windows way).
QColor TitleEditColor();
// Lets the drop-down list of a box open as wide as its longest item needs (at least the box's
// own width), so that long items that begin alike can be told apart.
void WidenDropDownToItems(QComboBox &combo);

class TitleGridDelegate : public CellDelegate
{
    Q_OBJECT

public:
    explicit TitleGridDelegate(QTableWidget *grid);

    // The most characters a cell takes; 0 none.
    std::function<int(int row, int column)> maxLength;
    // The pick list of a cell; an empty list gives a plain line edit.
    std::function<QStringList(int row, int column)> items;
    // The data of the pick list's items, one per item (none: no data); the picked item's data is
    // the editor's current data when `picked` runs.
    std::function<QVariantList(int row, int column)> itemData;
    // An item picked in a cell's drop-down (not typed). The handler may change the editor's text,
    // which is what the cell takes when the editor closes.
    std::function<void(int row, int column, const QString &item, QComboBox &editor)> picked;
    // Whether the drop-down opens with the item equal to the cell's text selected (else none).
    bool selectMatchingItem = false;
    // Text drawn after a cell's value ("3 x").
    std::function<QString(int row, int column)> displaySuffix;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QTableWidget *m_grid;
};

// Draws a black circle, 2 pixels inside the cell, in the column *chosen of the grid (none for 0):
// the chosen class of the lightning-protection class grid.
class TitleChoiceDelegate : public TitleGridDelegate
{
    Q_OBJECT

public:
    TitleChoiceDelegate(QTableWidget *grid, const int *chosen);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const int *m_chosen;
};

// A grid of fixed rows and columns, every cell holding an empty text, rows 18 pixels high, no
// headers unless captions are given.
QTableWidget *MakeTitleGrid(
    const QString &name, int rows, int columns, QWidget *parent, const QStringList &headers = {});
QString CellText(const QTableWidget *grid, int row, int column);
void SetCellText(QTableWidget *grid, int row, int column, const QString &text);
void SetCellEditable(QTableWidget *grid, int row, int column, bool editable);
void SetColumnEditable(QTableWidget *grid, int column, bool editable);
// Makes a cell neither editable nor selectable.
void SetCellFixed(QTableWidget *grid, int row, int column);
// Commits and closes an editor that is open in the grid.
void CommitGridEditor(QTableWidget *grid);
// The grid's height for its rows (and header), so it needs no scroll bar.
void FitGridHeight(QTableWidget *grid);
// How far below the grid's top its first row begins (the frame and a header not hidden), also
// before the grid is first shown: where the buttons that stand beside its rows begin.
int FirstRowTop(const QTableWidget *grid);
// Makes a column as wide as the widest of its texts, its header caption and `alsoFit` need in
// the grid's fonts, never narrower than `minimum`.
void FitColumnToTexts(QTableWidget *grid, int column, const QStringList &alsoFit = {}, int minimum = 0);
// The width a grid's column needs to show the text whole in the font, with the cell's margins.
int CellWidthFor(const QFont &font, const QString &text);
// The narrowest width at which a drop-down box (or a date picker with its calendar drop-down,
// drawn as one) shows the widest of the texts whole in its field, in the control's font.
int DropDownWidthFor(const QWidget &control, bool editable, const QStringList &texts);
