/*
 * Lists jobs with filters and tick boxes and uploads the ticked ones one by one through a
 * TFormPost window. All state lives in m_jobs: m_shown holds the indexes of the jobs that pass the
 * filters, and cdsRows is a display copy refilled from those indexes, so a change has to reach
 * m_jobs first or the next refill drops it. Timer1Timer loads the saved ticks, then the jobs, then
 * picks a starting filter. A send walks a copy of m_shown, writes each result back to m_jobs and
 * records sent jobs in an ini file. While it runs most controls are disabled, and a disabled
 * nxbZpet is what the closing methods take as the sign that the window must stay open.
 */
#include "exchange/FormExpWeb2.h"
#include "platform/FileLimits.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/GridHelpers.h"
#include "core/JobTypeImages.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/JobSettings.h"
#include "exchange/ExchangeWidgets.h"
#include "exchange/FormExpWeb.h"
#include "exchange/FormPost.h"
#include "exchange/PostReply.h"
#include "platform/CellMetrics.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/SafeFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// Set by the constructor to the newest window and cleared by the destructor, so it is null when no
// window has been built yet.
TFormExpWeb2 *FormExpWeb2 = nullptr;
// Handed to WaitProcessing after each job of a send, the last one included.
int TFormExpWeb2::PauseBetweenJobs = 1000;

namespace {

// These two are compared as well as shown: a job's stav holds one of them, and the nxcbOdeslano
// filter offers the same constants and matches by text. A new wording has to fit the 12 characters
// of the Stav field.
const QString Sent = u"odeslaná"_s;
const QString NotSent = u"neodeslaná"_s;
// Results that sendJob writes into a job's vysledek. The nxcbVysledek filter matches them by text
// and spells out the wording of ResultSentBefore itself, so that literal must change together with
// the constant.
const QString ResultError = u"chyba"_s;
const QString ResultNoReply = u"žádná odpověď"_s;
const QString ResultSentBefore = u"ok od dřív"_s;
const QString ResultIncomplete = u"neúplný převod"_s;

// A filter shows whether it is switched on.
void colourFilter(QWidget *control, bool active)
{
    const QColor background = active ? QColor(Qt::white) : FromWindowsColor(16753794);
    const QColor text = active ? QColor(Qt::black) : FromWindowsColor(16743498);
    control->setStyleSheet(u"background-color: %1; color: %2;"_s.arg(background.name(), text.name()));
}

// A total of zero gives 0 % instead of a division by zero. Halves go to the even neighbour: 1 of 8
// is 12.5 and shows as 12 %, 3 of 8 is 37.5 and shows as 38 %.
QString percentText(int part, int total)
{
    const int percent = total > 0 ? int(RoundHalfEven(double(part) / total * 100.0, 0)) : 0;
    return QString::number(part) + u' ' + AlignRight(3, QString::number(percent)) + u'%';
}

} // namespace

// Only builds the controls and starts the timer. The jobs are loaded in Timer1Timer, which runs
// from the event loop after the constructor has returned, when every control it touches exists.
TFormExpWeb2::TFormExpWeb2(TFormExpWeb &exporter, QWidget *parent) : QDialog(parent), m_exporter(exporter)
{
    setObjectName(u"FormExpWeb2"_s);
    FormExpWeb2 = this;
    setWindowTitle(u"xw Tessora - export dat do nové aplikace"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1100, 700);
    // Keeps the marks of sent jobs between runs of the program: a section named by the job number,
    // with the key s set to 1. LoadJobGrid reads it and sendJob writes it.
    m_sent = std::make_unique<IniFile>(EnsureFolderFor(Globals.UploadStateDir + u"odeslane.xwi"_s));
    buildWindow();
    Timer1 = OneShotTimer(u"Timer1"_s, this);
    connect(Timer1, &QTimer::timeout, this, &TFormExpWeb2::Timer1Timer);
    Timer1->start();
}

TFormExpWeb2::~TFormExpWeb2()
{
    // The grids go before the tables they show.
    nxdbgOdber->setDataSet(nullptr);
    nxdbgAkce->setDataSet(nullptr);
    nxg->setDataSet(nullptr);
    // A window built later has taken the global pointer over, and destroying this one must not
    // clear it.
    if (FormExpWeb2 == this)
        FormExpWeb2 = nullptr;
}

// ---- The window -----------------------------------------------------------------------------------

