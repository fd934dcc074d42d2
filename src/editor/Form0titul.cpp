/*
 * Builds the title page of a job and wires its controls. The constructor first creates every
 * widget through the build functions, then arranges the panels, loads the data, presets,
 * attachments and note, and at the end starts watching the events of the whole application. The
 * panels are created whatever the job type; while building, only the technical data ask for the
 * type, to choose between the middle column and a band of their own. Grids offer their drop-down
 * items through callbacks that read the page's members when asked, so lists loaded after the
 * building still appear. Buttons that lead to another page pass a page code to one of two methods,
 * nxbClick or requestPageAfterSave.
 */
#include "editor/Form0titul.h"

#include "core/GridHelpers.h"
#include "core/JobTypes.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/xwMax.h"
#include "editor/Form1txt.h"
#include "editor/TitlePageGrid.h"
#include "editor/TitlePageRules.h"
#include "platform/CellComboBox.h"
#include "platform/CellMetrics.h"
#include "platform/Cp1250InputGuard.h"
#include "platform/DataGrid.h"
#include "platform/StyledMemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The title page that was created last, or null. The constructor sets it and the destructor clears
// it only if it still points to the page being destroyed, so a newer page created before the old
// one is gone stays registered.
TForm0titul *Form0titul = nullptr;

namespace {

// Also the least section width of the dates grid, whose button column is this plus 2 pixels.
constexpr int MagicButtonWidth = 20;
constexpr int TitlePageWidth = 856;
constexpr int AttachmentPictureWidth = 18;
// An attachment name of the length the list shows whole: the page's columns leave it no more.
const QString OrdinaryAttachmentName = QStringLiteral("soubor12.pdf");
// The widths in pixels the title blocks of the printout wrap the memos' texts at.
constexpr int SubjectPrintWidth = 290;
constexpr int NotesPrintWidth = 315; // also the weather and the soil
constexpr int VerdictPrintWidth = 557;

QGroupBox *panel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A red label that starts hidden. It is created before its memo, because the TitleMemo constructor
// takes it together with the highest number of lines. The palette is copied, changed and set
// again, since palette() gives only a constant reference.
QLabel *warningLabel(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *l = label(name, text, parent);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(palette);
    KeepRoomWhileHidden(*l);
    l->hide();
    return l;
}

QComboBox *combo(const QString &name, const QStringList &items, bool editable, QWidget *parent)
{
    // The box is made editable before KeepTypedText is called, because a combo box has a line
    // edit, and with it a completer, only from then on. The items come last, and callers connect
    // their signals after this function returns, so filling the box triggers no handler.
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    // An editable box stores what was typed: no completion into an item.
    if (editable)
        KeepTypedText(*box);
    box->addItems(items);
    return box;
}

// The settings file of a job: its type folder, the chapter-0 folder of its type, "0-" + number.
QString settingsFileOf(const JobContext &job)
{
    // For a job numbered 123 the path ends in "/0-123.xwi". Nothing is inserted between the type
    // folder and the chapter folder, so the separator has to come with those texts.
    return job.CurrentTypeDir + ChapterFolderOfType(job.CurrentJobType, 0) + u"/0-"_s + job.CurrentJobNumber
        + u".xwi"_s;
}

} // namespace

void WorkAreaComboBox::showPopup()
{
    // Fitted at every opening and before the base class shows the list, so items added and a
    // window moved since the last time are taken into account.
    FitComboDropDownToWorkArea(*this);
    QComboBox::showPopup();
}

// ---- Window creation ----------------------------------------------------------------------------

TForm0titul::TForm0titul(const PageWindow &window) : m_window(window), m_job(Globals.Job)
{
    Form0titul = this;
    setObjectName(u"Form0titul"_s);
    // What the title page holds goes to the job settings file, a Windows-1250 file.
    GuardCp1250Input(this);
    // A number text that cannot be converted gives 0 here, while file names and the hidden label
    // keep using the text itself.
    m_jobNumber = m_job.CurrentJobNumber.toLongLong();
    m_settingsFile = settingsFileOf(m_job);
    // As wide as the text pages: at 800 pixels the dates' pickers and the next-inspection boxes
    // would take the room the supplies, network and technical data need beside them.
    setFixedWidth(TitlePageWidth);
    setMinimumHeight(600);
    resize(TitlePageWidth, 680);
    setAcceptDrops(true);

    // This has to come before everything below, which writes into the widgets it creates: the
    // chapter buttons, the technician's panel and label, and the label of the job number are null
    // until then.
    buildWindow();
    updateCaption();
    ListRebuilding = false;
    SetChapterButtons(nxbPages);
    InstrumentCopyBuffer = {};
    nxhpTechnik->setTitle(Globals.Roles.RoleTitle);
    lRT->setText(Globals.Roles.RoleTitle + u":"_s);
    ArrangeTitlePanels();
    LoadTitlePage();
    LoadProtectionPresets();
    lCisloAkce->setText(m_job.CurrentJobNumber);
    LoadAttachmentList();
    m_noteFile = TitleNoteFile(m_job);
    loadNote();
    TranslateTitlePage();
    // Key preview: the page sees every key of its controls first.
    qApp->installEventFilter(this);
}

TForm0titul::~TForm0titul()
{
    // The filter was set on the application and not on a single widget, so it receives the events
    // of other windows' objects too, and it has to go before the page does.
    qApp->removeEventFilter(this);
    if (Form0titul == this)
        Form0titul = nullptr;
}

std::unique_ptr<QWidget> CreateTitlePage(const PageWindow &window)
{
    // The caller owns the page; the global Form0titul only points to it.
    return std::make_unique<TForm0titul>(window);
}

QPushButton *TForm0titul::navigationButton(const QString &name, const QString &caption, int code, QWidget *parent)
{
    // The code is copied into the handler, so one method serves the chapter buttons, whose codes
    // are their indexes from 0, and the bottom row, whose codes come from PageCodes. Without
    // autoDefault, Enter pressed in a field of a dialog does not press the button.
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, code] { nxbClick(code); });
    return button;
}

QPushButton *TForm0titul::magicButton(const QString &name, QWidget *parent)
{
    // The button never takes the focus, so a click on it leaves the focus in the field being
    // edited, and Tab passes it by. The click is connected by the caller, because some of these
    // buttons open a menu and others open a page or a preset editor.
    auto *button = new QPushButton(u"M"_s, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFixedSize(MagicButtonWidth, 18);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QMenu *TForm0titul::magicMenu(QPushButton *button, const QString &name)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    // popup() returns at once, unlike exec(), so the chosen action runs later from the event loop.
    // The menu opens at the mouse pointer, and as context of the connection it ends the connection
    // when it is destroyed.
    connect(button, &QPushButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    return menu;
}

void TForm0titul::watchFocus(QWidget *widget)
{
    // Only marks the widget with a dynamic property; nothing is connected here. A new input that
    // should take part in the focus colouring has to be passed through this method, otherwise it
    // lacks the mark.
    widget->setProperty("titleFocusColour", true);
}

void TForm0titul::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *middle = new QHBoxLayout;
    outer->addLayout(middle, 1);

    auto *buttonColumn = new QWidget(this);
    auto *column = new QVBoxLayout(buttonColumn);
    column->setContentsMargins(0, 0, 0, 0);
    // The buttons are created without captions; SetChapterButtons is given the array once the
    // window is built. The index n is at the same time the code the button passes on, so the order
    // in the array must not change by itself.
    for (int n = 0; n < int(nxbPages.size()); ++n) {
        nxbPages[n] = navigationButton(u"nxb%1"_s.arg(n), {}, n, buttonColumn);
        nxbPages[n]->setFixedWidth(96);
        column->addWidget(nxbPages[n]);
    }
    column->addStretch();
    middle->addWidget(buttonColumn, 0, Qt::AlignTop);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"sbMain"_s);
    // The content follows the width of the viewport, and there is no horizontal scroll bar, so
    // whatever is wider than the page would be cut off. The columns therefore have to fit the
    // fixed page width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent, because setWidget hands it to the scroll area. It must exist
    // before the builders below are called, since they use it as the parent of their widgets.
    pMain = new QWidget;
    pMain->setObjectName(u"pMain"_s);
    scroll->setWidget(pMain);
    middle->addWidget(scroll, 1);

    auto *grid = new QGridLayout(pMain);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(buildHeaderRow(), 0, 0, 1, 3);
    // Built before the middle column, so the alternative panel, created later as another child of
    // pMain, is stacked above it and can spread over it.
    m_leftColumn = buildLeftColumn();
    grid->addWidget(m_leftColumn, 1, 0, Qt::AlignTop);
    grid->addWidget(buildMiddleColumn(), 1, 1, Qt::AlignTop);
    // Widened technical data are wider than the middle column: their band takes the page's width
    // under the columns, and the attachments keep to the columns' height.
    int row = 2;
    // buildMiddleColumn has to run first, because it decides whether the band exists. Without a
    // band the attachments span rows 1 and 2, the instruments and verdict stand in row 2 and the
    // note in row 3. With a band the attachments keep to row 1, the band takes row 2, and the
    // others move down to rows 3 and 4.
    grid->addWidget(buildAttachments(), 1, 2, m_technicalDataBand ? 1 : 2, 1);
    if (m_technicalDataBand)
        grid->addWidget(m_technicalDataBand, row++, 0, 1, 3);
    auto *lower = new QWidget(pMain);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(buildInstruments());
    lowerLayout->addWidget(buildVerdict());
    grid->addWidget(lower, row++, 0, 1, 2);
    grid->addWidget(buildNote(), row, 0, 1, 3);
    // row is now that of the note, which takes the height left over. The first two columns share
    // the spare width equally, while the attachments keep their fixed width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Added to the outer layout and not to pMain, so the buttons stay in view while the page
    // scrolls.
    outer->addWidget(buildButtonRow());
}

