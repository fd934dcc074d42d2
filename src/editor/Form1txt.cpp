/*
 * Runs the window in which one text page of a job is edited, with a styled editor, page buttons
 * and a side list of library paragraphs. CreateTextPage builds the window and OpenTextPage loads
 * the text, sets up the buttons for the job type and fills the list. Keys and label clicks pass
 * through eventFilter, which hands them to the handlers before the widgets see them. Page buttons,
 * page keys and the close box first call SaveTextPage, and a failed save keeps the page open.
 * Tables live in files of their own, and a placeholder line in the text carries the table's
 * number.
 */
#include "editor/Form1txt.h"

#include "core/FormDB.h"
#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/StyledText.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "core/xwMax.h"
#include "editor/MasterDetailLists.h"
#include "platform/ClientDataSet.h"
#include "platform/Cp1250InputGuard.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/StyledMemo.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TForm1txt *Form1txt = nullptr;

namespace {

// Page 0 maps to this chapter name, and the library filter compares rows with it to separate the
// system chapter from the others.
const QString SystemChapter = u"SYSTÉM"_s;
constexpr int LibraryRowHeight = 18;
constexpr int ContactMemoLines = 4;
const QColor HoverColor(0, 0, 255);

StyledEditorText toEditorText(const StyledMemoSelection &text)
{
    // The braces fill the fields by position, so this order must follow the declaration of
    // StyledEditorText; the same holds for the way back below.
    return { text.text, text.selStart, text.selLength };
}

StyledMemoSelection toMemoSelection(const StyledEditorText &text)
{
    return { text.text, text.selStart, text.selLength };
}

bool isBlankText(const QString &text)
{
    // An empty line counts as blank, since all_of is true for an empty range. A tab does not: the
    // test accepts spaces alone.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

QString marksOnly(const QString &text)
{
    // Keeps the style marks in their order and drops everything else, so that a blank line can
    // give up its spaces to a placeholder without losing its marks.
    QString marks;
    for (QChar c : text)
        if (IsStyleMark(c))
            marks += c;
    return marks;
}

// The placeholder line of table NN with the size text the table editor left.
QString placeholderLine(int number, const QString &sizeText)
{
    const QChar frame(char16_t(0x03));
    // The number is padded to two digits, so table 7 is written as 07. The arg call binds to the
    // "%1" literal alone, so a percent sign inside sizeText is not taken for a place marker.
    return frame + u"{TABULKA - "_s + sizeText + u" [kód "_s + u"%1"_s.arg(number, 2, 10, QChar(u'0'))
        + u"] zobrazení dvojklikem na tento řádek}"_s + frame;
}

// Table numbers hold two digits: the table file's name ends with them.
int tableNumberOfFile(const QString &tableFile)
{
    // A name ending in 07 gives 7; an ending that is not a number gives 0, which elsewhere means
    // no table.
    return tableFile.right(2).toInt();
}

bool askYesNoCancel(const QString &question)
{
    // No and Cancel both count as a refusal.
    return ShowMessageBox(question, mkConfirmation, mbYes | mbNo | mbCancel) == mrYes;
}

QString memoText(const QPlainTextEdit &memo)
{
    // The editor separates lines with a bare line feed while the contacts are stored with CR LF;
    // setMemoText makes the opposite change on loading.
    return memo.toPlainText().replace(u'\n', u"\r\n"_s);
}

void setMemoText(QPlainTextEdit &memo, const QString &text)
{
    memo.setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s));
}

} // namespace

// A panel of the style row: a small framed label clicked like a button.
QLabel *StylePanel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *panel = new QLabel(caption, parent);
    panel->setObjectName(name);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumSize(22, 20);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setCursor(Qt::PointingHandCursor);
    return panel;
}

// ---- Shared style operations on a styled memo ----------------------------------------------------

void UseSharedStyleKeys(StyledMemo &memo)
{
    // The handler works on a converted copy and writes it back only when the toggle reports a
    // change, so a refused key leaves the text and the selection as they were.
    memo.setStyleKeyHandler([](StyledMemoSelection &text, QChar letter) {
        StyledEditorText editor = toEditorText(text);
        if (!ToggleStyleByKey(editor, letter))
            return false;
        text = toMemoSelection(editor);
        return true;
    });
}

bool RunMemoStyleCommand(StyledMemo &memo, int command)
{
    // The command is the tag of a style panel. As with the keys, the memo's text is replaced only
    // after the command has succeeded.
    return memo.applyOperation([command](StyledMemoSelection &text) {
        StyledEditorText editor = toEditorText(text);
        if (!RunStyleCommand(editor, command))
            return false;
        text = toMemoSelection(editor);
        return true;
    });
}

// ---- The library side ---------------------------------------------------------------------------

