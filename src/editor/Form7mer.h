#pragma once

#include "core/PageFactory.h"
#include "editor/MasterDetailLists.h"
#include "editor/ReportPageWindow.h"

#include <array>
#include <memory>

class DataGrid;
class PositionLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Page III of a lightning-protection job: the protected objects with their air terminals, down
// conductors, conductor materials and the earthing resistance measured as a whole, and the earth
// electrodes of each object with their resistances. It edits cdsMer1 and cdsMer2 of the open job
// document in memory and keeps no settings of its own. Its "Magic" has no action.
class TForm7mer : public ReportPageWindow
{
    Q_OBJECT

public:
    explicit TForm7mer(const PageWindow &window);
    ~TForm7mer() override;

    MasterDetailLists &lists() const { return *m_lists; }

    // Names longer than this are shortened on the title page.
    static constexpr int TitleNameLength = 22;

    // ---- Components ----
    DataGrid *nxdbMer1 = nullptr; // objects
    PositionLabel *pPozPoc1 = nullptr;
    QPushButton *nxbMer1New = nullptr;
    QPushButton *nxbMer1Del = nullptr;
    QPushButton *nxbMer1Copy = nullptr; // hidden: pressed from the copy icons
    std::array<QPushButton *, 4> masterArrows {}; // NxButton7, NxButton8, NxButton10, NxButton11
    QLineEdit *dbeNazevObjektu = nullptr;
    QLabel *lNazevKratsi = nullptr;
    QLineEdit *dbePoznamka = nullptr;
    QCheckBox *dbcbZavada = nullptr;
    QLineEdit *dbePocetJimacu = nullptr;
    QLineEdit *dbePocetSvodu = nullptr;
    QLineEdit *dbeNamereno = nullptr;
    QComboBox *dbcb1 = nullptr;
    QComboBox *dbcb2 = nullptr;
    QComboBox *dbcb3 = nullptr;
    DataGrid *nxdbMer2 = nullptr; // earth electrodes
    QPushButton *nxbMer2New = nullptr;
    QPushButton *nxbMer2Del = nullptr;
    QPushButton *nxbMer2Copy = nullptr; // hidden
    std::array<QPushButton *, 4> detailArrows {}; // NxButton4, NxButton1, NxButton3, NxButton6

    // Grid columns of the electrodes.
    enum Column { ColNumber, ColZemnic, ColOdpor, ColZavada, ColCopy };

protected:
    void beforeLeavingPage() override;
    bool pageKeyDown(QObject *watched, QKeyEvent *event) override;
    void FormActivate() override;

private:
    QWidget *buildObjectList();
    QWidget *buildHeader();
    QWidget *buildElectrodes();
    void connectLists();
    void showNameHint();

    RowListControls m_masterList;
    RowListControls m_detailList;
    std::unique_ptr<MasterDetailLists> m_lists;
    int m_zemnicColumn = 0;
};

// The page window while one is shown.
extern TForm7mer *Form7mer;

// The page factory's creator for "TForm7mer".
std::unique_ptr<QWidget> CreateLightningPage(const PageWindow &window);