QWidget *TForm0titul::buildHeaderRow()
{
    auto *row = new QWidget(pMain);
    auto *layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(u"lNazevAkce"_s, u"Interní název-netiskne se"_s, row), 0, 0);
    eNazevAkce = new QLineEdit(row);
    eNazevAkce->setObjectName(u"eNazevAkce"_s);
    // The length is limited while typing to what JobNameLength allows for the name of a job.
    eNazevAkce->setMaxLength(JobNameLength);
    eNazevAkce->setFixedWidth(150);
    watchFocus(eNazevAkce);
    layout->addWidget(eNazevAkce, 1, 0, Qt::AlignLeft);

    layout->addWidget(label(u"lCisloZpravy"_s, u"Číslo revizní zprávy:"_s, row), 0, 1);
    eCisloZpravy = new QLineEdit(row);
    eCisloZpravy->setObjectName(u"eCisloZpravy"_s);
    eCisloZpravy->setFixedWidth(150);
    watchFocus(eCisloZpravy);
    layout->addWidget(eCisloZpravy, 1, 1);
    // This label and lAutoCislo are in no layout and stay hidden; the constructor puts the job
    // number into lCisloAkce as text.
    lCisloAkce = label(u"lCisloAkce"_s, {}, row);
    lCisloAkce->hide();
    lAutoCislo = label(u"lAutoCislo"_s, {}, row);
    lAutoCislo->hide();

    lKontrola = label(u"lKontrola"_s, u"Kontrola:"_s, row);
    layout->addWidget(lKontrola, 0, 2);
    cbKontrola = new QCheckBox(row);
    cbKontrola->setObjectName(u"cbKontrola"_s);
    layout->addWidget(cbKontrola, 1, 2);

    lTypTessora = label(u"lTypTessora"_s, u"Typ tessora:"_s, row);
    layout->addWidget(lTypTessora, 0, 3);
    const std::array<QString, 3> kinds = KindItems(false);
    cbTypTessora = combo(u"cbTypTessora"_s, { kinds[0], kinds[1], kinds[2] }, false, row);
    cbTypTessora->setFixedWidth(100);
    watchFocus(cbTypTessora);
    // Connected after the items are added, because adding them already moves the index from -1 to
    // 0 and would call the handler while the page is half built. Later changes of the index by
    // program do reach it, as currentIndexChanged does not tell them from a pick.
    connect(cbTypTessora, &QComboBox::currentIndexChanged, this, &TForm0titul::cbTypTessoraChange);
    layout->addWidget(cbTypTessora, 1, 3);
    layout->setColumnStretch(4, 1);
    return row;
}

QWidget *TForm0titul::buildLeftColumn()
{
    // Stacks the panels for the technician, the subject, the machine and the further data above
    // the dates and the page counts. The subject exists twice, as a memo and as a grid, and both
    // are created here whatever the job type.
    auto *columnWidget = new QWidget(pMain);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    nxhpTechnik = panel(u"nxhpTechnik"_s, {}, columnWidget);
    auto *technician = new QVBoxLayout(nxhpTechnik);
    lRT = label(u"lRT"_s, {}, nxhpTechnik);
    technician->addWidget(lRT);
    mTechnik = new QPlainTextEdit(nxhpTechnik);
    mTechnik->setObjectName(u"mTechnik"_s);
    mTechnik->setReadOnly(true);
    mTechnik->setFixedHeight(96);
    mTechnik->setCursor(Qt::PointingHandCursor);
    // The text area of the memo is its viewport, a widget with a cursor of its own, so setting the
    // cursor on the memo alone would leave the text cursor over the text.
    mTechnik->viewport()->setCursor(Qt::PointingHandCursor);
    technician->addWidget(mTechnik);
    column->addWidget(nxhpTechnik);

    nxhpPredmet = panel(u"nxhpPredmet"_s, {}, columnWidget);
    auto *subject = new QVBoxLayout(nxhpPredmet);
    lPredmetTessora = label(u"lPredmetTessora"_s, {}, nxhpPredmet);
    subject->addWidget(lPredmetTessora);
    QLabel *subjectWarning = warningLabel(u"lMaxPredmet"_s, u"!!! překročen max. počet řádků !!!"_s, nxhpPredmet);
    // The first argument is the number of lines after which the warning applies: 6 here, 5 for the
    // notes, 3 for the weather and the soil, 4 for the verdict. The print width set next matters
    // for the same reason, since the printout wraps the text at that width and not at the width on
    // screen.
    mPredmetTessora = new TitleMemo(6, subjectWarning, nxhpPredmet);
    SetMemoPrintWidth(*mPredmetTessora, SubjectPrintWidth);
    mPredmetTessora->setObjectName(u"mPredmetTessora"_s);
    mPredmetTessora->setFixedHeight(100);
    watchFocus(mPredmetTessora);
    subject->addWidget(mPredmetTessora);
    subject->addWidget(subjectWarning);
    column->addWidget(nxhpPredmet);

    nxhpPredmetS = panel(u"nxhpPredmetS"_s, {}, columnWidget);
    auto *machine = new QVBoxLayout(nxhpPredmetS);
    nxgPredmetS = MakeTitleGrid(u"nxgPredmetS"_s, 6, 2, nxhpPredmetS);
    nxgPredmetS->setColumnWidth(0, 130);
    SetColumnEditable(nxgPredmetS, 0, false);
    for (int row = 0; row < 6; ++row)
        SetCellFixed(nxgPredmetS, row, 0);
    machine->addWidget(nxgPredmetS);
    column->addWidget(nxhpPredmetS);
    // A machine name typed into a job that has no name yet names the job.
    connect(nxgPredmetS, &QTableWidget::cellChanged, this, [this](int row, int col) {
        // cellChanged also comes when the program fills a cell, so m_loading keeps the loading of
        // the page from naming the job. Only the value in the first row counts, and emptying it
        // changes nothing.
        if (!m_loading && row == 0 && col == 1 && !CellText(nxgPredmetS, 0, 1).isEmpty())
            UpdateJobNameFromSubject();
    });

    nxhpDalsiUdaje = panel(u"nxhpDalsiUdaje"_s, {}, columnWidget);
    auto *further = new QVBoxLayout(nxhpDalsiUdaje);
    nxgDalsiUdaje = MakeTitleGrid(u"nxgDalsiUdaje"_s, 7, 2, nxhpDalsiUdaje);
    nxgDalsiUdaje->setColumnWidth(0, 130);
    // The list has to hold at least seven captions, one for each row, because at() does not accept
    // an index past the end.
    const QStringList furtherCaptions = FurtherDataCaptions();
    for (int row = 0; row < 7; ++row) {
        SetCellText(nxgDalsiUdaje, row, 0, furtherCaptions.at(row));
        SetCellFixed(nxgDalsiUdaje, row, 0);
    }
    further->addWidget(nxgDalsiUdaje);
    column->addWidget(nxhpDalsiUdaje);

    column->addWidget(buildDates());

    nxgStr = MakeTitleGrid(u"nxgStr"_s, 6, 3, columnWidget,
        { TranslateUiText(u"Text"_s), TranslateUiText(u"počet"_s), TranslateUiText(u"rozdělovník"_s) });
    // The cells are still empty at this point, so the texts that the column must be able to show
    // are passed in for measuring.
    FitColumnToTexts(nxgStr, 0,
        { TranslateUiText(u"počet stran"_s), TranslateUiText(u"počet příloh"_s), TranslateUiText(u"vyhotovení"_s),
            TranslateUiText(u"rozdělovník"_s) });
    FitColumnToTexts(nxgStr, 1, { u"0 x"_s });
    column->addWidget(nxgStr);
    return columnWidget;
}

