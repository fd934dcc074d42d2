/*
 * Runs the print window: it chooses the document and page, paints the preview and sends the same
 * pages to a printer or into a PDF file. SetPrintMode picks the painter, builds the print data
 * where the mode needs them and sets the page count that navigation and printing use. Preview and
 * print meet in PaintX, which prepares the page geometry, lends the canvas to the window through
 * m_canvas and calls the painter. A print run paints its pages on a recording canvas first and on
 * the printer afterwards, and the window closes once that has succeeded.
 */
#include "print/FormTisk.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/PageFactory.h"
#include "core/PageNavigation.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowPlacement.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/WaitCursor.h"
#include "print/FormTiskD.h"
#include "print/PainterCanvas.h"
#include "print/PrintQueues.h"
#include "print/RecordingCanvas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

// Points to the print window created last. The constructor sets it, and the destructor clears it
// only while it still points to the window being destroyed.
TFormTisk *FormTisk = nullptr;

namespace {

const QString SettingsSection = u"TISK"_s;
const QString StampSection = u"RAZITKO"_s;
constexpr int DefaultDarkness = 235;
constexpr int InkDarkness = 235;
constexpr int LaserDarkness = 245;
// Height of the page for each unit of its width, about 1.414: a preview 500 wide becomes 707 high.
constexpr double PageAspect = 297.0 / 210.0;

// Rounding of the layout and the stamp: to the nearest whole number, halves to even.
int roundEven(double value)
{
    // The result follows the floating-point rounding mode, which is to nearest even by default:
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

// The files of the open job that the print stream of the sub-mode could not read. The print data
// keep the messages of their build to themselves, so the files are read once more here, without
// the job's tables: those are in memory already, and the messages only ever name files.
bool createsPrintData(int printMode)
{
    // The modes for which SetPrintMode creates a TFormTiskD. Modes 1 and 17 must stay in the set,
    // because SetPrintMode uses the object for them without testing it for null.
    static const std::set<int> modes = { 1, 4, 5, 6, 17 };
    return modes.contains(printMode);
}

bool showsColourPanel(int printMode)
{
    // Being listed here is not enough for the panel to show: nxbSizeClick also wants the key list
    // to be visible.
    static const std::set<int> modes = { 1, 2, 4, 5, 10, 13, 14, 16, 17, 18 };
    return modes.contains(printMode);
}

bool readsRegisterContext(int printMode)
{
    // For modes 10 to 16 and 18 SetPrintMode takes the page total and the current page from
    // RegisterContext, provided one is set.
    return (printMode >= 10 && printMode <= 16) || printMode == 18;
}

QString errorText(const std::exception &error)
{
    // An own error carries its message as Unicode text. The text of other exceptions is a byte
    // string and is read in the local encoding.
    if (const auto *own = dynamic_cast<const TessoraError *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

// The choice of the printer: the system's printers and the PDF target.
class TPrinterSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // The class declares Q_OBJECT inside a .cpp file, so the include of FormTisk.moc at the end of
    // the file has to stay.
    explicit TPrinterSetupDialog(const QString &current, QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName(u"PrinterSetupDialog"_s);
        setWindowTitle(u"Nastavení tiskárny"_s);
        // Wide enough for its caption in the title bar and for the names printers are given.
        setMinimumWidth(320);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(u"Tiskárna:"_s, this));
        cbPrinter = new QComboBox(this);
        cbPrinter->setObjectName(u"cbPrinter"_s);
        cbPrinter->addItems(AvailablePrinterNames());
        // findText gives -1 for a name that is not in the list, and max turns that into the first
        // entry. There is at least one entry, since the PDF target is appended to the printers.
        cbPrinter->setCurrentIndex(std::max(0, cbPrinter->findText(current)));
        layout->addWidget(cbPrinter);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(u"Zrušit"_s);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    // Read by nxbPrnSetupClick after the dialog was accepted. The combo is a child of the dialog
    // and goes away with it.
    QComboBox *cbPrinter = nullptr;
};

} // namespace

// ---- Rules ----------------------------------------------------------------------------------------

PrintPalette ComputePrintPalette(int darkness, bool colour)
{
    // A higher value gives a lighter background, whatever the parameter's name suggests. The pale
    // shade is 12 steps lighter and stops at 255: 235 gives 247, and 250 gives 255.
    const int s = std::clamp(darkness, 0, 255);
    const int t = std::min(s + 12, 255);
    if (colour)
        return { QColor(s, s, 255), QColor(t, t, 255), QColor(255, t, t), QColor(0, 0, 255), QColor(200, 0, 0),
            QColor(255, 166, 166) };
    // Without colour the pale and the defect shade are the same grey, and so are data and accent,
    // so a page cannot tell these pairs apart by colour alone.
    return { QColor(s, s, s), QColor(t, t, t), QColor(t, t, t), QColor(70, 70, 70), QColor(70, 70, 70),
        QColor(200, 200, 200) };
}

QString PrintButtonCaption(int copies, int sheets)
{
    // The number of copies is written only from two upwards. The sheet count that follows is for
    // one copy and is not multiplied.
    const QString times = copies > 1 ? QString::number(copies) + u" x "_s : QString();
    return u"Tisk ("_s + times + SheetsText(sheets, u"listů"_s, true) + u')';
}

QString PageLabelText(int page, int pageCount)
{
    // Three digits as the label was laid out for; a longer number must not lose its first digits.
    const auto number = [](int n) { return QString::number(n).rightJustified(3, u'0'); };
    // Page 7 of 12 reads "007/012", while 1234 keeps its four digits.
    return number(page) + u'/' + number(pageCount);
}

bool IsTitlePageSkipped(const QString &typeLetter, int printMode, int subMode)
{
    // Two places depend on this answer and have to agree: nxbRezimChange takes one page off the
    // count, and PaintX adds one to the page number it hands to the painter.
    if (printMode != 1)
        return false;
    if (typeLetter == u"E"_s)
        return subMode == ReportSubMode::Switchboards || subMode == ReportSubMode::AttachmentE;
    return subMode == ReportSubMode::Attachment;
}

QStringList PrintModeDocuments(int printMode, const QString &typeLetter)
{
    // The position of a name in the list becomes the sub-mode when the user picks it in nxbRezim,
    // so the order must match the ReportSubMode values. An unknown mode gives an empty list.
    switch (printMode) {
    case 1:
        // Type E has five documents and the other types three, so the same index can mean
        // different things: index 2 is "Závady" for E but "Příloha" otherwise.
        if (typeLetter == u"E"_s)
            return { u"Zpráva"_s, u"Rozváděče"_s, u"Závady"_s, u"Příloha"_s, u"Jednoduchá"_s };
        return { u"Zpráva"_s, u"Závady"_s, u"Příloha"_s };
    case 2:
        return { u"Plán revizí"_s };
    case 3:
        return { u"Plán-dopisy"_s };
    case 4:
        return { u"Výkaz"_s };
    case 5:
        return { u"Faktura"_s };
    case 6:
        return { u"Nabídka"_s };
    case 7:
    case 8:
    case 9:
        return { u"Připojení"_s };
    case 10:
        return { u"Zpráva"_s };
    case 11:
        return { u"Seznam"_s };
    case 12:
        return { u"Proužky"_s };
    case 13:
    case 15:
        return { u"Karty"_s };
    case 14:
        return { u"Vyřazení"_s };
    case 16:
        return { u"Oprava"_s };
    case 17:
        return { u"Příloha"_s };
    case 18:
        return { u"Tessora"_s };
    default:
        return {};
    }
}

QString PrintoutUnavailableText(int printMode)
{
    // The letter only has to differ from "E" to be a valid choice here; the first document of mode
    // 1 is the same for both lists.
    const QStringList documents = PrintModeDocuments(printMode, u"X"_s);
    if (documents.isEmpty())
        return u"Tento tisk zatím není k dispozici."_s;
    return u"Tisk „%1“ zatím není k dispozici."_s.arg(documents.first());
}

std::vector<PrintSheet> PrintSheetOrder(int first, int last, int copies, bool copiesOneAfterAnother)
{
    // Stays empty when the page range is reversed or no copy is wanted.
    std::vector<PrintSheet> sheets;
    if (first > last || copies < 1)
        return sheets;
    // Two copies of pages 1 to 2 give the pages 1, 2, 1, 2 here, with 1, 1, 0, 0 copies and 1, 0,
    // 1, 0 pages left. The other branch gives 1, 1, 2, 2 with 1, 0, 1, 0 copies and 1, 1, 0, 0
    // pages left.
    if (copiesOneAfterAnother) {
        for (int copy = 1; copy <= copies; ++copy)
            for (int page = first; page <= last; ++page)
                sheets.push_back({ page, copies - copy, last - page });
    } else {
        for (int page = first; page <= last; ++page)
            for (int copy = 1; copy <= copies; ++copy)
                sheets.push_back({ page, copies - copy, last - page });
    }
    return sheets;
}

QString PrintProgressCaption(const PrintSheet &sheet, bool copiesOneAfterAnother)
{
    // Both numbers say what remains after the current sheet, so the last sheet of a run shows two
    // zeros.
    if (copiesOneAfterAnother)
        return u"kopií "_s + SpacePadNumber(3, sheet.copiesLeft) + u" - stran"_s + SpacePadNumber(3, sheet.pagesLeft);
    return SpacePadNumber(3, sheet.copiesLeft) + u" - "_s + SpacePadNumber(3, sheet.pagesLeft);
}

QRectF StampRect(const QSize &picture, double xCentre, double top, double height)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    // The picture keeps its proportions and 1 mm stays free above and below. A picture of 300 by
    // 200 in a height of 22 becomes 30 wide; centred on 100 with its top at 10, it covers (85, 11)
    // to (115, 31).
    const int width = roundEven(double(picture.width()) / picture.height() * (height - 2));
    const int half = roundEven(width / 2.0);
    const double left = xCentre - half;
    return QRectF(QPointF(left, top + 1), QPointF(left + width, top + height - 1));
}

QStringList AvailablePrinterNames()
{
    QStringList names = printQueues().names();
    // Removing the name before appending it keeps the PDF target single and last, even if the
    // system has a queue of the same name.
    names.removeAll(PdfPrinterName);
    names.append(PdfPrinterName);
    return names;
}

QString DefaultPrinterName()
{
    const QString name = printQueues().defaultName();
    // With no default queue the PDF target takes its place, so there is a printer name to start
    // with.
    return name.isEmpty() ? PdfPrinterName : name;
}

// Globals.PrinterName is set by nxbPrnSetupClick and carries the choice from one print window to
// the next.
QString SessionPrinterName()
{
    // A printer taken off the system meanwhile is not offered again.
    if (!Globals.PrinterName.isEmpty() && AvailablePrinterNames().contains(Globals.PrinterName))
        return Globals.PrinterName;
    return DefaultPrinterName();
}

// ---- Paint box ------------------------------------------------------------------------------------

TPreviewBox::TPreviewBox(QWidget *parent) : QWidget(parent)
{
    // With this attribute Qt does not clear the background, so the paint handler has to cover the
    // whole area itself; paintPreview fills it with white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A box without a handler paints nothing. The handler gets only the part that needs
    // repainting, in the box's own coordinates.
    if (onPaint)
        onPaint(painter, event->rect());
}

// ---- The window -----------------------------------------------------------------------------------

TFormTisk::TFormTisk(QWidget *parent) : QDialog(parent), m_dataDir(Globals.DataDir), m_printerName(SessionPrinterName())
{
    FormTisk = this;
    setObjectName(u"FormTisk"_s);
    setWindowTitle(u"xw Tessora - Tisk"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(800, 600);
    // Qt holds back the resize event of a hidden window until it is shown, so FormResize is not
    // called before the controls below exist.
    resize(800, 600);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The builders have to run before readSettings and FormResize, which use the controls without
    // checking that they are there.
    buildTopRow();
    buildPreview();
    buildColourPanel();
    buildKeyPanel();
    buildBottomRow();

    // The keyboard focus parks on an edit outside the visible area, so that every key reaches
    // the window's own key handling first.
    eFocus = new QLineEdit(this);
    eFocus->setObjectName(u"eFocus"_s);
    eFocus->setReadOnly(true);
    eFocus->setGeometry(-200, 0, 100, 20);
    // These three are the widgets parkFocus lets keep the focus, so filtering them is enough to
    // see the keys pressed in this window.
    for (QWidget *watched : std::initializer_list<QWidget *> { eFocus, nxbRezim, cbJednuStranu })
        watched->installEventFilter(this);
    // The signal reports focus changes in the whole application; parkFocus sorts out those that
    // concern other windows.
    connect(qApp, &QApplication::focusChanged, this, &TFormTisk::parkFocus);

    // Settings come before the layout, and the palette is ready before the first paint.
    readSettings();
    FormResize();
}

TFormTisk::~TFormTisk()
{
    // The children are freed after this destructor: their focus changes and key events must no
    // longer reach the window's own handling.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    for (QWidget *watched : std::initializer_list<QWidget *> { eFocus, nxbRezim, cbJednuStranu })
        watched->removeEventFilter(this);
    // The scroll bar and the colour button can still be read here, because Qt deletes child
    // widgets only after this destructor body has run.
    writeSettings();
    if (FormTisk == this)
        FormTisk = nullptr;
}

namespace {

// Buttons are used by mouse or by the window's keys and never keep the focus.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // An auto-default button in a dialog would be pressed by Enter through Qt itself. Here Enter
    // belongs to FormKeyDown, which starts the print.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QPushButton *toggleButton(const QString &name, const QString &caption, QWidget *parent, QButtonGroup *group)
{
    QPushButton *button = makeButton(name, caption, parent);
    button->setCheckable(true);
    // A QButtonGroup is exclusive by default, so checking one button of the pair unchecks the
    // other. The group does not own the button; its parent widget does.
    group->addButton(button);
    return button;
}

} // namespace

void TFormTisk::buildTopRow()
{
    // The positions below are for a window 800 wide. FormResize stretches the sorting and zoom
    // buttons and moves what stands to the right of them in a wider window.
    constexpr int top = 8;
    constexpr int height = 25;
    nxbRezim = new QComboBox(this);
    nxbRezim->setObjectName(u"nxbRezim"_s);
    nxbRezim->setEditable(false);
    nxbRezim->setGeometry(4, top, 96, height);
    connect(nxbRezim, &QComboBox::currentIndexChanged, this, &TFormTisk::nxbRezimChange);

    lKopii = makeLabel(u"lKopii"_s, u"Kopií:"_s, this);
    lKopii->setGeometry(104, top, 32, height);
    nxseKopii = new QSpinBox(this);
    nxseKopii->setObjectName(u"nxseKopii"_s);
    // The lower limit guarantees PrintSheetOrder at least one copy.
    nxseKopii->setRange(1, 1000);
    nxseKopii->setValue(1);
    nxseKopii->setFocusPolicy(Qt::NoFocus);
    nxseKopii->setGeometry(136, top, 44, height);
    connect(nxseKopii, &QSpinBox::valueChanged, this, &TFormTisk::nxseKopiiChange);

    lRazeni = makeLabel(u"lRazeni"_s, u"Řazení:"_s, this);
    lRazeni->setGeometry(181, top, 43, height);
    auto *collation = new QButtonGroup(this);
    nxbRaz1 = toggleButton(u"nxbRaz1"_s, u"1 2 3  1 2 3"_s, this, collation);
    nxbRaz1->setGeometry(224, top, 100, height);
    nxbRaz1->setChecked(true);
    nxbRaz2 = toggleButton(u"nxbRaz2"_s, u"1 1  2 2  3 3"_s, this, collation);
    nxbRaz2->setGeometry(324, top, 100, height);
    connect(nxbRaz1, &QPushButton::clicked, this, &TFormTisk::nxbRaz1Click);
    connect(nxbRaz2, &QPushButton::clicked, this, &TFormTisk::nxbRaz2Click);

    lLupa = makeLabel(u"lLupa"_s, u"Lupa:"_s, this);
    lLupa->setGeometry(438, top, 36, height);
    auto *zoom = new QButtonGroup(this);
    nxbSize1 = toggleButton(u"nxbSize1"_s, u"□"_s, this, zoom);
    nxbSize1->setGeometry(476, top, 25, height);
    nxbSize1->setChecked(true);
    nxbSize2 = toggleButton(u"nxbSize2"_s, u"↔"_s, this, zoom);
    nxbSize2->setGeometry(500, top, 25, height);
    // Connected to clicked and not to toggled: nxbSizeClick changes the checked state itself
    // through setZoomButtons and would otherwise be called again from within.
    connect(nxbSize1, &QPushButton::clicked, this, [this] { nxbSizeClick(nxbSize1); });
    connect(nxbSize2, &QPushButton::clicked, this, [this] { nxbSizeClick(nxbSize2); });

    pJenTutoStr = new QWidget(this);
    pJenTutoStr->setObjectName(u"pJenTutoStr"_s);
    pJenTutoStr->setGeometry(535, top, 95, height);
    cbJednuStranu = new QCheckBox(u"jen tuto str."_s, pJenTutoStr);
    cbJednuStranu->setObjectName(u"cbJednuStranu"_s);
    cbJednuStranu->setGeometry(0, 0, 95, height);
    // Only a click by the user arrives here. refreshAfterModeChange sets the box from code and
    // updates the caption on its own.
    connect(cbJednuStranu, &QCheckBox::clicked, this, &TFormTisk::cbJednuStranuClick);

    pScrOvl = new QWidget(this);
    pScrOvl->setObjectName(u"pScrOvl"_s);
    pScrOvl->setGeometry(634, top, 160, height);
    nxbScr1 = makeButton(u"nxbScr1"_s, u"I<"_s, pScrOvl);
    nxbScr1->setGeometry(0, 0, 25, height);
    nxbScr3 = makeButton(u"nxbScr3"_s, u"<"_s, pScrOvl);
    nxbScr3->setGeometry(25, 0, 25, height);
    lPozPoc = makeLabel(u"lPozPoc"_s, PageLabelText(1, 1), pScrOvl);
    lPozPoc->setAlignment(Qt::AlignCenter);
    lPozPoc->setGeometry(50, 0, 60, height);
    nxbScr5 = makeButton(u"nxbScr5"_s, u">"_s, pScrOvl);
    nxbScr5->setGeometry(110, 0, 25, height);
    nxbScr7 = makeButton(u"nxbScr7"_s, u">I"_s, pScrOvl);
    nxbScr7->setGeometry(135, 0, 25, height);
    connect(nxbScr1, &QPushButton::clicked, this, &TFormTisk::nxbScr1Click);
    connect(nxbScr3, &QPushButton::clicked, this, &TFormTisk::nxbScr3Click);
    connect(nxbScr5, &QPushButton::clicked, this, &TFormTisk::nxbScr5Click);
    connect(nxbScr7, &QPushButton::clicked, this, &TFormTisk::nxbScr7Click);
}

void TFormTisk::buildPreview()
{
    scb = new QScrollArea(this);
    scb->setObjectName(u"scb"_s);
    scb->setFrameShape(QFrame::NoFrame);
    scb->setFocusPolicy(Qt::NoFocus);
    // The contents keep the size nxbSizeClick gives them instead of following the viewport, so a
    // page larger than the viewport can be scrolled.
    scb->setWidgetResizable(false);
    scb->setBackgroundRole(QPalette::Dark);
    // Created without a parent, because setWidget below hands the ownership to the scroll area.
    auto *contents = new QWidget;
    contents->setObjectName(u"scbContents"_s);
    pb1 = new TPreviewBox(contents);
    pb1->setObjectName(u"pb1"_s);
    pb1->onPaint = [this](QPainter &painter, const QRect &area) { paintPreview(painter, area); };
    // The label stays hidden and only holds the stamp picture as a pixmap; DrawStamp paints from
    // m_stamp.
    iRazitko = new QLabel(contents);
    iRazitko->setObjectName(u"iRazitko"_s);
    iRazitko->hide();
    scb->setWidget(contents);
}

void TFormTisk::buildColourPanel()
{
    p3 = new QGroupBox(u"Upřesnění pozadí a barev:"_s, this);
    p3->setObjectName(u"p3"_s);
    p3->setGeometry(12, 144, 200, 196);
    makeLabel(u"lTmave"_s, u"< tmavé"_s, p3)->setGeometry(10, 22, 60, 16);
    QLabel *background = makeLabel(u"lPozadi"_s, u"- pozadí -"_s, p3);
    background->setAlignment(Qt::AlignCenter);
    background->setGeometry(60, 22, 70, 16);
    QLabel *light = makeLabel(u"lSvetle"_s, u"světlé >"_s, p3);
    light->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    light->setGeometry(120, 22, 60, 16);

    sbTmav = new QScrollBar(Qt::Horizontal, p3);
    sbTmav->setObjectName(u"sbTmav"_s);
    // The range also limits what comes from the settings file: a stored 100 becomes 200.
    sbTmav->setRange(200, 255);
    sbTmav->setValue(DefaultDarkness);
    sbTmav->setFocusPolicy(Qt::NoFocus);
    sbTmav->setGeometry(10, 40, 170, 17);
    // Connected after the first setValue on purpose: sbTmavChange updates the palette, which reads
    // sbColor, and that button is created only further down.
    connect(sbTmav, &QScrollBar::valueChanged, this, &TFormTisk::sbTmavChange);

    makeLabel(u"lDoporucena"_s, u"použít doporučenou hodnotu"_s, p3)->setGeometry(10, 62, 185, 16);
    sb3ink = makeButton(u"sb3ink"_s, u"pro inkoust"_s, p3);
    sb3ink->setGeometry(10, 80, 80, 24);
    sb3las = makeButton(u"sb3las"_s, u"pro laser"_s, p3);
    sb3las->setGeometry(100, 80, 80, 24);
    connect(sb3ink, &QPushButton::clicked, this, &TFormTisk::sb3inkClick);
    connect(sb3las, &QPushButton::clicked, this, &TFormTisk::sb3lasClick);
    l3akt = makeLabel(u"l3akt"_s, u"(%1)"_s.arg(DefaultDarkness), p3);
    l3akt->setAlignment(Qt::AlignCenter);
    l3akt->setGeometry(10, 108, 170, 16);

    makeLabel(u"lZpusob"_s, u"způsob tisku"_s, p3)->setGeometry(10, 132, 170, 16);
    auto *mode = new QButtonGroup(this);
    sbColor = toggleButton(u"sbColor"_s, u"barevně"_s, p3, mode);
    sbColor->setGeometry(10, 150, 80, 24);
    sbColor->setChecked(true);
    sbCB = toggleButton(u"sbCB"_s, u"černobíle"_s, p3, mode);
    sbCB->setGeometry(100, 150, 80, 24);
    // One handler serves both buttons, since UpdatePalette looks only at whether sbColor is
    // checked.
    connect(sbColor, &QPushButton::clicked, this, &TFormTisk::sbXClick);
    connect(sbCB, &QPushButton::clicked, this, &TFormTisk::sbXClick);
}

void TFormTisk::buildKeyPanel()
{
    pInfo = new QGroupBox(u"TIP:   Klávesové zkratky"_s, this);
    pInfo->setObjectName(u"pInfo"_s);
    pInfo->setGeometry(585, 144, 190, 220);
    auto *layout = new QVBoxLayout(pInfo);
    // The empty entry becomes an empty label and separates the general keys from those for the
    // enlarged preview.
    const QStringList lines = { u"+ zvětšení"_s, u"- zmenšení"_s, u"Page Up předchozí str."_s,
        u"Page Dn další strana"_s, {}, u"Při zvětšeném náhledu:"_s, u"↑ posun výš"_s, u"↓ posun dolů"_s,
        u"Home začátek strany"_s, u"End konec strany"_s };
    for (const QString &line : lines)
        layout->addWidget(new QLabel(line, pInfo));
    layout->addStretch();
}

void TFormTisk::buildBottomRow()
{
    // The three buttons get no position here; FormResize places them from the window's height and
    // width.
    nxbPrnSetup = makeButton(u"nxbPrnSetup"_s, u"Nastavení tiskárny"_s, this);
    nxbTisk = makeButton(u"nxbTisk"_s, u"Tisk"_s, this);
    QFont bold = nxbTisk->font();
    bold.setBold(true);
    nxbTisk->setFont(bold);
    nxbZpet = makeButton(u"nxbZpet"_s, u"Zpět"_s, this);
    connect(nxbPrnSetup, &QPushButton::clicked, this, &TFormTisk::nxbPrnSetupClick);
    connect(nxbTisk, &QPushButton::clicked, this, &TFormTisk::nxbTiskClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormTisk::nxbZpetClick);
}

// ---- Settings -------------------------------------------------------------------------------------

void TFormTisk::readSettings()
{
    const IniFile ini(m_dataDir + DataLayout::SettingsFile);
    const int darkness = ini.ReadInteger(SettingsSection, u"Sytost"_s, DefaultDarkness);
    const bool colour = ini.ReadBool(SettingsSection, u"Barevne"_s, true);
    // The extension is only read in this window; writeSettings stores the darkness and the colour
    // mode and leaves this value alone.
    const QString extension = ini.ReadString(StampSection, u"Ext"_s, u".jpg"_s);
    {
        // Blocking the signal keeps sbTmavChange from computing a palette while the colour button
        // still has its old state. The label and the palette are set below instead, once both
        // values are in place.
        const QSignalBlocker blocker(sbTmav);
        sbTmav->setValue(darkness);
    }
    // Taken from the scroll bar and not from the file, so the label shows the value after it was
    // limited to the bar's range.
    l3akt->setText(u"(%1)"_s.arg(sbTmav->value()));
    (colour ? sbColor : sbCB)->setChecked(true);
    LoadStampImage(extension);
    UpdatePalette();
}

void TFormTisk::writeSettings() const
{
    IniFile ini(m_dataDir + DataLayout::SettingsFile);
    IniFile::Batch batch(ini);
    ini.WriteInteger(SettingsSection, u"Sytost"_s, sbTmav->value());
    ini.WriteBool(SettingsSection, u"Barevne"_s, sbColor->isChecked());
}

// ---- Print mode -----------------------------------------------------------------------------------

void TFormTisk::SetPrintMode(int printMode)
{
    // The defaults come first because the branches below override only what their mode needs. For
    // modes 10 to 16 and 18 RegisterContext has to be set before this call, as the page numbers
    // are read from it here and not later.
    PrintMode = printMode;
    ReportSubMode = 0;
    CurrentPage = 1;
    PageCount = 1;
    Portrait = true;
    m_jobType = Globals.Job.CurrentJobType;
    m_previewErrorShown = false;
    m_painter = PrintPainterFor(printMode);

    // The former print data are released before new ones are created, and a mode without print
    // data leaves the pointer empty.
    FormTiskD.reset();
    if (createsPrintData(printMode))
        FormTiskD = std::make_unique<TFormTiskD>();
    if (printMode == 1) {
        buildPrintStream(ReportSubMode::Report);
        PageCount = FormTiskD->PageCount();
        CurrentPage = FormTiskD->StartPage();
    } else if (printMode == 17) {
        buildPrintStream(ReportSubMode::Report);
        // Mode 17 counts one page less than its stream holds. IsTitlePageSkipped is false for it,
        // so PaintX passes the page number unchanged and its painter gets 1 for the first page.
        PageCount = FormTiskD->PageCount() - 1;
    } else if (printMode == 2 || printMode == 3) {
        PageCount = PlanPageCount;
    } else if (printMode == 9) {
        PageCount = 2;
    } else if (readsRegisterContext(printMode) && RegisterContext) {
        // If one of these modes has no RegisterContext, it falls through to the page counter
        // registered for the mode, and without such a counter it stays at one page.
        PageCount = RegisterContext->PrintPageTotal;
        CurrentPage = RegisterContext->PrintPageCurrent;
    } else if (const PrintPageCount pageCount = PrintPageCountFor(printMode)) {
        PageCount = pageCount(*this);
    }
    // A document always has a page to show, and the page shown lies in it.
    PageCount = std::max(1, PageCount);
    // std::clamp needs an upper limit not below the lower one, so the count is raised to 1 first.
    // A register asking for page 7 of 5 opens on page 5.
    CurrentPage = std::clamp(CurrentPage, 1, PageCount);

    if (printMode == 2 || printMode == 3)
        setWindowTitle(u"xw Tessora - Tisk"_s);
    else
        setWindowTitle(JobWindowCaption(TranslateUiText(u"Tisk"_s)));

    {
        // Clearing and filling the combo changes its current index. With signals blocked,
        // nxbRezimChange does not take these steps for a choice by the user.
        const QSignalBlocker blocker(nxbRezim);
        nxbRezim->clear();
        nxbRezim->addItems(PrintModeDocuments(printMode, m_jobType));
        nxbRezim->setCurrentIndex(0);
    }
    nxbRezim->setEnabled(printMode == 1);
    refreshAfterModeChange();
}

void TFormTisk::refreshAfterModeChange()
{
    // The box has to be settled before UpdatePrintCaption, which reads it. A document of one page
    // leaves nothing to choose, so the box is checked and disabled.
    cbJednuStranu->setEnabled(PageCount > 1);
    if (!cbJednuStranu->isEnabled())
        cbJednuStranu->setChecked(true);
    UpdatePrintCaption();
    UpdatePageLabel();
    // Null stands for no button: the zoom stays as it was, and the call only lays out and repaints
    // the preview.
    nxbSizeClick(nullptr);
}

void TFormTisk::buildPrintStream(int subMode)
{
    // FormTiskD must exist when this is called. Unreadable files only lead to a warning at the
    // end; the stream stays in use, and the callers take their page count from it.
    FormTiskD->BuildPrintStream(subMode);
    ColumnSetting = FormTiskD->ColumnSetting();
    QStringList errors = FormTiskD->Errors();
    errors.removeDuplicates();
    if (!errors.isEmpty())
        ShowMessageBox(u"Některé soubory zakázky nelze přečíst, jejich části ve zprávě chybí:\n\n"_s
                           + errors.join(u'\n'),
                       mkWarning, mbOK);
}

bool TFormTisk::IsTitlePageSkipped() const
{
    // The leading :: selects the free function; without it the name would find this method itself.
    return ::IsTitlePageSkipped(m_jobType, PrintMode, ReportSubMode);
}

void TFormTisk::nxbRezimChange(int index)
{
    // An index of -1 means that nothing is selected. Choosing the same document again returns
    // early too, so the print stream is not rebuilt for nothing.
    if (index < 0 || index == ReportSubMode || PrintMode != 1)
        return;
    // Has to be set before the page count is worked out, because IsTitlePageSkipped decides by the
    // sub-mode.
    ReportSubMode = index;
    eFocus->setFocus();
    if (FormTiskD) {
        buildPrintStream(ReportSubMode);
        // With its title page skipped, a stream of 6 pages counts as 5, and PaintX turns page 1 of
        // the window into page 2 of the stream.
        PageCount = FormTiskD->PageCount() - (IsTitlePageSkipped() ? 1 : 0);
    }
    // The count must be final before the start page is picked. A document of several pages that
    // keeps its title page opens on 2. With the title page skipped it opens on 1, since PaintX
    // already moves past the title.
    PageCount = std::max(1, PageCount);
    // The other documents open on their first page of content.
    CurrentPage = PageCount > 1 && ReportSubMode != 0 && !IsTitlePageSkipped() ? 2 : 1;
    m_previewErrorShown = false;
    refreshAfterModeChange();
}

// ---- Labels, palette, stamp -----------------------------------------------------------------------

void TFormTisk::UpdatePageLabel()
{
    lPozPoc->setText(PageLabelText(CurrentPage, PageCount));
}

void TFormTisk::UpdatePrintCaption()
{
    // During a print run the button shows the progress, and a caption written here would overwrite
    // it. nxbTiskClick calls this method again after it has cleared the flag.
    if (m_printing)
        return;
    const int sheets = cbJednuStranu->isChecked() ? 1 : PageCount;
    nxbTisk->setText(PrintButtonCaption(nxseKopii->value(), sheets));
}

void TFormTisk::UpdatePalette()
{
    // Painting does not compute the palette again, so a change of darkness or colour mode has to
    // pass through here before the preview is repainted.
    const PrintPalette palette = ComputePrintPalette(sbTmav->value(), sbColor->isChecked());
    ShadeColor = palette.shade;
    PaleShadeColor = palette.paleShade;
    DefectShadeColor = palette.defectShade;
    DataColor = palette.data;
    AccentColor = palette.accent;
    HighlightColor = palette.highlight;
}

void TFormTisk::sbTmavChange(int position)
{
    l3akt->setText(u"(%1)"_s.arg(position));
    UpdatePalette();
    pb1->update();
}

void TFormTisk::sb3inkClick()
{
    // The change reaches the label, the palette and the preview through sbTmavChange. If the bar
    // already stands on this value, no signal is sent and nothing needs updating.
    sbTmav->setValue(InkDarkness);
}

void TFormTisk::sb3lasClick()
{
    sbTmav->setValue(LaserDarkness);
}

void TFormTisk::sbXClick()
{
    UpdatePalette();
    pb1->update();
}

void TFormTisk::LoadStampImage(const QString &extension)
{
    // The old stamp is dropped before the checks, so a return at one of them leaves the window
    // without a stamp. The tag becomes 1 only after a picture has been read completely.
    iRazitkoTag = 0;
    m_stamp = QImage();
    iRazitko->clear();
    // ".del" is what the technician editor keeps once the stamp was removed: its file stays on
    // the disk but must no longer print. Any other value that is no picture kind means no stamp
    // too, as the technician editor reads it, so no old picture of another kind is printed.
    if (!IsStampExtension(extension))
        return;
    const QString path = m_dataDir + DataLayout::StampFileBase + extension;
    // CheckSize answers with an empty text when the size is acceptable. The test comes before the
    // reader so that an oversized file is not decoded at all.
    if (!QFileInfo(path).isFile() || !FileLimits::CheckSize(path, FileLimits::StampPicture).isEmpty())
        return;
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    m_stamp = picture;
    iRazitko->setPixmap(QPixmap::fromImage(picture));
    iRazitko->adjustSize();
    iRazitkoTag = 1;
}

void TFormTisk::DrawStamp(double xCentre, double top, double height)
{
    // Works only while PaintX is running, because m_canvas is null at other times. The printer
    // name is then searched for "PDF" in upper or lower case, so a system queue with these letters
    // in its name gets the stamp as well.
    if (iRazitkoTag != 1 || !m_canvas || m_stamp.isNull())
        return;
    // The stamp goes only into PDF files, which the technician signs electronically; paper
    // gets a real stamp.
    if (!m_printerName.toUpper().contains(u"PDF"_s))
        return;
    // The area is empty when the height leaves no room between the two margins of 1 mm, and then
    // nothing is drawn.
    const QRectF area = StampRect(m_stamp.size(), xCentre, top, height);
    if (area.isEmpty())
        return;
    m_canvas->drawImage(area.left(), area.top(), area.right(), area.bottom(), m_stamp);
}

void TFormTisk::SetPrinterName(const QString &name)
{
    m_printerName = name;
    // The preview depends on the printer, since DrawStamp decides by its name.
    pb1->update();
}

// ---- Painting -------------------------------------------------------------------------------------

void TFormTisk::PaintX(Canvas &canvas, bool printing, int page)
{
    // m_activePrinter is set by paintAllPagesDry and printSheets for the time of their run, so the
    // dry run is laid out with the geometry of the real printer. The preview takes its scale from
    // the size of the paint box.
    if (printing && m_activePrinter)
        canvas.geometry().InitPrinterGeometry(Portrait, *m_activePrinter);
    else if (!printing)
        canvas.geometry().InitPreviewGeometry(Portrait, pb1->width(), pb1->height());
    m_canvas = &canvas;
    // The guard clears the pointer even when a painter throws. Otherwise DrawStamp could reach a
    // canvas that no longer exists.
    const auto release = qScopeGuard([this] { m_canvas = nullptr; });
    if (!printing) {
        canvas.setBrush({ Qt::white, BrushStyle::Solid });
        canvas.fillRect(0, 0, canvas.geometry().PageWidthMm(), canvas.geometry().PageHeightMm());
    }
    // The window counts pages without a skipped title page, whereas the painter counts them with
    // it.
    callPainter(IsTitlePageSkipped() ? page + 1 : page, printing);
}

void TFormTisk::callPainter(int page, bool printing)
{
    if (m_painter) {
        m_painter(*this, page, printing);
        return;
    }
    // A printout without its painter shows why its page is empty; it is never printed.
    if (!printing) {
        // A cleared brush keeps the text cell transparent. The x position 105 is the middle of a
        // page 210 mm wide.
        m_canvas->setBrushStyle(BrushStyle::Clear);
        m_canvas->setFont({ u"Arial CE"_s, 14, fsBold, Qt::black });
        m_canvas->DrawTextCentered(PrintoutUnavailableText(PrintMode), 105, 140);
    }
}

void TFormTisk::paintPreview(QPainter &painter, const QRect &area)
{
    // Covers the whole area to be repainted, as the paint box does not erase its background.
    painter.fillRect(area, Qt::white);
    PainterCanvas canvas(painter);
    // Qt does not support exceptions passing through its event handling, so errors of a painter
    // are caught here inside the paint event.
    try {
        PaintX(canvas, false, CurrentPage);
    } catch (const std::exception &error) {
        showPreviewError(errorText(error));
    }
}

void TFormTisk::showPreviewError(const QString &message)
{
    // A box shown from inside the paint event would repaint the page behind it and fail again:
    // the error is shown once, after the paint, until another page or document is shown.
    if (m_previewErrorShown)
        return;
    m_previewErrorShown = true;
    // The message is captured by value because this function has returned by the time the timer
    // fires. With the window as context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [message] { ShowMessageBox(message, mkError, mbOK); });
}

// ---- Navigation and zoom --------------------------------------------------------------------------

void TFormTisk::goToPage(int page)
{
    // The buttons may ask for a page outside the document: on page 1 "<" asks for 0, which becomes
    // 1 again and ends at the next test. The clamp relies on PageCount being at least 1, which
    // SetPrintMode and nxbRezimChange ensure.
    page = std::clamp(page, 1, PageCount);
    if (page == CurrentPage)
        return;
    CurrentPage = page;
    // A new page may report its own error once more.
    m_previewErrorShown = false;
    UpdatePageLabel();
    pb1->update();
}

void TFormTisk::nxbScr1Click()
{
    goToPage(1);
}

void TFormTisk::nxbScr3Click()
{
    goToPage(CurrentPage - 1);
}

void TFormTisk::nxbScr5Click()
{
    goToPage(CurrentPage + 1);
}

void TFormTisk::nxbScr7Click()
{
    goToPage(PageCount);
}

void TFormTisk::setZoomButtons(bool pageWidth)
{
    nxbSize1->setChecked(!pageWidth);
    nxbSize2->setChecked(pageWidth);
}

void TFormTisk::nxbSizeClick(QObject *sender)
{
    // Lays out the whole preview, not only after a click: FormResize and refreshAfterModeChange
    // call it with null to keep the current zoom. The button is passed as an argument and compared
    // below.
    const int boxWidth = width() - 27;
    const int boxHeight = height() - 129;
    scb->setGeometry(8, 40, boxWidth, boxHeight);
    if (sender == nxbSize1)
        setZoomButtons(false);
    else if (sender == nxbSize2)
        setZoomButtons(true);

    QRect box;
    if (nxbSize1->isChecked()) {
        // The largest A4 shape that fits: at 800 by 600 the area is 773 by 471, so the height
        // decides and the page becomes 333 by 471.
        const int boxW = std::min(boxWidth, roundEven(boxHeight / PageAspect));
        const int boxH = std::min(boxHeight, roundEven(boxWidth * PageAspect));
        // Centres the page across the area. In the same example it starts at 220 and ends at 561
        // in window coordinates, left of the key list at 585, so the list stays visible.
        box = QRect((boxWidth - boxW) / 2, 0, boxW, boxH);
        // The key list shows only where the page leaves room for it.
        pInfo->setVisible(pInfo->x() > scb->x() + box.right() + 1);
    } else {
        // The page fills the width and is as high as its shape requires: 773 gives 755 by 1068,
        // which is more than the 471 visible, so it has to be scrolled.
        const int boxW = boxWidth - 18;
        box = QRect(0, 0, boxW, roundEven(boxW * PageAspect));
        pInfo->setVisible(false);
    }
    pb1->setGeometry(box);
    // QRect::right() and bottom() name the last pixel inside the box, hence the + 1. The size
    // includes the empty strip left of a centred page and never falls below 1.
    scb->widget()->resize(std::max(1, box.right() + 1), std::max(1, box.bottom() + 1));
    // isVisibleTo answers as if the window were shown already, so the result is also right during
    // construction, when isVisible would be false. The colour panel thus appears and disappears
    // together with the key list.
    p3->setVisible(showsColourPanel(PrintMode) && pInfo->isVisibleTo(this));
    pJenTutoStr->setVisible(true);
    cbJednuStranu->setVisible(true);
    p3->raise();
    pInfo->raise();
    pb1->update();
}

void TFormTisk::nxbRaz1Click()
{
    nxbRaz1->setChecked(true);
    nxbRaz2->setChecked(false);
}

void TFormTisk::nxbRaz2Click()
{
    nxbRaz2->setChecked(true);
    nxbRaz1->setChecked(false);
}

void TFormTisk::cbJednuStranuClick()
{
    UpdatePrintCaption();
}

void TFormTisk::nxseKopiiChange(int)
{
    UpdatePrintCaption();
}

void TFormTisk::FormResize()
{
    const int W = width();
    const int H = height();
    // A quarter of the width beyond 800, one share for each of the two sorting and two zoom
    // buttons. At a width of 1200 it is 100, so the second sorting button starts at 424 and the
    // "Lupa" label at 638.
    const int q = (W - 800) / 4;
    constexpr int top = 8;
    constexpr int buttonHeight = 56;
    nxbPrnSetup->setGeometry(8, H - 78, 170, buttonHeight);
    nxbTisk->setGeometry(186, H - 78, W - 395, buttonHeight);
    nxbZpet->setGeometry(W - 208, H - 78, 200, buttonHeight);
    // Keeps the panels at the same distance from the middle of the window: 144 at a height of 600,
    // 244 at 800.
    const int panelTop = (H - 600) / 2 + 144;
    pInfo->move(W - 215, panelTop);
    p3->move(12, panelTop);
    pScrOvl->move(W - 166, top);
    pJenTutoStr->move(W - 265, top);
    nxbRaz1->resize(100 + q, nxbRaz1->height());
    nxbRaz2->setGeometry(324 + q, top, 100 + q, nxbRaz2->height());
    lLupa->move(438 + 2 * q, top);
    nxbSize1->setGeometry(476 + 2 * q, top, 25 + q, nxbSize1->height());
    nxbSize2->setGeometry(500 + 3 * q, top, 25 + q, nxbSize2->height());
    // Comes last, because nxbSizeClick compares the page with the position the key list was just
    // given.
    nxbSizeClick(nullptr);
}

void TFormTisk::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFormTisk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormResize();
    // Hides the window this one was opened from; done brings it back.
    if (OwnerWindow)
        HideOpener(*OwnerWindow);
    eFocus->setFocus();
}

// ---- Keys and focus -------------------------------------------------------------------------------

bool TFormTisk::FormKeyDown(QKeyEvent *event)
{
    // Called from eventFilter for the widgets that may hold the focus and from keyPressEvent for
    // the window itself. True means that the key is used up.
    const int key = event->key();
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    QScrollBar *vertical = scb->verticalScrollBar();
    // Keys the window acts on are consumed, so that the focused control does not act on them too
    // and they do not come back to the window a second time.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click does nothing on a disabled button, so Enter has no effect while a print run has
        // the button disabled.
        nxbTisk->click();
        return true;
    case Qt::Key_PageUp:
        nxbScr3->click();
        return true;
    case Qt::Key_PageDown:
        nxbScr5->click();
        return true;
    case Qt::Key_End:
        // A scroll bar limits the value to its maximum, so a large number simply means the end of
        // the page.
        vertical->setValue(30000);
        return true;
    case Qt::Key_Home:
        vertical->setValue(0);
        return true;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - 3 * vertical->singleStep());
        return true;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + 3 * vertical->singleStep());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Consumed without an action, since these keys would otherwise change the document while
        // the combo has the focus.
        return true;
    default:
        break;
    }
    // Plus and minus zoom only from the numeric keypad. Other keys go on to the focused control,
    // but keypad keys not handled here are swallowed at the end of the method.
    if (!keypad)
        return false;
    if (key == Qt::Key_Plus && !nxbSize2->isChecked()) {
        setZoomButtons(true);
        nxbSize2->click();
    } else if (key == Qt::Key_Minus && !nxbSize1->isChecked()) {
        setZoomButtons(false);
        nxbSize1->click();
    }
    return true;
}

