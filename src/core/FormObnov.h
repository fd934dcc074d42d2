#pragma once

#include <QDialog>

class ClientDataSet;
class DataGrid;
class QLabel;
class QPushButton;
class TFormMain;

// The restore window: the daily copies of the customer and job tables, one row each; the
// confirmed choice is loaded at the next start, and the program ends.
class TFormObnov : public QDialog
{
    Q_OBJECT

public:
    explicit TFormObnov(QWidget *parent = nullptr);

    ClientDataSet *cdsObnov = nullptr;
    QLabel *lText = nullptr;
    DataGrid *nxgObnov = nullptr;
    QPushButton *nxbObnovit = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void nxbObnovitClick();

private:
    void FillRestoreList();
    void updateRestoreButton();
};

// The restore of a daily copy of the customer and job tables, asked for on the main window: when
// the technician confirms, the program ends and loads that copy at its next start.
void ShowRestoreDialog(TFormMain &window);