void TFormExpWeb2::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        ExchangeLabel(u"  EXPORT DAT DO NOVÉ WEBOVÉ APLIKACE - HROMADNÉ ODESLÁNÍ ODBĚRATELŮ A AKCÍ"_s, this, true));
    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(ExchangeLabel(u"ODBĚRATELÉ:"_s, left, true));
    buildCustomerGrid(left);
    // The log and the customer grid share one place in the layout. nxbOdeslatClick hides the grid
    // and shows the log, and nxbZavritLogClick swaps them back.
    lbLog = new QListWidget(left);
    lbLog->setObjectName(u"lbLog"_s);
    lbLog->hide();
    leftLayout->addWidget(nxdbgOdber, 1);
    leftLayout->addWidget(lbLog, 1);
    auto *logButtons = new QHBoxLayout;
    nxbZavritLog = NamedButton(u"nxbZavritLog"_s, u"Zavřít log"_s, left);
    nxbPrerusit = NamedButton(u"nxbPrerusit"_s, u"Přerušit odesílání"_s, left);
    nxbZavritLog->hide();
    nxbPrerusit->hide();
    logButtons->addWidget(nxbZavritLog);
    logButtons->addWidget(nxbPrerusit);
    leftLayout->addLayout(logButtons);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(ExchangeLabel(u"AKCE:"_s, right, true));
    buildJobGrid(right);
    rightLayout->addWidget(nxg, 1);
    lAkcePoc = ExchangeLabel({}, right, false, u"lAkcePoc"_s);
    rightLayout->addWidget(lAkcePoc);
    rightLayout->addWidget(ExchangeLabel(u"FILTRY:"_s, right, true));
    rightLayout->addWidget(buildFilters(right));

    auto *send = new QGridLayout;
    send->addWidget(ExchangeLabel(u"Zaškrtnuto k odeslání:"_s, right), 0, 0);
    lZaskrtnuto = ExchangeLabel(u"0"_s, right, false, u"lZaskrtnuto"_s);
    send->addWidget(lZaskrtnuto, 0, 1);
    lDrive = ExchangeLabel({}, right, false, u"lDrive"_s);
    send->addWidget(lDrive, 0, 2, 1, 2);
    nxbZaskrtnoutVse = NamedButton(u"nxbZaskrtnoutVse"_s, u"zaškrtnout všechny zobrazené akce"_s, right);
    nxbOdzaskrtnoutVse = NamedButton(u"nxbOdzaskrtnoutVse"_s, u"zrušit zaškrtnutí všech zobrazených akcí"_s, right);
    send->addWidget(nxbZaskrtnoutVse, 1, 0, 1, 2);
    send->addWidget(nxbOdzaskrtnoutVse, 1, 2, 1, 2);
    // Has no caption yet; nxgChange writes one that fits the number of ticked jobs and also
    // decides whether the button is enabled.
    nxbOdeslat = NamedButton(u"nxbOdeslat"_s, {}, right);
    nxbOdeslat->setEnabled(false);
    send->addWidget(nxbOdeslat, 2, 0, 1, 4);
    rightLayout->addLayout(send);

    auto *status = new QGridLayout;
    status->addWidget(ExchangeLabel(u"AKTUÁLNÍ STAV:"_s, right, true), 0, 0, 1, 2);
    status->addWidget(ExchangeLabel(u"Odeslaných akcí:"_s, right), 1, 0);
    lOdeslanych = ExchangeLabel({}, right, false, u"lOdeslanych"_s);
    status->addWidget(lOdeslanych, 1, 1);
    status->addWidget(ExchangeLabel(u"NEodeslaných:"_s, right), 2, 0);
    lNeodeslanych = ExchangeLabel({}, right, false, u"lNeodeslanych"_s);
    status->addWidget(lNeodeslanych, 2, 1);
    status->addWidget(ExchangeLabel(u"CELKEM:"_s, right), 3, 0);
    lCelkem = ExchangeLabel({}, right, false, u"lCelkem"_s);
    status->addWidget(lCelkem, 3, 1);
    gauge = new QProgressBar(right);
    gauge->setObjectName(u"gauge"_s);
    status->addWidget(gauge, 1, 2, 3, 1);
    // Doubles as the busy sign of the window. EnableAll disables it during a send, and closeEvent,
    // reject and ApplyJobFilters ask for its enabled state, so it must stay in the list that
    // EnableAll goes through.
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, right);
    status->addWidget(nxbZpet, 3, 3);
    rightLayout->addLayout(status);

    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    connect(nxbZaskrtnoutVse, &QPushButton::clicked, this, [this] { SetTicks(true); });
    connect(nxbOdzaskrtnoutVse, &QPushButton::clicked, this, [this] { SetTicks(false); });
    connect(nxbOdeslat, &QPushButton::clicked, this, &TFormExpWeb2::nxbOdeslatClick);
    connect(nxbPrerusit, &QPushButton::clicked, this, &TFormExpWeb2::nxbPrerusitClick);
    connect(nxbZavritLog, &QPushButton::clicked, this, &TFormExpWeb2::nxbZavritLogClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormExpWeb2::reject);
}

void TFormExpWeb2::buildCustomerGrid(QWidget *parent)
{
    nxdbgOdber = new DataGrid(parent);
    nxdbgOdber->setObjectName(u"nxdbgOdber"_s);
    nxdbgOdber->setRowSelect(true);
    nxdbgOdber->addColumn(
        { .kind = DataGridColumn::Kind::Text, .fieldName = u"Firma"_s, .caption = u"Firma"_s, .width = 98 });
    // Captions longer than their column's content take two lines, so that the columns fit the grid.
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"FirmaPoznamka"_s,
        .caption = u"Firma -\npoznámka"_s,
        .width = 70 });
    nxdbgOdber->addColumn(
        { .kind = DataGridColumn::Kind::Number, .fieldName = u"PocetAkci"_s, .caption = u"Počet"_s, .width = 44 });
    // Draws the same PocetAkci field as a bar beside the number. The maximum of 1 holds only until
    // Timer1Timer replaces it with the largest count among the customers, finding the column by
    // this object name.
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Progress,
        .fieldName = u"PocetAkci"_s,
        .caption = u"akcí"_s,
        .width = 40,
        .progressMax = 1,
        .objectName = u"PocetAkciBar"_s });
    nxdbgOdber->addColumn({ .kind = DataGridColumn::Kind::Number,
        .fieldName = u"CisloOdberatele"_s,
        .caption = u"č."_s,
        .visible = false });
    // The source of the job rows; it shows nothing.
    nxdbgAkce = new DataGrid(parent);
    nxdbgAkce->setObjectName(u"nxdbgAkce"_s);
    nxdbgAkce->hide();
    // Without a main form the grids stay unbound; Timer1Timer and LoadJobGrid make the same check
    // and then work with no jobs.
    if (FormMain) {
        nxdbgOdber->setDataSet(FormMain->cdsOdber);
        nxdbgAkce->setDataSet(FormMain->cdsAkce);
    }
    // Picking a customer shows that customer's jobs.
    connect(nxdbgOdber, &QTableView::clicked, this, [this] {
        // Moving the combo from "všichni" to "<- jeden" emits its change signal, and
        // filterComboChanged then applies the filters. When it already stands on "<- jeden" no
        // signal would come, so the filters are applied directly for the newly picked customer.
        if (nxcbOdberatel->currentIndex() == 0)
            nxcbOdberatel->setCurrentIndex(1);
        else
            ApplyJobFilters(true);
    });
}