bool TFormTisk::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the key before the watched widget sees it.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormTisk::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event)) {
        event->accept();
        return;
    }
    // Esc goes back like "Zpět"; the dialog's own handling of Enter is not wanted.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        nxbZpetClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormTisk::parkFocus(QWidget *, QWidget *now)
{
    // Only the document combo and the one-page check box may take the focus from the parking
    // edit; anything else of this window gives it back.
    if (!now || (now != this && !isAncestorOf(now)))
        return;
    // Leaving out eFocus also ends the chain: the setFocus below sends the signal again, this time
    // with eFocus as the new widget.
    if (now == eFocus || now == nxbRezim || now == cbJednuStranu)
        return;
    eFocus->setFocus();
}

// ---- Printing -------------------------------------------------------------------------------------

bool TFormTisk::preparePrinter(QPrinter &printer)
{
    // The PDF target is no system queue, so the checks below do not apply to it. Its file name is
    // set later, in nxbTiskClick, once the user has chosen it.
    if (m_printerName == PdfPrinterName) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // Qt quietly falls back to another device for a name it does not know; the sheets must
        // not go anywhere but to the printer the user chose.
        if (!printQueues().names().contains(m_printerName)) {
            ShowMessageBox(u"Tiskárna „%1“ není k dispozici. Vyberte jinou v nastavení tiskárny."_s.arg(m_printerName),
                mkError, mbOK);
            return false;
        }
        // A queue that rejects jobs would take the sheets and drop them without a word.
        if (const QString refusal = printQueues().refusal(m_printerName); !refusal.isEmpty()) {
            ShowMessageBox(u"Tisk se nezdařil: tiskárna „%1“ %2. Povolte v ní přijímání tisků, nebo vyberte "
                           u"jinou v nastavení tiskárny."_s.arg(m_printerName, refusal),
                mkError, mbOK);
            return false;
        }
        printer.setPrinterName(m_printerName);
    }
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Places the origin at the corner of the sheet and not of the printable area, in keeping with
    // the canvas, which measures from the edges of the paper.
    printer.setFullPage(true);
    // The copies are made by the print loop, in the order the user chose, as one job.
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    try {
        // May throw; the error is shown here and the false result ends the run before anything is
        // painted.
        SetPrinterTrueTypeAsBitmap(printer);
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
        return false;
    }
    return true;
}

