#pragma once

#include "documents/OverStatementDialog.h"
#include "documents/PriceList.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class TextGridModel;

// The settings of the price list: the unit price of every priced item of the statement
// template, the report fee's limits and percentages, VAT and the base of the discount. Opened
// modally by the work statement; nothing is written until "U L O Ž I T".
class TFormVykazN : public TOverStatementDialog
{
    Q_OBJECT

public:
    // `statementWindow` is hidden while this window shows and placed over it again when it
    // closes; none when it must stay (it runs modally itself).
    explicit TFormVykazN(QWidget *statementWindow = nullptr, QWidget *parent = nullptr);
    ~TFormVykazN() override;

    int nxcKod = -1;
    int nxcPopis = -1;
    int nxcJedn = -1;
    int nxcKc1 = -1;
    int nxcKodKc = -1;
    int nxcNadpis = -1;
    int nxcKc1xw = -1;

    void LoadTemplateItems();
    void LoadPriceSettings();
    bool SavePriceSettings();
    // The row's text of a column; empty outside the grid.
    QString Cell(int column, int row) const;

    QWidget *pNahore = nullptr;
    QPushButton *nxbKc1 = nullptr;
    QTableView *nxg = nullptr;
    TextGridModel *nxgModel = nullptr;
    QTableView *nxgZ = nullptr;
    TextGridModel *nxgZModel = nullptr;
    QCheckBox *cbDPH = nullptr;
    QSpinBox *nxseDPH = nullptr;
    QRadioButton *rbSleva1 = nullptr;
    QRadioButton *rbSleva2 = nullptr;
    QWidget *pDole = nullptr;
    QPushButton *nxbOK = nullptr;
    QPushButton *nxbZpet = nullptr;

public slots:
    void nxbKc1Click();
    void nxbOKClick();

private:
    void buildWindow();
    int m_sideBottom = 0;
};

// The price settings window while it exists.
extern TFormVykazN *FormVykazN;