QString PageChapterName(const QString &typeLetter, int page)
{
    // The same page number can mean different chapters: page 5 is OCHRANY for E but ZÁVĚR for H. A
    // page not listed, such as 3 for E, gives an empty name, and LocatePageChapter then reports
    // that there is no chapter.
    static const QHash<QString, QHash<int, QString>> byReportType = {
        { u"E"_s,
            { { 0, SystemChapter }, { 1, u"VYMEZENÍ"_s }, { 2, u"POPIS"_s }, { 5, u"OCHRANY"_s }, { 7, u"ZÁVĚR"_s },
                { 8, u"POZNÁMKY"_s } } },
        { u"H"_s,
            { { 0, SystemChapter }, { 1, u"VYMEZENÍ"_s }, { 2, u"POPIS"_s }, { 5, u"ZÁVĚR"_s },
                { 8, u"POZNÁMKY"_s } } },
        { u"S"_s,
            { { 0, SystemChapter }, { 1, u"MĚŘENÍ"_s }, { 2, u"KONTROLY"_s }, { 4, u"ZÁVĚR"_s },
                { 8, u"POZNÁMKY"_s } } },
    };
    // These types have one chapter whatever the page, so the page number is ignored for them. An
    // unknown letter gives an empty name.
    static const QHash<QString, QString> byOutlineType
        = { { u"O"_s, u"OSVĚTLENÍ"_s }, { u"P"_s, u"PODLAHY"_s }, { u"T"_s, u"TRAFO"_s }, { u"V"_s, u"VN"_s } };
    if (const auto type = byReportType.constFind(typeLetter); type != byReportType.constEnd())
        return type->value(page);
    return byOutlineType.value(typeLetter);
}

void SetTextLibraryFilter(bool systemMode, const QString &letter)
{
    if (!FormDB || !FormDB->cdsTexty1)
        return;
    QString condition;
    QString flagField;
    int flagValue = 0;
    if (!systemMode) {
        // The position in "EHS" plus one gives E = 1, H = 2 and S = 3; a letter not found gives -1
        // + 1 = 0, meaning no category. The size test is needed because indexOf also finds an
        // empty string or a pair such as "HS".
        const int category = int(QStringView(u"EHS").indexOf(letter)) + 1;
        if (letter.size() == 1 && category > 0) {
            flagField = u"t%1"_s.arg(category);
            flagValue = category;
            // For H the field is t2 and it must hold 2, so LibraryFilter becomes "H AND t2 = 2".
            // For a letter without a category it stays the bare letter.
            condition = u" AND %1 = %2"_s.arg(flagField).arg(category);
        }
    }
    // The paragraphs follow the chapter with the same condition: set it before the chapters move.
    FormDB->LibraryFilter = letter + condition;
    ClientDataSet &chapters = *FormDB->cdsTexty1;
    const int nameField = chapters.fieldIndex(u"NazevKapitoly"_s);
    // -1 stands for no flag test: system mode and the letters outside E, H and S are filtered by
    // the chapter name alone.
    const int flag = flagField.isEmpty() ? -1 : chapters.fieldIndex(flagField);
    // The captures are by value because the data set keeps the function after this call has
    // returned and its locals are gone. In system mode just the system chapter passes, otherwise
    // everything but it; a row whose flag is null is refused when a flag is asked for.
    chapters.setFilter([=](const RowView &row) {
        if ((row.text(nameField) == SystemChapter) != systemMode)
            return false;
        return flag < 0 || (!row.isNull(flag) && row.integer(flag) == flagValue);
    });
    chapters.setFiltered(true);
    FormDB->FilterParagraphsByChapter();
    FormDB->cdsTexty2->setFiltered(true);
}

// ---- Creation -----------------------------------------------------------------------------------

TForm1txt::TForm1txt(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"Form1txt"_s);
    // The page text and the contacts go to Windows-1250 files.
    GuardCp1250Input(this);
    setWindowTitle(JobWindowCaption());
    setFixedWidth(856);
    setMinimumHeight(600);
    resize(856, 600);
    buildWindow();
    Form1txt = this;
}

TForm1txt::~TForm1txt()
{
    // Another text page may have been built before this one is destroyed and have put itself in
    // the pointer; that value must stay.
    if (Form1txt == this)
        Form1txt = nullptr;
}

QPushButton *TForm1txt::navigationButton(const QString &name, const QString &caption, int tag, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default, so without this Enter could press one of them.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, tag] { nxbClick(tag); });
    return button;
}

