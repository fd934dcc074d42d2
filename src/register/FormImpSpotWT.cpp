/*
 * Reads an export sheet, lists its reports with a check box each and leads the ticked ones on to a
 * second window. Showing the window queues TimerStartTimer, which hides the owner, reads the file
 * into m_sheet and has ListWtReports fill m_reports, the list and m_ticked side by side. These
 * three share one index, the stored row, so ticks survive a search that filters the grid. Each
 * tick travels through the list's rowChanged signal to ngSeznamReviziChange, which keeps the
 * totals and the button for going on. FormClose brings the owner back, whichever way the window
 * ends.
 */
#include "register/FormImpSpotWT.h"

#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/SpreadsheetReader.h"
#include "platform/WaitCursor.h"
#include "register/Form9SpNar.h"
#include "register/FormImpSpotWT2.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Names both the field of the list and the grid column bound to it, so the two cannot drift apart.
const QString Ticked = u"Importovat"_s;

// The list's fields; its rows stand in the order of the reports, so a stored row is the index of
// its report.
void defineReportList(ClientDataSet &list)
{
    // Takes the length limit of a spreadsheet cell, so that a text from the file fits its field.
    constexpr int textSize = MaxSpreadsheetCellLength;
    list.addFieldDef(Ticked, FieldType::Boolean);
    list.addFieldDef(u"CisZpr"_s, FieldType::Text, textSize);
    list.addFieldDef(u"Nazev"_s, FieldType::Text, textSize);
    list.addFieldDef(u"Datum"_s, FieldType::Date);
    list.addFieldDef(u"Pocet"_s, FieldType::Integer);
    list.addFieldDef(u"Prvni"_s, FieldType::Integer);
    list.addFieldDef(u"Posledni"_s, FieldType::Integer);
    for (const QString &name : { u"Provozovatel1"_s, u"Provozovatel2"_s, u"Provozovatel3"_s })
        list.addFieldDef(name, FieldType::Text, textSize);
    list.CreateDataSet();
}

// Gives reports before rows, for example "12/340"; used for the whole file and for the selection.
QString countsText(qint64 reports, qint64 rows)
{
    return QString::number(reports) + u'/' + QString::number(rows);
}

} // namespace