QWidget *TForm0titul::buildDates()
{
    // Builds a grid that serves only as a frame: its own cells are fixed, column 0 takes the
    // captions, column 1 holds the pickers or the three boxes as cell widgets, and column 2 the
    // "M" buttons. The rows are, from the top: from, to, previous, issued and next inspection. The
    // arrays below follow this order.
    auto *dates = new QWidget(pMain);
    auto *layout = new QVBoxLayout(dates);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    lDatTessora = label(u"lDatTessora"_s, {}, dates);
    layout->addWidget(lDatTessora);
    nxgDat = MakeTitleGrid(u"nxgDat"_s, 5, 3, dates);
    nxgDat->verticalHeader()->setDefaultSectionSize(24);
    for (int row = 0; row < 5; ++row) {
        nxgDat->setRowHeight(row, 24);
        for (int col = 0; col < 3; ++col)
            SetCellFixed(nxgDat, row, col);
    }
    // The captions take what they need (set by type), the "M" buttons theirs, the dates the rest:
    // the grid never needs to scroll sideways, so a click on a date cannot hide the captions.
    nxgDat->horizontalHeader()->setStretchLastSection(false);
    // Only the middle column stretches; stretching the last section as well would widen the button
    // column instead.
    nxgDat->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The "M" buttons' column is as narrow as they are.
    nxgDat->horizontalHeader()->setMinimumSectionSize(MagicButtonWidth);
    nxgDat->setColumnWidth(2, MagicButtonWidth + 2);
    // Together with the missing selection and focus this keeps the grid still when one of its
    // cells is touched.
    nxgDat->setAutoScroll(false);
    nxgDat->setSelectionMode(QAbstractItemView::NoSelection);
    nxgDat->setFocusPolicy(Qt::NoFocus);
    // Called after the rows have their height of 24, from which the height of the grid follows.
    FitGridHeight(nxgDat);

    // The flag is true for exactly the two dates that the menus below can empty, the previous
    // inspection and the issue date, and false for the range from and to.
    dtpDatOd = new TitleDatePicker(false, nxgDat);
    dtpDatOd->setObjectName(u"dtpDatOd"_s);
    dtpDatDo = new TitleDatePicker(false, nxgDat);
    dtpDatDo->setObjectName(u"dtpDatDo"_s);
    dtpDatPredchozi = new TitleDatePicker(true, nxgDat);
    dtpDatPredchozi->setObjectName(u"dtpDatPredchozi"_s);
    dtpDatVyhotoveni = new TitleDatePicker(true, nxgDat);
    dtpDatVyhotoveni->setObjectName(u"dtpDatVyhotoveni"_s);
    // The position in this array is the grid row, so the order decides beside which caption and
    // which "M" button a picker stands.
    const std::array<TitleDatePicker *, 4> pickers = { dtpDatOd, dtpDatDo, dtpDatPredchozi, dtpDatVyhotoveni };
    for (int row = 0; row < 4; ++row) {
        watchFocus(pickers[row]);
        nxgDat->setCellWidget(row, 1, pickers[row]);
        connect(pickers[row], &TitleDatePicker::cleared, this, &TForm0titul::focusNext);
    }
    // The range follows a date once it is entered, not the dates on the way while it is typed.
    connect(dtpDatOd, &DatePicker::dateEntered, this, &TForm0titul::dtpDatOdChange);
    connect(dtpDatDo, &DatePicker::dateEntered, this, &TForm0titul::dtpDatDoChange);

    // setCellWidget gives the grid ownership of this row widget, and the three boxes go with it.
    // fitDatesGrid reaches the layout through the parent of cbPristiDen, so the boxes have to stay
    // direct children of it.
    auto *next = new QWidget(nxgDat);
    auto *nextLayout = new QHBoxLayout(next);
    nextLayout->setContentsMargins(0, 0, 0, 0);
    nextLayout->setSpacing(2);
    cbPristiDen = new WorkAreaComboBox(next);
    cbPristiDen->setObjectName(u"cbPristiDen"_s);
    cbPristiDen->addItems(NextInspectionDays());
    dbcbPristiMesic = combo(u"dbcbPristiMesic"_s, NextInspectionMonths(), false, next);
    // The year box starts without items; fitDatesGrid therefore reserves room for four digits in
    // any case.
    dbcbPristiRok = combo(u"dbcbPristiRok"_s, {}, false, next);
    for (QComboBox *box : { cbPristiDen, dbcbPristiMesic, dbcbPristiRok }) {
        watchFocus(box);
        nextLayout->addWidget(box);
    }
    // The month and year are the job record's: a pick is written there at once.
    connect(dbcbPristiMesic, &QComboBox::activated, this,
        [this] { writeNextInspection(dbcbPristiMesic->currentText(), jobField(u"DatPristiRok"_s)); });
    // activated comes only from a pick by the user, so filling the boxes by program writes nothing
    // back. The half that was not picked is taken from the job record and not from its box: with
    // "05" stored as month, a pick of 2027 passes "05" and "2027".
    connect(dbcbPristiRok, &QComboBox::activated, this,
        [this] { writeNextInspection(jobField(u"DatPristiMesic"_s), dbcbPristiRok->currentText()); });
    nxgDat->setCellWidget(4, 1, next);

    nxbMagicOd = magicButton(u"nxbMagicOd"_s, nxgDat);
    nxbMagicDo = magicButton(u"nxbMagicDo"_s, nxgDat);
    nxbMagicPredchozi = magicButton(u"nxbMagicPredchozi"_s, nxgDat);
    nxbMagicVyhotoveni = magicButton(u"nxbMagicVyhotoveni"_s, nxgDat);
    nxbMagicPristi = magicButton(u"nxbMagicPristi"_s, nxgDat);
    const std::array<QPushButton *, 5> magic
        = { nxbMagicOd, nxbMagicDo, nxbMagicPredchozi, nxbMagicVyhotoveni, nxbMagicPristi };
    // magic[row] has to stand in the same order as the captions, because each button was named for
    // one date and its menu changes only that one.
    for (int row = 0; row < 5; ++row)
        nxgDat->setCellWidget(row, 2, magic[row]);

    pmMagicOd = magicMenu(nxbMagicOd, u"pmMagicOd"_s);
    // The tag is copied into the handler by an init capture, since the pairs live only as long as
    // the loop. It is also stored as data of the action, which lets other code find an entry
    // without comparing its caption.
    for (const auto &[text, tag] : { std::pair { u"včera"_s, 1 }, std::pair { u"dnes"_s, 0 } })
        pmMagicOd->addAction(text, this, [this, tag = tag] { magicOd(tag); })->setData(tag);
    pmMagicDo = magicMenu(nxbMagicDo, u"pmMagicDo"_s);
    for (const auto &[text, tag] :
        { std::pair { u"den"_s, 0 }, std::pair { u"tři dny"_s, 3 }, std::pair { u"týden"_s, 7 } })
        pmMagicDo->addAction(text, this, [this, tag = tag] { magicDo(tag); })->setData(tag);
    pmMagicPredchozi = magicMenu(nxbMagicPredchozi, u"pmMagicPredchozi"_s);
    // EmptyDate is a day number that stands for no date. Both menus that use it belong to pickers
    // created with the flag true.
    pmMagicPredchozi->addAction(u"vymazat"_s, this, [this] { dtpDatPredchozi->setDayNumber(EmptyDate); });
    pmMagicVyhotoveni = magicMenu(nxbMagicVyhotoveni, u"pmMagicVyhotoveni"_s);
    pmMagicVyhotoveni->addAction(
        u"vymazat (vytiskne se aktuální datum)"_s, this, [this] { dtpDatVyhotoveni->setDayNumber(EmptyDate); });
    // Takes over the "to" date as it stands at the moment of the click; a later change of that
    // date does not carry over by this entry.
    pmMagicVyhotoveni->addAction(
        u"nastavit dle \"provedena do\""_s, this, [this] { dtpDatVyhotoveni->setDayNumber(dtpDatDo->dayNumber()); });
    pmMagicPristi = magicMenu(nxbMagicPristi, u"pmMagicPristi"_s);
    // The tags 1 to 5 match whole years, but half a year has no whole number and uses 99. The tag
    // must therefore not be added to a year without testing for this value first.
    for (const auto &[text, tag] :
        { std::pair { u"za 1 rok"_s, 1 }, std::pair { u"za 2 roky"_s, 2 }, std::pair { u"za 3 roky"_s, 3 },
            std::pair { u"za 4 roky"_s, 4 }, std::pair { u"za 5 roků"_s, 5 }, std::pair { u"za 1/2 roku"_s, 99 } })
        pmMagicPristi->addAction(text, this, [this, tag = tag] { magicPristi(tag); })->setData(tag);

    layout->addWidget(nxgDat);
    return dates;
}