void TFormExpWeb2::buildJobGrid(QWidget *parent)
{
    // The table behind the job grid, holding just the rows that pass the filters. Its Index field
    // has no column; it carries the job's position in m_jobs, which is how a posted tick finds its
    // way back to the right job.
    cdsRows = new ClientDataSet(this);
    cdsRows->setObjectName(u"cdsRows"_s);
    cdsRows->setFieldDefs({ { u"Index"_s, FieldType::Integer }, { u"CisloAkce"_s, FieldType::Integer },
        { u"CisloOdberatele"_s, FieldType::Integer }, { u"Odberatel"_s, FieldType::Text, 50 },
        { u"TypAkce"_s, FieldType::Integer }, { u"CisloZpravy"_s, FieldType::Text, 60 },
        { u"Odeslat"_s, FieldType::Boolean }, { u"NazevAkce"_s, FieldType::Text, 60 },
        { u"TypTessora"_s, FieldType::Integer }, { u"DatVytvoreni"_s, FieldType::Text, 30 },
        { u"Aktivni"_s, FieldType::Text, 1 }, { u"Stav"_s, FieldType::Text, 12 },
        { u"Vysledek"_s, FieldType::Text, 60 } });
    cdsRows->CreateDataSet();

    nxg = new DataGrid(parent);
    nxg->setObjectName(u"nxg"_s);
    nxg->setRowSelect(true);
    // Captions longer than their column's content take two lines, so that the columns fit the grid
    // beside the customers, a vertical scroll bar included.
    using Kind = DataGridColumn::Kind;
    nxg->addColumn({ .kind = Kind::Number,
        .fieldName = u"CisloAkce"_s,
        .caption = u"Č.akce"_s,
        .width = 50,
        .objectName = u"nxcCisloAkce"_s });
    nxg->addColumn({ .kind = Kind::Number,
        .fieldName = u"CisloOdberatele"_s,
        .caption = u"Č.odb."_s,
        .visible = false,
        .objectName = u"nxcCisloOdberatele"_s });
    nxg->addColumn({ .kind = Kind::Text,
        .fieldName = u"Odberatel"_s,
        .caption = u"Odběratel"_s,
        .width = 110,
        .objectName = u"nxcOdberatel"_s });
    nxg->addColumn({ .kind = Kind::Image,
        .fieldName = u"TypAkce"_s,
        .caption = u"Typ"_s,
        .width = 30,
        .imageProvider = [](const QVariant &value) { return JobTypePicture(value.toInt()); },
        .objectName = u"nxcTypAkce"_s });
    nxg->addColumn({ .kind = Kind::Text,
        .fieldName = u"CisloZpravy"_s,
        .caption = u"Číslo\nzprávy"_s,
        .width = 82,
        .objectName = u"nxcCisloZpravy"_s });
    // The tick the user sets. The edit is posted to cdsRows, and the afterPost handler below
    // copies it into m_jobs.
    nxg->addColumn({ .kind = Kind::Check,
        .fieldName = u"Odeslat"_s,
        .caption = u"Odeslat"_s,
        .width = 54,
        .editable = true,
        .objectName = u"nxcOdeslat"_s });
    nxg->addColumn({ .kind = Kind::Text,
        .fieldName = u"NazevAkce"_s,
        .caption = u"Předmět tessora"_s,
        .width = 145,
        .objectName = u"nxcNazevAkce"_s });
    // Bound to no field; customDrawCell paints it from the job's typTessora and aktivni.
    nxg->addColumn({ .kind = Kind::Virtual, .caption = {}, .width = 18, .objectName = u"nxcTypTessora"_s });
    nxg->addColumn({ .kind = Kind::Text,
        .fieldName = u"DatVytvoreni"_s,
        .caption = u"Datum\nvytvoření"_s,
        .width = 92,
        .objectName = u"nxcDatVytvoreni"_s });
    nxg->addColumn({ .kind = Kind::Text,
        .fieldName = u"Aktivni"_s,
        .caption = u"Aktivní"_s,
        .width = 49,
        .objectName = u"nxcAktivni"_s });
    nxg->addColumn(
        { .kind = Kind::Text, .fieldName = u"Stav"_s, .caption = u"Stav"_s, .width = 78, .objectName = u"nxcStav"_s });
    nxg->addColumn({ .kind = Kind::Text,
        .fieldName = u"Vysledek"_s,
        .caption = u"Výsledek\nodeslání"_s,
        .width = 80,
        .objectName = u"nxcVysledek"_s });
    nxg->setDataSet(cdsRows);
    // Each result of a send reads whole; the job's subject gives up the room it takes.
    const int results = nxg->columnIndex(u"nxcVysledek"_s);
    const int subject = nxg->columnIndex(u"nxcNazevAkce"_s);
    const int margins = CellTextMargins(*nxg);
    // Starting from the present width means the column can only grow, so the subject never gains
    // room here.
    int resultWidth = nxg->columnWidth(results);
    for (const QString &result : { ResultError, ResultNoReply, ResultSentBefore, ResultIncomplete })
        resultWidth = std::max(resultWidth, nxg->fontMetrics().horizontalAdvance(result) + margins);
    // Must come before the result column is resized, because the difference is taken from that
    // column's old width.
    nxg->setColumnWidth(subject, nxg->columnWidth(subject) - (resultWidth - nxg->columnWidth(results)));
    nxg->setColumnWidth(results, resultWidth);

    // A grid row is a position in m_shown, and the entry there is a position in m_jobs, hence the
    // double lookup. The row check matters because ApplyJobFilters clears m_shown while cdsRows
    // still holds its previous rows.
    nxg->customDrawCell
        = [this](QPainter &painter, const QStyleOptionViewItem &option, int row, int column, bool &handled) {
              if (column != nxg->columnIndex(u"nxcTypTessora"_s) || row >= int(m_shown.size()))
                  return;
              const JobRow &job = m_jobs[size_t(m_shown[size_t(row)])];
              DrawInspectionKindCell(painter, option, job.typTessora, job.aktivni == u"A"_s);
              handled = true;
          };
    // Picks one background per cell, the first match winning: an error in the result cell, then a
    // tick, then an earlier send. A ticked job that failed is therefore red in its result cell and
    // tick-coloured in the others.
    nxg->cellFormatting = [this](int row, int column, QColor &, QColor &background, QFont &) {
        if (row >= int(m_shown.size()))
            return;
        const JobRow &job = m_jobs[size_t(m_shown[size_t(row)])];
        // The current row keeps its selection colours, except for the tick cell of a ticked job,
        // which stays coloured so that the tick can be seen there too.
        const bool selected = row == cdsRows->currentPosition();
        if (selected && !(column == nxg->columnIndex(u"nxcOdeslat"_s) && job.odeslat))
            return;
        if (column == nxg->columnIndex(u"nxcVysledek"_s) && job.vysledek == ResultError)
            background = QColor(255, 200, 200);
        else if (job.odeslat)
            background = FromWindowsColor(12910591);
        else if (job.stav == Sent)
            background = FromWindowsColor(13828050);
    };
    // A tick set in the grid.
    connect(cdsRows, &ClientDataSet::afterPost, this, [this] {
        if (m_suppress || cdsRows->IsEmpty())
            return;
        // Copies the tick into the job and refreshes the counts, but does not run the filters
        // again. A row that no longer matches the nxcbOdeslat filter thus stays in view until the
        // filters are next applied.
        const int index = int(cdsRows->FieldByName(u"Index"_s).asInteger());
        if (index >= 0 && index < int(m_jobs.size()))
            m_jobs[size_t(index)].odeslat = cdsRows->FieldByName(u"Odeslat"_s).asBoolean();
        nxgChange();
    });
}