void TForm1txt::buildWindow()
{
    // Narrow margins: the editor shows its lines whole, and the window's width is fixed.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildButtonColumn());

    auto *centre = new QVBoxLayout;
    nxhpMain = new QGroupBox(this);
    nxhpMain->setObjectName(u"nxhpMain"_s);
    auto *panelLayout = new QVBoxLayout(nxhpMain);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    panelLayout->addWidget(buildStylePanels());
    pmText = new StyledMemo(nxhpMain);
    pmText->setObjectName(u"pmText"_s);
    pmText->setLayoutWidth(StyledMemo::DefaultLayoutWidthPx);
    pmText->fitWidthToLayout();
    UseSharedStyleKeys(*pmText);
    panelLayout->addWidget(pmText, 1);
    centre->addWidget(nxhpMain, 1);
    centre->addWidget(buildButtonRow());
    layout->addLayout(centre, 1);
    layout->addWidget(buildLibrarySide());

    connect(pmText, &StyledMemo::styleStateChanged, this, &TForm1txt::pmTextStyleChange);
    connect(pmText, &StyledMemo::doubleClicked, this, &TForm1txt::pmTextDblClick);

    TimerNxg = new QTimer(this);
    TimerNxg->setObjectName(u"TimerNxg"_s);
    // The timer is not started here: setHoverRow runs it while a row of the library list is
    // highlighted.
    TimerNxg->setInterval(500);
    connect(TimerNxg, &QTimer::timeout, this, &TForm1txt::TimerNxgTimer);

    // The form sees every key first, as the page keys and F9 work wherever the focus is.
    installEventFilter(this);
    // This must come after all the widgets are built, as findChildren sees just those that exist
    // now. A widget added later would need its own filter, or the page keys would not work while
    // it has the focus.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Without tracking, Qt sends mouse moves only while a button is held, and the hover colour
    // would not follow the pointer.
    nxg->viewport()->setMouseTracking(true);
}

QWidget *TForm1txt::buildButtonColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int n = 0; n < int(nxbPages.size()); ++n) {
        // The tag equals both the page number and the index in nxbPages, which nxbClick relies on.
        // The captions start empty; OpenTextPage hands the buttons to SetChapterButtons.
        nxbPages[n] = navigationButton(u"nxb%1"_s.arg(n), {}, n, column);
        nxbPages[n]->setFixedWidth(96);
        layout->addWidget(nxbPages[n]);
    }
    layout->addStretch();
    return column;
}

QWidget *TForm1txt::buildButtonRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    nxbAkce = navigationButton(u"nxbAkce"_s, TranslateUiText(u"ZPĚT"_s), PageCodes::CloseToJobList, row);
    layout->addWidget(nxbAkce);

    nxbMagic = new QPushButton(TranslateUiText(u"Magic"_s), row);
    nxbMagic->setObjectName(u"nxbMagic"_s);
    nxbMagic->setAutoDefault(false);
    connect(nxbMagic, &QPushButton::clicked, this, &TForm1txt::nxbMagicClick);
    layout->addWidget(nxbMagic);
    nxbHcalc = new QPushButton(u"Výpočet s"_s, row);
    nxbHcalc->setObjectName(u"nxbHcalc"_s);
    nxbHcalc->setAutoDefault(false);
    // Stays hidden until OpenTextPage finds page 2 of type H, where this button takes the place of
    // Magic.
    nxbHcalc->hide();
    connect(nxbHcalc, &QPushButton::clicked, this, &TForm1txt::nxbHcalcClick);
    layout->addWidget(nxbHcalc);
    layout->addStretch();

    nxbVykaz = navigationButton(u"nxbVykaz"_s, TranslateUiText(u"Výkaz"_s), PageCodes::WorkStatement, row);
    nxbTisk = navigationButton(u"nxbTisk"_s, TranslateUiText(u"Tisk"_s), PageCodes::PrintPreview, row);
    nxbZpet = navigationButton(u"nxbZpet"_s, TranslateUiText(u"předchozí"_s), PageCodes::PreviousPage, row);
    nxbDalsi = navigationButton(u"nxbDalsi"_s, TranslateUiText(u"Další >"_s), PageCodes::NextPage, row);
    for (QPushButton *button : { nxbVykaz, nxbTisk, nxbZpet, nxbDalsi })
        layout->addWidget(button);
    return row;
}

QWidget *TForm1txt::buildStylePanels()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    pStylT = StylePanel(u"pStylT"_s, u"T"_s, row);
    pStylK = StylePanel(u"pStylK"_s, u"K"_s, row);
    pStylP = StylePanel(u"pStylP"_s, u"P"_s, row);
    pStylZ = StylePanel(u"pStylZ"_s, u"Z"_s, row);
    pStylX = StylePanel(u"pStylX"_s, u"X"_s, row);
    // Both panels show X but they are different commands: eventFilter sends 10 for the first and
    // 11 for this one.
    pStylX2 = StylePanel(u"pStylX2"_s, u"X"_s, row);
    pTabulka = StylePanel(u"pTabulka"_s, u"TABULKA"_s, row);
    pTabulka->setMinimumWidth(70);
    for (QLabel *panel : { pStylT, pStylK, pStylP, pStylZ, pStylX, pStylX2, pTabulka })
        layout->addWidget(panel);
    // These four show the style at the caret and so have a pressed state. The two X panels and
    // TABULKA are plain commands.
    for (QLabel *panel : { pStylT, pStylK, pStylP, pStylZ })
        SetStylePanelPressed(*panel, false);
    layout->addStretch();
    // A label has no clicked signal, so this link and the panels react to the release of the left
    // button in eventFilter.
    lJinaAkce = LinkLabel(u"lJinaAkce"_s, u"< vložení textu z jiné akce"_s, row);
    layout->addWidget(lJinaAkce);
    return row;
}