bool TFormTisk::paintAllPagesDry(QPrinter &printer, int first, int last)
{
    // Every page is painted once on a recording canvas before the job starts: the painters name
    // the job there, and a page that fails stops the run before a single sheet is spooled (a
    // print engine cannot always take back what it has been given).
    m_activePrinter = &printer;
    // The printer is a local variable of nxbTiskClick, so the pointer must not outlive this run,
    // whichever way the function is left.
    const auto release = qScopeGuard([this] { m_activePrinter = nullptr; });
    // Cleared so that no title of an earlier run remains. choosePdfFile and printSheets read it
    // afterwards, which is why the dry run has to come before both.
    m_jobTitle.clear();
    try {
        for (int page = first; page <= last; ++page) {
            // What was recorded is thrown away; only an exception or what the painters set in the
            // window matters here.
            RecordingCanvas canvas;
            PaintX(canvas, true, page);
        }
    } catch (const std::exception &error) {
        ShowMessageBox(errorText(error), mkError, mbOK);
        return false;
    }
    return true;
}

QString TFormTisk::choosePdfFile()
{
    const QString title = m_jobTitle.isEmpty() ? windowTitle() : m_jobTitle;
    QString folder = m_lastPdfFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path
        = GetSaveFileName(u"Uložit tisk jako PDF"_s, folder + u'/' + SafeFileName(title) + u".pdf"_s, u"PDF (*.pdf)"_s);
    // An empty result means that the user cancelled, and nxbTiskClick then ends without a message.
    if (path.isEmpty())
        return {};
    // "zprava" becomes "zprava.pdf", while a name that already has an ending, such as
    // "zprava.txt", is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    m_lastPdfFolder = QFileInfo(path).absolutePath();
    return path;
}

