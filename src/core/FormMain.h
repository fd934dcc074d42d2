#pragma once

#include "platform/ClientDataSet.h"

#include <QMainWindow>

#include <functional>

class DataGrid;
class PositionLabel;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTimer;

// The main window: on the left the customer register, on the right the job register of the
// selected customer, between them the buttons of the other registers and tools. It owns the
// customer, job, technician and instrument tables for the whole run: they are loaded when it is
// created and the customer and job tables are saved when it is destroyed.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // Daily copies, then the customer and job tables, then the window settings. A table whose
    // file could not be read at start is never saved over it. Returns false when a save failed
    // (the user has been told).
    bool SaveJobLists();

    // Customer register.
    void RefreshJobCountMaximum();
    void ApplyWebExportButton();

    // Job register.
    void ApplyJobFilter();
    // The job list's conditions but the customer: type (or the type restriction), year, state or
    // series, as the filter combos stand.
    ClientDataSet::FilterPredicate JobFilterTail() const;
    void UpdateJobContext();
    void ResetJobFilters(int type);
    void SetJobTypeRestriction(int type);
    void LocateLastEditedJob();
    void SetJobState(const QString &state);
    // Adds delta to the selected customer's number of active jobs.
    void AddToActiveJobCount(int delta);
    // Deletes the selected job with its files; asks first unless quiet.
    void DeleteSelectedJob(bool ask);

    // Tables of the run.
    ClientDataSet *cdsOdber = nullptr;
    ClientDataSet *cdsAkce = nullptr;
    ClientDataSet *cdsTechnici = nullptr;
    ClientDataSet *cdsMerPrist = nullptr;

    // Customer side.
    QLabel *nxhpOdber = nullptr;
    QLabel *iLupaOdber = nullptr;
    DataGrid *nxdbgOdber = nullptr;
    PositionLabel *pOdberPozPoc = nullptr;
    QPushButton *nxbOdberNew = nullptr;
    QPushButton *nxbOdberDel = nullptr;
    QPushButton *nxbOdberOpravit = nullptr;

    // Middle column.
    QPushButton *nxbExpWeb = nullptr;
    QPushButton *nxbTechnik = nullptr;
    QPushButton *nxbMerPrist = nullptr;
    QPushButton *nxbExpImp = nullptr;
    QPushButton *nxbPlan = nullptr;
    QPushButton *nxbZal = nullptr;
    QPushButton *nxbAkceSetStavN = nullptr;
    QPushButton *nxbAkceSetStavA = nullptr;
    // The language buttons at one place: "CZ" (Tag 1) shows in the Czech interface, "SK" (Tag 2)
    // in the Slovak one; a press switches the language and restarts the program.
    QPushButton *nxbCZ = nullptr;
    QPushButton *nxbSK = nullptr;

    // The job-transfer menu of "exp/imp".
    QMenu *pmExpImp = nullptr;
    QAction *miExp = nullptr;
    QAction *miImp = nullptr;
    QAction *miImp2k = nullptr;
    QAction *miExpSeznam = nullptr;

    // Job side.
    QLabel *nxhpAkce = nullptr;
    QLabel *iLupaAkce = nullptr;
    QComboBox *nxcbTyp = nullptr;
    QComboBox *nxcbRok = nullptr;
    QComboBox *nxcbStav = nullptr;
    QComboBox *nxcbSerie = nullptr;
    DataGrid *nxdbgAkce = nullptr;
    PositionLabel *pAkcePozPoc = nullptr;
    QPushButton *nxbAkceDel = nullptr;
    QPushButton *nxbSerie = nullptr;
    QPushButton *nxbAkceChangeOdber = nullptr;
    QPushButton *nxbAkceOpen = nullptr;
    QPushButton *nxbAkceNewVychozi = nullptr;

    QTimer *TimerTip = nullptr;
    QTimer *TimerSort = nullptr;
    int TimerSortTag = 0;

    bool FilterComboUpdateLocked = false;
    bool JobListUpdateLocked = false;
    bool CustomerListUpdateLocked = false;
    int JobTypeRestriction = 0;
    // Set by the plan when it has selected the job it was asked to open.
    bool PlanJobLocated = false;

    // The help file of the application.
    QString HelpFile;

    // Whether the introduction window is due at this start.
    bool tipDue() const { return m_tipDue; }
    // True when a table file existed but could not be read at start.
    bool customersUnreadable() const { return m_customersUnreadable; }
    bool jobsUnreadable() const { return m_jobsUnreadable; }
    // While a table could not be read, no row may be added to it, deleted from it or moved in it,
    // nor in the table that refers to it: an unreadable customer table locks the customers and the
    // jobs, an unreadable job table the jobs and the customer delete (which deletes jobs). The
    // commands that would do so are disabled and refuse.
    bool customerRowsLocked() const { return m_customersUnreadable; }
    bool jobRowsLocked() const { return m_customersUnreadable || m_jobsUnreadable; }
    // Raises the job table's counter above every job number whose files lie on the disk, so a new
    // job never takes over the files of a job the table does not know. Looks once a run.
    void ReserveJobNumbersOnDisk();

    // The interface language of the run, and in Slovak the translation of the window's texts.
    void LoadTranslation();

