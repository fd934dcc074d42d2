#pragma once

#include "platform/ClientDataSet.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>

class DataGrid;
class PositionLabel;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class TFormMain;

// The report numbers of jobs by job number. A job's number is the one of its settings file, else
// the default "R" + type letter + "-" + two digits of the creation year + "-" + the last four
// digits of the job number; each at most 20 characters.
using ReportNumbers = std::map<qint64, QString>;

// The default report number the search gives a job whose settings file holds none.
QString DefaultSearchReportNumber(const QString &typeLetter, double datVytvoreni, qint64 cisloAkce);

// The job that the search adds by its report number: the lowest job number whose report number
// contains the typed text (from 4 characters) or, for a number of 1 to 4 digits other than 0,
// its four-digit form ("12" looks for "0012"); none otherwise. Matching is literal, regardless of
// letter case.
std::optional<qint64> JobByReportNumber(const ReportNumbers &numbers, const QString &text);

// The job search: finds a job among all customers by a part of its title or its report number,
// and selects it with its customer in the main window. While the window lives it owns the job
// table's filter (the main window's other conditions still apply to the titles) and the main
// window's job list is locked; both are put back when it goes.
class TFormFindAkc : public QDialog
{
    Q_OBJECT

public:
    explicit TFormFindAkc(TFormMain &main);
    ~TFormFindAkc() override;

    QLabel *lPrompt = nullptr;
    QLineEdit *nxeText = nullptr;
    QLabel *nxhpAkce = nullptr;
    PositionLabel *nxlAkce = nullptr;
    DataGrid *nxdbgAkce = nullptr;
    QPushButton *nxbSet = nullptr;
    QPushButton *nxbZpet = nullptr;

    const ReportNumbers &reportNumbers() const { return m_numbers; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void FormActivate();
    void nxeTextChange();
    void nxbSetClick();

private:
    void FormCreate();
    void FormDestroy();
    void buildWindow();
    void fillReportNumbers();
    void applySearchFilter();
    void drawCell(QPainter &painter, const QStyleOptionViewItem &option, int row, int column, bool &handled);

    TFormMain &m_main;
    QPointer<ClientDataSet> m_jobs;
    ReportNumbers m_numbers;
    bool m_numbersFilled = false;
    // What the main window had when the window was made.
    std::optional<qint64> m_rememberedJob;
    ClientDataSet::FilterPredicate m_rememberedFilter;
    bool m_rememberedFiltered = false;
    ClientDataSet::FilterPredicate m_filterTail;
    // The search the filter applies: the typed text and the job added by its report number.
    QString m_text;
    std::optional<qint64> m_extraJob;
    // CisloAkce and CisloOdberatele taken by "Nastavit".
    std::optional<std::pair<qint64, qint64>> m_result;
};

// Opens the search over the main window (its job magnifier and job header): true when a job was
// taken; otherwise the job that was selected is selected again.
bool RunJobSearch(TFormMain &main);