bool TFormTisk::printSheets(QPrinter &printer, int first, int last)
{
    const bool copiesFirst = nxbRaz1->isChecked();
    const std::vector<PrintSheet> sheets = PrintSheetOrder(first, last, nxseKopii->value(), copiesFirst);
    // The name belongs to the job, so it is set before begin opens it.
    printer.setDocName(m_jobTitle.isEmpty() ? windowTitle() : m_jobTitle);

    m_activePrinter = &printer;
    const auto release = qScopeGuard([this] { m_activePrinter = nullptr; });
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessageBox(u"Tisk se nepodařilo zahájit."_s, mkError, mbOK);
        return false;
    }
    try {
        // The canvas lives only inside the try block, so it is gone before the painter ends.
        PainterCanvas canvas(painter);
        for (size_t n = 0; n < sheets.size(); ++n) {
            // begin has already opened the first page, so a new one is requested only from the
            // second sheet on. Copies are painted again as sheets of their own.
            if (n > 0 && !printer.newPage())
                throw TessoraError(u"Další stranu tisku se nepodařilo založit."_s);
            nxbTisk->setText(PrintProgressCaption(sheets[n], copiesFirst));
            PaintX(canvas, true, sheets[n].page);
        }
    } catch (const std::exception &error) {
        // The job is aborted before the painter ends, because ending it normally would complete
        // the job with the sheets painted so far.
        printer.abort();
        painter.end();
        ShowMessageBox(errorText(error), mkError, mbOK);
        return false;
    }
    // Some failures show only when the job is closed, so the result of end counts towards success
    // too.
    if (!painter.end()) {
        ShowMessageBox(u"Tisk se nepodařilo dokončit."_s, mkError, mbOK);
        return false;
    }
    return true;
}