QWidget *TForm1txt::buildLibrarySide()
{
    auto *side = new QWidget(this);
    side->setFixedWidth(104);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    nxbTexty = new QPushButton(u"<< texty"_s, side);
    nxbTexty->setObjectName(u"nxbTexty"_s);
    nxbTexty->setAutoDefault(false);
    connect(nxbTexty, &QPushButton::clicked, this, &TForm1txt::nxbTextyClick);
    layout->addWidget(nxbTexty);

    pKontakt = new QWidget(side);
    pKontakt->setObjectName(u"pKontakt"_s);
    auto *contacts = new QVBoxLayout(pKontakt);
    contacts->setContentsMargins(0, 0, 0, 0);
    // Builds the caption, the warning mark and the memo as one block. The memo is returned and the
    // warning label comes back through the reference.
    const auto addMemo = [&](const QString &name, const QString &caption, QLabel *&warning) {
        auto *header = new QHBoxLayout;
        // A caption longer than the narrow side column takes a second line.
        auto *label = new QLabel(caption, pKontakt);
        label->setWordWrap(true);
        header->addWidget(label, 1);
        warning = new QLabel(u"!"_s, pKontakt);
        warning->setObjectName(name + u"Max"_s);
        warning->setStyleSheet(u"color: rgb(255, 0, 0); font-weight: bold;"_s);
        KeepRoomWhileHidden(*warning);
        warning->hide();
        header->addWidget(warning);
        contacts->addLayout(header);
        auto *memo = new QPlainTextEdit(pKontakt);
        memo->setObjectName(name);
        SetControlTag(*memo, ContactMemoLines);
        memo->setFixedHeight(70);
        contacts->addWidget(memo);
        return memo;
    };
    mKontakt = addMemo(u"mKontakt"_s, u"Jméno a adresa"_s, lKontaktMax);
    mKontakt2 = addMemo(u"mKontakt2"_s, u"Telefon, e-mail atd."_s, lKontakt2Max);
    // Replaces the name addMemo built from the memo's name, here "mKontaktMax".
    lKontaktMax->setObjectName(u"lKontaktMax"_s);
    lKontakt2Max->setObjectName(u"lKontakt2Max"_s);
    connect(mKontakt, &QPlainTextEdit::textChanged, this, &TForm1txt::mKontaktChange);
    connect(mKontakt2, &QPlainTextEdit::textChanged, this, &TForm1txt::mKontakt2Change);
    pKontakt->hide();
    layout->addWidget(pKontakt);

    nxg = new QTableWidget(0, 2, side);
    nxg->setObjectName(u"nxg"_s);
    nxg->horizontalHeader()->hide();
    nxg->verticalHeader()->hide();
    nxg->verticalHeader()->setDefaultSectionSize(LibraryRowHeight);
    // The hidden column holds the paragraph number, which the click handlers read back from the
    // row.
    nxg->setColumnHidden(1, true);
    // The titles take the list's width, whether its scroll bar shows or not.
    nxg->horizontalHeader()->setStretchLastSection(false);
    nxg->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    nxg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxg->setSelectionMode(QAbstractItemView::NoSelection);
    nxg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This covers the left click, which inserts a paragraph. The right click, which opens the
    // library at it, comes through eventFilter.
    connect(nxg, &QTableWidget::cellClicked, this, [this](int row, int) { nxgCellClick(row); });
    layout->addWidget(nxg, 1);
    return side;
}

// ---- Opening and saving -------------------------------------------------------------------------

