#pragma once

#include "register/ImportWindowParts.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class CheckGridModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;
class TFormImpSpotWT;

// The second window of the import of another inspection program's register export: every row
// of the reports ticked in the first window with the result of its check, and, when no row has an
// error, the import that replaces the whole register by these rows. It reads the sheet the first
// window holds. The register changes only when every row was read, and reaches the disk when the
// register window saves.
class TFormImpSpotWT2 : public ImportDialog
{
    Q_OBJECT

public:
    explicit TFormImpSpotWT2(TFormImpSpotWT &first, QWidget *parent = nullptr);
    ~TFormImpSpotWT2() override;

    // Runs whenever the import has processed pending events, that is while it is under way.
    static std::function<void(TFormImpSpotWT2 &window)> ProgressHook;

    // The sheet row of each grid row below the headings, and the checks' counts.
    const std::vector<int> &sheetRows() const { return m_rows; }
    int errorCount() const { return m_errors; }
    int unclearCount() const { return m_unclear; }

    QTableView *sg = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lPocSel = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lPocChyb = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *lPocProblemu = nullptr;
    QPlainTextEdit *mLog = nullptr;
    QPushButton *nxbImport = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void nxbImportClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TimerStartTimer();
    void FillCheckGrid();
    void SetJobFromWtExport();
    void showCount(QLabel *label, int count);

    TFormImpSpotWT &m_first;
    CheckGridModel *m_model = nullptr;
    std::vector<int> m_rows;
    std::vector<QString> m_checks;
    int m_errors = 0;
    int m_unclear = 0;
    bool m_started = false;
};
