#pragma once

#include "core/AppGlobals.h"

#include <QDialog>

class ClientDataSet;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct ExchangeMode;

// The spreadsheet export of page III (mode 3) or IV (mode 4): which rows go to the workbook, and
// for page III one sheet per switchboard. The workbook is saved where the user chooses and handed
// to the spreadsheet program; the page tables are only read.
class TForm34exp : public QDialog
{
    Q_OBJECT

public:
    TForm34exp(const JobContext &job, QWidget *parent);
    ~TForm34exp() override;

    // 3: switchboards and circuits, 4: rooms and appliances, of the open job document.
    void SetExportMode(int mode);
    int mode() const;

    QLabel *lVyber = nullptr;
    QRadioButton *rbJenMista = nullptr;
    QRadioButton *rbJenObvodyVsechny = nullptr;
    QRadioButton *rbJenObvodyMisto = nullptr;
    QRadioButton *rbJenObvod = nullptr;
    QRadioButton *rbVse = nullptr;
    QRadioButton *rb1MistoObvody = nullptr;
    QCheckBox *cbZvlast = nullptr;
    QLabel *lTip = nullptr;
    QPushButton *nxbExport = nullptr; // " Spustit export"
    QPushButton *nxbZpet = nullptr;
    QPushButton *nxbStop = nullptr;

private:
    void buildWindow();
    void updateSeparateSheets();
    void nxbExportClick();
    QString chooseFile();

    const JobContext m_job;
    const ExchangeMode *m_mode = nullptr;
    ClientDataSet *m_master = nullptr;
    ClientDataSet *m_detail = nullptr;
    bool m_stop = false;
};

// The window while one is shown.
extern TForm34exp *Form34exp;
