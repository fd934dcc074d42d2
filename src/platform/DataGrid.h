#pragma once

#include <QColor>
#include <QFont>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <deque>
#include <functional>

class ClientDataSet;
class DataGridModel;
class QComboBox;
class QMouseEvent;
class QPainter;
class QStyleOptionViewItem;

// One column of a DataGrid: what it shows of its field and how it is edited. Every member has a
// default, so a column reads well as designated initializers ({.kind = ..., .fieldName = ...}).
struct DataGridColumn
{
    enum class Kind {
        Text,
        Number, // FormatFloat with the mask
        Date, // FormatDateTime with the mask; edited as a short date
        Combo, // text edited with a list of choices
        Check, // a check box: the field holds checkedValue or uncheckedValue
        Image, // the picture imageProvider gives for the value
        Increment, // the row's number on screen, from 1; no field
        Progress, // a solid bar for value / progressMax
        CopyIcon, // the copy picture (or imageProvider / iconText when given), on an integer field
        Icon, // imageProvider's picture, else the letter iconText
        Virtual, // nothing of its own: drawn by the grid's customDrawCell; no field
    };
    enum class Sort { None, Ascending, Descending };

    Kind kind = Kind::Text;
    QString fieldName {};
    QString caption {};
    int width = 80;
    // Empty: by kind (numbers and row numbers right, checks, pictures and icons centred, else left).
    Qt::Alignment alignment = {};
    bool visible = true;
    bool editable = false;
    // FormatFloat mask for Number ("# ##0"), FormatDateTime pattern for Date ("ddd dd.mm.yyyy  ");
    // empty shows the field's own text.
    QString mask {};
    QStringList comboItems {};
    bool comboFreeText = false; // a combo's text may be something not in the list
    QVariant checkedValue = true;
    QVariant uncheckedValue = false;
    double progressMax = 100;
    std::function<QPixmap(const QVariant &value)> imageProvider {};
    QString iconText {};
    Sort sort = Sort::None;
    QString objectName {};
    // The most characters its editor takes; 0: the size of a text field, else no limit.
    int tag = 0;
    // A Number column whose text is wider than the column draws it in a narrower font, down to
    // three fifths of the cell's font, and only past that cuts it.
    bool narrowToFit = false;
    // A Text or Combo column that shows and edits one part of its field's text (a field that
    // holds two values): the part a field text shows, and the field text that typing `typed`
    // over that part gives. Without them the column is the whole field.
    std::function<QString(const QString &fieldText)> partOf {};
    std::function<QString(const QString &fieldText, const QString &typed)> withPart {};
};

// A cell of the grid; -1 for none.
struct GridCell
{
    int row = -1;
    int column = -1;
    bool isValid() const { return row >= 0 && column >= 0; }
    bool operator==(const GridCell &) const = default;
};