void TForm1txt::OpenTextPage(int page)
{
    m_job = Globals.Job;
    m_page = page;
    // From here on a resize of the list may refill it; earlier ones come before the page and job
    // type are known and are ignored.
    m_pageSet = true;
    const QString &type = m_job.CurrentJobType;
    m_annex = IsRegisterType(type);
    SetChapterButtons(nxbPages);

    nxhpMain->setTitle(m_annex ? QString() : ReportText(page));
    // The same condition stands in nxbMagicClick, and F9 asks the button whether it is enabled, so
    // the two must be changed together.
    nxbMagic->setEnabled(type == u"E"_s && (page == 1 || page == 2 || page == 5));
    const bool calculator = type == u"H"_s && page == 2;
    nxbHcalc->setVisible(calculator);
    nxbMagic->setVisible(!calculator);

    m_textFile = PageTextFile(m_job, page);
    m_textUnreadable = false;
    try {
        pmText->setLines(ReadPageText(m_textFile).lines());
    } catch (const TessoraError &error) {
        // What could not be read is never written over by an empty page.
        m_textUnreadable = true;
        pmText->clearText();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
    pmTextStyleChange();

    if (page == PageCodes::Notes) {
        m_contactsFile = ContactsFile(m_job);
        QDir().mkpath(QFileInfo(m_contactsFile).absolutePath());
        loadContacts();
        // Showing the contacts takes height from the list, and its resize would start a refill.
        // The flag holds that back, as the list is filled once further down.
        m_refilling = true;
        pKontakt->show();
        m_refilling = false;
    }

    if (m_annex) {
        // The annex has no library and no neighbouring pages, so the list stays empty and the
        // buttons that lead elsewhere are hidden or disabled.
        nxbTexty->hide();
        nxbMagic->hide();
        nxbVykaz->hide();
        nxbZpet->setEnabled(false);
        nxbDalsi->setEnabled(false);
    } else {
        FillLibraryList();
    }
    focusEditor();
}

bool TForm1txt::SaveTextPage()
{
    // The name "err" stands for a page without a usable file. Nothing is written, not even the
    // contacts, and true lets the user leave.
    if (m_textFile == u"err"_s)
        return true;
    if (!m_textUnreadable) {
        QString error;
        if (!WritePageText(m_textFile, PageText::fromLines(pmText->lines()), &error)) {
            ShowMessageBox(error, mkError, mbOK);
            return false;
        }
    }
    // The contacts belong to the notes page alone. They are written after the text, so a failed
    // text save returns before touching them.
    return m_page != PageCodes::Notes || saveContacts();
}

void TForm1txt::loadContacts()
{
    // Contacts that could not be read are kept as they are on the disk; the page itself can
    // still be left (else every way out would fail on writing them).
    const IniFile probe(m_contactsFile);
    // The answer itself is not used; the call makes the probe look into the file, so that
    // lastError can tell whether it was readable.
    probe.SectionExists(u"Poznamky"_s);
    m_contactsUnreadable = !probe.lastError().isEmpty();
    if (m_contactsUnreadable)
        ShowMessageBox(probe.lastError(), mkError, mbOK);
    const JobContacts contacts = ReadContacts(m_contactsFile);
    setMemoText(*mKontakt, contacts.Kontakt);
    setMemoText(*mKontakt2, contacts.Kontakt2);
    showContactWarnings();
}

bool TForm1txt::saveContacts()
{
    // True means that leaving is allowed, not that something was written; the file on the disk
    // stays as it is.
    if (m_contactsUnreadable)
        return true;
    QString error;
    if (WriteContacts(m_contactsFile, { memoText(*mKontakt), memoText(*mKontakt2) }, &error))
        return true;
    ShowMessageBox(error, mkError, mbOK);
    return false;
}

void TForm1txt::focusEditor()
{
    pmText->setFocus();
}

// ---- Leaving the page ---------------------------------------------------------------------------

void TForm1txt::nxbClick(int tag)
{
    // A click on the button of the page already open saves and opens nothing. The check mark is
    // put back because clicking a checkable button turns it off. The comparison with Notes also
    // keeps command codes from being used as an index.
    if (tag <= PageCodes::Notes && tag == m_page) {
        nxbPages[tag]->setChecked(true);
        return;
    }
    // A page that could not be saved is not left: the text would be lost with the window.
    if (!SaveTextPage())
        return;
    if (m_annex) {
        // The annex ends as a dialog and its result carries the choice: mrRetry for the print
        // preview, mrCancel for any other button.
        done(tag == PageCodes::PrintPreview ? mrRetry : mrCancel);
        return;
    }
    // The navigation frees this window, so no member may be used after the request.
    RequestPage(tag);
}

void TForm1txt::closeEvent(QCloseEvent *event)
{
    if (m_annex) {
        if (!SaveTextPage()) {
            event->ignore();
            return;
        }
        event->accept();
        done(mrCancel);
        return;
    }
    // The navigation frees the window; the close box closes the job and ends the program.
    event->ignore();
    if (SaveTextPage())
        RequestPage(PageCodes::CloseAndExit);
}

void TForm1txt::changeEvent(QEvent *event)
{
    // The page keeps its width: a maximise makes it full height instead.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    QDialog::changeEvent(event);
}

void TForm1txt::reject()
{
    // Esc: a report page stays; the annex closes as by its close box.
    if (m_annex && SaveTextPage())
        done(mrCancel);
}

bool TForm1txt::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // F9 is used up even when Magic is disabled, so it does not reach the editor.
    if (key == Qt::Key_F9) {
        if (nxbMagic->isEnabled())
            nxbMagicClick();
        return true;
    }
    if (m_annex)
        return false;
    const int page = PageForKey(key);
    if (page == PageCodes::None)
        return false;
    // A page key counts as handled even when the save fails; the page then stays open with its
    // text.
    if (SaveTextPage())
        RequestPage(page);
    return true;
}

// ---- Events -------------------------------------------------------------------------------------