void TForm0titul::fitDatesGrid()
{
    // Each next-inspection box shows its longest item whole and each picker a whole date; the
    // dates column takes what the wider of the two rows needs (and a pixel for the grid line),
    // and the page's left column grows to hold the grid.
    const auto widthShowing = [](const QComboBox &box, const QString &widest) {
        // The widest expected text is measured along with the items, so a box that is still empty
        // gets its room too: two digits for day and month, four for the year.
        QStringList texts { widest };
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return DropDownWidthFor(box, box.isEditable(), texts);
    };
    // Starts with the two gaps between the three boxes: a spacing of 2 gives 4. With boxes of 45,
    // 45 and 60 pixels next ends at 154, and if a date needs only 110, the column is given 155,
    // one of them for the grid line.
    int next = 2 * cbPristiDen->parentWidget()->layout()->spacing();
    for (const auto &[box, widest] : { std::pair { static_cast<QComboBox *>(cbPristiDen), u"00"_s },
             std::pair { dbcbPristiMesic, u"00"_s }, std::pair { dbcbPristiRok, u"0000"_s } }) {
        box->setMinimumWidth(widthShowing(*box, widest));
        next += box->minimumWidth();
    }
    // The sample has two digits in both the day and the month, so it is as long as a numeric date
    // gets in the picker's format.
    const QString widestDate = QDate(2000, 12, 28).toString(dtpDatOd->displayFormat());
    const int dates = std::max(next, DropDownWidthFor(*dtpDatOd, true, { widestDate })) + 1;
    // The captions' column must have its final width before this sum is taken, because only the
    // middle column adapts afterwards. The frame counts twice, for its left and right side.
    nxgDat->setMinimumWidth(nxgDat->columnWidth(0) + dates + nxgDat->columnWidth(2) + 2 * nxgDat->frameWidth());
}

QWidget *TForm0titul::buildMiddleColumn()
{
    auto *columnWidget = new QWidget(pMain);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The panel builders get only the layout and ask it for its parent widget, which works because
    // the layout was created on columnWidget. The order of the calls is the order of the panels
    // from top to bottom.
    buildElectricalPanels(column);

    nxhpPoznamky = panel(u"nxhpPoznamky"_s, {}, columnWidget);
    auto *notes = new QVBoxLayout(nxhpPoznamky);
    lPoznamky = label(u"lPoznamky"_s, {}, nxhpPoznamky);
    notes->addWidget(lPoznamky);
    QLabel *notesWarning = warningLabel(u"lMaxPoznamky"_s, u"!!! překročen max. počet řádků !!!"_s, nxhpPoznamky);
    mPoznamky = new TitleMemo(5, notesWarning, nxhpPoznamky);
    SetMemoPrintWidth(*mPoznamky, NotesPrintWidth);
    mPoznamky->setObjectName(u"mPoznamky"_s);
    mPoznamky->setFixedHeight(86);
    watchFocus(mPoznamky);
    notes->addWidget(mPoznamky);
    notes->addWidget(notesWarning);
    column->addWidget(nxhpPoznamky);

    buildLightningPanels(column);
    buildTechnicalDataPanels(column);
    buildAlternativePanel(column);
    column->addStretch();
    return columnWidget;
}

