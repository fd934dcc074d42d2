#pragma once

#include "core/AppGlobals.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class DataGrid;
class PositionLabel;
class QLabel;
class QPushButton;
class StyledMemo;
class TForm1txt;
class TFormMain;

// The copy of a page text from another job: the customers and jobs of the main window's
// registers, a preview of the chosen job's text of the same page, and the insert into the page
// editor after its text or in its place. Moving through the jobs moves the current-job context;
// the caller puts it back.
class TFormTextyA : public QDialog
{
    Q_OBJECT

public:
    TFormTextyA(TForm1txt &page, TFormMain &main);

    DataGrid *nxdbgOdber = nullptr;
    PositionLabel *nxlOdber = nullptr;
    DataGrid *nxdbgAkce = nullptr;
    PositionLabel *nxlAkce = nullptr;
    StyledMemo *pmNahled = nullptr;
    QLabel *lNahled1 = nullptr;
    QLabel *lNahled2 = nullptr;
    QPushButton *nxbVlozit = nullptr; // "VLOŽIT za text", modal result 1
    QPushButton *nxbVlozitMisto = nullptr; // "Vložit místo textu"
    QPushButton *nxbZpet = nullptr; // "Zpět", Esc, modal result 2

    // Shows the text of the job row's page (the row's CisloAkce changed).
    void dbeCisloAkceChange();
    // The page text file of the job whose text the preview shows; empty for none.
    const QString &previewFile() const { return m_previewFile; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void nxbVlozitClick();
    void nxbVlozitMistoClick();

private:
    void buildWindow();
    void updatePositions();
    // Inserts the preview into the page editor; false (the window stays) when it could not.
    bool insertPreview();

    TForm1txt &m_page;
    TFormMain &m_main;
    // The job of the page being edited.
    JobContext m_job;
    QString m_previewFile;
};

// Runs the window from the text page ("< vložení textu z jiné akce"). The job list is restricted
// to the page's report type while it is open; afterwards the restriction goes, the page's
// customer and job are selected again and the job context is the page's, in every case.
void CopyTextFromOtherJob(TForm1txt &page);
