#pragma once

#include "platform/ClientDataSet.h"
#include "print/RegisterPrintContext.h"
#include "register/Intervals.h"
#include "register/RegisterFilters.h"
#include "register/RegisterMeasurements.h"
#include "register/RegisterTables.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class DataGrid;
struct DataGridColumn;
class PositionLabel;
class QComboBox;
class QCloseEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QShowEvent;
class QStyleOptionViewItem;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TForm9SpNar;

// A panel of the register window that acts as a button: the filter choices and their "X" panels,
// the counters, the state panels of the card. Its Tag says which choice it is; a lowered bevel
// marks the chosen one of its group.
class RegisterPanel : public QLabel
{
    Q_OBJECT

public:
    RegisterPanel(const QString &name, const QString &text, int tag, QWidget *parent);

    int Tag = 0;
    bool lowered() const { return frameShadow() == QFrame::Sunken; }
    void setLowered(bool lowered);

signals:
    void clicked();
    void rightReleased();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A captioned panel that groups choices (the filter groups) or parts of the window (rooms, list,
// card). A click on its caption line is its click.
class RegisterHeaderPanel : public QFrame
{
    Q_OBJECT

public:
    RegisterHeaderPanel(const QString &name, const QString &caption, int tag, QWidget *parent);

    int Tag = 0;
    QLabel *captionLabel = nullptr;
    // The switch-off choice's "X" panel of a filter group, else nullptr.
    RegisterPanel *xPanel = nullptr;
    // The choices of a filter group, in their order.
    QList<RegisterPanel *> choices;
    bool collapsed = false;

    QString caption() const;
    void setCaption(const QString &caption);
    // Background and caption colour of a filter group header.
    void setColours(const QColor &background, const QColor &captionColour);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// "R" for 0, "Zk" for 1 to 99, "Po" for 100, "?" for any other value.
QString MeasurementTypeText(qint64 value);
// "R" also for an empty (Null) type, as the counters count it.
QString MeasurementTypeText(const QVariant &value);

// Opens the print window over the register window in a print mode (10 to 18) once the register
// print context is filled; set when the program starts (RegisterRegisterWindow). While it is
// empty (tests) the register window fills the context and shows nothing.
extern std::function<void(TForm9SpNar &window, int printMode)> RegisterPrintWindowOpener;

// Opens the spreadsheet import over the register window for the chosen file; set once that
// window exists. While it is empty the import button does nothing.
extern std::function<void(TForm9SpNar &window, const QString &file)> RegisterImportWindowOpener;

// The one window of a register job (appliances "s", hand tools "n", welders "v", medical devices
// "z"): rooms, the items of one or all rooms as a card with a narrow list or as a wide list, the
// measurements of the current item, the filter and count panels, the print, export and import
// buttons, the subject and number of the register report and its alternative heading. It owns the
// three register tables from its creation to its end: it loads them when it is made and saves them
// when it is left by one of its back buttons or its close box.
class TForm9SpNar : public QWidget
{
    Q_OBJECT

public:
    // An export-only window (the web export) loads the register and never edits the job list,
    // never asks for anything and is freed without saving.
    explicit TForm9SpNar(bool exportOnly = false, QWidget *parent = nullptr);
    ~TForm9SpNar() override;

    // ---- The register ---------------------------------------------------------------------
    // The job the window belongs to, fixed at creation.
    const RegisterJob &job() const { return m_job; }
    // Czech messages of the files that existed but could not be read when the window opened.
    const QStringList &loadErrors() const { return m_loadErrors; }

    ClientDataSet *cdsMist = nullptr;
    ClientDataSet *cdsSpot = nullptr;
    ClientDataSet *cdsMer = nullptr;
    // Holds one other job's item file at a time while the serial-number search runs; never saved.
    ClientDataSet *cdsSpotPom = nullptr;

    // Saves the tables (all three or none) and the register's keys of the job settings file. On a
    // failed write the user is told and false is returned: the window stays open.
    bool SaveRegister();

    // ---- Window fields --------------------------------------------------------------------
    bool CardView = true;
    bool MainPanelDocked = true;
    const bool ExportOnly;

    RegisterFilterState Filters;
    RegisterCounts Counts;
    int RecentDays = DefaultRecentDays;
    QString SerialNumberCaption = DefaultSerialNumberCaption;
    bool ShowSerialHint = true;
    double MeasurementDate = 0;
    RememberedValues Remembered = EmptyRememberedValues();

    // The print context: filled by PrintRegister, read by the print window, its title blocks and
    // the register's painters while the print window shows.
    RegisterPrintContext PrintContext;

    // ---- Operations -----------------------------------------------------------------------
    void SetKindTexts();
    void LoadRegisterSettings();
    void ShowInspectionWords();
    void LoadAltHeading();
    void PickAltHeading(int selector);
    void PlaceMainPanel();
    QString KindPluralName() const;

    // Filters and counters.
    void ApplyItemFilter();
    void ApplyMeasurementFilter();
    void CountItems();
    int SetFilterPanelChoice(RegisterPanel *panel);

    // Intervals of the current item, of the listed items (2) or of all items (3).
    void StoreItemInterval(bool intervalOnly);
    void RecalcItems(int scope);
    void ToggleLastMeasurementState();
    void SetLastMeasurementType(int n, int value);

    // New measurements (the date is MeasurementDate). AddMeasurement: one for the current item,
    // blank or copying its current measurement, of the planned type (PlannedType), a revision or a
    // test. AddMeasurementsToListedItems: one for every listed item as the choices say, each copying
    // the item's last measurement; the first listed item is current afterwards; `remaining` is told
    // how many items are still to do.
    void AddMeasurement(bool copy, int type);
    void AddMeasurementsToListedItems(const AutoChoices &choices, const std::function<void(int remaining)> &remaining);
    // The technician's name, which every new measurement carries.
    QString TechnicianName() const;

    // Rooms and items.
    void EnsureFirstRoom();
    void FillRoomCombo();
    // The name of the room with the key, from the room list FillRoomCombo keeps (empty for none):
    // the printouts name an item's room without a search through the rooms for each item.
    QString roomName(qint64 idMist) const;
    void SyncRoomCombo();
    void LocateItemRoom();
    // Moves the current item to the room with the key (two rooms may share a name).
    void MoveItemToRoom(qint64 idMist);
    void SetItemGroup(int n);
    void SetItemClass(int n);
    void ToggleMeasurementState();
    void SetMeasurementType(int n, int value);

    // Preset drop-downs: mode 0 fills the box from its list, 1 edits the list, 2 stores the box's
    // entries as the list.
    void LoadPresetCombo(QComboBox *box, int mode);
    void AddComboTextToPresets(QComboBox *box);
    // Mode 0 fills the instrument box, 1 edits the instruments first.
    void FillInstrumentCombo(int mode);

    // Printing (print types 0 to 8): fills the print context, narrows the item list to the items
    // of the printout, opens the print window in mode 10 + type and puts the filters and rows back.
    void PrintRegister(int printType, bool oneItem);
    // The row of the print view that row `row` (from 1) of page `page` shows.
    int PrintRowRecNo(int page, int row) const;
    bool IsLastPrintRow(int page, int row) const;
    // Makes that row the current item with its measurements shown and the last one current;
    // false (nothing moves) when the print view ends before it.
    bool GotoPrintRow(int page, int row);
    // The pages `rows` rows of the print view take; at least 1.
    int PrintPageCount(int rows) const;
    // The current item's name with its maker and type designation where the name lacks them.
    QString ItemFullName();

    // The register CSV of the job: into the program's Export folder and opened in the spreadsheet
    // program, or, in an export-only window, into the upload folder of the web export. False with
    // a Czech message when nothing was written: the user declined to replace the file, the file
    // could not be written, or the register could not be read when the window opened (it is
    // never exported as empty).
    bool ExportRegisterCsv(QString *error = nullptr);
    // Where an export-only window shows its progress: the web export's status label.
    QLabel *ExportProgressLabel = nullptr;
    // Replaces the whole register by the rows of an import (numbered from 1), then shows the first
    // room, its first item and that item's last measurement with the counters of the new register.
    // The job's files are written when the window saves, as after any change. The imported
    // tables are left empty.
    void TakeImportedRegister(const RegisterTables &imported);

    // ---- Components -----------------------------------------------------------------------
    QWidget *Panel1 = nullptr;
    QWidget *pMain = nullptr;
    QPushButton *nxbAkce = nullptr;
    QPushButton *nxbZpet = nullptr;
    QPushButton *nxbPlan = nullptr;
    QLineEdit *dbeAkceNazevAkce = nullptr;

    // Filters and counters.
    RegisterHeaderPanel *nxhpFiltrMist = nullptr;
    RegisterPanel *pFiltrMist1 = nullptr;
    RegisterPanel *pFiltrMistVse = nullptr;
    RegisterPanel *pFiltrMistVyp = nullptr;
    RegisterHeaderPanel *NxHeaderPanel2 = nullptr;
    RegisterPanel *pPocOK = nullptr;
    RegisterPanel *pPocKO = nullptr;
    RegisterPanel *pPocSum1 = nullptr;
    RegisterPanel *Panel2 = nullptr;
    RegisterHeaderPanel *nxhpFiltrPoc = nullptr;
    RegisterPanel *pPocDatOK = nullptr;
    RegisterPanel *pPocDatKO = nullptr;
    RegisterPanel *pPocDatOK1 = nullptr;
    RegisterPanel *pPocDatOK2 = nullptr;
    RegisterPanel *pPocDatOK3 = nullptr;
    RegisterPanel *pPocDatKO1 = nullptr;
    RegisterPanel *pPocDatKO2 = nullptr;
    RegisterPanel *pPocDatKO3 = nullptr;
    RegisterPanel *pPocZmerene = nullptr;
    RegisterPanel *pPocSum2 = nullptr;
    RegisterPanel *Panel3 = nullptr;
    RegisterPanel *pStar1 = nullptr;
    RegisterPanel *pStar2 = nullptr;
    QPushButton *nxbZaPoslDni = nullptr;
    RegisterHeaderPanel *nxhpFiltrTxt = nullptr;
    RegisterPanel *pFiltrTextTxt = nullptr;
    RegisterPanel *pFiltrTextVse = nullptr;
    QComboBox *cbFiltrText = nullptr;
    RegisterHeaderPanel *nxhpFiltrRZk1 = nullptr;
    RegisterPanel *pPocRZk1R = nullptr;
    RegisterPanel *pPocRZk1Zk = nullptr;
    RegisterPanel *pPocRZk1Vse = nullptr;
    RegisterPanel *Panel4 = nullptr;
    RegisterHeaderPanel *nxhpFiltrRZk2 = nullptr;
    RegisterPanel *pPocRZk2R = nullptr;
    RegisterPanel *pPocRZk2Zk = nullptr;
    RegisterPanel *pPocRZk2Vse = nullptr;
    RegisterPanel *Panel5 = nullptr;

    // Print panel "Tisk": the buttons' Tags are the print types.
    QPushButton *nxbTiskZprava = nullptr;
    QPushButton *nxbTiskSeznam = nullptr;
    QPushButton *nxbTiskProuzky = nullptr;
    QPushButton *nxbTiskKartyA5 = nullptr;
    QPushButton *nxbTiskVyrazeni = nullptr;
    RegisterPanel *lbTiskKarty = nullptr;
    RegisterPanel *Label66 = nullptr;
    QPushButton *nxbTiskOprava = nullptr;
    QPushButton *nxbTiskPriloha = nullptr;
    QPushButton *nxbTiskKartyA4 = nullptr;

    // Export / import and the work statement.
    QPushButton *nxbExport = nullptr;
    QPushButton *nxbImport = nullptr;
    QPushButton *nxbImportWT = nullptr;
    QPushButton *nxbExportIllko = nullptr;
    QPushButton *nxbImportIllko = nullptr;
    QPushButton *nxbVykaz = nullptr;
    QPushButton *nxbTabImp = nullptr;

    // Views.
    QPushButton *nxbKarty = nullptr;
    QPushButton *nxbSeznam = nullptr;

    // Subject, report number, alternative heading, annex.
    RegisterHeaderPanel *nxhpPredmet = nullptr;
    QPlainTextEdit *mObjekt = nullptr;
    QLineEdit *nxeCisloZpravy = nullptr;
    QLabel *lAutoCislo = nullptr;
    RegisterHeaderPanel *nxhpAltNadpisNorma = nullptr;
    RegisterPanel *pAltNadpisNormaX = nullptr;
    QLineEdit *nxeAltNadpis = nullptr;
    QLineEdit *nxeAltNorma = nullptr;
    QPushButton *nxbZadaniPriloha = nullptr;

    // Rooms.
    RegisterHeaderPanel *nxhpMist = nullptr;
    DataGrid *nxdbMist = nullptr;
    PositionLabel *pPozPocMist = nullptr;
    QPushButton *nxbMistNew = nullptr;
    QPushButton *nxbMistDel = nullptr;
    QPushButton *nxbMistRename = nullptr;
    std::array<QPushButton *, 4> nxbPosunMist {};

    // Items.
    RegisterHeaderPanel *nxhpSeznam = nullptr;
    DataGrid *nxdbSpot = nullptr;
    PositionLabel *pPozPocSpot = nullptr;
    QPushButton *nxbSpotDel = nullptr;
    QPushButton *nxbSpotNew = nullptr;
    std::array<QPushButton *, 4> nxbPosunSpot {};
    QPushButton *nxbSpotCopy = nullptr;
    QComboBox *nxcbX = nullptr;
    QLineEdit *nxe = nullptr;

    // Card.
    RegisterHeaderPanel *nxhpKarta = nullptr;
    RegisterHeaderPanel *nxhpPom = nullptr;
    QLineEdit *dbeDatMerPosl = nullptr;
    QLineEdit *eRi1 = nullptr;
    QLineEdit *dbeDatMerPristi = nullptr;
    QLineEdit *eRi2 = nullptr;
    QLineEdit *eIntervalR = nullptr;
    QLineEdit *dbeIntervalZk = nullptr;
    QComboBox *cbSkupina = nullptr;
    QComboBox *cbTridaOchr = nullptr;
    QLabel *lDruhSpot = nullptr;
    QComboBox *dbcbDruhSpot = nullptr;
    QComboBox *dbcbNazev = nullptr;
    QComboBox *cbMist = nullptr;
    QPushButton *bMistRename = nullptr;
    QLineEdit *dbeInvC = nullptr;
    QLabel *lIdSpot = nullptr;
    QComboBox *dbcbVyrobce = nullptr;
    QLineEdit *dbeTypoveOznaceni = nullptr;
    QLabel *lVyrobniCislo = nullptr;
    QLineEdit *dbeVyrobniCislo = nullptr;
    RegisterPanel *pVyrobniCislo = nullptr;
    QLineEdit *dbeRokVyroby = nullptr;
    QComboBox *dbcbMpNazev = nullptr;
    QLineEdit *dbeMpCislo = nullptr;
    QLineEdit *dbeMpKalibrace = nullptr;
    QComboBox *dbcbMajitel = nullptr;
    QComboBox *dbcbProvozovatel = nullptr;
    QComboBox *dbcbPrivodTyp = nullptr;
    QLineEdit *dbePrivodDelka = nullptr;
    QLineEdit *dbePrivodPrurez = nullptr;
    QComboBox *dbcbNapeti = nullptr;
    QLineEdit *dbePrikon = nullptr;
    QLineEdit *dbeProud = nullptr;
    RegisterPanel *pOK = nullptr;
    RegisterPanel *pKO = nullptr;
    QWidget *pDoPristi = nullptr;

    // Measurements.
    QWidget *pHeader = nullptr;
    QLabel *lTessora = nullptr;
    QLabel *lTessora2 = nullptr;
    QLabel *lRevizni = nullptr;
    std::array<QLabel *, 4> lMerV {}; // lMer1v … lMer4v
    std::array<QLabel *, 4> lMerJ {}; // lMer1j … lMer4j
    QLabel *i1a = nullptr;
    QLabel *i1b = nullptr;
    DataGrid *nxdbMer = nullptr;
    QPushButton *nxbMerDel = nullptr;
    QPushButton *nxbMerNew = nullptr;
    QPushButton *nxbMerCopy = nullptr;
    QPushButton *nxbMerAuto = nullptr;
    QPushButton *nxbHledat = nullptr;
    QLabel *lF10 = nullptr;
    QPushButton *nxbZnovuSpocitat = nullptr;
    QMenu *pmZnovuSpocitat = nullptr;

    // The measured-value columns cMer1 … cMer4 of nxdbMer.
    int cMerColumn(int n) const;
    // The format mask of cMer1 … cMer4.
    QString cMerFormat(int n) const;

public slots:
    void nxbAkceClick();
    void nxbKartySeznamXClick(int tag);
    void nxhpKartaClick();
    void nxhpSeznamClick();
    void nxhpPomClick();
    void pPozPocSpotClick();
    void dbeAkceNazevAkceChange();
    void mObjektChange();
    void nxbVykazClick();
    void nxhpAltNadpisNormaClick();
    void nxeAltNadpisNormaXClick(int tag);
    void pAltNadpisNormaXClick();
    void nxbZadaniPrilohaClick();
    void nxbZnovuSpocitatClick();
    void nxbMerDelClick();
    void nxbMerNewClick();
    void nxbMerCopyClick();
    void nxbMerAutoClick();
    void nxbExportClick();
    void nxbImportClick();
    // The import of another inspection program's register export (appliance registers only).
    void nxbImportWTClick();
    void nxbTabImpClick();
    // The file for the instrument software, and the import of what it exported.
    void nxbExportIllkoClick();
    void nxbImportIllkoClick();

    // The barcode lookup (nxbHledat, F11) and the serial-number search (F10).
    void nxbHledatClick();
    void SearchSerialNumber();

    // Rooms and items.
    void nxbMistNewClick();
    void nxbMistRenameClick();
    void nxbMistDelClick();
    void NxbPosun1Click(int tag);
    void nxbSpotNewClick();
    void nxbSpotDelClick();
    // Copies the current item the number of times kept in the Tag of nxbSpotCopy (at least once),
    // to the end of the list or right below the copied item.
    void nxbSpotCopyClick(bool toEnd = true);
    void NxbPosun2Click(int tag);
    void cbMistChange(int index);
    void lVyrobniCisloClick();
    void pVyrobniCisloClick();

    // Filters.
    void pFiltrMistXClick(RegisterPanel *panel);
    void pPocXClick(RegisterPanel *panel);
    void pFiltrTextXClick(RegisterPanel *panel);
    void cbFiltrTextChange();
    void pFiltrRZk1XClick(RegisterPanel *panel);
    void pFiltrRZk2XClick(RegisterPanel *panel);
    void nxhpFiltrXClick(RegisterHeaderPanel *header);
    void pFiltrXVypClick(RegisterPanel *panel);
    void pStar1Click();
    void pStar2Click();
    void nxbZaPoslDniClick();

    // Row changes.
    void dbeMistPomCisloChange();
    void dbeSpotPomCisloChange();
    void dbeMerPomCisloChange();

signals:
    // The counter panels show new counts (once per operation, also for a batch of many items).
    void countersRenewed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // While set, the row-change handlers stay idle (the window walks its own tables).
    class Quiet
    {
    public:
        explicit Quiet(TForm9SpNar &window) : m_window(window) { ++m_window.m_quiet; }
        ~Quiet() { --m_window.m_quiet; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        TForm9SpNar &m_window;
    };

    // While one lives, the counters are counted once, when the outermost ends (batches of new
    // items, copies and measurements), not once per item.
    class CountOnce
    {
    public:
        explicit CountOnce(TForm9SpNar &window) : m_window(window) { ++m_window.m_countDeferred; }
        ~CountOnce();
        CountOnce(const CountOnce &) = delete;
        CountOnce &operator=(const CountOnce &) = delete;

    private:
        TForm9SpNar &m_window;
    };

    // While one lives, the room list of cbMist is filled once, when the outermost ends, however
    // many rooms are posted meanwhile (the counts of every room a batch of measurements touched).
    class RoomComboOnce
    {
    public:
        explicit RoomComboOnce(TForm9SpNar &window) : m_window(window) { ++m_window.m_roomComboDeferred; }
        ~RoomComboOnce();
        RoomComboOnce(const RoomComboOnce &) = delete;
        RoomComboOnce &operator=(const RoomComboOnce &) = delete;

    private:
        TForm9SpNar &m_window;
    };
    // A room was posted: the room list follows, now or when the batch ends.
    void roomPosted();

    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormKeyDown(QWidget *widget, QKeyEvent *event);

    // Building the window.
    void buildWindow();
    void buildTopRow(QWidget *parent);
    void buildFilterPanels(QWidget *parent);
    void buildPrintPanel(QWidget *parent);
    void buildExportPanel(QWidget *parent);
    void buildSubjectPanel(QWidget *parent);
    void buildRooms(QWidget *parent);
    void buildItems(QWidget *parent);
    void buildCard(QWidget *parent);
    void useEditColours();
    void buildMeasurements(QWidget *parent);
    void connectTables();
    // A heading of the measurement table and the columns it stands over.
    struct MeasurementHeading
    {
        QLabel *label = nullptr;
        QString firstColumn; // a column's object name or field
        QString lastColumn; // empty: the first column alone
        int line = 0; // from the top, 0 to 2
        int lines = 1;
    };
    std::vector<MeasurementHeading> m_measurementHeadings;
    void placeMeasurementHeader();
    RegisterHeaderPanel *filterGroup(
        const QString &name, const QString &caption, int tag, QWidget *parent, int captionColumns = 3);
    RegisterPanel *choice(RegisterHeaderPanel *group, const QString &name, const QString &text, int tag);
    RegisterPanel *xPanel(RegisterHeaderPanel *group, const QString &name);

    // Loading.
    void loadTables();
    void loadPresets();
    RegisterCustomer customer() const;
    bool jobRowIsOurs() const;
    double jobDate(const QString &field) const;
    void setJobName(const QString &name);
    void updateCaption();

    // Showing.
    void showCounts();
    void showCurrentItem();
    void updateItemButtons();
    void applyRoomGridColours();
    void drawGridCell(DataGrid *grid, QPainter &painter, const QStyleOptionViewItem &option, int row, int column,
        bool &handled);
    void writeCardField(const QString &field, const QString &text);
    // Writes what is being typed in the card into the item it was typed for; called before
    // anything that changes or rewrites the current item without moving the focus.
    void postCardEdits();
    void limitSubjectLines();

    // Rooms, items and their editors.
    void connectEditing();
    bool editingKeyPress(QWidget *widget, QKeyEvent *event);
    bool FormKeyPress(QWidget *widget, QKeyEvent *event);
    bool cardBoxKeyPress(QComboBox *box, QKeyEvent *event);
    // A key typed into the dropped list of a card box: a key with a choice makes it.
    bool droppedListKeyPress(QWidget *widget, QKeyEvent *event);
    // The 1-based choice a typed character makes in a card box with single-key choices, 0 none.
    int cardBoxChoice(QComboBox *box, QChar key) const;
    // Sets the field of the box to the choice and goes on as Enter does.
    void takeCardBoxChoice(QComboBox *box, int choice);
    // An item-grid column edited from a list of choices (nxcbX), or as free text for "n" and "v".
    bool listEditedColumn(const DataGridColumn &col) const;
    void focusNextCardControl(QWidget *from);
    bool nxdbXKeyDown(DataGrid *grid);
    bool nxdbXKeyPress(DataGrid *grid, QKeyEvent *event);
    // The 1-based choice a typed character makes in a coded column of the item grid, 0 none.
    int gridColumnChoice(const DataGridColumn &col, QChar key) const;
    // Sets the current item's field of the column to the choice and goes on as Enter does.
    bool takeGridColumnChoice(const DataGridColumn &col, int choice);
    void nxdbSpotMouseUp(QMouseEvent *event);
    void nxdbMerMouseUp(QMouseEvent *event);
    void dbePrikonProudKeyDown(QLineEdit *edit);
    void openListEditor(int column, const QString &typed = {});
    void nxcbXSelect(int index);
    void closeListEditors();
    void writeListEditorText();
    void setItemFields(const QList<std::pair<QString, QString>> &values);
    void chooseKind(const QString &kind);
    void presetBoxActivated(QComboBox *box, int index);
    // After the editor of the box's list has closed.
    void clearBoxAfterListEditor(QComboBox *box);
    void instrumentChosen(int index);
    QString presetField(QComboBox *box) const;
    QList<QComboBox *> presetBoxes() const;
    bool addRoom();
    void applyAddedMeasurements(const AddedMeasurements &added);
    void showSerialHint();
    // The room of the first item of the whole register with this inventory number, whatever the
    // filter; the list and its current row are left as they were.
    std::optional<qint64> roomOfInventoryNumber(const QString &code);
    // Writes what is being typed in the card and the grids into the rows it was typed for.
    void finishPendingEdits();

    // The current item as the interval rules see it, and the results written back.
    ItemRecord currentItemRecord();
    void applyItemUpdate(ItemRecord &record, const ItemRecord &before, const ItemUpdate &update);
    void changeRoomDefects(qint64 idMist, int delta);
    void measurementBeforePost();
    void measurementAfterPost();

    // Print helpers.
    void printButtonClicked(QPushButton *button, bool oneItem);
    // Steps of PrintRegister between remembering and restoring the window's rows: the print
    // context and the print view of the type.
    void fillPrintContext(int printType, bool oneItem, qint64 currentId);
    // Makes this register's job the current job, for the windows it opens over itself.
    void useOwnJobContext() const;
    // Czech: the register could not be read when the window opened, so it cannot be `action`.
    QString unreadableRegisterText(const QString &action) const;

    RegisterJob m_job;
    LoadedRegister m_loaded;
    QStringList m_loadErrors;
    bool m_settingsUnreadable = false;
    QString m_jobName;
    QString m_jobNumberKey;
    int m_quiet = 0;
    bool m_activated = false;
    bool m_leaving = false;
    QHash<qint64, QString> m_roomNames;
    std::array<MeasuredValueColumn, 4> m_measured {};
    // The measurements of each item while a printout walks the items (PrintRegister).
    std::optional<MeasurementRows> m_printMeasurements;
    // Set in beforePost of a measurement edited in the grid: which column changed.
    MeasurementColumn m_editedColumn = MeasurementColumn::Other;
    qint64 m_editedMeasurement = -1;
    // The keys of the rooms in cbMist, in its order.
    std::vector<qint64> m_roomComboIds;
    // The first-room prompt was cancelled: activations do not ask again (a deleted last room does).
    bool m_firstRoomDeclined = false;
    bool m_askingFirstRoom = false;
    // While set, CountItems only notes that the counters are due; they are counted once at the end.
    int m_countDeferred = 0;
    bool m_countPending = false;
    // The same for the room list (RoomComboOnce).
    int m_roomComboDeferred = 0;
    bool m_roomComboPending = false;
    // The item-grid column the shared editor nxcbX or nxe edits, -1 while neither is open.
    int m_listEditorColumn = -1;
    // The preset box left empty by its list's editor: left untouched, it keeps the item's value.
    QPointer<QComboBox> m_presetBoxCleared;
    QList<QWidget *> m_cardOrder;
};

// The register window of the open register job, or nullptr.
extern TForm9SpNar *Form9SpNar;
