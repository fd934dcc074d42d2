#pragma once

#include "print/Canvas.h"
#include "print/PrintPainters.h"
#include "print/RegisterPrintContext.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class IniFile;
class TFormTiskD;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QGroupBox;
class QPainter;

// ---- The rules of the print window that need no window ------------------------------------------

// The six colours painters fill and write with, from the darkness setting (200 to 255, higher is
// paler) and the colour / black-and-white switch.
struct PrintPalette
{
    QColor shade;
    QColor paleShade;
    QColor defectShade;
    QColor data;
    QColor accent;
    QColor highlight;

    bool operator==(const PrintPalette &) const = default;
};
PrintPalette ComputePrintPalette(int darkness, bool colour);

// "Tisk (12 listů)", "Tisk (2 x 1 list)": the copies appear only when there are more than one.
QString PrintButtonCaption(int copies, int sheets);
// "001/012"; numbers of four digits and more are shown whole.
QString PageLabelText(int page, int pageCount);

// Documents of the inspection report that leave the title page out: on type E "Rozváděče" (1) and
// "Příloha" (3), on the other report types "Příloha" (2). Only mode 1 has sub-modes.
bool IsTitlePageSkipped(const QString &typeLetter, int printMode, int subMode);

// The items of the document combo for a print mode; for mode 1 those of the report type.
QStringList PrintModeDocuments(int printMode, const QString &typeLetter);

// What the print window says of a print mode whose printout has no painter yet:
// "Tisk „Seznam“ zatím není k dispozici."
QString PrintoutUnavailableText(int printMode);

// One sheet sent to the printer: the page and what is still to come after it (for the caption).
struct PrintSheet
{
    int page = 0;
    int copiesLeft = 0;
    int pagesLeft = 0;

    bool operator==(const PrintSheet &) const = default;
};
// The sheets of a print run of pages first..last in `copies` copies: copy after copy
// (1,2,3,1,2,3) or each page in all its copies (1,1,2,2,3,3).
std::vector<PrintSheet> PrintSheetOrder(int first, int last, int copies, bool copiesOneAfterAnother);
// The print button's caption while the sheet is being printed: the copies and pages still to come.
QString PrintProgressCaption(const PrintSheet &sheet, bool copiesOneAfterAnother);

// Where the stamp goes in millimetres for a picture of that size, centred on xCentre in a band
// from `top` of `height` mm: 1 mm inside at the top and the bottom, the width from the picture's
// aspect, rounded to whole millimetres.
QRectF StampRect(const QSize &picture, double xCentre, double top, double height);

// The target beside the system's printers that writes a PDF file the user names.
inline const QString PdfPrinterName = QStringLiteral("PDF");
// The system's printers, then "PDF".
QStringList AvailablePrinterNames();
// The system's default printer, or "PDF" when there is none.
QString DefaultPrinterName();
// The printer a new print window starts on: the one chosen in printer setup earlier in the
// session while the system still has it, else the default.
QString SessionPrinterName();

// The paint box of the preview: paints the window's current page.
class TPreviewBox : public QWidget
{
    Q_OBJECT

public:
    explicit TPreviewBox(QWidget *parent = nullptr);

    std::function<void(QPainter &painter, const QRect &area)> onPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The print window: shows one document of a print mode page by page in a zoomable preview and
// prints it. What a page looks like is left to the painter of the print mode (PrintPainters.h);
// the members below are what painters may rely on while they draw.
//
// Callers: create it, set OwnerWindow (and RegisterContext or PlanPageCount where the mode reads
// them), SetPrintMode, place it over the calling window and ShowModal it. The inspection report
// (mode 1) is a page of the open job instead (PrintRegistration.h): RunsAsPage is set and leaving
// it asks the page navigation for the previous page.
class TFormTisk : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTisk(QWidget *parent = nullptr);
    ~TFormTisk() override;

    void SetPrintMode(int printMode);

    // --- what painters use ---
    // The canvas being painted (preview or printer page), set by PaintX before the painter runs.
    Canvas &canvas() const { return *m_canvas; }
    // The job settings file of the job being printed; a painter that needs it opens it here and
    // frees it when its page is done.
    std::unique_ptr<IniFile> JobSettingsFile;
    bool Portrait = true;
    int PageCount = 1;
    int CurrentPage = 1;
    int PrintMode = 0;
    int ReportSubMode = 0;
    // Working values of the report painter: captions of the measurement columns of the appliance
    // table and the switchboard column setting read when the print stream was built.
    QString ColumnCaption1;
    QString ColumnCaption2;
    int ColumnSetting = 0;
    // The print palette (UpdatePalette).
    QColor ShadeColor;
    QColor PaleShadeColor;
    QColor DefectShadeColor;
    QColor DataColor;
    QColor AccentColor;
    QColor HighlightColor;
    // The hidden print data of modes 1, 4, 5, 6 and 17 (print stream, page table, text wrapper);
    // nullptr in the other modes.
    std::unique_ptr<TFormTiskD> FormTiskD;
    // Filled by the register window before it opens one of its printouts; nullptr otherwise.
    const RegisterPrintContext *RegisterContext = nullptr;

    // The technician's stamp, drawn only when a stamp picture is loaded and the selected printer
    // is a PDF printer.
    void DrawStamp(double xCentre, double top, double height);
    // Painters name the print job before they draw; the print loop names the job with it before
    // the first page is spooled.
    void SetJobTitle(const QString &title) { m_jobTitle = title; }
    const QString &JobTitle() const { return m_jobTitle; }
    bool IsTitlePageSkipped() const;
    // False for a print mode whose printout has no painter yet: nothing can be shown or printed.
    bool HasPainter() const { return bool(m_painter); }