// Lays out the combos side by side, the two text filters in rows 2 and 3 and the preset buttons in
// row 4. Each control gets a handler that colours it and reapplies the filters. Item positions
// carry meaning in rowPasses and presetFilters, so new items cannot be slipped in between without
// changing both.
QWidget *TFormExpWeb2::buildFilters(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // The next free grid column. The combo lambda advances it by one per combo, and the preset row
    // below uses the final value, 7, as its span.
    int place = 0;
    const auto combo = [&](QComboBox *&box, const QString &name, const QString &label, const QStringList &items) {
        box = new QComboBox(panel);
        box->setObjectName(name);
        box->addItems(items);
        grid->addWidget(new QLabel(label, panel), 0, place);
        grid->addWidget(box, 1, place++);
        colourFilter(box, false);
        // Connected only after addItems, since filling an empty combo moves its index to 0 and
        // emits this signal. The handler would then reach nxbZpet, which buildWindow creates
        // later.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { filterComboChanged(box); });
    };
    combo(nxcbOdberatel, u"nxcbOdberatel"_s, u"Odběratel:"_s, { u"všichni"_s, u"<- jeden"_s });
    // The position in this list is compared directly with a job's typAkce, so "elektro" at index 1
    // selects type 1. Reordering the items would select the wrong types.
    combo(nxcbTyp, u"nxcbTyp"_s, u"Typ tessora:"_s,
        { u"vše"_s, u"elektro"_s, u"hromosvody"_s, u"stroje"_s, u"spotřebiče"_s, u"nářadí"_s, u"svářečky"_s,
            u"zdravotnické"_s, u"VN"_s, u"trafa"_s, u"osvětlení"_s, u"podlahy"_s, u"nouzové"_s, u"univerzální"_s });
    // The years are appended by Timer1Timer.
    combo(nxcbRok, u"nxcbRok"_s, u"Rok:"_s, { u"vše"_s });
    combo(nxcbStav, u"nxcbStav"_s, u"Archív:"_s, { u"vše"_s, u"aktivní"_s, u"archivní"_s });
    combo(nxcbOdeslano, u"nxcbOdeslano"_s, u"Odesláno:"_s, { u"vše"_s, Sent, NotSent });
    combo(nxcbOdeslat, u"nxcbOdeslat"_s, u"Odeslat:"_s, { u"vše"_s, u"odeslat"_s, u"neodesílat"_s });
    // Items 1 to 3 are matched by their text against vysledek; item 4 accepts every job that has
    // any result. A job with ResultNoReply or ResultIncomplete has no item of its own and is found
    // through item 4.
    combo(nxcbVysledek, u"nxcbVysledek"_s, u"Výsledek:"_s,
        { u"vše"_s, u"ok"_s, u"ok od dřív"_s, ResultError, u"neprázdné"_s });
    const auto edit = [&](QLineEdit *&line, const QString &name, const QString &label, int row) {
        line = new QLineEdit(panel);
        line->setObjectName(name);
        grid->addWidget(new QLabel(label, panel), row, 0);
        grid->addWidget(line, row, 1, 1, 3);
        colourFilter(line, false);
        // Fires on each keystroke, and also when presetFilters clears a box that had text in it.
        connect(line, &QLineEdit::textChanged, this, [this, line] { filterEditChanged(line); });
    };
    edit(nxeCisloZpravy, u"nxeCisloZpravy"_s, u"Číslo zprávy:"_s, 2);
    edit(nxePredmetTessora, u"nxePredmetTessora"_s, u"Předmět tessora:"_s, 3);

    auto *presets = new QHBoxLayout;
    nxbFiltryVychozi = NamedButton(u"nxbFiltryVychozi"_s, u"výchozí filtry = neodeslané"_s, panel);
    nxbFiltryOdeslane = NamedButton(u"nxbFiltryOdeslane"_s, u"odeslané"_s, panel);
    nxbFiltryVypnout = NamedButton(u"nxbFiltryVypnout"_s, u"vypnout všechny filtry"_s, panel);
    nxbFiltryKeOdeslani = NamedButton(u"nxbFiltryKeOdeslani"_s, u"všechny zaškrtnuté k odeslání"_s, panel);
    nxbFiltryPraveOdeslane = NamedButton(u"nxbFiltryPraveOdeslane"_s, u"všechny právě odeslané"_s, panel);
    for (QPushButton *b :
        { nxbFiltryVychozi, nxbFiltryOdeslane, nxbFiltryVypnout, nxbFiltryKeOdeslani, nxbFiltryPraveOdeslane })
        presets->addWidget(b);
    grid->addLayout(presets, 4, 0, 1, place);
    // The arguments follow the order of the combos: customer, type, year, archive, sent, to send,
    // result. Here 1 and 2 mean active jobs that are not yet sent.
    connect(nxbFiltryVychozi, &QPushButton::clicked, this, [this] { presetFilters(0, 0, 0, 1, 2, 0, 0); });
    connect(nxbFiltryOdeslane, &QPushButton::clicked, this, [this] { presetFilters(0, 0, 0, 0, 1, 0, 0); });
    connect(nxbFiltryVypnout, &QPushButton::clicked, this, [this] { presetFilters(0, 0, 0, 0, 0, 0, 0); });
    connect(nxbFiltryKeOdeslani, &QPushButton::clicked, this, [this] { presetFilters(0, 0, 0, 0, 0, 1, 0); });
    connect(nxbFiltryPraveOdeslane, &QPushButton::clicked, this, [this] { presetFilters(0, 0, 0, 0, 0, 0, 4); });
    return panel;
}

// Runs the first load. The ticks have to be read before the jobs, because LoadJobGrid looks each
// job up in m_ticks, and the preset click at the end is what first fills the grid.
void TFormExpWeb2::Timer1Timer()
{
    Timer1->stop();
    {
        const QSignalBlocker block(nxcbRok);
        const int year = Clock::now().date().year();
        // Puts 2000 at index 1, right behind "vše", which is why rowPasses adds 1999 to the index.
        // A different first year needs a matching change there.
        for (int y = 2000; y <= year; ++y)
            nxcbRok->addItem(QString::number(y));
    }
    if (FormMain && FormMain->cdsOdber) {
        // Starts at 1 so that the bars have a maximum above zero even when no customer has a job.
        qint64 largest = 1;
        for (int i = 0; i < FormMain->cdsOdber->visibleCount(); ++i)
            largest = std::max(largest, FormMain->cdsOdber->visibleRow(i).integer(u"PocetAkci"_s));
        nxdbgOdber->setProgressMax(nxdbgOdber->columnIndex(u"PocetAkciBar"_s), double(largest));
    }
    LoadSendTicks();
    LoadJobGrid();
    UpdateStatusPanel();
    // LoadJobGrid has already called nxgChange, so an enabled send button means that saved ticks
    // matched some jobs. Those jobs are then shown first; otherwise the view opens on active jobs
    // not yet sent.
    if (nxbOdeslat->isEnabled())
        nxbFiltryKeOdeslani->click();
    else
        nxbFiltryVychozi->click();
}