void TForm0titul::buildElectricalPanels(QVBoxLayout *column)
{
    QWidget *parent = column->parentWidget();
    nxhpZdroje = panel(u"nxhpZdroje"_s, TranslateUiText(u"Zdroje"_s), parent);
    auto *supplies = new QVBoxLayout(nxhpZdroje);
    // Columns 0, 2 and 4 hold fixed captions and the unit, so only columns 1 and 3 take input. The
    // caption columns and the number column get a measured width and column 1 stretches over the
    // rest.
    nxgZdroje = MakeTitleGrid(u"nxgZdroje"_s, 3, 5, nxhpZdroje);
    const QStringList rows = SupplyRowCaptions();
    const QStringList kinds = SupplyKindCaptions();
    for (int row = 0; row < 3; ++row) {
        SetCellText(nxgZdroje, row, 0, rows.at(row));
        SetCellText(nxgZdroje, row, 2, kinds.at(row));
        SetCellText(nxgZdroje, row, 4, u"kVA"_s);
        for (int col : { 0, 2, 4 })
            SetCellFixed(nxgZdroje, row, col);
    }
    FitColumnToTexts(nxgZdroje, 0);
    FitColumnToTexts(nxgZdroje, 2);
    FitColumnToTexts(nxgZdroje, 3, { u"00000"_s });
    FitColumnToTexts(nxgZdroje, 4);
    nxgZdroje->horizontalHeader()->setStretchLastSection(false);
    nxgZdroje->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The cast is not checked: it relies on MakeTitleGrid having set a TitleGridDelegate. Do not
    // use it on a grid whose delegate was replaced, such as nxgTridaLPS.
    auto *suppliesDelegate = static_cast<TitleGridDelegate *>(nxgZdroje->itemDelegate());
    // The length allowed depends on the column: 35 characters in column 1, 13 in column 3, and 0
    // for the columns that get no limit here.
    suppliesDelegate->maxLength = [](int, int col) { return col == 1 ? 35 : (col == 3 ? 13 : 0); };
    supplies->addWidget(nxgZdroje);
    column->addWidget(nxhpZdroje);

    nxhpOchrana = panel(u"nxhpOchrana"_s, TranslateUiText(u"Ochrana"_s), parent);
    auto *protection = new QVBoxLayout(nxhpOchrana);
    nxgOchrana = MakeTitleGrid(u"nxgOchrana"_s, 3, 2, nxhpOchrana);
    nxgOchrana->setColumnWidth(0, 20);
    for (int row = 0; row < 3; ++row) {
        SetCellText(nxgOchrana, row, 0, QString::number(row + 1));
        SetCellFixed(nxgOchrana, row, 0);
    }
    auto *protectionDelegate = static_cast<TitleGridDelegate *>(nxgOchrana->itemDelegate());
    protectionDelegate->maxLength = [](int, int col) { return col == 1 ? 46 : 0; };
    // Read from the member each time the delegate asks, so presets loaded after the building, or
    // changed in between, are offered without setting up the grid again.
    protectionDelegate->items = [this](int, int col) { return col == 1 ? m_protectionItems : QStringList(); };
    protectionDelegate->selectMatchingItem = true;
    // The text of the cell is read before nxcbXSelect, which may change it. The entry
    // PresetEditorItem is a command and not a value: after it the editor drops the picked item and
    // shows the earlier text, otherwise the command's caption would remain as the content of the
    // cell.
    protectionDelegate->picked = [this](int row, int, const QString &item, QComboBox &editor) {
        const QString before = CellText(nxgOchrana, row, 1);
        nxcbXSelect(row, item);
        if (item == PresetEditorItem) {
            editor.setCurrentIndex(-1);
            editor.setEditText(before);
        }
    };
    protection->addWidget(nxgOchrana);
    column->addWidget(nxhpOchrana);

    nxhpSit = panel(u"nxhpSit"_s, TranslateUiText(u"Síť"_s), parent);
    auto *network = new QVBoxLayout(nxhpSit);
    // Narrow margins: a voltage beside its system fits the panel whole.
    network->setContentsMargins(4, network->contentsMargins().top(), 4, network->contentsMargins().bottom());
    nxgSit = new QFrame(nxhpSit);
    nxgSit->setObjectName(u"nxgSit"_s);
    nxgSit->setFrameShape(QFrame::StyledPanel);
    auto *networkGrid = new QGridLayout(nxgSit);
    networkGrid->setContentsMargins(2, 2, 2, 2);
    networkGrid->setSpacing(2);
    const QStringList systems = { QString(), u"IT"_s, u"TN"_s, u"TN-C "_s, u"TN-C-S"_s, u"TN-S"_s, u"TT"_s };
    const QStringList voltages = { QString(), u"230V/50Hz AC"_s, u"3x230V/400V/50Hz AC"_s, u"12V DC"_s, u"24V DC"_s };
    for (int n = 0; n < 3; ++n) {
        nxcbSitD[n] = combo(u"nxcbSit%1d"_s.arg(n + 1), systems, true, nxgSit);
        // InputLimiter may be null; the boxes then accept texts of any length.
        if (InputLimiter)
            InputLimiter->LimitCombo(*nxcbSitD[n], 5);
        // The width is measured from the list of systems, which leaves the voltages beside it the
        // rest of the row.
        nxcbSitD[n]->setFixedWidth(DropDownWidthFor(*nxcbSitD[n], true, systems));
        nxcbSitN[n] = combo(u"nxcbSit%1n"_s.arg(n + 1), voltages, true, nxgSit);
        if (InputLimiter)
            InputLimiter->LimitCombo(*nxcbSitN[n], 20);
        watchFocus(nxcbSitD[n]);
        watchFocus(nxcbSitN[n]);
        networkGrid->addWidget(nxcbSitD[n], n, 0);
        networkGrid->addWidget(nxcbSitN[n], n, 1);
    }
    network->addWidget(nxgSit);
    column->addWidget(nxhpSit);

    nxhpOstatniE = panel(u"nxhpOstatniE"_s, {}, parent);
    auto *others = new QGridLayout(nxhpOstatniE);
    rbA = new QRadioButton(u"A  ( běžné prostory )"_s, nxhpOstatniE);
    rbA->setObjectName(u"rbA"_s);
    rbB = new QRadioButton(u"B  ( výbušné )"_s, nxhpOstatniE);
    rbB->setObjectName(u"rbB"_s);
    rbC = new QRadioButton(u"C  ( hornické )"_s, nxhpOstatniE);
    rbC->setObjectName(u"rbC"_s);
    // The three buttons exclude one another because they share a parent. The handler is connected
    // to clicked, which a setChecked by program does not send, so this default and a later loading
    // do not count as a choice by the user.
    rbA->setChecked(true);
    for (QRadioButton *button : { rbA, rbB, rbC })
        connect(button, &QRadioButton::clicked, this, &TForm0titul::rbSpaceClassClick);
    cbSpotrebice = new QCheckBox(u"souhrn spotřebičů"_s, nxhpOstatniE);
    cbSpotrebice->setObjectName(u"cbSpotrebice"_s);
    // Unlike clicked above, toggled also comes when the program changes the box, so the handler
    // runs during loading as well, whenever the state really changes.
    connect(cbSpotrebice, &QCheckBox::toggled, this, &TForm0titul::cbSpotrebiceClick);
    // The check box under the space classes: beside them the panel would be wider than its column.
    others->addWidget(rbA, 0, 0);
    others->addWidget(rbB, 1, 0);
    others->addWidget(rbC, 2, 0);
    others->addWidget(cbSpotrebice, 3, 0);
    column->addWidget(nxhpOstatniE);

    nxhpSpotrebice = panel(u"nxhpSpotrebice"_s, TranslateUiText(u"Spotřebiče"_s), parent);
    auto *appliances = new QHBoxLayout(nxhpSpotrebice);
    nxgSpotrebice = MakeTitleGrid(u"nxgSpotrebice"_s, 5, 3, nxhpSpotrebice,
        { TranslateUiText(u"počet  "_s), TranslateUiText(u"druh"_s), TranslateUiText(u"výkon   "_s) });
    // The table is a summary to be read: no editing, selection or focus. A click on a cell is
    // still reported and goes to nxgSpotrebiceClick.
    nxgSpotrebice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxgSpotrebice->setSelectionMode(QAbstractItemView::NoSelection);
    nxgSpotrebice->setFocusPolicy(Qt::NoFocus);
    // The kinds of appliances are long: they take two lines where one is not enough.
    nxgSpotrebice->setWordWrap(true);
    nxgSpotrebice->horizontalHeader()->setStretchLastSection(false);
    nxgSpotrebice->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const QStringList applianceRows = ApplianceRowCaptions();
    for (int row = 0; row < 5; ++row) {
        SetCellText(nxgSpotrebice, row, 1, applianceRows.at(row));
        for (int col = 0; col < 3; ++col)
            SetCellFixed(nxgSpotrebice, row, col);
        nxgSpotrebice->item(row, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        nxgSpotrebice->item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The counts and outputs are not filled in yet, so sample numbers give the widths, and the
    // kinds in the middle get what is left.
    FitColumnToTexts(nxgSpotrebice, 0, { u"0000"_s });
    FitColumnToTexts(nxgSpotrebice, 2, { u"0000,00"_s });
    connect(nxgSpotrebice, &QTableWidget::cellClicked, this, &TForm0titul::nxgSpotrebiceClick);
    appliances->addWidget(nxgSpotrebice);
    nxbMagicSpotrebice = magicButton(u"nxbMagicSpotrebice"_s, nxhpSpotrebice);
    // Asks for page 4, while the button beside the list of buildings asks for page 3; both go
    // through requestPageAfterSave and not through nxbClick.
    connect(nxbMagicSpotrebice, &QPushButton::clicked, this, [this] { requestPageAfterSave(4); });
    appliances->addWidget(nxbMagicSpotrebice, 0, Qt::AlignTop);
    column->addWidget(nxhpSpotrebice);
}

void TForm0titul::buildLightningPanels(QVBoxLayout *column)
{
    // Builds the panels for the norm, the weather, the soil and the buildings with the class of
    // protection. The two memos differ from the notes only in their limit of 3 lines and share the
    // print width.
    QWidget *parent = column->parentWidget();
    nxhpOstatniH = panel(u"nxhpOstatniH"_s, TranslateUiText(u"Norma"_s), parent);
    auto *norms = new QVBoxLayout(nxhpOstatniH);
    rbHcsnOld = new QRadioButton(u"ČSN 34 1390"_s, nxhpOstatniH);
    rbHcsnOld->setObjectName(u"rbHcsnOld"_s);
    rbHcsnNew = new QRadioButton(u"ČSN EN 62305"_s, nxhpOstatniH);
    rbHcsnNew->setObjectName(u"rbHcsnNew"_s);
    rbHcsnNew2 = new QRadioButton(u"ČSN EN 62305 ed.2"_s, nxhpOstatniH);
    rbHcsnNew2->setObjectName(u"rbHcsnNew2"_s);
    // The buttons exclude one another through their common parent. None is checked here, in
    // contrast to rbA, so until something sets one, no norm is selected.
    for (QRadioButton *button : { rbHcsnOld, rbHcsnNew, rbHcsnNew2 })
        norms->addWidget(button);
    column->addWidget(nxhpOstatniH);

    nxhpPocasi = panel(u"nxhpPocasi"_s, {}, parent);
    auto *weather = new QVBoxLayout(nxhpPocasi);
    weather->addWidget(label(u"lPocasi"_s, u"Počasí v posledních třech dnech:"_s, nxhpPocasi));
    QLabel *weatherWarning = warningLabel(u"lMaxPocasi"_s, u"!!! překročen max. počet řádků !!!"_s, nxhpPocasi);
    mPocasi = new TitleMemo(3, weatherWarning, nxhpPocasi);
    SetMemoPrintWidth(*mPocasi, NotesPrintWidth);
    mPocasi->setObjectName(u"mPocasi"_s);
    mPocasi->setFixedHeight(58);
    watchFocus(mPocasi);
    weather->addWidget(mPocasi);
    weather->addWidget(weatherWarning);
    column->addWidget(nxhpPocasi);

    nxhpPuda = panel(u"nxhpPuda"_s, {}, parent);
    auto *soil = new QVBoxLayout(nxhpPuda);
    soil->addWidget(label(u"lPuda"_s, u"Okolní půda:"_s, nxhpPuda));
    QLabel *soilWarning = warningLabel(u"lMaxPuda"_s, u"!!! překročen max. počet řádků !!!"_s, nxhpPuda);
    mPuda = new TitleMemo(3, soilWarning, nxhpPuda);
    SetMemoPrintWidth(*mPuda, NotesPrintWidth);
    mPuda->setObjectName(u"mPuda"_s);
    mPuda->setFixedHeight(58);
    watchFocus(mPuda);
    soil->addWidget(mPuda);
    soil->addWidget(soilWarning);
    column->addWidget(nxhpPuda);

    nxhpBudovy = panel(u"nxhpBudovy"_s, {}, parent);
    auto *buildings = new QGridLayout(nxhpBudovy);
    buildings->addWidget(label(u"lBudovy"_s, u"Seznam budov:"_s, nxhpBudovy), 0, 0);
    // The grid shows a row counter and the name of each object and takes neither selection nor
    // focus. mouseReleased makes the whole list act as one clickable area.
    NxDBgBudovy = new DataGrid(nxhpBudovy);
    NxDBgBudovy->setObjectName(u"NxDBgBudovy"_s);
    NxDBgBudovy->addColumn({ .kind = DataGridColumn::Kind::Increment, .width = 24 });
    NxDBgBudovy->addColumn({ .fieldName = u"NazevObjektu"_s, .width = 220 });
    NxDBgBudovy->setHeaderVisible(false);
    NxDBgBudovy->setSelectionMode(QAbstractItemView::NoSelection);
    NxDBgBudovy->setFocusPolicy(Qt::NoFocus);
    NxDBgBudovy->setFixedHeight(80);
    connect(NxDBgBudovy, &DataGrid::mouseReleased, this, [this] { NxDBgBudovyClick(); });
    buildings->addWidget(NxDBgBudovy, 1, 0);
    nxbMagicBudovy = magicButton(u"nxbMagicBudovy"_s, nxhpBudovy);
    connect(nxbMagicBudovy, &QPushButton::clicked, this, [this] { requestPageAfterSave(3); });
    buildings->addWidget(nxbMagicBudovy, 1, 1, Qt::AlignTop);
    nxgTridaLPS = MakeTitleGrid(u"nxgTridaLPS"_s, 1, 5, nxhpBudovy);
    const QStringList classes = { TranslateUiText(u"Třída LPS"_s), u"I"_s, u"II"_s, u"III"_s, u"IV"_s };
    for (int col = 0; col < 5; ++col) {
        SetCellText(nxgTridaLPS, 0, col, classes.at(col));
        SetCellFixed(nxgTridaLPS, 0, col);
        nxgTridaLPS->item(0, col)->setTextAlignment(Qt::AlignCenter);
        nxgTridaLPS->setColumnWidth(col, col == 0 ? 80 : 40);
    }
    // The delegate gets the address of m_lpsClass and not its value, so it can follow later
    // changes. Changing the member does not repaint the cells by itself; the grid has to be
    // updated afterwards. setItemDelegate does not take ownership, hence the grid as parent.
    nxgTridaLPS->setItemDelegate(new TitleChoiceDelegate(nxgTridaLPS, &m_lpsClass));
    nxgTridaLPS->setSelectionMode(QAbstractItemView::NoSelection);
    nxgTridaLPS->setFocusPolicy(Qt::NoFocus);
    connect(nxgTridaLPS, &QTableWidget::cellClicked, this, &TForm0titul::nxgTridaLPSClick);
    buildings->addWidget(nxgTridaLPS, 2, 0, 1, 2);
    column->addWidget(nxhpBudovy);
}

void TForm0titul::buildTechnicalDataPanels(QVBoxLayout *column)
{
    QWidget *parent = column->parentWidget();
    QBoxLayout *place = column;
    // A width A above 0 for the first grid means that this type widens its technical data. Both
    // boxes then go side by side into a band that buildWindow places; otherwise
    // m_technicalDataBand keeps its value, and the boxes go below one another into the middle
    // column.
    if (TechnicalDataWidthsOf(m_job.CurrentJobType, 1).A > 0) {
        m_technicalDataBand = new QWidget(pMain);
        m_technicalDataBand->setObjectName(u"pSpecifikace"_s);
        parent = m_technicalDataBand;
        place = new QHBoxLayout(m_technicalDataBand);
        place->setContentsMargins(0, 0, 0, 0);
    }
    // grid counts from 1, as the methods it is passed to expect, while the array of items counts
    // from 0. The first table has the columns name, value and unit, the second only name and
    // value.
    for (int grid = 1; grid <= 2; ++grid) {
        QGroupBox *box = panel(grid == 1 ? u"nxhpSpecifikace"_s : u"nxhpSpecifikace2"_s, {}, parent);
        auto *layout = new QGridLayout(box);
        layout->setContentsMargins(4, 2, 4, 2);
        QLabel *caption = label(grid == 1 ? u"lSpecifikace"_s : u"lSpecifikace2"_s, {}, box);
        layout->addWidget(caption, 0, 0);
        QTableWidget *table
            = MakeTitleGrid(grid == 1 ? u"nxgSpecifikace"_s : u"nxgSpecifikace2"_s, 7, grid == 1 ? 3 : 2, box);
        table->setColumnWidth(0, TechnicalDataNameWidth);
        table->setColumnWidth(1, TechnicalDataValueWidth);
        // The value takes what the name and the unit leave, so no column runs past the grid.
        table->horizontalHeader()->setStretchLastSection(false);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // Row 0 holds the caption and the "M" button, and row 1 the column captions, which only
        // the first table has; hence the table starts in row 2.
        layout->addWidget(table, 2, 0, 1, 3);
        QPushButton *magic = magicButton(grid == 1 ? u"nxbMagicSpecifikace1"_s : u"nxbMagicSpecifikace2"_s, box);
        connect(magic, &QPushButton::clicked, this, [this, grid] { EditTechnicalDataPresets(grid); });
        layout->addWidget(magic, 0, 2, Qt::AlignRight);
        auto *delegate = static_cast<TitleGridDelegate *>(table->itemDelegate());
        delegate->items
            = [this, grid](int, int col) { return col == 0 ? m_technicalDataItems[grid - 1] : QStringList(); };
        delegate->picked = [this, grid, table](int row, int, const QString &item, QComboBox &editor) {
            // Read before nxcbSpecifikaceXSelect, which may change the row. The handler copies
            // grid and table, because both variables belong to the loop and are gone when a pick
            // is made.
            const QString before = CellText(table, row, 0);
            nxcbSpecifikaceXSelect(grid, row, item);
            if (item == PresetEditorItem) {
                editor.setCurrentIndex(-1);
                editor.setEditText(before);
            } else {
                // An item can carry more than the name, but the edited cell is that of the name,
                // so only this part is put into the editor. How an item is split depends on
                // whether it belongs to the first table of a job of type "S".
                editor.setEditText(SplitTechnicalDataItem(item, m_job.CurrentJobType == u"S"_s && grid == 1).name);
            }
        };
        if (grid == 1) {
            nxhpSpecifikace = box;
            lSpecifikace = caption;
            nxgSpecifikace = table;
            nxbMagicSpecifikace1 = magic;
            lHodnota = label(u"lHodnota"_s, u"hodnota"_s, box);
            lJednotka = label(u"lJednotka"_s, u"jedn."_s, box);
            layout->addWidget(lHodnota, 1, 1);
            layout->addWidget(lJednotka, 1, 2);
        } else {
            nxhpSpecifikace2 = box;
            lSpecifikace2 = caption;
            nxgSpecifikace2 = table;
            nxbMagicSpecifikace2 = magic;
        }
        if (m_technicalDataBand) {
            // As wide as its grid, which the type widens.
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            place->addWidget(box, 0, Qt::AlignTop);
        } else {
            column->addWidget(box);
        }
    }
    // Takes the spare width at the right, so the two boxes stay beside each other at the left
    // edge.
    if (m_technicalDataBand)
        place->addStretch();
}

void TForm0titul::buildAlternativePanel(QVBoxLayout *column)
{
    // The spacer has no size yet. It is kept in a member because a layout offers no lookup of its
    // items by name.
    m_alternativeSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_alternativeSpacer);
    // The panel widens over the first column when entered, so it belongs to the area that holds
    // both columns; the column keeps its place free and the panel follows that place.
    m_alternativePlace = new QWidget(column->parentWidget());
    m_alternativePlace->setObjectName(u"pAlternativniMisto"_s);
    m_alternativePlace->installEventFilter(this);
    // Both are watched because the panel is a child of pMain: its right position depends on where
    // the place lies within the column and on where the column lies within pMain. Watching only
    // one of them would miss moves of the other.
    column->parentWidget()->installEventFilter(this);
    pAlternativni = new QFrame(pMain);
    pAlternativni->setObjectName(u"pAlternativni"_s);
    // The panel can lie over other widgets; without a background of its own they would show
    // through.
    pAlternativni->setAutoFillBackground(true);
    auto *layout = new QGridLayout(pAlternativni);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(label(u"lAltNadpis"_s, TranslateUiText(u"Nadpis:"_s), pAlternativni), 0, 0);
    cbAltNadpis = combo(u"cbAltNadpis"_s, {}, true, pAlternativni);
    layout->addWidget(cbAltNadpis, 0, 1);
    layout->addWidget(label(u"lAltNorma"_s, TranslateUiText(u"Norma:"_s), pAlternativni), 1, 0);
    cbAltNorma = combo(u"cbAltNorma"_s, {}, true, pAlternativni);
    layout->addWidget(cbAltNorma, 1, 1);
    for (QComboBox *box : { cbAltNadpis, cbAltNorma }) {
        // The size of the boxes follows a fixed count of 10 characters and not their longest item,
        // so a long heading cannot widen the middle column.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(10);
        watchFocus(box);
    }
    bAlternativni = new QPushButton(u">"_s, pAlternativni);
    bAlternativni->setObjectName(u"bAlternativni"_s);
    bAlternativni->setFixedSize(18, 18);
    bAlternativni->hide();
    // Moves the focus to a button outside the panel, which is how the panel is left. nxbAkce is
    // created only later, by buildButtonRow, but the handler reads the member at the click and not
    // now.
    connect(bAlternativni, &QPushButton::clicked, this, [this] { nxbAkce->setFocus(); });
    layout->addWidget(bAlternativni, 0, 2);
    // Widened, the panel gives the room to the boxes, where long headings are read.
    layout->setColumnStretch(1, 1);
    // Measured after all children are in the layout, because the hints would be too small before.
    // The width is only a minimum, so the place can grow with the column, while the height is
    // fixed.
    m_alternativePlace->setMinimumWidth(pAlternativni->minimumSizeHint().width());
    m_alternativePlace->setFixedHeight(pAlternativni->sizeHint().height());
    column->addWidget(m_alternativePlace);
}

QWidget *TForm0titul::buildInstruments()
{
    auto *box = new QWidget(pMain);
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(label(u"lMerPrist"_s, u"Měř. přístroje:"_s, box), 0, 0);
    // The column captions are the grid's own header, so each stands over its column; the
    // calibration date and the serial number get what their texts need, the name the rest.
    nxgPristroje = MakeTitleGrid(u"nxgPristroje"_s, 6, 4, box,
        { {}, TranslateUiText(u"název"_s), TranslateUiText(u"výrobní číslo"_s), TranslateUiText(u"dat.kalibrace"_s) });
    nxgPristroje->setColumnWidth(0, 130);
    FitColumnToTexts(nxgPristroje, 2, { u"0000000000"_s });
    FitColumnToTexts(nxgPristroje, 3, { u"00.00.0000"_s });
    nxgPristroje->horizontalHeader()->setStretchLastSection(false);
    nxgPristroje->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto *delegate = static_cast<TitleGridDelegate *>(nxgPristroje->itemDelegate());
    // Only the serial number (12) and the calibration date (10, the length of "00.00.0000") are
    // limited; the caption and the name report 0.
    delegate->maxLength = [](int, int col) { return col == 2 ? 12 : (col == 3 ? 10 : 0); };
    // Maps a column to its list of presets: 0 to the captions, 1 to the names, and the others to
    // null, for which no items are offered. It gives a pointer to the member, so a list loaded
    // later is seen. The lambda is copied into the callbacks below and stays valid after this
    // method returns.
    const auto picks = [this](int col) -> const InstrumentPicks * {
        return col == 0 ? &m_instrumentCaptions : (col == 1 ? &m_instrumentNames : nullptr);
    };
    delegate->items = [picks](int, int col) { return picks(col) ? picks(col)->items : QStringList(); };
    // Each item carries its parts, so a "@" inside a name or number never splits it.
    delegate->itemData = [picks](int, int col) {
        QVariantList data;
        // The parts have to stand in the same order and number as the items, since the drop-down
        // pairs them by position.
        if (picks(col)) {
            for (const QStringList &parts : picks(col)->parts)
                data << parts;
        }
        return data;
    };
    delegate->picked = [this](int row, int col, const QString &item, QComboBox &editor) {
        const QString before = CellText(nxgPristroje, row, col);
        // Taken from the current item before setCurrentIndex(-1) below, after which there is no
        // current item and the data would be empty.
        const QStringList parts = editor.currentData().toStringList();
        nxcbMerPristSelect(row, col, item, parts);
        // This comes before setEditText because leaving the current item also clears the text of
        // an editable box. The text set last is the first part of the item, so parts of "PU 1" and
        // "123" leave "PU 1" in the cell; the command for the preset editor, or an item without
        // parts, brings back the earlier text.
        editor.setCurrentIndex(-1);
        editor.setEditText(item == PresetEditorItem || parts.isEmpty() ? before : parts.at(0));
    };
    layout->addWidget(nxgPristroje, 1, 0, 1, 4);
    auto *buttons = new QWidget(box);
    auto *buttonLayout = new QVBoxLayout(buttons);
    // Each button beside its row, below the grid's header.
    buttonLayout->setContentsMargins(0, FirstRowTop(nxgPristroje), 0, 0);
    buttonLayout->setSpacing(0);
    // One menu serves all six rows. Its actions carry no row, so the row has to be known from the
    // button pressed last, which passes it to nxbMpristXMouseUp.
    pmMerPrist = new QMenu(this);
    pmMerPrist->setObjectName(u"pmMerPrist"_s);
    pmMerPrist->addAction(u"kopírovat"_s, this, &TForm0titul::pmKopirovatClick);
    pmMerPrist->addAction(u"vložit"_s, this, &TForm0titul::pmVlozitClick);
    pmMerPrist->addAction(u"smazat"_s, this, &TForm0titul::pmSmazatClick);
    pmMerPrist->addSeparator();
    pmMerPrist->addAction(u"přednastavení"_s, this, &TForm0titul::pmPrednastaveniClick);
    for (int row = 0; row < 6; ++row) {
        // The object names count from 1 and the rows from 0: nxbMprist1 passes row 0.
        nxbMprist[row] = magicButton(u"nxbMprist%1"_s.arg(row + 1), buttons);
        connect(nxbMprist[row], &QPushButton::clicked, this, [this, row] { nxbMpristXMouseUp(row, QCursor::pos()); });
        buttonLayout->addWidget(nxbMprist[row]);
    }
    layout->addWidget(buttons, 1, 4, Qt::AlignTop);
    return box;
}

QWidget *TForm0titul::buildVerdict()
{
    auto *box = panel(u"nxhpCelkovyPosudek"_s, TranslateUiText(u"Celkový posudek"_s), pMain);
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    QLabel *warning = warningLabel(u"lMaxPosudek"_s, u"!!! překročen maximální počet řádků !!!"_s, box);
    // The warning stands in the second column under the buttons, but it is created first, since
    // the memo needs it.
    mCelkovyPosudek = new TitleMemo(4, warning, box);
    SetMemoPrintWidth(*mCelkovyPosudek, VerdictPrintWidth);
    mCelkovyPosudek->setObjectName(u"mCelkovyPosudek"_s);
    mCelkovyPosudek->setFixedHeight(72);
    watchFocus(mCelkovyPosudek);
    layout->addWidget(mCelkovyPosudek, 0, 0, 3, 1);
    layout->addWidget(label(u"lPosudky"_s, u"Přednastavené texty (pravým tl.myši lze uložit):"_s, box), 0, 1);
    auto *buttons = new QHBoxLayout;
    // n counts from 1 to 4, as in the object names and the argument of nxbPosXClick, while the
    // arrays count from 0.
    for (int n = 1; n <= 4; ++n) {
        nxbPos[n - 1] = new QPushButton(u"<%1"_s.arg(n), box);
        nxbPos[n - 1]->setObjectName(u"nxbPos%1"_s.arg(n));
        nxbPos[n - 1]->setAutoDefault(false);
        nxbPos[n - 1]->setFixedWidth(34);
        // clicked reports only the left mouse button, so storing a text with the right one, as the
        // label above announces, does not come through this connection.
        connect(nxbPos[n - 1], &QPushButton::clicked, this, [this, n] { nxbPosXClick(n); });
        buttons->addWidget(nxbPos[n - 1]);
        // The second button of each pair is in no layout, stays hidden and has no handler
        // connected here; only its name and caption are set.
        nxbPosx[n - 1] = new QPushButton(QString::number(n), box);
        nxbPosx[n - 1]->setObjectName(u"nxbPos%1x"_s.arg(n));
        nxbPosx[n - 1]->hide();
    }
    buttons->addStretch();
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(warning, 2, 1);
    return box;
}

QWidget *TForm0titul::buildAttachments()
{
    auto *box = new QWidget(pMain);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_attachmentsSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(m_attachmentsSpacer);
    xwlPrilohyAdd = label(u"xwlPrilohyAdd"_s, u"PŘÍLOHY - přidat -"_s, box);
    xwlPrilohyAdd->setCursor(Qt::PointingHandCursor);
    QPalette link = xwlPrilohyAdd->palette();
    link.setColor(QPalette::WindowText, QColor(0x40, 0x80, 0xFF));
    xwlPrilohyAdd->setPalette(link);
    layout->addWidget(xwlPrilohyAdd);
    // The list starts without rows. Column 0 is the picture, column 1 the name, and column 2 is
    // hidden, so its content never shows, but code that adds rows still has three columns to
    // reckon with.
    nxg = MakeTitleGrid(u"nxg"_s, 0, 3, box);
    nxg->setFixedHeight(360);
    nxg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxg->setSelectionMode(QAbstractItemView::NoSelection);
    nxg->setFocusPolicy(Qt::NoFocus);
    nxg->setShowGrid(false);
    nxg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    nxg->horizontalHeader()->setStretchLastSection(false);
    // Lowered first, because the style's own least section width can be larger than 18 pixels and
    // would then override the width set next.
    nxg->horizontalHeader()->setMinimumSectionSize(AttachmentPictureWidth);
    nxg->setColumnWidth(0, AttachmentPictureWidth);
    nxg->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The names of ordinary attachments show whole, also while the list scrolls: the list keeps
    // the scroll bar's room beside the picture and the name. A longer name loses its middle and
    // keeps its kind; its tip shows it whole.
    box->setFixedWidth(2 * nxg->frameWidth() + AttachmentPictureWidth
        + nxg->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nxg->verticalScrollBar()) + CellTextMargins(*nxg)
        + nxg->fontMetrics().horizontalAdvance(OrdinaryAttachmentName));
    // The middle is left out so that the ending, which tells the kind of file, remains readable
    // beside the start of the name.
    nxg->setTextElideMode(Qt::ElideMiddle);
    nxg->setColumnHidden(2, true);
    // Without tracking, moves are reported only while a mouse button is held. The viewport is the
    // widget under the mouse, so it needs the setting as well as the grid.
    nxg->setMouseTracking(true);
    nxg->viewport()->setMouseTracking(true);
    connect(nxg, &QTableWidget::cellClicked, this, &TForm0titul::nxgCellClick);
    layout->addWidget(nxg);
    pPrilohyInfo = label(u"pPrilohyInfo"_s, u"Na toto místo lze myší\npřetáhnout přílohy"_s, box);
    pPrilohyInfo->setAlignment(Qt::AlignCenter);
    pPrilohyInfo->setWordWrap(true);
    layout->addWidget(pPrilohyInfo);
    layout->addStretch();

    pmPrilohy = new QMenu(this);
    pmPrilohy->setObjectName(u"pmPrilohy"_s);
    pmPrilohy->addAction(u"otevřít"_s, this, &TForm0titul::miPrilOpenClick);
    pmPrilohy->addAction(u"přejmenovat"_s, this, &TForm0titul::miPrilRenameClick);
    pmPrilohy->addAction(u"smazat"_s, this, &TForm0titul::miPrilDelClick);
    pmPrilohy->addSeparator();
    pmPrilohy->addAction(u"smazat vše"_s, this, &TForm0titul::miPrilDelAllClick);
    // Only prepared here: the timer does not run until it is started, and then fires every 500
    // milliseconds until it is stopped.
    TimerNxg = new QTimer(this);
    TimerNxg->setInterval(500);
    connect(TimerNxg, &QTimer::timeout, this, &TForm0titul::TimerNxgTimer);
    return box;
}

