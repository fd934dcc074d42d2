#pragma once

#include "documents/Statement.h"
#include "documents/StatementTotals.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <vector>

class QCloseEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QTableView;
class TextGridModel;

// The work statement (or price offer) of one job: items of the installed template with
// quantities counted from the job's data and prices from the price list, the summary rows
// computed from them, printed as a statement or an offer and the source of the invoice.
//
// For a report job (types E, H, S and the outline types) it is page 105 of the open job, shown
// modeless by the page navigation; it goes back through the page history. For a job of the
// appliance register it is a modal window of the register window, which it hides while it shows.
// It reads the job's statement file when it is made and writes it when it is destroyed, unless
// the file existed and could not be read: that file is never replaced by what the window could
// show without it.
class TFormVykaz : public QDialog
{
    Q_OBJECT

public:
    // `registerForm` is the register window that opens the statement of a register job; it is
    // ignored for a report job, whose statement is a page.
    explicit TFormVykaz(QWidget *registerForm = nullptr, QWidget *parent = nullptr);
    ~TFormVykaz() override;

    // ---- The statement ----
    // The column indexes, remembered by the columns' names when the window is made.
    int nxcKod = -1;
    int nxcPopis = -1;
    int nxcMn = -1;
    int nxcJedn = -1;
    int nxcKc1 = -1;
    int nxcKc = -1;
    int nxcKodKc = -1;
    int nxcKodMn = -1;
    int nxcEdit = -1;
    int nxcNadpis = -1;
    int nxcKc1xw = -1;

    // The register window the statement belongs to; none when it is a page.
    QPointer<QWidget> RegisterForm;
    QString StatementFile;
    // Set while the program writes cells, so that their changes do not recompute.
    bool StatementUpdating = false;
    PriceSettings Prices;
    // Set by MarkPrintedRows: which rows print; the flags grow with the rows.
    std::vector<bool> RowPrinted;
    int PrintedRowCount = 0;
    int SumRowIndex = -1;

    const StatementRows &Rows() const;
    int RowCount() const;
    // The text of a cell; empty outside the grid.
    QString Cell(int column, int row) const;
    // True when the statement file existed but could not be read (nothing is written then).
    bool StatementUnreadable() const { return m_statementUnreadable; }

    void LoadStatement(bool rebuild);
    void BuildStatementFromTemplate();
    void ReadPriceSettings();
    void ComputeStatementTotals();
    void MarkPrintedRows();
    bool IsStatementCellEditable(int column, int row) const;
    qint64 ReadPriceCode19Quantity() const;

    // ---- Controls ----
    QWidget *pNahore = nullptr;
    QLabel *lPrirazka = nullptr;
    QSpinBox *nxseKc1 = nullptr;
    QPushButton *nxbKc1 = nullptr;
    QPushButton *nxbZnovu = nullptr;
    QTableView *nxg = nullptr;
    TextGridModel *nxgModel = nullptr;
    QWidget *pDole = nullptr;
    QLabel *pLegenda = nullptr;
    QPushButton *nxbNastaveni = nullptr;
    QPushButton *nxbTiskVykaz = nullptr;
    QPushButton *nxbTiskNabidka = nullptr;
    QPushButton *nxbFa = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void nxbKc1Click();
    void nxbZnovuClick();
    void nxbNastaveniClick();
    // The print buttons: the button's Tag is the print mode (4 statement, 6 offer).
    void nxbTiskXClick(int printMode);
    void nxbFaClick();
    void nxbZpetClick();
    void nxgChange(int column, int row);

public:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void configureGrid();
    QString cellDisplay(int row, int column) const;
    QColor cellBackground(int row, int column) const;
    void selectFirstEditableQuantity();
    void saveStatement();
    // A window opened over this one hides it, unless this one runs modally (a dialog hidden while
    // it runs would end).
    QWidget *hideableOpener();

    QuantitySource quantitySource() const;
    StatementRows &rows();

    bool m_registerJob = false;
    QString m_typeLetter;
    QString m_jobSettingsFile;
    bool m_statementUnreadable = false;
};

// The statement window while it exists.
extern TFormVykaz *FormVykaz;

// Sizes a statement grid to its rows: as many rows more as fit between the window and the bottom
// of the screen, fewer when the statement has fewer; the panel below moves with it and the window
// grows or shrinks by as much. When every row fits, `column` widens by the 17 pixels of the
// scroll bar that is not needed and the top panel moves 17 pixels to the right.
void FitGridToScreen(QTableView &grid, int column, QWidget &window, QWidget &bottomPanel, QWidget &topPanel);

// The colour of the cells that may be typed into ("lze vyplnit") and of heading rows.
QColor EditableCellColor();
QColor HeadingRowColor();
