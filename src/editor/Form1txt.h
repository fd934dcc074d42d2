#pragma once

#include "core/AppGlobals.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class StyledMemo;
class TForm1txt;

// The windows the text page opens that live elsewhere. Each is empty until its window is built;
// an empty one leaves its button doing nothing.
namespace TextPageServices {
// The library window, shown modally over the page (system mode for page 0); whatever it inserts
// goes into page.pmText.
inline std::function<void(TForm1txt &page, bool systemMode, bool chapterFound, bool paragraphFound)> showTextLibrary;
// The table editor on a table file (a missing file is a new table), shown modally over the page.
// Returns the size text ("3 řádky, 2 sloupce") when the user saved, nothing otherwise.
inline std::function<std::optional<QString>(TForm1txt &page, const QString &tableFile)> editTable;
// The wizard of page 1, 2 or 5 of an electrical job; it appends to page.pmText.
inline std::function<void(TForm1txt &page, int pageNumber)> runWizard;
// The separation-distance calculator (page 2 of a lightning-protection job).
inline std::function<void(TForm1txt &page)> showSeparationCalculator;
// The copy of this page's text from another job; it changes page.pmText only.
inline std::function<void(TForm1txt &page)> copyFromOtherJob;
} // namespace TextPageServices

// A panel of a style row: a small framed label clicked like a button.
QLabel *StylePanel(const QString &name, const QString &caption, QWidget *parent);

// Gives a styled memo the program's style keys (Ctrl with B/T, I/K, P/U, Z).
void UseSharedStyleKeys(StyledMemo &memo);
// Runs a toggle panel's command (RunStyleCommand: 1 to 4 styles, 10 remove marks, 11 clear) on the
// memo; true when the text changed.
bool RunMemoStyleCommand(StyledMemo &memo, int command);

// The chapter filter of the text library: outside the system mode the chapters other than
// "SYSTÉM" of the category letter (E t1, H t2, S t3; all for any other letter), in the system mode
// "SYSTÉM" alone. Sets FormDB->LibraryFilter to the letter and its condition and filters the
// paragraphs again. Does nothing with no job's library loaded.
void SetTextLibraryFilter(bool systemMode, const QString &letter);
// The library chapter of a page by job type ("VYMEZENÍ" for page 1 of E); empty for none.
QString PageChapterName(const QString &typeLetter, int page);

// The report page of free text: the text chapters, the notes page 8 with its contacts, and the
// annex text of the register types (page 0, shown modally by the register; modal result 4 asks
// it to print). It keeps the job it was opened for and saves there.
class TForm1txt : public QDialog
{
    Q_OBJECT

public:
    explicit TForm1txt(QWidget *parent = nullptr);
    ~TForm1txt() override;

    // Shows page n of the current job.
    void OpenTextPage(int page);
    // Writes the page text file and, on page 8, the contacts file. False (after an error box)
    // when a file could not be written.
    bool SaveTextPage();

    void FillLibraryList();
    bool LocatePageChapter(int page);
    void OpenTextLibrary(int page, qint64 paragraph, bool show);
    void EditPageTable(const QString &tableFile, bool isNew);
    // On the caret line: mode 0 tests, 1 opens its table, 2 asks and deletes it. False when the
    // caret line is no placeholder.
    bool HandleTablePlaceholder(int mode);

    int page() const { return m_page; }
    const QString &textFile() const { return m_textFile; }
    const JobContext &job() const { return m_job; }
    bool annexMode() const { return m_annex; }

    // Components.
    StyledMemo *pmText = nullptr;
    QGroupBox *nxhpMain = nullptr;
    ChapterButtons nxbPages {};
    QPushButton *nxbAkce = nullptr; // "ZPĚT", 101
    QPushButton *nxbDalsi = nullptr; // "Další >", 102
    QPushButton *nxbZpet = nullptr; // "předchozí", 103
    QPushButton *nxbTisk = nullptr; // print, 104
    QPushButton *nxbVykaz = nullptr; // work statement, 105
    QPushButton *nxbTexty = nullptr; // "<< texty"
    QPushButton *nxbMagic = nullptr;
    QPushButton *nxbHcalc = nullptr;
    QLabel *pStylT = nullptr; // tag 1
    QLabel *pStylK = nullptr; // tag 2
    QLabel *pStylP = nullptr; // tag 3
    QLabel *pStylZ = nullptr; // tag 4
    QLabel *pStylX = nullptr; // tag 10
    QLabel *pStylX2 = nullptr; // tag 11
    QLabel *pTabulka = nullptr;
    QTableWidget *nxg = nullptr;
    QWidget *pKontakt = nullptr;
    QPlainTextEdit *mKontakt = nullptr;
    QPlainTextEdit *mKontakt2 = nullptr;
    QLabel *lKontaktMax = nullptr;
    QLabel *lKontakt2Max = nullptr;
    QLabel *lJinaAkce = nullptr; // "< vložení textu z jiné akce"
    QTimer *TimerNxg = nullptr;

    // The row under the mouse in the library list, -1 for none.
    int hoverRow() const { return m_hoverRow; }

    // Handlers.
    void nxbClick(int tag);
    void nxbTextyClick();
    void nxbMagicClick();
    void nxbMagicMouseUp();
    void nxbHcalcClick();
    void pStylClick(int tag);
    void pTabulkaClick();
    void pmTextStyleChange();
    void pmTextDblClick();
    void nxgCellClick(int row);
    void nxgMouseUp(int row);
    void TimerNxgTimer();
    void mKontaktChange();
    void mKontakt2Change();
    void dmlPrilohyAddClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildWindow();
    QWidget *buildButtonColumn();
    QWidget *buildButtonRow();
    QWidget *buildStylePanels();
    QWidget *buildLibrarySide();
    QPushButton *navigationButton(const QString &name, const QString &caption, int tag, QWidget *parent);

    bool FormKeyDown(QKeyEvent *event);
    bool pmTextKeyDown(QKeyEvent *event);
    void nxgMouseMove(int row);
    void nxgResize();
    void setHoverRow(int row);
    void focusEditor();
    void insertParagraph(qint64 paragraph);
    void showContactWarnings();
    void loadContacts();
    bool saveContacts();

    JobContext m_job;
    int m_page = 0;
    QString m_textFile = QStringLiteral("err");
    QString m_contactsFile;
    bool m_annex = false;
    bool m_textUnreadable = false;
    bool m_contactsUnreadable = false;
    bool m_pageSet = false;
    bool m_refilling = false;
    int m_hoverRow = -1;
};

// The text page instance while one is shown.
extern TForm1txt *Form1txt;

// The page factory's creator for "TForm1txt": a text page opened on window.number.
std::unique_ptr<QWidget> CreateTextPage(const PageWindow &window);