TFormImpSpotWT::TFormImpSpotWT(TForm9SpNar &owner, const QString &file, QWidget *parent)
    : QDialog(parent), m_owner(owner), m_file(file)
{
    setObjectName(u"FormImpSpotWT"_s);
    setWindowTitle(u"xw Tessora - Import - WT"_s);
    resize(1111, 740);
    setMinimumHeight(740);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);

    lTxtCekejte = new QLabel(u"Čekejte prosím, soubor se načítá..."_s, this);
    lTxtCekejte->setObjectName(u"lTxtCekejte"_s);
    layout->addWidget(lTxtCekejte);
    lNadpis = new QLabel(u"Zaškrtněte akce z WinTessora, které si přejete načíst do právě otevřené akce a "
                         u"stiskněte tlačítko \"Pokračovat\":"_s,
        this);
    lNadpis->setObjectName(u"lNadpis"_s);
    lNadpis2 = new QLabel(u"(Tip: Po zaškrtnutí řádku lze dál listovat pomocí šipek a označovat mezerníkem)"_s, this);
    lNadpis2->setObjectName(u"lNadpis2"_s);
    layout->addWidget(lNadpis);
    layout->addWidget(lNadpis2);

    pNahore = new QWidget(this);
    pNahore->setObjectName(u"pNahore"_s);
    auto *top = new QHBoxLayout(pNahore);
    top->setContentsMargins(0, 0, 0, 0);
    const auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, pNahore);
        l->setObjectName(name);
        return l;
    };
    Label2 = label(u"Label2"_s, u"Počet revizí / spotřebičů:"_s);
    lPoc = label(u"lPoc"_s, {});
    Label4 = label(u"Label4"_s, u"Vybraných revizí / spotřebičů:"_s);
    lPocSel = label(u"lPocSel"_s, countsText(0, 0));
    Label1 = label(u"Label1"_s, u"Hledání podle čísla, názvu nebo provozovatele:"_s);
    nxeFind = new QLineEdit(pNahore);
    nxeFind->setObjectName(u"nxeFind"_s);
    nxbFind = NamedButton(u"nxbFind"_s, u"Vyhledat (nebo Enter)"_s, pNahore);
    for (QWidget *w : std::initializer_list<QWidget *> { Label2, lPoc, Label4, lPocSel, Label1 })
        top->addWidget(w);
    top->addWidget(nxeFind, 1);
    top->addWidget(nxbFind);
    layout->addWidget(pNahore);

    // Belongs to the window, as the grid does, and must have its fields before the grid is bound
    // to it below.
    m_list = new ClientDataSet(this);
    defineReportList(*m_list);
    ngSeznamRevizi = new DataGrid(this);
    ngSeznamRevizi->setObjectName(u"ngSeznamRevizi"_s);
    using Kind = DataGridColumn::Kind;
    ngSeznamRevizi->addColumn({ .kind = Kind::Increment, .width = 40, .objectName = u"NxIncrementColumn1"_s });
    ngSeznamRevizi->addColumn({ .kind = Kind::Check,
        .fieldName = Ticked,
        .caption = u"imp."_s,
        .width = 36,
        .editable = true,
        .objectName = u"nxcbImportovat"_s });
    const auto textColumn = [this](const QString &name, const QString &field, const QString &caption, int width) {
        ngSeznamRevizi->addColumn(
            { .kind = Kind::Text, .fieldName = field, .caption = caption, .width = width, .objectName = name });
    };
    const auto numberColumn = [this](const QString &name, const QString &field, const QString &caption) {
        ngSeznamRevizi->addColumn(
            { .kind = Kind::Number, .fieldName = field, .caption = caption, .width = 60, .objectName = name });
    };
    textColumn(u"nxtcCisZpr"_s, u"CisZpr"_s, u"č. zprávy"_s, 90);
    // The columns fit the window's fixed width also when a long list brings its scroll bar.
    textColumn(u"nxtcNazev"_s, u"Nazev"_s, u"název"_s, 220);
    // The file's cell often carries a time of day ("10.11.2026 0:00"): the column shows the day.
    ngSeznamRevizi->addColumn({ .kind = Kind::Date,
        .fieldName = u"Datum"_s,
        .caption = u"datum"_s,
        .width = 80,
        .mask = u"dd.mm.yyyy"_s,
        .objectName = u"nxdc"_s });
    numberColumn(u"nxncPocet"_s, u"Pocet"_s, u"počet"_s);
    numberColumn(u"nxncPrvni"_s, u"Prvni"_s, u"první"_s);
    numberColumn(u"nxncPosledni"_s, u"Posledni"_s, u"poslední"_s);
    for (int n = 1; n <= 3; ++n)
        textColumn(u"nxtcProvozovatel%1"_s.arg(n), u"Provozovatel%1"_s.arg(n), u"provozovatel %1"_s.arg(n), 140);
    ngSeznamRevizi->setRowSelect(true);
    ngSeznamRevizi->setDataSet(m_list);
    layout->addWidget(ngSeznamRevizi, 1);

    auto *buttons = new QHBoxLayout;
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    nxbPokracovat = NamedButton(u"nxbPokracovat"_s, u"Pokračovat  >"_s, this);
    // Enabled by ngSeznamReviziChange while at least one report is ticked.
    nxbPokracovat->setEnabled(false);
    buttons->addWidget(nxbZpet);
    buttons->addStretch(1);
    buttons->addWidget(nxbPokracovat);
    layout->addLayout(buttons);

    // Shown once the file is read.
    for (QWidget *w : std::initializer_list<QWidget *> { lNadpis, lNadpis2, pNahore, ngSeznamRevizi })
        w->hide();

    // Both filters lead to eventFilter below: Enter in the edit, the space bar in the grid.
    nxeFind->installEventFilter(this);
    ngSeznamRevizi->installEventFilter(this);
    connect(nxbFind, &QPushButton::clicked, this, &TFormImpSpotWT::nxbFindClick);
    connect(nxbPokracovat, &QPushButton::clicked, this, &TFormImpSpotWT::nxbPokracovatClick);
    connect(nxbZpet, &QPushButton::clicked, this, &QDialog::reject);
    // Counting hangs on the change of the data and not on a key or click, so toggleCurrentTick
    // needs no counting of its own.
    connect(m_list, &ClientDataSet::rowChanged, this, &TFormImpSpotWT::ngSeznamReviziChange);
}

