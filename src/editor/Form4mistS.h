#pragma once

#include "editor/MasterDetailLists.h"

#include <QDialog>

#include <array>
#include <memory>

class DataGrid;
class PositionLabel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TForm4mist;

// The editor of the preset appliance tables: the tables with their names and shortcut letters on
// the left, the preset appliances of the current table in the grid, and the rooms page's switch
// that opens the tables on Enter into an empty description. It edits the tables of the open job
// document, which saves them with the job; the rooms page is hidden while it is shown.
class TForm4mistS : public QDialog
{
    Q_OBJECT

public:
    explicit TForm4mistS(TForm4mist &page);
    // Hands a changed switch back to the rooms page and stores it in "tessora.ini".
    ~TForm4mistS() override;

    MasterDetailLists &lists() const { return *m_lists; }

    DataGrid *nxdbMist1 = nullptr; // tables
    PositionLabel *pPozPoc1 = nullptr;
    QLineEdit *dbeZkratka = nullptr;
    QLineEdit *dbeNazevProstoru = nullptr;
    QCheckBox *cbAutoTab = nullptr;
    QPushButton *nxbMist1New = nullptr;
    QPushButton *nxbMist1Del = nullptr;
    QPushButton *nxbMist1Copy = nullptr;
    std::array<QPushButton *, 4> masterArrows {}; // NxButton7, NxButton8, NxButton10, NxButton11
    DataGrid *nxdbMist2 = nullptr; // preset appliances
    QPushButton *nxbMist2New = nullptr;
    QPushButton *nxbMist2Del = nullptr;
    QPushButton *nxbMist2Copy = nullptr;
    std::array<QPushButton *, 4> detailArrows {}; // NxButton4, NxButton1, NxButton3, NxButton6
    QPushButton *nxbSetStop = nullptr; // "ZPĚT"

    enum Column { ColZkratka, ColPopis, ColIP, ColNx, ColP, ColKategorie, ColOchNDN, ColPoznamka, ColZavada, ColCopy };

    void cbAutoTabClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildAppliances();
    void connectLists();
    void FormActivate();
    bool FormKeyDown(QObject *watched, QKeyEvent *event);
    bool shortcutKeyDown(QKeyEvent *event);

    TForm4mist &m_page;
    RowListControls m_masterList;
    RowListControls m_detailList;
    std::unique_ptr<MasterDetailLists> m_lists;
    bool m_settingAutoTab = false;
};

// The editor while it is shown.
extern TForm4mistS *Form4mistS;

// Makes the rooms page's Magic open the preset pickers and its right button the editor. Called
// once when the program starts.
void InstallPresetTablePickers();