// ---- Ticks, rows and filters ----------------------------------------------------------------------

void TFormExpWeb2::LoadSendTicks()
{
    // Reads the job numbers that SaveSendTicks wrote, one per line. If the file cannot be read the
    // set stays empty and no job starts out ticked.
    m_ticks.clear();
    QByteArray bytes;
    if (!ReadFileWithin(Globals.UploadStateDir + u"cb.xwi"_s, FileLimits::TextFile, &bytes, nullptr))
        return;
    for (const QString &line : DecodeCp1250(bytes).split(u'\n')) {
        bool ok = false;
        // Splitting at the line feed leaves the carriage return on each line, and trimming removes
        // it. Text that is no number goes in as 0, as does the empty piece after the last line
        // break: "12\r\n15\r\n" gives 12, 15 and 0.
        const qint64 number = line.trimmed().toLongLong(&ok);
        m_ticks.insert(ok ? number : 0);
    }
}

// Writes the ticks as they stand in m_jobs, including those on jobs the filters hide. With nothing
// ticked it still writes an empty text, so that the previous list does not come back next time.
void TFormExpWeb2::SaveSendTicks()
{
    QStringList lines;
    for (const JobRow &row : m_jobs) {
        if (row.odeslat)
            lines << QString::number(row.cisloAkce);
    }
    const QString text = lines.isEmpty() ? QString() : lines.join(u"\r\n"_s) + u"\r\n"_s;
    QString error;
    if (!WriteFileAtomically(EnsureFolderFor(Globals.UploadStateDir + u"cb.xwi"_s), EncodeCp1250(text), &error))
        ShowMessageBox(u"Zaškrtnuté akce se nepodařilo uložit. "_s + error, mkError, mbOK);
}

// Builds a default number from the type letter, the year of creation and the job number, and hands
// it to the global function together with the path of the job's ini file. The leading :: is
// required, since this method hides the free function of the same name.
QString TFormExpWeb2::ReadReportNumber(int typAkce, double datVytvoreni, qint64 cisloAkce)
{
    // The letters are numbered from 1; a type outside their range gets X instead of an index past
    // the end.
    const QString letter = typAkce >= 1 && typAkce <= int(JobTypeLetters.size()) ? JobTypeLetter(typAkce) : u"X"_s;
    const QString number = JobNumberText(cisloAkce);
    return ::ReadReportNumber(
        JobInitFile(cisloAkce, typAkce), DefaultReportNumber(letter, DateOfDayNumber(datVytvoreni).year(), number));
}

// Copies the main form's visible jobs into m_jobs. The indexes in m_shown refer to the previous
// list after this, so ApplyJobFilters must follow before the grid is used; Timer1Timer sees to
// that through a preset button.
void TFormExpWeb2::LoadJobGrid()
{
    m_jobs.clear();
    if (!FormMain)
        return;
    // Collects the firm names once, so that each job needs only a hash lookup. A job whose
    // customer is not among the visible rows gets an empty name.
    QHash<qint64, QString> firms;
    const ClientDataSet &customers = *FormMain->cdsOdber;
    for (int i = 0; i < customers.visibleCount(); ++i)
        firms.insert(customers.visibleRow(i).integer(u"CisloOdberatele"_s), customers.visibleRow(i).text(u"Firma"_s));
    const ClientDataSet &jobs = *FormMain->cdsAkce;
    m_jobs.reserve(size_t(jobs.visibleCount()));
    for (int i = 0; i < jobs.visibleCount(); ++i) {
        const RowView job = jobs.visibleRow(i);
        JobRow row;
        row.cisloAkce = job.integer(u"CisloAkce"_s);
        row.cisloOdberatele = job.integer(u"CisloOdberatele"_s);
        row.odberatel = firms.value(row.cisloOdberatele);
        row.typAkce = int(job.integer(u"TypAkce"_s));
        // A job without a creation date still needs a day number for its report number, so
        // EmptyDate steps in. The displayed date stays blank in that case.
        const double created = job.isNull(u"DatVytvoreni"_s) ? EmptyDate : job.number(u"DatVytvoreni"_s);
        row.cisloZpravy = ReadReportNumber(row.typAkce, created, row.cisloAkce);
        row.odeslat = m_ticks.contains(row.cisloAkce);
        row.nazevAkce = job.text(u"NazevAkce"_s);
        row.typTessora = int(job.integer(u"TypTessora"_s));
        // rowPasses reads the year from the last four characters of this text, so the format has
        // to end with yyyy.
        row.datVytvoreni = job.isNull(u"DatVytvoreni"_s) ? QString() : FormatDateTime(u"ddd dd.mm.yyyy"_s, created);
        // The two state fields are easily mixed up: aktivni comes from the source table's Stav
        // field, with A or N as the filter values, while stav says whether the job was sent and
        // comes from the ini file.
        row.aktivni = job.text(u"Stav"_s);
        // A job without a section in the file reads as 0 and so counts as not sent.
        row.stav = m_sent->ReadInteger(QString::number(row.cisloAkce), u"s"_s, 0) == 1 ? Sent : NotSent;
        m_jobs.push_back(row);
    }
    nxgChange();
}

