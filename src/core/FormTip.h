#pragma once

#include <QDialog>

#include <array>

class ClientDataSet;
class DataGrid;
class QLabel;
class QMouseEvent;
class QPushButton;

// The introduction shown at the first start: a greeting and a live sample of the table controls
// every list of the program shares (copying and moving rows). The sample table is the window's
// own and is never stored.
class TFormTip : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTip(QWidget *parent);

    ClientDataSet *cdsProstory = nullptr;
    DataGrid *nxdbgProstory = nullptr;
    // Tags 1 to 4: first, up, down, last.
    std::array<QPushButton *, 4> nxbMove {};
    QPushButton *nxbPokracovat = nullptr;

private slots:
    void nxdbgProstoryMouseUp(QMouseEvent *event);
    void MoveButtonClick(int tag);

private:
    void CreateSampleTable();
    void CreateComponents();
    QWidget *CreateTableArea();
    QWidget *CreatePageButtons();
};