QWidget *TForm0titul::buildNote()
{
    auto *box = new QWidget(pMain);
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    lPoznamkyTechnika = label(u"lPoznamkyTechnika"_s, u"Poznámky revizního technika - !!! netiskne se !!!"_s, box);
    layout->addWidget(lPoznamkyTechnika, 0, 0);
    auto *styles = new QHBoxLayout;
    // Makes a small frame that looks like a raised button. A QFrame has no click signal, so a
    // press on it has to be caught as a mouse event. The lambda captures local pointers and is
    // used only inside this method.
    const auto stylePanel = [box, styles](const QString &name, const QString &caption, bool visible) {
        auto *frame = new QFrame(box);
        frame->setObjectName(name);
        frame->setFixedSize(22, 18);
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Raised);
        auto *inner = new QHBoxLayout(frame);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *text = new QLabel(caption, frame);
        text->setAlignment(Qt::AlignCenter);
        // Lets the mouse through to the frame; otherwise the label, which fills it, would be the
        // widget that is hit.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(text);
        frame->setVisible(visible);
        styles->addWidget(frame);
        return frame;
    };
    // The four style marks start hidden, while the frames for removing the styles and for clearing
    // the text are visible from the start.
    pStylT = stylePanel(u"pStylT"_s, u"T"_s, false);
    pStylK = stylePanel(u"pStylK"_s, u"K"_s, false);
    pStylP = stylePanel(u"pStylP"_s, u"P"_s, false);
    pStylZ = stylePanel(u"pStylZ"_s, u"Z"_s, false);
    pStylDel = stylePanel(u"pStylDel"_s, u"S"_s, true);
    pStylDel->setToolTip(TranslateUiText(u"odstranit styly"_s));
    pClear = stylePanel(u"pClear"_s, u"X"_s, true);
    pClear->setToolTip(TranslateUiText(u"vymazat text"_s));
    styles->addStretch();
    layout->addLayout(styles, 0, 1);
    pmText = new StyledMemo(box);
    pmText->setObjectName(u"pmText"_s);
    pmText->setMinimumHeight(60);
    UseSharedStyleKeys(*pmText);
    watchFocus(pmText);
    // The style frames already exist when this is connected, so showNoteStyles finds them even if
    // the memo reports a state early.
    connect(pmText, &StyledMemo::styleStateChanged, this, &TForm0titul::showNoteStyles);
    layout->addWidget(pmText, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);
    return box;
}