TFormImpSpotWT::~TFormImpSpotWT()
{
    FormClose();
    // A sheet of many rows takes a while to give back.
    const WaitCursor cursor;
    // The grid lets go of the list before the reports are cleared, because a filter set by
    // nxbFindClick looks into m_reports for each row it is asked about.
    ngSeznamRevizi->setDataSet(nullptr);
    // The members would be freed after this body anyway, but by then the wait cursor would be
    // gone.
    m_reports.clear();
    m_sheet = OtherExportSheet();
}

void TFormImpSpotWT::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window that is hidden and shown again must not read the file and fill the list a second
    // time.
    if (!m_started) {
        m_started = true;
        // Read once the window is on the screen, so that the waiting text shows meanwhile.
        QTimer::singleShot(0, this, &TFormImpSpotWT::TimerStartTimer);
    }
}

void TFormImpSpotWT::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimizing. The import goes on
    // then, so the owner stays hidden.
    if (!event->spontaneous())
        FormClose();
}

void TFormImpSpotWT::FormClose()
{
    // Clearing the flag while testing it makes repeated calls harmless: closing runs this through
    // hideEvent, and the destructor's call then finds nothing to do. It also covers a window that
    // ends before the owner was hidden.
    if (!std::exchange(m_ownerHidden, false))
        return;
    // An owner that was not on the screen beforehand is not brought up now.
    if (m_ownerWasVisible)
        ShowOpenerAgain(m_owner);
}

void TFormImpSpotWT::TimerStartTimer()
{
    // Lets pending paint events through, so that the waiting text is drawn before the reading
    // blocks the event loop.
    QCoreApplication::processEvents();
    // Has to be asked before HideOpener, as FormClose decides by it.
    m_ownerWasVisible = m_owner.isVisible();
    m_ownerHidden = true;
    HideOpener(m_owner);
    bool read = false;
    {
        const WaitCursor cursor;
        read = ReadWtExport(m_file, &m_sheet);
    }
    if (!read) {
        ShowMessageBox(u"Při načítání souboru došlo k chybě.."_s, mkError, mbOK);
        ShowMessageBox(u"Při načítání souboru došlo k chybě."_s, mkError, mbOK);
        reject();
        return;
    }
    // The file was readable but lacks needed columns, so the message names them and the window
    // closes before any report is listed.
    if (!m_sheet.missing().isEmpty()) {
        ShowMessageBox(MissingColumnsMessage(m_sheet.missing()), mkError, mbOK);
        reject();
        return;
    }
    {
        const WaitCursor cursor;
        ListWtReports();
    }
    // One sheet row holds the headings and is not counted: 341 rows show as 340. The lower bound
    // keeps an empty sheet at 0 instead of -1.
    lPoc->setText(countsText(qint64(m_reports.size()), std::max(0, m_sheet.rowCount() - 1)));
    for (QWidget *w : std::initializer_list<QWidget *> { lNadpis, lNadpis2, pNahore, ngSeznamRevizi })
        w->show();
    lTxtCekejte->hide();
    nxeFind->setFocus();
}

// Must run after m_sheet was read. It appends to the list without emptying it, which fits its
// single call per window.
void TFormImpSpotWT::ListWtReports()
{
    // The leading colons pick the free function; without them the name would mean this method,
    // which takes no argument.
    m_reports = ::ListWtReports(m_sheet);
    ClientDataSet &list = *m_list;
    list.DisableControls();
    {
        // Keeps ngSeznamReviziChange and other listeners from being called for every appended row.
        // The block ends before EnableControls, so signals sent from there get through.
        const QSignalBlocker quiet(list);
        for (const OtherExportReport &report : m_reports) {
            // Rows are added in the order of m_reports with none left out. That alone makes a
            // stored row usable as an index into m_reports and m_ticked.
            list.Append();
            list.FieldByName(Ticked).setAsBoolean(false);
            list.FieldByName(u"CisZpr"_s).setAsString(report.number);
            list.FieldByName(u"Nazev"_s).setAsString(report.name);
            // A cell that holds no date leaves the column empty.
            if (const std::optional<double> day = SpreadsheetCellDate(report.date))
                list.FieldByName(u"Datum"_s).setAsDateTime(*day);
            list.FieldByName(u"Pocet"_s).setAsInteger(report.count());
            list.FieldByName(u"Prvni"_s).setAsInteger(report.first);
            list.FieldByName(u"Posledni"_s).setAsInteger(report.last);
            for (int n = 0; n < 3; ++n)
                list.FieldByName(u"Provozovatel%1"_s.arg(n + 1)).setAsString(report.operators[size_t(n)]);
            list.Post();
        }
        list.First();
    }
    list.EnableControls();
    // Matches the false written into each row above, so the first tick is seen as a change.
    m_ticked.assign(m_reports.size(), false);
}

