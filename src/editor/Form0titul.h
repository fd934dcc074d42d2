#pragma once

#include "core/AppGlobals.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "editor/JobSettings.h"
#include "editor/TitlePageRules.h"
#include "platform/DatePicker.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ClientDataSet;
class DataGrid;
class TFormMain;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class StyledMemo;

// A memo whose tag is its line limit, kept by the input limiter: beyond it the font turns red and
// the warning label of its panel shows; Enter is refused with a beep once the limit is reached.
class TitleMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    TitleMemo(int lineLimit, QLabel *warning, QWidget *parent);

    // The text with CR LF between its lines.
    QString text() const;
    // Sets the text with its line breaks as the memo keeps them.
    void setText(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void checkLines();

    QLabel *m_warning;
};

// A list box whose drop-down opens with as many rows as fit between it and the bottom of the
// screen's work area, so that no row of a long list hides below the task bar.
class WorkAreaComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;
};

// A date picker that can show no date: the empty date (the year 1900) shows as a single blank;
// entering such a picker sets today's date, and Backspace, Esc or Delete empty it again.
class TitleDatePicker : public DatePicker
{
    Q_OBJECT

public:
    TitleDatePicker(bool mayBeEmpty, QWidget *parent);

    // A day number; with mayBeEmpty one that is no date shows blank.
    void setDayNumber(double day);
    // The whole day number shown, or EmptyDate for a blank picker.
    double dayNumber() const;
    bool isBlank() const;

signals:
    // Backspace, Esc or Delete emptied the picker.
    void cleared();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_mayBeEmpty;
};

// The title page of a report job (types E, H, S and the outline types): the report's header data,
// the attachments of the job and the technician's private note. It reads and writes the settings
// file of the job it was opened for, whatever the current-job globals say later.
class TForm0titul : public QWidget
{
    Q_OBJECT

public:
    explicit TForm0titul(const PageWindow &window);
    ~TForm0titul() override;

    // Fills the controls from the job record and the settings file.
    void LoadTitlePage();
    // Writes the note, the job record and the settings file; false when the settings file or the
    // note could not be written (the user has been told).
    bool SaveTitlePage();

    void ArrangeTitlePanels();
    void FillTechnicianBlock();
    void TranslateTitlePage();
    QString SubjectSummary() const;
    void UpdateJobNameFromEdit();
    void UpdateJobNameFromSubject();

    // Attachments.
    void LoadAttachmentList();
    void AddAttachment(const QString &sourcePath);
    QString attachmentsFolder() const;

    // Pick lists.
    void LoadTechnicalDataPresets(int grid);
    void EditTechnicalDataPresets(int grid);
    void LoadProtectionPresets();
    void FillInstrumentCombos();
    void EditInstrumentPresets();

    // The job the page was opened for.
    const JobContext &job() const { return m_job; }
    const QString &settingsFile() const { return m_settingsFile; }
    const QString &NoteFile() const { return m_noteFile; }
    // The values shown, as the settings file keeps them.
    TitlePageData pageData() const;

    // ---- Components ----
    ChapterButtons nxbPages {};
    QPushButton *nxbAkce = nullptr; // "ZPĚT"
    QPushButton *nxbZpet = nullptr; // "předchozí"
    QPushButton *nxbDalsi = nullptr; // "Další >"
    QPushButton *NxButton5 = nullptr; // print preview
    QPushButton *nxbVykaz = nullptr; // work statement
    QPushButton *nxbPlan = nullptr; // "zpět-plán"
    QPushButton *nxbPripoj = nullptr; // "připojení"
    QPushButton *nxbMagic = nullptr; // the page's assistant: none on this page
    QMenu *pmPripojeni = nullptr;

    QWidget *pMain = nullptr;
    QLineEdit *eNazevAkce = nullptr;
    QLineEdit *eCisloZpravy = nullptr;
    QLabel *lCisloAkce = nullptr; // hidden
    QLabel *lAutoCislo = nullptr; // hidden: the default report number
    QLabel *lKontrola = nullptr;
    QCheckBox *cbKontrola = nullptr;
    QLabel *lTypTessora = nullptr;
    QComboBox *cbTypTessora = nullptr;

    QGroupBox *nxhpTechnik = nullptr;
    QLabel *lRT = nullptr;
    QPlainTextEdit *mTechnik = nullptr;

    QGroupBox *nxhpPredmet = nullptr;
    QLabel *lPredmetTessora = nullptr;
    TitleMemo *mPredmetTessora = nullptr;
    QGroupBox *nxhpPredmetS = nullptr;
    QTableWidget *nxgPredmetS = nullptr;
    QGroupBox *nxhpDalsiUdaje = nullptr;
    QTableWidget *nxgDalsiUdaje = nullptr;