bool TForm1txt::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the event before the widget gets it. For keys the order matters: the
    // form's keys come first, then the placeholder rules of the editor, then the line limit of the
    // contact memos.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (FormKeyDown(key))
            return true;
        if (watched == pmText)
            return pmTextKeyDown(key);
        if ((watched == mKontakt || watched == mKontakt2) && InputLimiter
            && InputLimiter->LimitMemoEnter(*static_cast<QPlainTextEdit *>(watched), *key))
            return true;
        break;
    }
    case QEvent::MouseMove:
        // The mouse events of a table arrive at its viewport, so the position is already in the
        // coordinates rowAt expects. Below the last row it gives -1, which clears the highlight.
        if (watched == nxg->viewport())
            nxgMouseMove(nxg->rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y()));
        break;
    case QEvent::Leave:
        if (watched == nxg->viewport())
            setHoverRow(-1);
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && watched == nxg->viewport())
            nxgMouseUp(nxg->rowAt(mouse->position().toPoint().y()));
        else if (mouse->button() == Qt::RightButton && watched == nxbMagic)
            nxbMagicMouseUp();
        else if (mouse->button() == Qt::LeftButton && watched == lJinaAkce)
            dmlPrilohyAddClick();
        else if (mouse->button() == Qt::LeftButton && watched == pTabulka)
            pTabulkaClick();
        else if (mouse->button() == Qt::LeftButton) {
            // The numbers are the commands RunMemoStyleCommand receives. They do not follow from
            // the letters: P is 3 and Z is 4.
            const std::pair<QLabel *, int> panels[]
                = { { pStylT, 1 }, { pStylK, 2 }, { pStylP, 3 }, { pStylZ, 4 }, { pStylX, 10 }, { pStylX2, 11 } };
            for (const auto &[panel, tag] : panels)
                if (watched == panel)
                    pStylClick(tag);
        }
        break;
    }
    case QEvent::Resize:
        if (watched == nxg)
            nxgResize();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool TForm1txt::pmTextKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Mode 0 just asks whether the caret is on a placeholder. If it is, the key offers to
        // delete the whole table and is swallowed even when the user declines, so the line cannot
        // be damaged character by character.
        if (!HandleTablePlaceholder(0))
            return false;
        HandleTablePlaceholder(2);
        return true;
    }
    // Ctrl with a letter sets styles, on a placeholder line as on any other.
    if (event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!HandleTablePlaceholder(0))
            return false;
        const int line = pmText->caretLine();
        const int column = pmText->caretColumn();
        // Columns 0 and 1 lie before and just after the frame character that opens the line. Enter
        // there adds an empty line above and leaves the placeholder whole.
        if (column <= 1) {
            pmText->insertLine(line, QString());
            return true;
        }
        // At the end of the line Enter works as usual and starts a new line below; anywhere
        // between it would split the placeholder, so the table editor opens instead.
        if (column >= pmText->lineText(line).size())
            return false;
        HandleTablePlaceholder(1);
        return true;
    }
    const QString typed = event->text();
    // A TAB is typed text as well: in front of the "{" it would make the line plain text.
    if (typed.isEmpty() || (!typed.front().isPrint() && typed.front() != u'\t') || !HandleTablePlaceholder(0))
        return false;
    // The typed character is dropped whatever the answer. Arrows and similar keys carry no text
    // and were let through above, so the caret can still move across the line.
    if (askYesNoCancel(u"Přejete si upravit tabulku?"_s))
        HandleTablePlaceholder(1);
    return true;
}

void TForm1txt::pmTextStyleChange()
{
    // Runs when the memo reports a style change, after a page is loaded and after a panel click,
    // so the panels keep showing the caret's styles.
    const TextStyles styles = pmText->stylesAtCaret();
    SetStylePanelPressed(*pStylT, styles.testFlag(TextStyle::Bold));
    SetStylePanelPressed(*pStylK, styles.testFlag(TextStyle::Italic));
    SetStylePanelPressed(*pStylZ, styles.testFlag(TextStyle::Highlight));
    SetStylePanelPressed(*pStylP, styles.testFlag(TextStyle::Underline));
}

void TForm1txt::pStylClick(int tag)
{
    RunMemoStyleCommand(*pmText, tag);
    pmTextStyleChange();
    focusEditor();
}

// ---- Library list -------------------------------------------------------------------------------

bool TForm1txt::LocatePageChapter(int page)
{
    const QString name = PageChapterName(m_job.CurrentJobType, page);
    if (name.isEmpty() || !FormDB || !FormDB->cdsTexty1)
        return false;
    // Moves the chapter cursor, and the paragraphs follow it. Both callers set the library filter
    // just before, and it must be in place for the right chapters to be searched.
    return FormDB->cdsTexty1->Locate(u"NazevKapitoly"_s, name);
}

void TForm1txt::FillLibraryList()
{
    // Filling the rows can resize the list, and nxgResize would start a second fill inside this
    // one.
    m_refilling = true;
    nxg->setRowCount(0);
    m_hoverRow = -1;
    const auto addRow = [this](const QString &text, const QString &number) {
        const int row = nxg->rowCount();
        nxg->insertRow(row);
        nxg->setItem(row, 0, new QTableWidgetItem(text));
        nxg->setItem(row, 1, new QTableWidgetItem(number));
    };
    SetTextLibraryFilter(false, m_job.CurrentJobType);
    if (FormDB && LocatePageChapter(m_page)) {
        // Number 0 marks the title row: a click on it opens the library instead of inserting a
        // paragraph. Without a chapter for the page, not even this row is added.
        addRow(u"- VLOŽENÍ TEXTŮ -"_s, u"0"_s);
        QFont bold = nxg->font();
        bold.setBold(true);
        nxg->item(0, 0)->setFont(bold);
        const ClientDataSet &paragraphs = *FormDB->cdsTexty2;
        for (int i = 0; i < paragraphs.visibleCount(); ++i) {
            const RowView row = paragraphs.visibleRow(i);
            addRow(u"< "_s + row.text(u"NazevOdstavce"_s), row.text(u"CisloOdstavce"_s));
        }
    }
    m_refilling = false;
}