QWidget *TForm0titul::buildButtonRow()
{
    auto *rowWidget = new QWidget(this);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    // The codes of these buttons come from PageCodes, so they go through the same nxbClick as the
    // chapter buttons.
    nxbAkce = navigationButton(u"nxbAkce"_s, u"ZPĚT"_s, PageCodes::CloseToJobList, rowWidget);
    nxbPlan = navigationButton(u"nxbPlan"_s, u"zpět-plán"_s, PageCodes::CloseToPlan, rowWidget);
    nxbPripoj = navigationButton(u"nxbPripoj"_s, u"připojení"_s, PageCodes::GridConnectionEon, rowWidget);
    nxbMagic = new QPushButton(u"Magic"_s, rowWidget);
    nxbMagic->setObjectName(u"nxbMagic"_s);
    // A plain button without a page code and without a handler here; it starts disabled.
    nxbMagic->setEnabled(false);
    NxButton5 = navigationButton(u"NxButton5"_s, u"Tisk"_s, PageCodes::PrintPreview, rowWidget);
    nxbVykaz = navigationButton(u"nxbVykaz"_s, u"Výkaz"_s, PageCodes::WorkStatement, rowWidget);
    nxbZpet = navigationButton(u"nxbZpet"_s, u"předchozí"_s, PageCodes::PreviousPage, rowWidget);
    nxbDalsi = navigationButton(u"nxbDalsi"_s, u"Další >"_s, PageCodes::NextPage, rowWidget);
    for (QPushButton *button : { nxbAkce, nxbPlan, nxbPripoj })
        row->addWidget(button);
    // Separates the buttons for leaving the page, at the left, from those for printing and paging,
    // at the right.
    row->addStretch();
    for (QPushButton *button : { nxbMagic, NxButton5, nxbVykaz, nxbZpet, nxbDalsi })
        row->addWidget(button);

    pmPripojeni = new QMenu(this);
    pmPripojeni->setObjectName(u"pmPripojeni"_s);
    // The button nxbPripoj itself passes the code of just one of these three forms to nxbClick;
    // the menu offers all three.
    const std::array<std::pair<QString, int>, 3> forms = {
        std::pair { u"ČEZ   Potvrzení o vydání zprávy o revizi elektrické instalace"_s, PageCodes::GridConnectionCez },
        std::pair { u"E.ON  Příloha č. 2: Výpis z revizní zprávy"_s, PageCodes::GridConnectionEon },
        std::pair { u"EG.D  Výpis z revizní zprávy / záznam o dílčí kontrole EZ pro měření na hladině NN"_s,
            PageCodes::GridConnectionEgd },
    };
    // The entries go straight to requestPageAfterSave, not through nxbClick. The code is copied
    // into the handler, since the array is local, and stored as data of the action too.
    for (const auto &[caption, code] : forms)
        pmPripojeni->addAction(caption, this, [this, code = code] { requestPageAfterSave(code); })->setData(code);
    return rowWidget;
}