public slots:
    void nxbOdberNewClick();
    void nxbOdberOpravitClick();
    void nxbOdberDelClick();
    void iLupaOdberClick();
    void nxbTechnikClick();
    void nxbMerPristClick();
    void nxbExpWebClick();
    void nxbExpImpClick();
    // The job transfer between installations: export of the selected job, import of one.
    void miExpClick();
    void miImpClick();
    void miImp2kClick();
    void nxbPlanClick();
    // "záloha": the tables are saved, then the backup window is shown.
    void nxbZalClick();
    void nxbAkceDelClick();
    void nxbAkceChangeOdberClick();
    void nxbAkceSetStavNClick();
    void nxbAkceSetStavAClick();
    void nxcbTypChange();
    void nxcbRokChange();
    void nxcbStavChange();
    void nxcbSerieChange();
    // A press on a language button: Tag 1 switches to Slovak, 2 to Czech; the program restarts.
    void nxbLanguageMouseDown(int tag);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct JobFilterConditions
    {
        int type = 0;
        int year = 0;
        QString state;
        qint64 seriesOnly = -1;
    };
    JobFilterConditions jobFilterConditions() const;

    void buildWindow();
    void buildCustomerSide(QWidget *panel);
    void buildMiddleColumn(QWidget *panel);
    void buildJobSide(QWidget *panel);
    void buildExpImpMenu();

    void FormCreate();
    void FormDestroy();
    // What a save of the lists could not write: the table (or the settings) and why, in Czech.
    struct UnsavedList
    {
        QString what;
        QString error;
    };
    QList<UnsavedList> writeJobLists();
    void TimerTipTimer();
    void TimerSortTimer();

    void fillFilterCombos();
    void reportUnreadableSettings();
    void loadJobLists();
    void recountActiveJobs();
    void applyWindowBounds();
    void selectRememberedRows();

    void cdsOdberAfterScroll();
    void cdsAkceAfterScroll();
    void nxdbgOdberHeaderClick(int column);
    void nxdbgAkceHeaderClick(int column);
    void gridHeaderClick(DataGrid *grid, int column, int tagBase);
    void gridMouseUp(DataGrid *grid, QMouseEvent *event, int tagBase);
    void nxdbgAkceMouseUp(QMouseEvent *event);
    void editCustomer(const QString &selectItem);
    void styleFilterCombo(QComboBox *combo, const QString &placeholder, bool whiteFont);
    void styleFilterCombos();
    void deleteJobRow();

    bool m_tipDue = false;
    bool m_customersUnreadable = false;
    bool m_jobsUnreadable = false;
    bool m_jobNumbersReserved = false;
    bool m_settingsErrorShown = false;
    bool m_destroyed = false;
    bool m_inJobScroll = false;
    // The job filter last applied, to skip refiltering when nothing changed.
    QString m_jobFilterKey;
};

// The one main window of the run.
extern TFormMain *FormMain;

// Windows of the other registers that the main window opens; they join when they are built.
namespace MainWindowServices {
// The plan of next inspections: shown modally over the main window; returns the modal result.
extern std::function<int(TFormMain &)> openPlan;
// The web export window.
extern std::function<void(TFormMain &)> openWebExport;
// The import of a job of the older inspection program, for the selected customer.
extern std::function<void(TFormMain &)> importOldJob;
// Copies the selected job (left button: to the end, right: right below it).
extern std::function<void(TFormMain &, bool toEnd)> copyJob;
// Opens the selected job.
extern std::function<void(TFormMain &)> openJob;
// Changes the customer of the selected job: returns the chosen customer, or -1.
extern std::function<int(TFormMain &, int currentCustomer)> chooseCustomer;
// The job search; returns true when a job was taken.
extern std::function<bool(TFormMain &)> searchJob;
} // namespace MainWindowServices