void TForm1txt::nxgResize()
{
    if (m_pageSet && !m_refilling && !m_annex)
        FillLibraryList();
}

void TForm1txt::setHoverRow(int row)
{
    // Mouse moves inside one row end here, so they neither repaint it nor restart the timer.
    if (row == m_hoverRow)
        return;
    const auto paint = [this](int r, const QBrush &brush) {
        // The old row may have vanished in the meantime; item() then gives null and nothing is
        // painted.
        if (QTableWidgetItem *item = r >= 0 ? nxg->item(r, 0) : nullptr)
            item->setForeground(brush);
    };
    paint(m_hoverRow, palette().text());
    m_hoverRow = row;
    paint(m_hoverRow, HoverColor);
    if (m_hoverRow >= 0)
        TimerNxg->start();
    else
        TimerNxg->stop();
}

void TForm1txt::nxgMouseMove(int row)
{
    setHoverRow(row >= 0 && row < nxg->rowCount() ? row : -1);
}

void TForm1txt::TimerNxgTimer()
{
    // Compares the real cursor position with the list, so the highlight also goes out when no
    // Leave event came.
    if (!nxg->rect().contains(nxg->mapFromGlobal(QCursor::pos())))
        setHoverRow(-1);
}

void TForm1txt::nxgCellClick(int row)
{
    const QTableWidgetItem *number = nxg->item(row, 1);
    if (number && !number->text().isEmpty()) {
        const qint64 paragraph = number->text().toLongLong();
        // A paragraph number above 0 inserts the text straight away; 0, the title row, shows the
        // library window.
        OpenTextLibrary(m_page, paragraph, paragraph == 0);
    }
    focusEditor();
}

void TForm1txt::nxgMouseUp(int row)
{
    const QTableWidgetItem *number = row >= 0 ? nxg->item(row, 1) : nullptr;
    // The right button shows the library in both cases, with the paragraph of the row looked up.
    if (number && !number->text().isEmpty())
        OpenTextLibrary(m_page, number->text().toLongLong(), true);
    focusEditor();
}

void TForm1txt::nxbTextyClick()
{
    OpenTextLibrary(m_page, 0, true);
    focusEditor();
}

void TForm1txt::OpenTextLibrary(int page, qint64 paragraph, bool show)
{
    if (!FormDB || !FormDB->cdsTexty2)
        return;
    // Page 0 stands for the system chapter. The order is filter, chapter, paragraph, because each
    // step narrows what the next one searches.
    SetTextLibraryFilter(page == 0, m_job.CurrentJobType);
    const bool chapterFound = LocatePageChapter(page);
    // Number 0 means that no paragraph is asked for, so nothing is searched.
    const bool paragraphFound = paragraph > 0 && FormDB->cdsTexty2->Locate(u"CisloOdstavce"_s, paragraph);
    if (show) {
        if (TextPageServices::showTextLibrary)
            TextPageServices::showTextLibrary(*this, page == 0, chapterFound, paragraphFound);
    } else if (paragraphFound) {
        insertParagraph(paragraph);
    }
    // Sets the filter and chapter back to this page's own, which is needed after a visit to the
    // system chapter.
    FillLibraryList();
}

