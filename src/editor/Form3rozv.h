#pragma once

#include "core/PageFactory.h"
#include "editor/MasterDetailLists.h"
#include "editor/ReportPageWindow.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class DataGrid;
class PositionLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class TForm3rozv;
class TitleMemo;

// The windows the switchboards page opens that live elsewhere. Each is empty until its window is
// built; an empty one leaves its button doing nothing.
namespace SwitchboardPageServices {
// The impedance calculator, shown modally over the page ("Magic", F9).
inline std::function<void(TForm3rozv &page)> showImpedanceCalculator;
// The switchboard transfer file: the current switchboard or all of them written, or read into
// this job.
inline std::function<void(TForm3rozv &page, bool currentOnly)> exportTransferFile;
inline std::function<void(TForm3rozv &page)> importTransferFile;
// The spreadsheet export and import of the page.
inline std::function<void(TForm3rozv &page)> exportSpreadsheet;
inline std::function<void(TForm3rozv &page)> importSpreadsheet;
} // namespace SwitchboardPageServices

// Page III of an electrical job: the switchboards (measuring points) of the installation and the
// circuits of each, with their protective device, name, cable size and insulation resistance,
// which a second view splits into resistance and loop impedance. It edits cdsRozv1 and cdsRozv2 of
// the open job document in memory; the page itself writes only its column view.
class TForm3rozv : public ReportPageWindow
{
    Q_OBJECT

public:
    explicit TForm3rozv(const PageWindow &window);
    ~TForm3rozv() override;

    // The shared lists of the page; EnsureFirstMaster and the row actions are there.
    MasterDetailLists &lists() const { return *m_lists; }

    // The preset lists of the codes 31 to 35 read again (missing files written with defaults).
    void LoadCircuitPresets(int code);
    void LoadAllCircuitPresets();
    // The column view from the job's settings file, else the program's.
    void LoadCircuitColumnView();
    // Toggles between one resistance column (1) and the split columns (2); a click of the user
    // also makes it the program's view for jobs without one of their own.
    void ToggleColumnView(bool byUser);
    int columnView() const;

    // The items of the drop-down lists as the page holds them (the protective-device list in its
    // current order).
    const QStringList &presetItems(int code) const;

    // The description list: opened under the memo, or the memo focused when it is open already.
    void OpenDescriptionList();
    // A block of the description list put into the switchboard's description (0 opens the
    // preset editor of the blocks).
    void ApplyDescriptionBlock(int block);
    // The block the list's selection covers (0 for none or the editor's block).
    int chosenDescriptionBlock() const { return m_chosenBlock; }

    // ---- Components ----
    DataGrid *nxdbRozv1 = nullptr; // switchboards
    PositionLabel *pPozPoc1 = nullptr;
    QPushButton *nxbRozv1New = nullptr;
    QPushButton *nxbRozv1Del = nullptr;
    QPushButton *nxbRozv1Copy = nullptr;
    std::array<QPushButton *, 4> masterArrows {}; // NxButton7, NxButton8, NxButton10, NxButton11
    QLineEdit *dbePomCislo1 = nullptr; // hidden: CisloMista
    QLineEdit *dbeMistoMereni = nullptr;
    TitleMemo *dbmPopis = nullptr;
    QCheckBox *dbcbZavada = nullptr;
    QLabel *pTlPopis = nullptr; // opens the description list
    QListWidget *lbPopis = nullptr;
    QLabel *lMaxMemo1 = nullptr;
    DataGrid *nxdbRozv2 = nullptr; // circuits
    QPushButton *nxbRozv2New = nullptr;
    QPushButton *nxbRozv2Del = nullptr;
    QPushButton *nxbRozv2Copy = nullptr;
    std::array<QPushButton *, 4> detailArrows {}; // NxButton4, NxButton1, NxButton3, NxButton6
    QLabel *xwlSloupce = nullptr; // "přepnout zobrazení"; its Tag property holds the view
    QPushButton *nxbExp1 = nullptr;
    QPushButton *nxbExpVse = nullptr;
    QPushButton *nxbImp = nullptr;
    QPushButton *nxbExpXls = nullptr;
    QPushButton *nxbImpXls = nullptr;
    QTimer *Timer1 = nullptr;

    // Grid columns of the circuits.
    enum Column { ColJisteni, ColObvod, ColDimenze, ColOdpor, ColOdporR, ColOdporZ, ColZavada, ColCopy };

protected:
    void beforeLeavingPage() override;
    void nxbMagicClick() override;
    bool pageKeyDown(QObject *watched, QKeyEvent *event) override;
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildSwitchboardList();
    QWidget *buildHeader();
    QWidget *buildCircuits();
    void buildCircuitColumns();
    void connectLists();

    int lastDataColumn() const;
    void circuitCellEntered(int row, int column);
    QComboBox *openComboEditor() const;
    void circuitEditorCreated(QWidget *editor, int column);
    void comboItemChosen(QComboBox *box, int column, int index);
    int presetCodeOfColumn(int column) const;
    void editCircuitPresets(int code);
    void afterCircuitAdded();

    bool memoKeyDown(QKeyEvent *event);
    bool descriptionListKeyDown(QKeyEvent *event);
    void selectDescriptionBlock(int index);
    void moveDescriptionSelection(int step);
    void enterCircuits();
    void Timer1Timer();
    void updatePictureVisibility();
    void fillDescriptionList();
    void writeColumnView(int view, bool programToo);

    RowListControls m_masterList;
    RowListControls m_detailList;
    std::unique_ptr<MasterDetailLists> m_lists;
    // Items of the lists by code 31 to 35 (index code - 31).
    std::array<QStringList, 5> m_presetItems;
    int m_jisteniColumn = 0;
    int m_chosenBlock = 0;
    bool m_loadingView = false;
};

// The page window while one is shown.
extern TForm3rozv *Form3rozv;

// The page factory's creator for "TForm3rozv".
std::unique_ptr<QWidget> CreateSwitchboardPage(const PageWindow &window);
