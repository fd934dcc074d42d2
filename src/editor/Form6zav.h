#pragma once

#include "core/AppGlobals.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class ClientDataSet;
class DataGrid;
class NormsCatalogue;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TForm6zav;

// The windows the defects page opens that live elsewhere. Each is empty until its window is
// built; an empty one leaves its button doing nothing.
namespace DefectsPageServices {
// The catalogue window over the page, shown modally on the page's catalogue (page.catalogue()),
// already filtered to the job's report type and without a search. Returns its modal result: mrYes
// when the technician chose the current norm and defect.
inline std::function<int(TForm6zav &page)> showCatalogue;
} // namespace DefectsPageServices

// The note items the defects page offers for a defect: an empty item and the three classes of
// danger, or the lines of "Poznamky.ini" in the page's chapter folder when that file exists.
QStringList DefectNoteItems(const QString &chapterFolder);

// The report page that lists the defects found by the inspection (the chapter of kind "zav":
// 6 of E, 4 of H, 3 of S, the "zav" entry of an outline). It edits the job's defects table of
// FormDB in memory and owns the norms and defects catalogue, loaded when the window is created
// and saved when the page is left or the window destroyed. A reader that needs only the catalogue
// creates the window, sets NoSave, reads it and frees the window, which then writes nothing.
class TForm6zav : public QWidget
{
    Q_OBJECT

public:
    explicit TForm6zav(QWidget *parent = nullptr);
    // Saves the catalogue and the print option unless NoSave is set.
    ~TForm6zav() override;

    // A new defect at the end of the list with the place text; the place edit does not post
    // while it is filled in.
    void AddDefect(const QString &place);
    // Writes the catalogue and section Zavady of the job's settings file. False (after an error
    // box) when something could not be written.
    bool SaveCatalogue();
    // Fills the current defect (or, with newDefect, a new one) from the catalogue window's choice.
    void PickFromCatalogue(bool newDefect);
    // The automatic defect list of E and H jobs from the marked rows of the other pages.
    void BuildDefectsFromElectroFlags();
    void BuildDefectsFromLightningFlags();

    NormsCatalogue &catalogue() const { return *m_catalogue; }
    // The defects being edited: FormDB's, or none when no job is open.
    ClientDataSet *defects() const { return m_zav; }
    const JobContext &job() const { return m_job; }
    int page() const { return m_page; }

    // When set, the window neither refreshes its panel on activation nor saves when destroyed.
    bool NoSave = false;

    // Components.
    ClientDataSet *cdsZav1 = nullptr; // the catalogue's norms
    ClientDataSet *cdsZav2 = nullptr; // the catalogue's defects of the current norm
    QGroupBox *nxhpMain = nullptr;
    ChapterButtons nxbPages {};
    QPushButton *nxbAkce = nullptr; // "ZPĚT", 101
    QPushButton *nxbDalsi = nullptr; // "Další >", 102
    QPushButton *nxbZpet = nullptr; // "předchozí", 103
    QPushButton *nxbTisk = nullptr; // print preview, 104
    QPushButton *nxbVykaz = nullptr; // work statement, 105
    QPushButton *nxbNormy = nullptr;
    QPushButton *nxbMagic = nullptr;
    DataGrid *nxdbZav1 = nullptr;
    QLabel *pPozPoc1 = nullptr; // "4/12" above the list
    QPushButton *nxbPrvni = nullptr; // the four arrows: first, up, down, last
    QPushButton *nxbNahoru = nullptr;
    QPushButton *nxbDolu = nullptr;
    QPushButton *nxbPosledni = nullptr;
    QPushButton *nxbZavNew = nullptr;
    QPushButton *nxbZavDel = nullptr;
    QPushButton *nxbZavCopy = nullptr;
    QWidget *pZavada = nullptr;
    QLabel *pPozPoc = nullptr; // "004 / 012" in the editing panel
    QLineEdit *dbeMisto = nullptr;
    QLineEdit *dbeUpresneni = nullptr;
    QLineEdit *dbeNorma = nullptr;
    QLineEdit *dbeClanek = nullptr;
    QPlainTextEdit *dbmText = nullptr;
    QComboBox *dbcbPoznamka = nullptr;
    QLineEdit *dbeTechnikPozn = nullptr;
    QLabel *lRT = nullptr;
    QPushButton *nxbCSN = nullptr;
    QCheckBox *cbOdstranil = nullptr;

    // Handlers.
    void nxbClick(int tag);
    void nxbZavNewClick();
    void nxbZavDelClick();
    void nxbZavCopyClick(bool toEnd);
    void MoveButtonClick(int direction);
    void nxbNormyClick();
    void nxbCSNClick();
    void nxbMagicClick();
    void nxdbZav1MouseUp(const QPoint &viewportPos);
    void dbeMistoChange();
    // The position displays, the panel and the buttons for the current defect.
    void cdsZavAfterScroll();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildListSide();
    QWidget *buildEditingPanel();
    void bindDefects();

    bool FormKeyDown(QKeyEvent *event);
    bool EnterKeyDown(QObject *watched);
    // Writes what the editing panel holds into the current defect.
    void postPanel();
    void showCurrentDefect();
    void buildDefects(const QString &typeLetter);
    void loadSettings();

    JobContext m_job;
    int m_page = 0;
    ClientDataSet *m_zav = nullptr;
    NormsCatalogue *m_catalogue = nullptr;
    QString m_settingsFile;
    bool m_adding = false;
    bool m_showing = false; // the panel is being filled from the defect: no edit goes back
    bool m_saved = false; // the page was left after a successful save
};

// The defects page while one is shown.
extern TForm6zav *Form6zav;

// The page factory's creator for "TForm6zav".
std::unique_ptr<QWidget> CreateDefectsPage(const PageWindow &window);