    // --- what callers set before SetPrintMode ---
    // The calling window: hidden while the print window shows, placed over it and shown again
    // when it closes. None for the inspection report.
    QPointer<QWidget> OwnerWindow;
    // Shown as page 104 of the open job rather than modally.
    bool RunsAsPage = false;
    // Modes 2 and 3: the number of entries of the plan window's page list.
    int PlanPageCount = 1;

    // --- the window's own operations ---
    // Draws page `page` of the document on the canvas: the printer's geometry when printing, the
    // preview's otherwise (white page). Painter errors propagate to the caller.
    void PaintX(Canvas &canvas, bool printing, int page);
    void UpdatePageLabel();
    void UpdatePrintCaption();
    void UpdatePalette();
    // Loads DataDir + "x-Init/razitko" + extension into iRazitko; iRazitkoTag is 1 when it loaded.
    void LoadStampImage(const QString &extension);
    void FormResize();

    // The printer the document goes to ("PDF" for a PDF file); the set-up dialog chooses it.
    const QString &PrinterName() const { return m_printerName; }
    void SetPrinterName(const QString &name);

    // --- controls ---
    QComboBox *nxbRezim = nullptr;
    QLabel *lKopii = nullptr;
    QSpinBox *nxseKopii = nullptr;
    QLabel *lRazeni = nullptr;
    QPushButton *nxbRaz1 = nullptr; // copies one after another
    QPushButton *nxbRaz2 = nullptr; // pages one after another
    QLabel *lLupa = nullptr;
    QPushButton *nxbSize1 = nullptr; // whole page
    QPushButton *nxbSize2 = nullptr; // page width
    QWidget *pJenTutoStr = nullptr;
    QCheckBox *cbJednuStranu = nullptr;
    QWidget *pScrOvl = nullptr;
    QPushButton *nxbScr1 = nullptr;
    QPushButton *nxbScr3 = nullptr;
    QLabel *lPozPoc = nullptr;
    QPushButton *nxbScr5 = nullptr;
    QPushButton *nxbScr7 = nullptr;
    QScrollArea *scb = nullptr;
    TPreviewBox *pb1 = nullptr;
    QLabel *iRazitko = nullptr;
    int iRazitkoTag = 0;
    QGroupBox *p3 = nullptr;
    QScrollBar *sbTmav = nullptr;
    QPushButton *sb3ink = nullptr;
    QPushButton *sb3las = nullptr;
    QLabel *l3akt = nullptr;
    QPushButton *sbColor = nullptr;
    QPushButton *sbCB = nullptr;
    QGroupBox *pInfo = nullptr;
    QPushButton *nxbPrnSetup = nullptr;
    QPushButton *nxbTisk = nullptr;
    QPushButton *nxbZpet = nullptr;
    QLineEdit *eFocus = nullptr;

public slots:
    void nxbRezimChange(int index);
    void nxbScr1Click();
    void nxbScr3Click();
    void nxbScr5Click();
    void nxbScr7Click();
    // A null sender lays the zoom out for the button that is down.
    void nxbSizeClick(QObject *sender);
    void nxbRaz1Click();
    void nxbRaz2Click();
    void nxbPrnSetupClick();
    void nxbTiskClick();
    void nxbZpetClick();
    void sbTmavChange(int position);
    void sb3inkClick();
    void sb3lasClick();
    void sbXClick();
    void cbJednuStranuClick();
    void nxseKopiiChange(int copies);

public:
    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTopRow();
    void buildPreview();
    void buildColourPanel();
    void buildKeyPanel();
    void buildBottomRow();
    void readSettings();
    void writeSettings() const;
    void refreshAfterModeChange();
    // Builds the print stream of the open job for the sub-mode and warns once about the files of
    // the job that exist but could not be read (their parts are missing from the report).
    void buildPrintStream(int subMode);
    void goToPage(int page);
    void setZoomButtons(bool pageWidth);
    // True when the key was handled and must not reach the focused control.
    bool FormKeyDown(QKeyEvent *event);
    void parkFocus(QWidget *old, QWidget *now);
    void paintPreview(QPainter &painter, const QRect &area);
    void callPainter(int page, bool printing);
    // The selected printer or the PDF target on A4; false (and the error shown) when it cannot
    // print.
    bool preparePrinter(QPrinter &printer);
    // Paints the pages on a recording canvas first: learns the job title and finds a failing page
    // before anything is spooled. False (and the error shown) when a page failed.
    bool paintAllPagesDry(QPrinter &printer, int first, int last);
    // The PDF file the user names; empty when cancelled.
    QString choosePdfFile();
    // The print run over the prepared printer; returns false when a page failed (job aborted).
    bool printSheets(QPrinter &printer, int first, int last);
    void showPreviewError(const QString &message);

    Canvas *m_canvas = nullptr;
    QString m_jobTitle;
    PrintPainter m_painter;
    QString m_jobType = QStringLiteral("X");
    QString m_dataDir;
    QString m_printerName;
    QString m_lastPdfFolder;
    QImage m_stamp;
    const QPrinter *m_activePrinter = nullptr;
    bool m_previewErrorShown = false;
    bool m_printing = false;
};

// The one print window while it exists.
extern TFormTisk *FormTisk;