void TFormTisk::nxbTiskClick()
{
    // Message boxes and the file dialog run their own event loop, so a second call could arrive
    // while the first is still at work.
    if (m_printing)
        return;
    if (!m_painter) {
        ShowMessageBox(PrintoutUnavailableText(PrintMode), mkInformation, mbOK);
        return;
    }
    // With the box checked both limits are the current page, otherwise the range covers the whole
    // document.
    const int first = cbJednuStranu->isChecked() ? CurrentPage : 1;
    const int last = cbJednuStranu->isChecked() ? CurrentPage : PageCount;

    QPrinter printer(QPrinter::HighResolution);
    if (!preparePrinter(printer))
        return;

    bool printed = false;
    {
        // The inner block makes the wait cursor and the guard end before the window is closed
        // below.
        WaitCursor hourglass;
        m_printing = true;
        nxbTisk->setEnabled(false);
        const auto restore = qScopeGuard([this] {
            // The flag has to be cleared first, since UpdatePrintCaption returns at once while it
            // is set and the progress text would stay on the button.
            m_printing = false;
            nxbTisk->setEnabled(true);
            UpdatePrintCaption();
        });
        if (!paintAllPagesDry(printer, first, last))
            return;

        QString pdfTarget;
        QString temporaryPdf;
        if (m_printerName == PdfPrinterName) {
            // Asked for only after the dry run, so that the suggested file name can use the job
            // title.
            pdfTarget = choosePdfFile();
            if (pdfTarget.isEmpty())
                return;
            // Written beside the target and swapped in whole, so that a failed run leaves no
            // half file and an older file of that name stays as it was.
            temporaryPdf = TemporaryPathFor(pdfTarget);
            // A folder that takes no new file is said with the file's name before anything is
            // drawn.
            QFile probe(temporaryPdf);
            if (WriteFaults::shouldRefuseNewFile() || !probe.open(QIODevice::WriteOnly)) {
                ShowMessageBox(u"Soubor %1 nelze vytvořit (chybějící oprávnění nebo plný disk)."_s.arg(
                                   QDir::toNativeSeparators(pdfTarget)),
                    mkError, mbOK);
                return;
            }
            // Closed before the printer gets the same path to write to.
            probe.close();
            printer.setOutputFileName(temporaryPdf);
        }
        printed = printSheets(printer, first, last);
        // Empty for a real printer, which skips this part. For a PDF the file is first flushed to
        // disk and only then put in place of the target. An error at either step leaves the window
        // open, and the temporary file is removed.
        if (!temporaryPdf.isEmpty()) {
            QString error;
            if (printed && !SyncFile(temporaryPdf))
                error = u"Soubor %1 se nepodařilo uložit (plný disk nebo chybějící oprávnění)."_s.arg(
                    QDir::toNativeSeparators(pdfTarget));
            else if (printed)
                ReplaceFile(temporaryPdf, pdfTarget, &error);
            if (!error.isEmpty()) {
                printed = false;
                ShowMessageBox(error, mkError, mbOK);
            }
            if (!printed)
                QFile::remove(temporaryPdf);
        }
    }
    // After printing the window closes by itself.
    if (printed)
        nxbZpetClick();
}