// A job must pass each filter that is switched on; index 0 or an empty text box leaves a filter
// out. The customer number comes from the caller, so that the customers' table is read once per
// pass and not once per job.
bool TFormExpWeb2::rowPasses(const JobRow &row, qint64 customer) const
{
    if (nxcbOdberatel->currentIndex() == 1 && row.cisloOdberatele != customer)
        return false;
    if (nxcbTyp->currentIndex() >= 1 && row.typAkce != nxcbTyp->currentIndex())
        return false;
    if (nxcbStav->currentIndex() == 1 && row.aktivni != u"A"_s)
        return false;
    if (nxcbStav->currentIndex() == 2 && row.aktivni != u"N"_s)
        return false;
    // Index 1 stands for 2000 and index 25 for 2024. A job with a blank date yields 0 here and is
    // rejected as soon as a year is chosen.
    if (nxcbRok->currentIndex() >= 1 && row.datVytvoreni.right(4).toInt() != nxcbRok->currentIndex() + 1999)
        return false;
    if (nxcbOdeslano->currentIndex() >= 1 && row.stav != nxcbOdeslano->currentText())
        return false;
    if (nxcbOdeslat->currentIndex() == 1 && !row.odeslat)
        return false;
    if (nxcbOdeslat->currentIndex() == 2 && row.odeslat)
        return false;
    if (nxcbVysledek->currentIndex() == 4 && row.vysledek.isEmpty())
        return false;
    if (nxcbVysledek->currentIndex() >= 1 && nxcbVysledek->currentIndex() < 4
        && row.vysledek != nxcbVysledek->currentText())
        return false;
    const QString number = nxeCisloZpravy->text();
    // Finds the text anywhere in the number and ignores case by raising both sides to capitals.
    if (!number.isEmpty() && !row.cisloZpravy.toUpper().contains(number.toUpper()))
        return false;
    const QString subject = nxePredmetTessora->text();
    return subject.isEmpty() || row.nazevAkce.toUpper().contains(subject.toUpper());
}

// Rebuilds cdsRows from m_shown and leaves the cursor on the first row. m_suppress has to be set
// throughout, because each Post raises afterPost, which would otherwise recount all jobs for every
// row added.
void TFormExpWeb2::fillRows()
{
    m_suppress = true;
    cdsRows->DisableControls();
    cdsRows->EmptyDataSet();
    for (const int index : m_shown) {
        const JobRow &row = m_jobs[size_t(index)];
        cdsRows->Append();
        // Stores the position in m_jobs, not the row's position in the grid; the afterPost handler
        // relies on it.
        cdsRows->FieldByName(u"Index"_s).setAsInteger(index);
        cdsRows->FieldByName(u"CisloAkce"_s).setAsInteger(row.cisloAkce);
        cdsRows->FieldByName(u"CisloOdberatele"_s).setAsInteger(row.cisloOdberatele);
        cdsRows->FieldByName(u"Odberatel"_s).setAsString(row.odberatel);
        cdsRows->FieldByName(u"TypAkce"_s).setAsInteger(row.typAkce);
        cdsRows->FieldByName(u"CisloZpravy"_s).setAsString(row.cisloZpravy);
        cdsRows->FieldByName(u"Odeslat"_s).setAsBoolean(row.odeslat);
        cdsRows->FieldByName(u"NazevAkce"_s).setAsString(row.nazevAkce);
        cdsRows->FieldByName(u"TypTessora"_s).setAsInteger(row.typTessora);
        cdsRows->FieldByName(u"DatVytvoreni"_s).setAsString(row.datVytvoreni);
        cdsRows->FieldByName(u"Aktivni"_s).setAsString(row.aktivni);
        cdsRows->FieldByName(u"Stav"_s).setAsString(row.stav);
        cdsRows->FieldByName(u"Vysledek"_s).setAsString(row.vysledek);
        cdsRows->Post();
    }
    cdsRows->First();
    cdsRows->EnableControls();
    m_suppress = false;
}

// Recomputes m_shown from all jobs and refills the table. It does nothing while m_suppress is set,
// which lets presetFilters change many controls and filter once at the end.
void TFormExpWeb2::ApplyJobFilters(bool focus)
{
    if (m_suppress)
        return;
    m_shown.clear();
    ClientDataSet *customers = FormMain ? FormMain->cdsOdber : nullptr;
    // With no current customer row the number is -1, so the "<- jeden" filter does not fall back
    // to some arbitrary customer.
    const qint64 customer = customers && HasCurrentRow(*customers)
        ? customers->FieldByName(u"CisloOdberatele"_s).asInteger()
        : qint64(-1);
    for (int i = 0; i < int(m_jobs.size()); ++i) {
        if (rowPasses(m_jobs[size_t(i)], customer))
            m_shown.push_back(i);
    }
    fillRows();
    lAkcePoc->setText(u"Zobrazeno %1 z %2 akcí"_s.arg(m_shown.size()).arg(m_jobs.size()));
    // Moves the focus to the grid only on request and only when the window is not sending, as the
    // grid is disabled then.
    if (focus && nxbZpet->isEnabled())
        nxg->setFocus();
}

void TFormExpWeb2::filterComboChanged(QComboBox *combo)
{
    colourFilter(combo, combo->currentIndex() > 0);
    ApplyJobFilters(true);
}

// Passes false so that the focus stays in the text box and typing can go on while the list
// narrows.
void TFormExpWeb2::filterEditChanged(QLineEdit *edit)
{
    colourFilter(edit, !edit->text().isEmpty());
    ApplyJobFilters(false);
}

// Sets all seven combos and empties both text boxes under m_suppress, then filters once. Without
// the flag each control that changed would start a pass of its own, up to nine in a row.
void TFormExpWeb2::presetFilters(int odberatel, int typ, int rok, int stav, int odeslano, int odeslat, int vysledek)
{
    m_suppress = true;
    const std::pair<QComboBox *, int> choices[] = { { nxcbOdberatel, odberatel }, { nxcbTyp, typ }, { nxcbRok, rok },
        { nxcbStav, stav }, { nxcbOdeslano, odeslano }, { nxcbOdeslat, odeslat }, { nxcbVysledek, vysledek } };
    for (const auto &[combo, item] : choices) {
        combo->setCurrentIndex(item);
        // Coloured here as well, because a combo that already stands on the item emits no signal
        // and its handler would not run.
        colourFilter(combo, item > 0);
    }
    for (QLineEdit *edit : { nxeCisloZpravy, nxePredmetTessora }) {
        edit->clear();
        colourFilter(edit, false);
    }
    m_suppress = false;
    ApplyJobFilters(true);
}

// Counts over all jobs, so ticks hidden by the filters are included.
int TFormExpWeb2::ticked() const
{
    return int(std::count_if(m_jobs.cbegin(), m_jobs.cend(), [](const JobRow &row) { return row.odeslat; }));
}

