#pragma once

#include "core/WindowPlacement.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class DataGrid;
class PositionLabel;
class QLabel;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class TFormMain;
class TFormParadox;

// Chooses the job of the older inspection program to import. It lists the older program's
// customers and jobs from two lists kept between runs, reloads them from the older program's
// tables on request and starts the import of the chosen job. The new job is always made for the
// customer selected in the main window; the older customers only narrow the job list.
class TFormImpSel : public QDialog
{
    Q_OBJECT

public:
    // `main` is hidden while the chooser shows and gets the imported job.
    explicit TFormImpSel(TFormMain &main);
    // Saves both lists and the chooser's settings.
    ~TFormImpSel() override;

    void LoadOldProgramLists();
    // Narrows the job list to the current older customer and the kinds shown.
    void FilterOldJobs();

    TFormParadox *FormParadox = nullptr;
    ClientDataSet *cdsOdber = nullptr; // older customers
    ClientDataSet *cdsAkce = nullptr; // older jobs

    QLabel *nxhpOdber = nullptr;
    PositionLabel *pOdberPozPoc = nullptr;
    DataGrid *nxdbgOdber = nullptr;
    QLabel *lPoznamka = nullptr;
    QLabel *nxhpAkce = nullptr;
    PositionLabel *pAkcePozPoc = nullptr;
    QLabel *lZobrazit = nullptr;
    QLabel *iVse = nullptr;
    QLabel *i1 = nullptr; // electrical jobs
    QLabel *i2 = nullptr; // lightning-protection jobs
    QLabel *lTypTessora = nullptr;
    DataGrid *nxdbgAkce = nullptr;
    QLabel *lNovaAkce = nullptr;
    QPushButton *nxbNacist = nullptr;
    QPushButton *nxbImport = nullptr;
    QPushButton *nxbZpet = nullptr;

    // The kind switches: 1 shown, 0 hidden.
    int i1Tag = 1;
    int i2Tag = 1;

public slots:
    void nxbImportClick();
    void iVseMouseUp();
    void i1MouseUp();
    void i2MouseUp();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateComponents();
    void FormCreate();
    void FormDestroy();
    void ShowKindSwitches();
    void cdsOdberAfterScroll();
    void nxdbgAkceCustomDrawCell(
        QPainter &painter, const QStyleOptionViewItem &option, int row, int column, bool &handled);
    QString settingsPath() const;

    TFormMain &m_main;
    HiddenOpener m_hiddenOpener;
    QString m_filterKey; // the job filter last applied
    bool m_loading = false; // the lists are being reloaded
};