    QLabel *lDatTessora = nullptr;
    QTableWidget *nxgDat = nullptr;
    TitleDatePicker *dtpDatOd = nullptr;
    TitleDatePicker *dtpDatDo = nullptr;
    TitleDatePicker *dtpDatPredchozi = nullptr;
    TitleDatePicker *dtpDatVyhotoveni = nullptr;
    QComboBox *cbPristiDen = nullptr;
    QComboBox *dbcbPristiMesic = nullptr;
    QComboBox *dbcbPristiRok = nullptr;
    QPushButton *nxbMagicOd = nullptr;
    QPushButton *nxbMagicDo = nullptr;
    QPushButton *nxbMagicPredchozi = nullptr;
    QPushButton *nxbMagicVyhotoveni = nullptr;
    QPushButton *nxbMagicPristi = nullptr;
    QMenu *pmMagicOd = nullptr;
    QMenu *pmMagicDo = nullptr;
    QMenu *pmMagicPredchozi = nullptr;
    QMenu *pmMagicVyhotoveni = nullptr;
    QMenu *pmMagicPristi = nullptr;

    QTableWidget *nxgStr = nullptr;

    QTableWidget *nxgPristroje = nullptr;
    std::array<QPushButton *, 6> nxbMprist {};
    QMenu *pmMerPrist = nullptr;

    TitleMemo *mCelkovyPosudek = nullptr;
    std::array<QPushButton *, 4> nxbPos {}; // "<1" … "<4"
    std::array<QPushButton *, 4> nxbPosx {}; // hidden, no action

    QGroupBox *nxhpZdroje = nullptr;
    QTableWidget *nxgZdroje = nullptr;
    QGroupBox *nxhpOchrana = nullptr;
    QTableWidget *nxgOchrana = nullptr;
    QGroupBox *nxhpSit = nullptr;
    QFrame *nxgSit = nullptr;
    std::array<QComboBox *, 3> nxcbSitD {}; // nxcbSit1d … nxcbSit3d: network system
    std::array<QComboBox *, 3> nxcbSitN {}; // nxcbSit1n … nxcbSit3n: voltage
    QGroupBox *nxhpOstatniE = nullptr;
    QRadioButton *rbA = nullptr;
    QRadioButton *rbB = nullptr;
    QRadioButton *rbC = nullptr;
    QCheckBox *cbSpotrebice = nullptr;
    QGroupBox *nxhpSpotrebice = nullptr;
    QTableWidget *nxgSpotrebice = nullptr;
    QPushButton *nxbMagicSpotrebice = nullptr;
    QGroupBox *nxhpPoznamky = nullptr;
    QLabel *lPoznamky = nullptr;
    TitleMemo *mPoznamky = nullptr;

    QGroupBox *nxhpOstatniH = nullptr;
    QRadioButton *rbHcsnOld = nullptr;
    QRadioButton *rbHcsnNew = nullptr;
    QRadioButton *rbHcsnNew2 = nullptr;
    QGroupBox *nxhpPocasi = nullptr;
    TitleMemo *mPocasi = nullptr;
    QGroupBox *nxhpPuda = nullptr;
    TitleMemo *mPuda = nullptr;
    QGroupBox *nxhpBudovy = nullptr;
    DataGrid *NxDBgBudovy = nullptr;
    QPushButton *nxbMagicBudovy = nullptr;
    QTableWidget *nxgTridaLPS = nullptr;

    QGroupBox *nxhpSpecifikace = nullptr;
    QLabel *lSpecifikace = nullptr;
    QLabel *lHodnota = nullptr;
    QLabel *lJednotka = nullptr;
    QTableWidget *nxgSpecifikace = nullptr;
    QPushButton *nxbMagicSpecifikace1 = nullptr;
    QGroupBox *nxhpSpecifikace2 = nullptr;
    QLabel *lSpecifikace2 = nullptr;
    QTableWidget *nxgSpecifikace2 = nullptr;
    QPushButton *nxbMagicSpecifikace2 = nullptr;

    QFrame *pAlternativni = nullptr;
    QComboBox *cbAltNadpis = nullptr;
    QComboBox *cbAltNorma = nullptr;
    QPushButton *bAlternativni = nullptr; // ">"

    QLabel *xwlPrilohyAdd = nullptr; // "PŘÍLOHY - přidat -"
    QTableWidget *nxg = nullptr; // attachments
    QLabel *pPrilohyInfo = nullptr;
    QMenu *pmPrilohy = nullptr;
    QTimer *TimerNxg = nullptr;

    QLabel *lPoznamkyTechnika = nullptr;
    StyledMemo *pmText = nullptr; // the technician's note, never printed
    QFrame *pStylT = nullptr;
    QFrame *pStylK = nullptr;
    QFrame *pStylP = nullptr;
    QFrame *pStylZ = nullptr;
    QFrame *pStylDel = nullptr;
    QFrame *pClear = nullptr;

