#pragma once

#include "core/WindowPlacement.h"

#include <QDateTime>
#include <QDialog>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class ClientDataSet;
class DataGrid;
class IniFile;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class TFormExpWeb;
class TFormPost;

// Bulk sending: every job of the program with its report number and sent state, filters, ticks,
// and the sending of the ticked jobs one after another, each with its customer. The ticks are
// kept in "cb.xwi" between runs, the jobs sent in "odeslane.xwi". The web export window opens it
// with the job table's filter off and prepares each job.
class TFormExpWeb2 : public QDialog
{
    Q_OBJECT

public:
    TFormExpWeb2(TFormExpWeb &exporter, QWidget *parent = nullptr);
    ~TFormExpWeb2() override;

    // The pause between two jobs, in milliseconds (1000; tests and benchmarks shorten it).
    static int PauseBetweenJobs;

    void LoadSendTicks();
    void SaveSendTicks();
    // [Zprava] Cislo of the job's settings file, else the default number from the creation date.
    static QString ReadReportNumber(int typAkce, double datVytvoreni, qint64 cisloAkce);
    void LoadJobGrid();
    void ApplyJobFilters(bool focus);
    void nxgChange();
    void UpdateStatusPanel();
    void SetTicks(bool ticked);
    void LogLine(const QString &text, const QString &detail = {});
    void EnableAll(bool enabled);

    // One row of the job list.
    struct JobRow
    {
        qint64 cisloAkce = 0;
        qint64 cisloOdberatele = 0;
        QString odberatel;
        int typAkce = 0;
        QString cisloZpravy;
        bool odeslat = false; // ticked for sending
        QString nazevAkce;
        int typTessora = 0;
        QString datVytvoreni; // "ddd dd.mm.yyyy"
        QString aktivni; // Stav of the job, "A" or "N"
        QString stav; // "odeslaná" or "neodeslaná"
        QString vysledek; // result of the last send in this window
    };
    const std::vector<JobRow> &jobRows() const { return m_jobs; }
    // The rows the filters show, in list order (indexes into jobRows()).
    const std::vector<int> &shownRows() const { return m_shown; }

    // Customers.
    DataGrid *nxdbgOdber = nullptr;
    DataGrid *nxdbgAkce = nullptr;
    // Jobs.
    DataGrid *nxg = nullptr;
    ClientDataSet *cdsRows = nullptr; // the rows nxg shows
    // Filters.
    QComboBox *nxcbOdberatel = nullptr;
    QComboBox *nxcbTyp = nullptr;
    QComboBox *nxcbRok = nullptr;
    QComboBox *nxcbStav = nullptr;
    QComboBox *nxcbOdeslano = nullptr;
    QComboBox *nxcbOdeslat = nullptr;
    QComboBox *nxcbVysledek = nullptr;
    QLineEdit *nxeCisloZpravy = nullptr;
    QLineEdit *nxePredmetTessora = nullptr;
    QPushButton *nxbFiltryVychozi = nullptr;
    QPushButton *nxbFiltryOdeslane = nullptr;
    QPushButton *nxbFiltryVypnout = nullptr;
    QPushButton *nxbFiltryKeOdeslani = nullptr;
    QPushButton *nxbFiltryPraveOdeslane = nullptr;
    // Counters and sending.
    QLabel *lAkcePoc = nullptr;
    QLabel *lZaskrtnuto = nullptr;
    QLabel *lDrive = nullptr;
    QPushButton *nxbZaskrtnoutVse = nullptr;
    QPushButton *nxbOdzaskrtnoutVse = nullptr;
    QPushButton *nxbOdeslat = nullptr;
    QPushButton *nxbZpet = nullptr;
    QLabel *lOdeslanych = nullptr;
    QLabel *lNeodeslanych = nullptr;
    QLabel *lCelkem = nullptr;
    QProgressBar *gauge = nullptr;
    QListWidget *lbLog = nullptr;
    QPushButton *nxbZavritLog = nullptr;
    QPushButton *nxbPrerusit = nullptr;
    QTimer *Timer1 = nullptr;

public slots:
    void nxbOdeslatClick();
    void nxbPrerusitClick();
    void nxbZavritLogClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildWindow();
    void buildCustomerGrid(QWidget *parent);
    void buildJobGrid(QWidget *parent);
    QWidget *buildFilters(QWidget *parent);
    void Timer1Timer();
    // A preset of the filter buttons: the items of the seven lists; both edits are emptied.
    void presetFilters(int odberatel, int typ, int rok, int stav, int odeslano, int odeslat, int vysledek);
    void filterComboChanged(QComboBox *combo);
    void filterEditChanged(QLineEdit *edit);
    void fillRows();
    // Whether the filters show the row; `customer` is the customer of "<- jeden".
    bool rowPasses(const JobRow &row, qint64 customer) const;
    int ticked() const;
    void selectRow(int job);
    // Sends one job and notes its result; true when it counts as a success.
    bool sendJob(TFormPost &post, JobRow &row);
    void showRow(int job);

    TFormExpWeb &m_exporter;
    std::vector<JobRow> m_jobs;
    std::vector<int> m_shown;
    QSet<qint64> m_ticks; // the job numbers ticked in "cb.xwi"
    std::unique_ptr<IniFile> m_sent; // "odeslane.xwi"
    bool m_sending = false;
    bool m_interrupt = false;
    bool m_sentMarkErrorShown = false;
    bool m_suppress = false; // while the window sets its own filters or rows
    QDateTime m_logStart;
    // The web export window, hidden while bulk sending is open.
    HiddenOpener m_hiddenOpener;
};

// The bulk sending window while it is open.
extern TFormExpWeb2 *FormExpWeb2;