// Brings the tick counts, the caption and the state of the send button in line with m_jobs. It has
// to be called after any change to a tick, to a job's sent state or to m_sending.
void TFormExpWeb2::nxgChange()
{
    const int count = ticked();
    const int earlier = int(std::count_if(
        m_jobs.cbegin(), m_jobs.cend(), [](const JobRow &row) { return row.odeslat && row.stav == Sent; }));
    lZaskrtnuto->setText(QString::number(count));
    lDrive->setText(u"( z toho už dříve odeslané: "_s + QString::number(earlier)
        + u" - odešlou se jen pokud je v nové aplikaci nejdřív smažete)"_s);
    QString text;
    // Czech needs three forms of the noun: one for 1, one for 2 to 4 and one from 5 up.
    if (count == 0)
        text = u"ODESLAT - nejdříve zaškrtněte akce, které chcete odslat"_s;
    else if (count == 1)
        text = u"ODESLAT 1 AKCI  (včetně odběratele)"_s;
    else if (count <= 4)
        text = u"ODESLAT %1 AKCE  (včetně odběratelů)"_s.arg(count);
    else
        text = u"ODESLAT %1 AKCÍ  (včetně odběratelů)"_s.arg(count);
    nxbOdeslat->setText(text);
    // During a send the button stays off although ticked jobs remain, since this method also runs
    // after each job.
    nxbOdeslat->setEnabled(count > 0 && !m_sending);
}

// Counts sent jobs in the whole list, whatever the filters show.
void TFormExpWeb2::UpdateStatusPanel()
{
    const int sent
        = int(std::count_if(m_jobs.cbegin(), m_jobs.cend(), [](const JobRow &row) { return row.stav == Sent; }));
    const int total = int(m_jobs.size());
    lOdeslanych->setText(percentText(sent, total));
    lNeodeslanych->setText(percentText(total - sent, total));
    lCelkem->setText(QString::number(total) + u" akcí"_s);
    // A progress bar whose minimum and maximum are both 0 turns into a busy indicator, so an empty
    // list gets a maximum of 1.
    gauge->setMaximum(std::max(total, 1));
    gauge->setValue(sent);
}

// Changes only the jobs on display and leaves hidden ones as they are. The filters are not run
// again, so m_shown keeps its order and the old cursor position still points at the same job after
// the refill.
void TFormExpWeb2::SetTicks(bool tick)
{
    for (const int index : m_shown)
        m_jobs[size_t(index)].odeslat = tick;
    const int position = cdsRows->currentPosition();
    fillRows();
    // Positions count from 0 and record numbers from 1, hence the added one.
    if (position >= 0 && position < cdsRows->RecordCount())
        cdsRows->setRecNo(position + 1);
    nxgChange();
    nxg->viewport()->update();
}

// Takes an index into m_jobs and copies the three fields a send can change into that job's row,
// without a refill. A job the filters hide has no row to update; its values in m_jobs are enough
// for the next refill.
void TFormExpWeb2::showRow(int job)
{
    const auto shown = std::find(m_shown.cbegin(), m_shown.cend(), job);
    if (shown == m_shown.cend())
        return;
    const int position = int(shown - m_shown.cbegin());
    const JobRow &row = m_jobs[size_t(job)];
    // Keeps the Post below from being taken for a tick set by the user.
    m_suppress = true;
    cdsRows->setRecNo(position + 1);
    cdsRows->Edit();
    cdsRows->FieldByName(u"Odeslat"_s).setAsBoolean(row.odeslat);
    cdsRows->FieldByName(u"Stav"_s).setAsString(row.stav);
    cdsRows->FieldByName(u"Vysledek"_s).setAsString(row.vysledek);
    cdsRows->Post();
    m_suppress = false;
}

// Makes the job's row current and scrolls it into view, so that the list follows the send. A job
// that is not on display is passed over.
void TFormExpWeb2::selectRow(int job)
{
    const auto shown = std::find(m_shown.cbegin(), m_shown.cend(), job);
    if (shown != m_shown.cend()) {
        cdsRows->setRecNo(int(shown - m_shown.cbegin()) + 1);
        nxg->scrollTo(nxg->currentIndex());
    }
}

// Stamps each line with the time since the first line of the run; nxbOdeslatClick resets
// m_logStart, so the first line reads 00:00.000. After 83456 ms the stamp is 01:23.456, and the
// minutes start again at 00 after an hour.
void TFormExpWeb2::LogLine(const QString &text, const QString &detail)
{
    const QDateTime now = Clock::now();
    if (!m_logStart.isValid())
        m_logStart = now;
    const qint64 elapsed = m_logStart.msecsTo(now);
    const QString time = u"%1:%2.%3"_s.arg(elapsed / 60000 % 60, 2, 10, QChar(u'0'))
                             .arg(elapsed / 1000 % 60, 2, 10, QChar(u'0'))
                             .arg(elapsed % 1000, 3, 10, QChar(u'0'));
    lbLog->addItem(time + u" > "_s + text + (detail.isEmpty() ? QString() : u" ["_s + detail + u']'));
    lbLog->setCurrentRow(lbLog->count() - 1);
}

// Leaves out nxbOdeslat, which nxgChange controls, and nxbPrerusit, which must stay usable during
// the send that disables the rest.
void TFormExpWeb2::EnableAll(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *> { nxdbgOdber, nxg, nxbZpet, nxbZavritLog, nxbFiltryVychozi,
             nxbFiltryOdeslane, nxbFiltryVypnout, nxbFiltryKeOdeslani, nxbFiltryPraveOdeslane, nxcbOdberatel, nxcbTyp,
             nxcbRok, nxcbStav, nxcbOdeslano, nxcbOdeslat, nxcbVysledek, nxeCisloZpravy, nxePredmetTessora,
             nxbZaskrtnoutVse, nxbOdzaskrtnoutVse })
        w->setEnabled(enabled);
}

// ---- Sending --------------------------------------------------------------------------------------

