#pragma once

#include "core/EmbeddedTables.h"

#include "core/WindowPlacement.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

// The editor of one table embedded in a text page: its name, two heading rows, data rows, typed
// columns (text, or numbers with 0 to 2 decimals) with their alignment and a unit, and the note
// under it. The text page loads a table file into it and shows it modally; after a save (modal
// result 1) it reads the size text for the placeholder line. Results 2 (Esc, its button, the
// close box) and 7 (the second "zpět bez uložení") leave the file as it was.
class TFormTab : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTab(QWidget *parent = nullptr);
    ~TFormTab() override;

    // Remembers the path and loads the file; a missing file leaves the new-table layout. False
    // (after an error box) when the file exists but cannot be read: it is not to be edited then.
    bool LoadTableFile(const QString &path);
    // Writes the file and leaves the size text for the caller. False (after an error box) when it
    // could not be written, and without a path.
    bool SaveTableFile();
    // "3 řádky, 2 sloupce": the data rows up to the last filled one and the columns of the last save.
    const QString &sizeText() const { return m_sizeText; }
    bool modified() const { return m_modified; }

    // The table as the grid holds it, columns by display position.
    EmbeddedTable table() const;
    // The format (Tag) and alignment of a column.
    int columnTag(int column) const;
    QString columnAlignment(int column) const;
    QString columnTextAfter(int column) const;
    QString cellText(int row, int column) const;

    // Components.
    QLineEdit *eNazev = nullptr;
    QLineEdit *ePozn = nullptr;
    QTableWidget *nxg = nullptr;
    QLabel *lTip = nullptr;
    QLabel *lZahlavi1 = nullptr;
    QLabel *lZahlavi2 = nullptr;
    QPushButton *nxbUlozit = nullptr; // "U L O Ž I T", 1
    QPushButton *nxbZpet = nullptr; // "zpět bez uložení", Esc, 2
    QPushButton *nxbZpet2 = nullptr; // "zpět bez uložení", 7
    QPushButton *nxbSloupecText = nullptr; // 100
    QPushButton *nxbSloupec0 = nullptr; // 0
    QPushButton *nxbSloupec1 = nullptr; // 1
    QPushButton *nxbSloupec2 = nullptr; // 2
    QPushButton *nxbRadky1 = nullptr; // 1
    QPushButton *nxbRadky10 = nullptr; // 10
    QRadioButton *rbEnterVpravo = nullptr;
    QRadioButton *rbEnterDolu = nullptr;
    QCheckBox *cbSvisleCary = nullptr; // kept, not offered
    QCheckBox *cbRoztah = nullptr;
    QCheckBox *cbNedelit = nullptr;
    QMenu *pmSloupec = nullptr; // the column menu
    QMenu *pmRadek = nullptr; // the row menu

    // Handlers.
    void nxbPridatSloupecClick(int tag);
    void nxbPridatRadkyClick(int count);
    // Readies the column menu for a column (the moves enabled as they are possible); the right
    // button on the header pops it up after this.
    void PrepareColumnMenu(int column);
    // Readies the row menu for a data row; false for a heading row, which has none.
    bool PrepareRowMenu(int row);
    // Enter in the grid.
    void nxgEnter();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void reject() override;

private:
    friend class TableCellDelegate;

    void buildWindow();
    void buildSideColumn();
    void buildColumnMenu();
    void buildRowMenu();
    QAction *menuAction(QMenu *menu, const QString &name, const QString &caption, void (TFormTab::*handler)());

    void newTableLayout();
    void addColumn(int tag);
    void setColumn(int column, const EmbeddedTableColumn &data);
    void setCellText(int row, int column, const QString &text);
    void nxgItemChanged(QTableWidgetItem *item);
    void fitColumnToText(int column, const QString &text);
    void reformatColumn(int column);
    void moveColumn(int from, int to);
    void moveRow(int from, int to);
    void insertRows(int row, int count);
    void updateTip();
    void finishCellEdit();
    void setModified() { m_modified = true; }
    // Esc, "zpět bez uložení" and the close box: a changed table asks whether to save.
    void closeWithoutButton();

    // Column menu.
    void alignLeft();
    void alignCenter();
    void alignRight();
    void formatText();
    void format0();
    void format1();
    void format2();
    void moveLeft();
    void moveRight();
    void clearColumn();
    void deleteColumn();
    void editTextAfter();
    void numberRows();
    void numberRowsWithDot();
    void setColumnFormat(int tag);
    void setColumnAlignment(const QString &alignment);
    void writeOrdinals(bool dot);
    // Row menu.
    void insertRow1();
    void insertRow3();
    void insertRow10();
    void deleteRow();

    QString m_path;
    QString m_sizeText;
    bool m_modified = false;
    bool m_formatting = false; // the editor writes cells itself
    bool m_closing = false;
    int m_menuColumn = -1;
    int m_menuRow = -1;
    QPointer<QWidget> m_cellEditor;
    HiddenOpener m_hiddenOpener;
    QAction *miPresunDoleva = nullptr;
    QAction *miPresunDoprava = nullptr;
};

// The editor while it is shown, else nullptr.
extern TFormTab *FormTab;

// Makes the editor the text page's table editor (TextPageServices::editTable).
void InstallTableEditor();
