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
class QRadioButton;
class QTimer;
class TForm4mist;

// The windows the rooms page opens that live elsewhere. Each is empty until its window is built;
// an empty one leaves its button doing nothing.
namespace RoomsPageServices {
// The pickers of the preset appliance tables, shown modally over the page; they copy the chosen
// preset appliance into the current appliance row. The result: 1 an appliance was copied, 4 the
// user asked for the table editor, anything else nothing was done.
inline std::function<int(TForm4mist &page)> pickPresetAppliance;
// The editor of the preset appliance tables, shown modally over the page.
inline std::function<void(TForm4mist &page)> editPresetTables;
// The spreadsheet export and import of the page.
inline std::function<void(TForm4mist &page)> exportSpreadsheet;
inline std::function<void(TForm4mist &page)> importSpreadsheet;
} // namespace RoomsPageServices

// Moves the old appliance preset list into the preset appliance tables, once per installation:
// with items in the list and "PrevedeneSpot" not yet set in "tessora.ini", a table "z předchozí
// verze" gets one preset appliance per item (the list's closing blank line and editor's item left
// out). The tables are those of the open job document, saved with it.
void MigrateAppliancePresets(const QStringList &listItems);

// Page IV of an electrical job: the rooms (spaces) of the installation and the appliances of each
// with their count, protection degree, power, category and two optional measurements. It edits
// cdsMist1 and cdsMist2 of the open job document in memory and keeps its print options and column
// captions in the job's settings file; every page change recounts the title page's appliance
// totals.
class TForm4mist : public ReportPageWindow
{
    Q_OBJECT

public:
    explicit TForm4mist(const PageWindow &window);
    ~TForm4mist() override;

    MasterDetailLists &lists() const { return *m_lists; }

    // The appliance description list read again (a missing file written with its defaults).
    void LoadAppliancePresets();
    const QStringList &applianceItems() const { return m_applianceItems; }

    // The preset pickers fill the current appliance; then the next cell to fill is selected.
    void MagicAction();
    // Print order 1 (all switchboards, then all rooms) or 2 (each switchboard with its rooms),
    // written to the job and, with writeDefault, as the program's order.
    void SetRoomPrintMode(int order, bool writeDefault);
    int roomPrintMode() const;
    void UpdateApplianceTotals();

    // Enter into an empty description opens the preset tables (the preset table editor sets it).
    bool autoTab() const { return m_autoTab; }
    void setAutoTab(bool on) { m_autoTab = on; }

    // ---- Components ----
    DataGrid *nxdbMist1 = nullptr; // rooms
    PositionLabel *pPozPoc1 = nullptr;
    QPushButton *nxbMist1New = nullptr;
    QPushButton *nxbMist1Del = nullptr;
    QPushButton *nxbMist1Copy = nullptr;
    std::array<QPushButton *, 4> masterArrows {}; // NxButton7, NxButton8, NxButton10, NxButton11
    QLineEdit *dbePomCislo1 = nullptr; // hidden: CisloMist
    QLineEdit *dbeNazevProstoru = nullptr;
    QLineEdit *dbePoznamka = nullptr;
    QComboBox *dbcbJednotka = nullptr;
    QCheckBox *dbcbZavada = nullptr;
    QCheckBox *cbTiskPozn = nullptr;
    QLabel *xwlSloupce = nullptr; // "přejmenování sloupců"
    DataGrid *nxdbMist2 = nullptr; // appliances
    QPushButton *nxbMist2New = nullptr;
    QPushButton *nxbMist2Del = nullptr;
    QPushButton *nxbMist2Copy = nullptr;
    std::array<QPushButton *, 4> detailArrows {}; // NxButton4, NxButton1, NxButton3, NxButton6
    QLabel *xwlTisk = nullptr; // "TISK:"; its Tag property holds the print order
    QRadioButton *rbTisk1 = nullptr;
    QRadioButton *rbTisk2 = nullptr;
    QLabel *xwl1a = nullptr;
    QLabel *xwl1b = nullptr;
    QLabel *xwl2a = nullptr;
    QLabel *xwl2b = nullptr;
    QLabel *xwl2c = nullptr;
    QLabel *xwl2d = nullptr;
    QLabel *xwlBarva = nullptr; // hidden: the colour of the labels of the order not chosen
    QPushButton *nxbExpXls = nullptr;
    QPushButton *nxbImpXls = nullptr;
    QTimer *Timer1 = nullptr;

    // Grid columns of the appliances.
    enum Column { ColPocet, ColPopis, ColIP, ColNx, ColP, ColKategorie, ColOchNDN, ColPoznamka, ColZavada, ColCopy };

protected:
    void beforeLeavingPage() override;
    void nxbMagicClick() override;
    bool pageKeyDown(QObject *watched, QKeyEvent *event) override;
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildRoomList();
    QWidget *buildHeader();
    QWidget *buildAppliances();
    QWidget *buildPrintOrder();
    void connectLists();
    void loadPageSettings();
    void loadColumnCaptions();
    void renameColumns();
    void cbTiskPoznClick();

    bool useAutoTab() const;
    void applianceCellEntered(int row, int column);
    void applianceEditorCreated(QWidget *editor, int column);
    bool categoryKeyDown(QKeyEvent *event);
    void headerEnter();
    void selectNextEmptyCell();
    void Timer1Timer();
    void writeJobSetting(const QString &key, const QString &value);

    RowListControls m_masterList;
    RowListControls m_detailList;
    std::unique_ptr<MasterDetailLists> m_lists;
    QStringList m_applianceItems;
    bool m_autoTab = true;
    int m_pocetColumn = 0;
    bool m_loadingNotes = false;
};

// The page window while one is shown.
extern TForm4mist *Form4mist;

// The page factory's creator for "TForm4mist".
std::unique_ptr<QWidget> CreateRoomsPage(const PageWindow &window);