// The library's insert: the paragraph's whole text at the caret, in place of the selection.
void TForm1txt::insertParagraph(qint64 paragraph)
{
    try {
        // The file is read before the insert starts, so a failed read leaves the text and the
        // selection untouched.
        pmText->insertText(ReadPageText(ParagraphTextFile(paragraph)).text());
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

// ---- Magic and the other windows ----------------------------------------------------------------

void TForm1txt::nxbMagicClick()
{
    if (m_job.CurrentJobType != u"E"_s || (m_page != 1 && m_page != 2 && m_page != 5))
        return;
    if (TextPageServices::runWizard)
        TextPageServices::runWizard(*this, m_page);
    focusEditor();
}

void TForm1txt::nxbMagicMouseUp()
{
    if (m_job.CurrentJobType != u"E"_s || (m_page != 1 && m_page != 2) || !FormDB || !FormDB->cdsTexty2)
        return;
    ClientDataSet &paragraphs = *FormDB->cdsTexty2;
    // The system paragraph lies outside the chapter the list is filtered to, so the filter is
    // lifted for the lookup and then put back as it was.
    const bool wasFiltered = paragraphs.filtered();
    paragraphs.setFiltered(false);
    const QVariant number = paragraphs.Lookup(u"NazevOdstavce"_s, SystemParagraphName(m_page), u"CisloOdstavce"_s);
    paragraphs.setFiltered(wasFiltered);
    // A paragraph that was not found becomes 0, and the library still opens on the system chapter.
    OpenTextLibrary(0, number.isNull() ? 0 : number.toLongLong(), true);
}

void TForm1txt::nxbHcalcClick()
{
    if (TextPageServices::showSeparationCalculator)
        TextPageServices::showSeparationCalculator(*this);
}

void TForm1txt::dmlPrilohyAddClick()
{
    if (TextPageServices::copyFromOtherJob)
        TextPageServices::copyFromOtherJob(*this);
    focusEditor();
}

// ---- Tables -------------------------------------------------------------------------------------

void TForm1txt::pTabulkaClick()
{
    if (m_textFile == u"err"_s)
        return;
    // A number is free when neither a file nor a placeholder of the text has it: a placeholder
    // whose file went missing still stands for its table.
    QSet<int> used;
    // Ordinary lines give 0, which does no harm since the search starts at 1.
    for (const QString &line : pmText->lines())
        used.insert(TablePlaceholderNumber(line));
    for (int number = 1; number <= 99; ++number) {
        const QString file = PageTableFile(m_textFile, number);
        // Takes the lowest free number: with placeholders 1 and 3 in the text and a leftover file
        // for 2, the new table gets 4.
        if (!used.contains(number) && !QFileInfo::exists(file)) {
            EditPageTable(file, true);
            return;
        }
    }
    ShowMessageBox(u"Stránka už obsahuje 99 tabulek. Další tabulku nelze přidat, "
                   u"protože čísla tabulek jsou jen dvoumístná."_s,
        mkWarning, mbOK);
}

void TForm1txt::EditPageTable(const QString &tableFile, bool isNew)
{
    if (!TextPageServices::editTable)
        return;
    const std::optional<QString> sizeText = TextPageServices::editTable(*this, tableFile);
    // Setting the focus on a widget that already has it does nothing; going through another button
    // gives the editor a real focus change.
    nxbAkce->setFocus();
    focusEditor();
    // No size text means there is nothing to write, so the page text stays as it was.
    if (!sizeText)
        return;
    const QString placeholder = placeholderLine(tableNumberOfFile(tableFile), *sizeText);
    const int line = pmText->caretLine();
    if (!isNew) {
        // The size may have changed, so the whole line is written anew. The caret must still be on
        // the placeholder, as HandleTablePlaceholder found it.
        pmText->replaceLine(line, { placeholder });
        return;
    }
    const QString old = pmText->lineText(line);
    // A blank line is used up by the placeholder and its style marks move to a line below. A line
    // with text, say "abc", becomes five: two empty ones, the placeholder, an empty one and "abc".
    if (isBlankText(StripStyleMarks(old)))
        pmText->replaceLine(line, { placeholder, marksOnly(old) });
    else
        pmText->replaceLine(line, { QString(), QString(), placeholder, QString(), old });
}

bool TForm1txt::HandleTablePlaceholder(int mode)
{
    // Mode 0 only asks, 1 opens the table editor, 2 deletes after a question. The result says
    // whether the caret is on a placeholder, not what was done, so a declined deletion still
    // returns true.
    const int number = TablePlaceholderNumber(pmText->lineText(pmText->caretLine()));
    if (number == 0)
        return false;
    const QString tableFile = PageTableFile(m_textFile, number);
    if (mode == 1) {
        EditPageTable(tableFile, false);
    } else if (mode == 2 && askYesNoCancel(u"Opravdu si přejete celou tabulku definitivně smazat?"_s)) {
        // File and line go together: pTabulkaClick treats a number as taken while either of them
        // exists.
        QFile::remove(tableFile);
        pmText->deleteLine(pmText->caretLine());
    }
    return true;
}

void TForm1txt::pmTextDblClick()
{
    if (!HandleTablePlaceholder(1))
        return;
    // A double click also selects the word under it. The selection is cleared so that the next
    // typed key does not replace part of a line.
    QTextCursor cursor = pmText->textCursor();
    cursor.clearSelection();
    pmText->setTextCursor(cursor);
}

// ---- Contacts -----------------------------------------------------------------------------------

void TForm1txt::showContactWarnings()
{
    const std::pair<QPlainTextEdit *, QLabel *> memos[] = { { mKontakt, lKontaktMax }, { mKontakt2, lKontakt2Max } };
    // A change in either memo checks both. Without a limiter the marks keep their state, hidden
    // from the start.
    for (const auto &[memo, warning] : memos)
        if (InputLimiter)
            InputLimiter->LimitMemoLines(*memo, warning);
}

void TForm1txt::mKontaktChange()
{
    showContactWarnings();
}

void TForm1txt::mKontakt2Change()
{
    showContactWarnings();
}

// ---- Factory ------------------------------------------------------------------------------------

std::unique_ptr<QWidget> CreateTextPage(const PageWindow &window)
{
    // The window has no parent, so the returned pointer is its owner. The page is loaded before it
    // is handed over, and the caller gets it ready to show.
    auto page = std::make_unique<TForm1txt>();
    page->OpenTextPage(window.number);
    return page;
}