// Gives the indexes into m_reports in rising order. Reports hidden by the current search are
// included if ticked, since m_ticked knows nothing of the filter.
std::vector<int> TFormImpSpotWT::tickedReports() const
{
    std::vector<int> ticked;
    for (int i = 0; i < int(m_ticked.size()); ++i)
        if (m_ticked[size_t(i)])
            ticked.push_back(i);
    return ticked;
}

void TFormImpSpotWT::ngSeznamReviziChange(int position)
{
    // The position counts visible rows, the arrays count stored ones. If a search leaves just
    // reports 4 and 9, the second visible row stands for report 9.
    const int report = m_list->storedRow(position);
    if (report < 0 || report >= int(m_ticked.size()))
        return;
    const bool ticked = m_list->visibleRow(position).boolean(Ticked);
    // The signal tells that a row changed, not what changed. Without this comparison, a repeated
    // signal for the same row would count its report twice.
    if (ticked == m_ticked[size_t(report)])
        return;
    m_ticked[size_t(report)] = ticked;
    const int sign = ticked ? 1 : -1;
    m_tickedReports += sign;
    // Totals are adjusted by the difference instead of being summed anew. Ticking a report of 12
    // rows turns 0/0 into 1/12, and unticking it takes the same 12 off again.
    m_tickedRows += sign * m_reports[size_t(report)].count();
    lPocSel->setText(countsText(m_tickedReports, m_tickedRows));
    nxbPokracovat->setEnabled(m_tickedReports > 0);
}

void TFormImpSpotWT::toggleCurrentTick()
{
    ClientDataSet &list = *m_list;
    // A search without a hit can leave the list with no current row to tick.
    if (list.IsEmpty() || list.RecNo() < 1)
        return;
    const bool ticked = list.FieldByName(Ticked).asBoolean();
    list.Edit();
    list.FieldByName(Ticked).setAsBoolean(!ticked);
    // Posting the row is what completes the change; totals and button follow from the list's
    // signal.
    list.Post();
}

void TFormImpSpotWT::nxbFindClick()
{
    // Lowered once here, so the filter is handed a ready text for every row.
    const QString search = nxeFind->text().toLower();
    if (search.isEmpty()) {
        // An empty search is the way back to the full list. The ticks are not touched by either
        // branch.
        m_list->setFiltered(false);
    } else {
        // The text is captured by value because the filter outlives this call. It uses the row
        // number as an index into m_reports, so it depends on the list and the reports staying in
        // the same order.
        m_list->setFilter(
            [this, search](const RowView &row) { return ReportMatchesSearch(m_reports[size_t(row.row())], search); });
        m_list->setFiltered(true);
    }
    // With hits, the space bar and the arrows work at once; without any, the focus stays where it
    // was so the text can be changed.
    if (!m_list->IsEmpty())
        ngSeznamRevizi->setFocus();
}

bool TFormImpSpotWT::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the search edit searches; it goes no further.
        if (watched == nxeFind && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            nxbFindClick();
            // Otherwise QDialog would take Enter as a press of its default button.
            return true;
        }
        // The space bar ticks the current report wherever in its row the cursor stands.
        if (watched == ngSeznamRevizi && key == Qt::Key_Space) {
            toggleCurrentTick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormImpSpotWT::nxbPokracovatClick()
{
    // Repeats the condition that enables the button, for a call that does not come from it.
    if (m_tickedReports <= 0)
        return;
    {
        // Built on the stack inside its own block, so it is gone before accept() hides this window
        // and hideEvent brings the owner back.
        TFormImpSpotWT2 second(*this, this);
        CenterForm(second, this);
        ShowModal(second);
    }
    // Follows however the second window was closed: there is no return from it to the list.
    accept();
}