void TFormTisk::nxbPrnSetupClick()
{
    TPrinterSetupDialog dialog(m_printerName, this);
    // Cancelling the dialog keeps the printer of this window and that of the session.
    if (ShowModal(dialog) == QDialog::Accepted) {
        SetPrinterName(dialog.cbPrinter->currentText());
        // As the one printer of the session: the next print window starts on it.
        Globals.PrinterName = m_printerName;
    }
    // A new printer can bring the stamp in or take it out.
    pb1->update();
}

// ---- Leaving --------------------------------------------------------------------------------------

void TFormTisk::nxbZpetClick()
{
    // As a page the window is not closed here; the navigation is asked for the previous page
    // instead. Otherwise the result is mrCancel even after a successful print, because
    // nxbTiskClick leaves through this method too.
    if (RunsAsPage) {
        RequestPage(PageCodes::PreviousPage);
        return;
    }
    done(mrCancel);
}

void TFormTisk::reject()
{
    // QDialog calls reject when a visible dialog is closed, so the close box takes the same way
    // out as the "Zpět" button.
    nxbZpetClick();
}

void TFormTisk::done(int result)
{
    // The owner comes back where it stood: the print window fills the screen, and an owner
    // centred over it would land in the middle of the screen, wherever the user had it.
    if (OwnerWindow)
        ShowOpenerAgain(*OwnerWindow);
    // The owner is shown before this window is hidden, and the base class then ends the dialog
    // with the result.
    QDialog::done(result);
}

void TFormTisk::closeEvent(QCloseEvent *event)
{
    // As a page of the job the window is freed by the page navigation; its close box goes back
    // to the page the preview was opened from.
    if (RunsAsPage) {
        // Ignoring the event keeps the window alive until the navigation has moved on.
        event->ignore();
        RequestPage(PageCodes::PreviousPage);
        return;
    }
    // The base class goes on to reject, and from there through nxbZpetClick to done, where the
    // owner is shown again.
    QDialog::closeEvent(event);
}

#include "FormTisk.moc"