// A table view over a ClientDataSet with typed columns. The view's current row and the dataset's
// cursor follow each other. Cells are painted and edited by one delegate, never by a widget per
// cell, so lists of 100,000 rows stay cheap. A grid that shows no table of the program's files
// is bound to a ClientDataSet of its own made with CreateDataSet.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    enum Role {
        ProgressRole = Qt::UserRole + 100, // Progress columns: value / progressMax within 0 to 1
        EditTextRole, // the text an editor of the cell starts from (the column's part of the field)
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to the dataset (nullptr unbinds). Columns may be added before or after.
    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const;

    // Adds a column at the right. Width and visibility are applied now; change them later through
    // setColumnWidth and setColumnVisible. The rest is read whenever a cell is painted or edited.
    DataGridColumn &addColumn(const DataGridColumn &column);
    int columnCount() const { return int(m_columns.size()); }
    DataGridColumn &column(int index) { return m_columns.at(index); }
    const DataGridColumn &column(int index) const { return m_columns.at(index); }
    // The first column with the object name, else the first bound to the field; -1 for none.
    int columnIndex(const QString &objectNameOrField) const;
    // The font a cell of the column draws its text in: a Number column that narrows its values
    // gives a text too wide for it a narrower font (FontNarrowedToFit), every other cell `font`.
    QFont cellTextFont(int column, const QFont &font, const QString &text) const;

    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    // Shows the sort mark in the header; sorting itself is the window's (see headerClicked).
    void setColumnSort(int column, DataGridColumn::Sort sort);
    void setProgressMax(int column, double max);

    void setRowSelect(bool wholeRow);
    // Enter in a cell's editor writes it and goes on to edit the next cell, as Tab does (the
    // walk of a form whose fields are the grid's cells); else the edit ends on the cell.
    void setEnterMovesOn(bool on);
    bool rowSelect() const;
    void setHeaderVisible(bool visible);
    bool isHeaderVisible() const;

    // The data cell under a point in viewport coordinates; -1 on the header and below the last row.
    GridCell cellAt(const QPoint &viewportPos) const;
    // The selected cell; -1 for none.
    GridCell currentCell() const;
    // Selects a cell of the current dataset row's neighbourhood (moving the dataset with it).
    void selectCell(int row, int column);

    // The in-place editor open on the current cell, or nullptr.
    QWidget *cellEditor() const;
    // Selects the cell and opens its editor; the editor, or nullptr for a cell that takes no edit.
    QWidget *editCell(int row, int column);
    // Opens the editor of a combo cell and drops its list down for the user to type through it
    // (CellComboBox::dropDownForTyping): the box, or nullptr for a cell of another kind.
    QComboBox *dropDownCell(int row, int column);
    // Writes what the open editor holds into its field and closes it; false when none was open.
    bool finishEditing();
    // Closes the open editor without writing it.
    void cancelEditing();

    // Draws a cell instead of the grid when it sets handled. Virtual columns are drawn only here.
    std::function<void(QPainter &, const QStyleOptionViewItem &, int row, int column, bool &handled)> customDrawCell;
    // Adjusts the colours and font of a cell before it is drawn; they come in as the grid would
    // draw them (the selection colours on the selected cell).
    std::function<void(int row, int column, QColor &text, QColor &background, QFont &font)> cellFormatting;
    // Called with each in-place editor right after it is made.
    std::function<void(QWidget *editor, int column)> editorCreated;
    // Called with every grid's in-place editor after editorCreated: the program's input limiter.
    static inline std::function<void(DataGrid &grid, QWidget *editor, int column)> editorHook;

signals:
    void headerClicked(int column);
    void cellDoubleClicked(int row, int column);
    void enterPressed();
    // Every mouse release on the cells or the header, in viewport coordinates (see cellAt).
    void mouseReleased(QMouseEvent *event);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DataGridDelegate;

    // An edit committed by the delegate waits until its editor has left the view: writing posts
    // the row, and a post that moves the row rebuilds the model, which must not happen under an
    // editor that is still being closed.
    struct PendingEdit
    {
        QPersistentModelIndex index;
        QVariant value;
    };
    void setPendingEdit(const QModelIndex &index, const QVariant &value);
    void writePendingEdit();
    // Says why the cell refused the typed text (unless the message is empty: it was said) and
    // opens the cell again with it, once the view has closed the editor.
    void refuseEdit(const QModelIndex &index, const QString &typed, const QString &message);
    int positionOfStoredRow(int storedRow) const;

    void followDataSet();
    void moveDataSetTo(int row);
    void applyColumnLayout();
    void applyColumnVisibility();
    void updateSortIndicator();
    int firstVisibleColumn() const;

    std::deque<DataGridColumn> m_columns;
    DataGridModel *m_model = nullptr;
    QPointer<ClientDataSet> m_dataSet;
    bool m_followingDataSet = false;
    bool m_movingDataSet = false;
    quint64 m_modelResets = 0;
    int m_lastColumn = -1;
    PendingEdit m_pendingEdit;
};
