#pragma once

#include "documents/PlanJobs.h"
#include "platform/ClientDataSet.h"
#include "platform/Workers.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TFormMain;

// The rows of the plan grid for its view: month headings on a pale band with the month in bold,
// job rows with the type picture and the tick of the letters (the only editable cell).
class PlanGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<PlanGridRow> &rows() const { return m_rows; }
    void setRows(std::vector<PlanGridRow> rows);
    // The text of a cell as the grid gives it back: ">" or "" for column 0, the type number
    // without leading zero, "True"/"False" for the tick.
    QString cell(int row, int column) const;

private:
    std::vector<PlanGridRow> m_rows;
    // The type pictures, drawn once each for the rows that show them.
    mutable QHash<int, QPixmap> m_pictures;
};

// The due items of the register jobs among a job table's rows (in its order), read from their
// measurement files on the other cores from construction on, while the plan goes on with its job
// rows. The jobs are found in the table at construction; the reading does not look at it again.
class DueItemsReading
{
public:
    struct Register
    {
        int position = 0; // the job's place among the table's rows
        ClientDataSet::LoadResult::Status status = ClientDataSet::LoadResult::Missing;
        QString error;
        DueItems due;
    };

    explicit DueItemsReading(const ClientDataSet &jobs);

    size_t registerCount() const { return m_registers.size(); }
    // Reads what is left on this thread too; every register job once read.
    const std::vector<Register> &finish();

private:
    void read(WorkQueue &queue);

    QStringList m_files;
    std::vector<Register> m_registers;
    // Last: its destruction waits for the reads into the members above.
    std::optional<Workers> m_workers;
};

// The plan of next inspections: every active job whose next inspection falls in the chosen year,
// by month, with the due items of the register jobs; filtered by customer, month and type, opened,
// printed, written to letters and exported. The main window shows it modally and gives way while
// it shows; closing it with "Otevřít označenou" selects the chosen job in the main window, which
// then opens it.
class TFormPlan : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPlan(TFormMain &main, QWidget *parent = nullptr);
    ~TFormPlan() override;

    // ---- Data ----
    std::vector<PlanRow> sg;
    std::vector<int> PlanOrder;
    bool PlanLoading = false;
    qint64 ChosenJob = 0;
    qint64 ChosenCustomer = 0;
    // Page ranges of the printed plan, or the addresses of the letters; lbTag says where the
    // addresses came from (0 the jobs' notes, 1 a spreadsheet row).
    QStringList lb;
    int lbTag = 0;
    // The laid-out letter parts.
    QStringList lb1;
    QStringList lb2;
    QStringList lb3;

    void CollectPlanJobs();
    void CountDueAppliances(DueItemsReading &reading);
    void ShowPlanRows(bool restoreSelection);
    void ResetPlanFilters(bool readSettings);
    void SavePlanSettings();
    void RestorePlanSelection();
    void UpdateOpenButton(int row);
    void PrintPlanView(int mode);
    void ApplyWebButtonSetting();
    void LoadPscOption();
    PlanFilter CurrentFilter() const;
    // The row selected in the grid, -1 when none.
    int SelectedRow() const;
    void SelectRow(int row);

    // ---- Controls ----
    QComboBox *nxcbOdber = nullptr;
    QComboBox *nxcbMesic = nullptr;
    QComboBox *nxcbRok = nullptr;
    QComboBox *nxcbTyp = nullptr;
    QCheckBox *cbSloucitStroje = nullptr;
    QPushButton *nxbZrusitFiltry = nullptr;
    QTableView *ng = nullptr;
    PlanGridModel *ngModel = nullptr;
    QPushButton *nxbOpen = nullptr;
    QPushButton *nxbZpet = nullptr;
    QPushButton *nxbTiskPlan = nullptr;
    QPushButton *nxbExpPlan = nullptr;
    QPushButton *nxbExpCaflou = nullptr;
    QCheckBox *cbPSC = nullptr;
    QPushButton *nxbWeb = nullptr;
    QPushButton *nxbDopis = nullptr;
    QPushButton *nxbTiskDopisyZaskrt = nullptr;
    QPushButton *nxbTiskDopisXls = nullptr;

public slots:
    void nxcbXChange();
    void nxbZrusitFiltryClick();
    void nxbOpenClick();
    void nxbTiskPlanClick();
    void nxbExpPlanClick();
    void nxbExpCaflouClick();
    void nxbWebClick();
    void nxbDopisClick();
    // Tag 2 the ticked rows, 1 a spreadsheet row.
    void nxbTiskDopisXClick(int tag);
    void ngCellDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void done(int result) override;

private:
    void buildWindow();
    QString AddressFromSpreadsheetFile();
    void FormDestroy();
    void LocateChosenJob();
    void FormKeyPress(const QString &typed);
    QString settingsFile() const;
    // The technician record's EvidencniCislo and Jmeno.
    QString technicianField(const QString &field) const;

    TFormMain &m_main;
    int m_phraseMatched = 0;
    const QEvent *m_lastKeyEvent = nullptr;
    QPointer<QWidget> m_lastKeyReceiver;
    QString m_togglePhrase;
    bool m_destroyed = false;
};

// The plan window while it exists.
extern TFormPlan *FormPlan;

// The phrase that, typed on the plan window, shows or hides its web button.
inline const QString DefaultPlanWebPhrase = QStringLiteral("ukaz web plan");
