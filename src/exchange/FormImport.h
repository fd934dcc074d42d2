#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

class IniFile;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;
class StyledMemo;
class TFormDB;
class TFormMain;
class TFormParadox;
struct OldReportFields;

// Imports one job of the older inspection program as a new job of the customer selected in the
// main window: its text report (title fields, chapters, defects) and its measurement tables. The
// import runs by itself once the window has appeared; each step is logged with its time, and the
// problems are listed and kept with the new job as its notes page.
class TFormImport : public QDialog
{
    Q_OBJECT

public:
    // `paradox` is the chooser's table reader; `parent` the chooser.
    TFormImport(TFormMain &main, TFormParadox &paradox, QWidget *parent);

    // "E" electrical or "H" lightning protection; the job number is in seCisloAkce.
    void SetOldJobType(const QString &typeLetter);
    // True once the import has ended (also after an error).
    bool importEnded() const { return m_ended; }

    // Called after the named steps of the job's filling ("ParseOldReportFields", "ImportOldChapters");
    // tests make a step fail by throwing from it.
    static std::function<void(const QString &step)> StepHook;

    StyledMemo *pm = nullptr; // the whole report
    StyledMemo *pmX = nullptr; // the chapter being taken over
    QListWidget *lbLog = nullptr;
    QListWidget *lbErr = nullptr;
    QLabel *lR = nullptr;
    QSpinBox *seCisloAkce = nullptr;
    QPushButton *nxbZpet = nullptr;
    QPushButton *nxbStart = nullptr; // hidden; runs ImportOldJob
    QTimer *TimerStart = nullptr;

public slots:
    void ImportOldJob();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateComponents();
    void TimerStartTimer();

    void LogImportStep(const QString &message, const QString &detail = {});
    void AddImportError(const QString &text);
    void LoadOldReport(const QString &path);
    void ParseOldReportFields();
    void ImportOldChapters();
    void ImportOldDefects(const QStringList &lines);
    void StoreImportErrors();
    // The job's part that may fail once the job exists: its record, settings, pages and tables.
    void FillNewJob();
    void FinishJobRecord();
    void applyReportFields(const OldReportFields &fields);

    TFormMain &m_main;
    TFormParadox &m_paradox;
    QString m_type = QStringLiteral("E"); // of the older job
    QString m_number; // the older job's number as text
    QElapsedTimer m_clock;
    QStringList m_report; // the lines of pm, as the import works on them
    TFormDB *m_db = nullptr; // the new job's tables while they are filled
    bool m_started = false;
    bool m_running = false;
    bool m_ended = false;
};