bool TFormExpWeb2::sendJob(TFormPost &post, JobRow &row)
{
    // Prepares and uploads one job and turns the reply code into its result. It returns true for
    // "ok" and "dupl", since in both cases the new application has the job; after anything else
    // the tick stays, so the job is offered again.
    QString error;
    // Starts as "ko", which stands until a reply arrives, so an upload without one ends as
    // ResultNoReply. A failed preparation clears the code and ends as ResultError, as does a reply
    // with an empty resAkce.
    QString code = u"ko"_s;
    if (!m_exporter.ExportJobForWeb(int(row.cisloAkce), &error)) {
        // A job that cannot be prepared is that job's error; the others are still sent.
        LogLine(u"chyba přípravy akce"_s, error);
        code.clear();
    } else {
        post.UploadWebExport(true);
        if (post.HasReply())
            code = ReadReplyValue(post.ReplyLine1(), u"resAkce"_s);
    }
    // Codes not named here are shown as they came. That includes "ok", which is the very text the
    // result filter looks for.
    if (code == u"ko"_s)
        row.vysledek = ResultNoReply;
    else if (code.isEmpty())
        row.vysledek = ResultError;
    else if (code == u"dupl"_s)
        row.vysledek = ResultSentBefore;
    else if (code == u"nsa"_s)
        row.vysledek = ResultIncomplete;
    else
        row.vysledek = code;
    if (code != u"ok"_s && code != u"dupl"_s)
        return false;
    // Removing the tick also keeps the job out of the list that SaveSendTicks writes when the
    // window closes.
    row.odeslat = false;
    row.stav = Sent;
    // The job was sent whatever the disk says; a mark that cannot be kept is said once a run.
    if (!m_sent->WriteInteger(QString::number(row.cisloAkce), u"s"_s, 1) && !m_sentMarkErrorShown) {
        m_sentMarkErrorShown = true;
        ShowMessageBox(u"Odeslání akce se nepodařilo zaznamenat. "_s + m_sent->lastError(), mkError, mbOK);
    }
    return true;
}

// Locks the window, sends the ticked jobs in turn and reports the totals. Three endings are told
// apart: a full run, one stopped by nxbPrerusit, and one cut short by a TessoraError, which shows
// the error and no summary.
void TFormExpWeb2::nxbOdeslatClick()
{
    m_sending = true;
    m_interrupt = false;
    lbLog->clear();
    // An invalid start time makes the first LogLine begin the clock anew.
    m_logStart = {};
    lbLog->show();
    nxbZavritLog->show();
    nxbPrerusit->show();
    nxbPrerusit->setEnabled(true);
    nxdbgOdber->hide();
    nxbOdeslat->setEnabled(false);
    EnableAll(false);

    int successes = 0;
    int errors = 0;
    bool completed = false;
    {
        // Whatever ends the run, the window is usable again afterwards.
        const auto restore = qScopeGuard([&] {
            // Has to be cleared before nxgChange, which would otherwise leave the send button
            // disabled although ticked jobs remain.
            m_sending = false;
            nxbPrerusit->setEnabled(false);
            nxgChange();
            EnableAll(true);
        });
        try {
            TFormPost post(this);
            post.PostRequestKind = prBulkSending;
            // Puts the upload window far below the usual screen area: it counts as shown but does
            // not cover this one.
            post.move(post.x(), 10000);
            post.show();
            LogLine(u"začátek odesílání"_s, lZaskrtnuto->text());
            // The preset buttons are disabled meanwhile; their presets are applied directly.
            presetFilters(0, 0, 0, 0, 0, 1, 0);
            QCoreApplication::processEvents();
            // Works on a copy, because m_shown is rebuilt whenever filters are applied. The
            // indexes stay valid through the run, as m_jobs is filled only by the first load.
            const std::vector<int> toSend = m_shown;
            for (const int index : toSend) {
                JobRow &row = m_jobs[size_t(index)];
                if (!row.odeslat)
                    continue;
                selectRow(index);
                // Lets the new selection be painted and a click on nxbPrerusit be handled before
                // the upload starts.
                QCoreApplication::processEvents();
                const QString number = QString::number(row.cisloAkce);
                LogLine(u"začátek odesílání akce"_s, number);
                if (sendJob(post, row)) {
                    ++successes;
                    UpdateStatusPanel();
                } else {
                    ++errors;
                }
                // Comes after sendJob, which has just changed the job in m_jobs. The row stays in
                // the list although its tick may be gone, since the filters are not applied again
                // during the loop.
                showRow(index);
                nxgChange();
                WaitProcessing(PauseBetweenJobs);
                LogLine(u"konec odesílání akce"_s, number);
                // Checked only here, after the job and the pause, so an interruption never cuts a
                // job in half; the one under way is finished and counted.
                if (m_interrupt)
                    break;
            }
            LogLine(u"konec odesílání"_s, lZaskrtnuto->text());
            completed = true;
        } catch (const TessoraError &e) {
            ShowMessageBox(e.message(), mkError, mbOK);
        }
    }
    if (!completed)
        return;
    QString word = u"dokončeno"_s;
    // After an interruption the filter stays on the ticked jobs, with those still waiting in view.
    // A full run switches to all jobs with a result; this happens after the guard has unlocked the
    // window, so the grid can take the focus.
    if (m_interrupt) {
        m_interrupt = false;
        word = u"přerušeno"_s;
    } else {
        presetFilters(0, 0, 0, 0, 0, 0, 4);
    }
    nxg->viewport()->update();
    ShowMessageBox((u"Odesílání bylo "_s + word + u'.').toUpper() + u"\r\n\r\nPočet úspěšně odeslaných akcí:\r\n   "_s
            + QString::number(successes) + u"\r\n\r\nPočet chyb:\r\n   "_s + QString::number(errors),
        mkInformation, mbOK);
}

// Only raises the flag that the send loop tests between jobs. Disabling the button shows that the
// request was taken.
void TFormExpWeb2::nxbPrerusitClick()
{
    nxbPrerusit->setEnabled(false);
    m_interrupt = true;
}

// Undoes the swap made at the start of a send. EnableAll keeps the button disabled during the run,
// so the log cannot be closed before the end.
void TFormExpWeb2::nxbZavritLogClick()
{
    lbLog->hide();
    nxbZavritLog->hide();
    nxbPrerusit->hide();
    nxdbgOdber->show();
}

// Refuses to close during a send, when the loop still uses this window and its jobs. Otherwise the
// ticks are saved first, so the next opening starts with them.
void TFormExpWeb2::closeEvent(QCloseEvent *event)
{
    if (!nxbZpet->isEnabled()) {
        event->ignore();
        return;
    }
    SaveSendTicks();
    QDialog::closeEvent(event);
}

// Paired with hideEvent, so whatever m_hiddenOpener hid is shown again however the dialog goes
// away.
void TFormExpWeb2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_hiddenOpener.hideFor(*this);
}

void TFormExpWeb2::hideEvent(QHideEvent *event)
{
    // Done before the dialog's own hide handling, the reverse of the order in showEvent.
    m_hiddenOpener.showAgain();
    QDialog::hideEvent(event);
}

// Reached from nxbZpet and from the Escape key, which QDialog sends here. It needs the same busy
// check as closeEvent, or Escape would hide the window in the middle of a send.
void TFormExpWeb2::reject()
{
    if (!nxbZpet->isEnabled())
        return;
    SaveSendTicks();
    QDialog::reject();
}