    // ---- State ----
    std::array<QString, 3> InstrumentCopyBuffer; // name, serial number, calibration date
    bool ListRebuilding = false;

public slots:
    void nxbClick(int code);
    void nxbPosXClick(int position);
    void nxbPosXRightClick(int position);
    void cbTypTessoraChange();
    void rbSpaceClassClick();
    void cbSpotrebiceClick();
    void nxgSpotrebiceClick();
    void NxDBgBudovyClick();
    void nxgTridaLPSClick(int row, int column);
    void nxgStrEdited(int row, int column);
    void xwlPrilohyAddClick();
    void nxgCellClick(int row, int column);
    void miPrilOpenClick();
    void miPrilRenameClick();
    void miPrilDelClick();
    void miPrilDelAllClick();
    void pmKopirovatClick();
    void pmVlozitClick();
    void pmSmazatClick();
    void pmPrednastaveniClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Builders, one per area of the window.
    void buildWindow();
    QWidget *buildHeaderRow();
    QWidget *buildLeftColumn();
    QWidget *buildMiddleColumn();
    QWidget *buildAttachments();
    QWidget *buildNote();
    QWidget *buildInstruments();
    QWidget *buildVerdict();
    QWidget *buildButtonRow();
    QWidget *buildDates();
    // Gives the dates column the room its pickers and the next-inspection boxes need.
    void fitDatesGrid();
    void buildElectricalPanels(QVBoxLayout *column);
    void buildLightningPanels(QVBoxLayout *column);
    void buildTechnicalDataPanels(QVBoxLayout *column);
    void buildAlternativePanel(QVBoxLayout *column);
    QPushButton *navigationButton(const QString &name, const QString &caption, int code, QWidget *parent);
    QPushButton *magicButton(const QString &name, QWidget *parent);
    QMenu *magicMenu(QPushButton *button, const QString &name);
    void watchFocus(QWidget *widget);

    // Loading and saving, by area.
    void applyData(const TitlePageData &d);
    void applyCounts(const TitlePageData &d);
    void applyInstruments(const TitlePageData &d);
    void applyAppliances(const TitlePageData &d);
    void applyNextInspection();
    void loadNote();
    bool saveNote();
    TitleJobRecord jobRecordShown() const;
    // The job's row in the job table, edited and posted once; false when it is not there.
    bool editJobRow(const std::function<void(ClientDataSet &)> &change);
    QString jobField(const QString &name) const;
    // The main window that owns the job table, technician and instruments.
    TFormMain *mainForm() const;

    // Handlers of the areas.
    void keyPreview(QKeyEvent *event, bool &handled);
    void requestPageAfterSave(int code);
    void altDigit(int n);
    void setJobName(const QString &name);
    void updateCaption();
    void dtpDatOdChange();
    void dtpDatDoChange();
    void magicOd(int tag);
    void magicDo(int tag);
    void magicPristi(int tag);
    void writeNextInspection(const QString &month, const QString &year);
    void setKindWording();
    void updateAppliancePanels();
    void updateOstatniH();
    void nxgZdrojeKey(QKeyEvent *event, bool &handled);
    void nxcbSpecifikaceXSelect(int grid, int row, const QString &item);
    void nxcbXSelect(int row, const QString &item);
    void nxcbMerPristSelect(int row, int column, const QString &item, const QStringList &parts);
    // Runs the action once the event of a cell's drop-down has returned.
    void afterDropDown(const std::function<void()> &action);
    // The lines of a preset list, its built-in lines written first when the file is missing; the
    // user is told when the file cannot be written or read.
    QStringList presetListLines(int code, const QString &file);
    void nxbMpristXMouseUp(int row, const QPoint &globalPos);
    void alternativeEntered();
    void alternativeLeft();
    void placeAlternativePanel();
    void showNoteStyles();
    void runNoteCommand(int command);
    void nxgMouseUp(QMouseEvent *event);
    void nxgMouseMove(const QPoint &pos);
    void TimerNxgTimer();
    void setHoverRow(int row);
    void focusNext();
    QString attachmentAt(int row) const;
    void openAttachment(int row);

    PageWindow m_window;
    JobContext m_job;
    qint64 m_jobNumber = 0;
    QString m_settingsFile;
    QString m_noteFile;
    PageText m_noteLoaded;
    bool m_noteUnreadable = false; // never written over then
    bool m_settingsUnreadable = false; // kept as it is on the disk then
    bool m_countsEditing = false;
    std::array<QStringList, 2> m_technicalDataItems;
    QStringList m_protectionItems;
    InstrumentPicks m_instrumentNames;
    InstrumentPicks m_instrumentCaptions;
    TitlePageData m_loaded; // what was loaded: the values no control edits go back as they came
    int m_lpsClass = 0; // nxgTridaLPS: 0 none, 1 … 4
    int m_hoverRow = -1; // nxg: the row under the mouse
    int m_menuRow = -1; // the row pmPrilohy or pmMerPrist was opened on
    int m_alternativeWidened = 0; // pAlternativni: how far it was widened
    QWidget *m_alternativePlace = nullptr; // where pAlternativni stands in its column
    bool m_loading = false;
    bool m_firstShow = true;
    QSpacerItem *m_alternativeSpacer = nullptr;
    QSpacerItem *m_attachmentsSpacer = nullptr;
    QWidget *m_leftColumn = nullptr;
    // The band under the columns that holds the widened technical data of the types that widen
    // them (nullptr for the others, whose technical data stand in the middle column).
    QWidget *m_technicalDataBand = nullptr;
};

// The title page while it is shown, else nullptr.
extern TForm0titul *Form0titul;

// The page creator the page navigation registers under "TForm0titul".
std::unique_ptr<QWidget> CreateTitlePage(const PageWindow &window);
