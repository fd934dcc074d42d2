#pragma once

#include <QMainWindow>

class ClientDataSet;
class QComboBox;
class QPushButton;
class QTimer;

// The main window with the customer and job registers. It owns the customer, job, technician
// and instrument tables for the whole run: they are loaded when it is created and the customer
// and job tables are saved when it is destroyed.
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

    // Tables of the run.
    ClientDataSet *cdsOdber = nullptr;
    ClientDataSet *cdsAkce = nullptr;
    ClientDataSet *cdsTechnici = nullptr;
    ClientDataSet *cdsMerPrist = nullptr;

    QComboBox *nxcbRok = nullptr;
    QComboBox *nxcbStav = nullptr;
    QPushButton *nxbExpWeb = nullptr;
    QTimer *TimerTip = nullptr;

    bool FilterComboUpdateLocked = false;
    bool JobListUpdateLocked = false;
    bool CustomerListUpdateLocked = false;
    int JobTypeRestriction = 0;

    // The help file of the application.
    QString HelpFile;

    // Whether the introduction window is due at this start.
    bool tipDue() const { return m_tipDue; }
    // True when a table file existed but could not be read at start.
    bool customersUnreadable() const { return m_customersUnreadable; }
    bool jobsUnreadable() const { return m_jobsUnreadable; }

private:
    void FormCreate();
    void FormDestroy();
    void TimerTipTimer();

    void fillFilterCombos();
    void loadJobLists();
    void applyWindowBounds();
    void selectRememberedRows();

    bool m_tipDue = false;
    bool m_customersUnreadable = false;
    bool m_jobsUnreadable = false;
    bool m_destroyed = false;
};

// The one main window of the run.
extern TFormMain *FormMain;
