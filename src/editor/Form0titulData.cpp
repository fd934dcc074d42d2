/*
 * Shapes the title page for its job type and moves its values between the controls and the disk.
 * LoadTitlePage merges the job row and the settings file into a TitlePageData, keeps it in
 * m_loaded and spreads it over the controls with applyData. pageData gathers the values back,
 * starting from m_loaded, and SaveTitlePage writes the note, the job row and the settings file.
 * Two flags set while loading, m_settingsUnreadable and m_noteUnreadable, keep a later save from
 * replacing a file that could not be read. The page's memo and date picker are here too, with the
 * conversions between what they show and what is stored.
 */
#include "editor/Form0titul.h"

#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowPlacement.h"
#include "core/xwMax.h"
#include "editor/TitlePageGrid.h"
#include "editor/TitlePageRules.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/StyledMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The current-job globals set to the page's own job for helpers that read them (section
// captions, window caption), and put back afterwards.
class PageJobScope
{
public:
    // Members are built before the constructor body runs, so m_guard exists before the globals
    // change. An assignment made ahead of the guard would leave it with the wrong job to put back.
    explicit PageJobScope(const JobContext &job) { Globals.Job = job; }

private:
    JobContextGuard m_guard;
};

// Expects bare line feeds, as toPlainText gives them: "a\nb" becomes "a\r\nb". Text that already
// had CR LF would end up with a doubled CR.
QString toCrLf(const QString &plain)
{
    QString text = plain;
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

QString fromCrLf(const QString &text)
{
    QString plain = text;
    // The pairs go first. Were single CRs replaced first, each CR LF would turn into two line
    // breaks.
    plain.replace(u"\r\n"_s, u"\n"_s);
    plain.replace(u'\r', u'\n');
    return plain;
}

// Shows a stored text in a box. An editable box shows it even when the list lacks it; a plain one
// ends with nothing selected.
void selectText(QComboBox *box, const QString &text)
{
    if (box->isEditable()) {
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
        // Comes after the index, because a change of index rewrites the edit line.
        box->setEditText(text);
        return;
    }
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

void setItems(QComboBox *box, const QStringList &items)
{
    // Clearing and refilling would lose the text, and Qt selects the first item added to an empty
    // box, so the text is noted first and put back at the end.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    selectText(box, text);
}

} // namespace

// ---- TitleMemo ----------------------------------------------------------------------------------

TitleMemo::TitleMemo(int lineLimit, QLabel *warning, QWidget *parent) : QPlainTextEdit(parent), m_warning(warning)
{
    setTabChangesFocus(true);
    // The line limit is in place before the signals are connected, so the first check already
    // finds it.
    SetControlTag(*this, lineLimit);
    connect(this, &QPlainTextEdit::textChanged, this, &TitleMemo::checkLines);
    // The memo shows its lines wrapped at its width, known only once it is laid out; a change of
    // the lines it shows is checked again after the layout that made it.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &TitleMemo::checkLines, Qt::QueuedConnection);
}

QString TitleMemo::text() const
{
    return toCrLf(toPlainText());
}

void TitleMemo::setText(const QString &text)
{
    setPlainText(fromCrLf(text));
}

void TitleMemo::keyPressEvent(QKeyEvent *event)
{
    // The limiter sees the key first, and a key it takes never reaches the memo. Without a limiter
    // every key is accepted.
    if (InputLimiter && InputLimiter->LimitDBMemoEnter(*this, *event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TitleMemo::checkLines()
{
    if (InputLimiter)
        InputLimiter->LimitDBMemoLines(*this, m_warning);
}

// ---- TitleDatePicker ----------------------------------------------------------------------------

TitleDatePicker::TitleDatePicker(bool mayBeEmpty, QWidget *parent) : DatePicker(parent), m_mayBeEmpty(mayBeEmpty)
{
    setDisplayFormat(u"dd. MM. yyyy"_s);
    // The lower bound doubles as the "no date" value, so a picker that may be empty cannot hold 1
    // January 1900 as a real date.
    setMinimumDate(QDate(1900, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    // A picker that may be empty shows the first day of its range, which stands for "no date", as
    // a single blank.
    if (mayBeEmpty)
        setSpecialValueText(u" "_s);
}

void TitleDatePicker::setDayNumber(double day)
{
    if (m_mayBeEmpty && IsNoDate(day)) {
        setDate(minimumDate());
        return;
    }
    // NaN and infinity are kept away from the conversion. What gives no valid date falls back to
    // the minimum, which shows as a blank in a picker that may be empty and as 1 January 1900 in
    // the others.
    const QDate date = std::isfinite(day) ? DateOfDayNumber(day) : QDate();
    setDate(date.isValid() ? date : minimumDate());
}

double TitleDatePicker::dayNumber() const
{
    // The counterpart of setDayNumber: a blank picker gives EmptyDate and not the day number of
    // the minimum date it holds internally.
    if (m_mayBeEmpty && date() == minimumDate())
        return EmptyDate;
    return DayNumber(date());
}

void TitleDatePicker::focusInEvent(QFocusEvent *event)
{
    // Merely entering a blank picker fills it in, even when the user is only tabbing through. The
    // date is set before the base class handles the focus.
    if (m_mayBeEmpty && date() == minimumDate())
        setDate(Clock::now().date());
    DatePicker::focusInEvent(event);
}

void TitleDatePicker::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_mayBeEmpty && (key == Qt::Key_Backspace || key == Qt::Key_Escape || key == Qt::Key_Delete)) {
        // The date is already blank when cleared() is emitted, so a receiver reading dayNumber()
        // gets EmptyDate. The key is used up here and goes no further to the base class.
        setDate(minimumDate());
        event->accept();
        emit cleared();
        return;
    }
    DatePicker::keyPressEvent(event);
}

bool TitleDatePicker::isBlank() const
{
    return m_mayBeEmpty && date() == minimumDate();
}

// ---- Arranging the panels -----------------------------------------------------------------------

void TForm0titul::ArrangeTitlePanels()
{
    const QString &t = m_job.CurrentJobType;
    // The job type decides which panels appear. Panels that also depend on a check box or on the
    // chosen kind are settled in updateAppliancePanels and updateOstatniH, which applyData runs
    // again once the values are in.
    const TitlePanels p = TitlePanelsOfType(t);
    nxhpPredmet->setVisible(p.predmet);
    nxhpPredmetS->setVisible(p.predmetS);
    nxhpDalsiUdaje->setVisible(p.dalsiUdaje);
    nxhpZdroje->setVisible(p.zdroje);
    nxhpOchrana->setVisible(p.ochrana);
    nxhpSit->setVisible(p.sit);
    nxhpOstatniE->setVisible(p.ostatniE);
    nxhpPocasi->setVisible(p.lightning);
    nxhpPuda->setVisible(p.lightning);
    nxhpBudovy->setVisible(p.lightning);
    nxhpSpecifikace->setVisible(p.specifikace);
    nxhpSpecifikace2->setVisible(p.specifikace2);
    cbKontrola->setVisible(p.kontrola);
    lKontrola->setVisible(p.kontrola);
    cbTypTessora->setVisible(p.typTessora);
    lTypTessora->setVisible(p.typTessora);
    nxbPripoj->setVisible(p.pripoj);
    if (!p.kontrola)
        cbTypTessora->setFixedWidth(eCisloZpravy->width());
    updateAppliancePanels();
    updateOstatniH();

    // The electrical page carries more panels above them.
    if (t == u"E"_s) {
        m_alternativeSpacer->changeSize(0, 62, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_attachmentsSpacer->changeSize(0, 90, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // The list gives up the same 90 pixels that the spacer takes. The cut is made from the
        // current height, so a second run of this method would shorten the list again.
        nxg->setFixedHeight(nxg->height() - 90);
    }

    const TitleCaptions captions = TitleCaptionsOfType(t);
    lPredmetTessora->setText(captions.predmetTessora);
    lDatTessora->setText(captions.datTessora);
    for (int row = 0; row < 5; ++row)
        SetCellText(nxgDat, row, 0, captions.datRows[size_t(row)]);
    // The column is fitted once its captions are in, and fitDatesGrid follows because it works
    // with the resulting grid.
    FitColumnToTexts(nxgDat, 0);
    fitDatesGrid();
    {
        // The captions are looked up through the current-job globals. The braces end the scope
        // right after them, so the rest of the method runs with the globals restored.
        const PageJobScope scope(m_job);
        lSpecifikace->setText(TitleSectionCaption(1));
        lSpecifikace2->setText(TitleSectionCaption(2));
        lPoznamky->setText(TitleSectionCaption(3));
    }
    const QStringList machineCaptions = MachineRowCaptions(false);
    for (int row = 0; row < 6; ++row)
        SetCellText(nxgPredmetS, row, 0, machineCaptions.at(row));

    setItems(cbAltNadpis, AlternativeHeadingItems(m_job.CurrentTypeDir, t));
    setItems(cbAltNorma, AlternativeNormItems(m_job.CurrentTypeDir, t));

    const bool machine = t == u"S"_s;
    // In these types the second grid names its rows by number: column 0 holds 1 to 7 and cannot be
    // edited, and the preset button has no use.
    if (NumbersSecondTechnicalData(t)) {
        nxbMagicSpecifikace2->hide();
        for (int row = 0; row < 7; ++row) {
            QTableWidgetItem *item = nxgSpecifikace2->item(row, 0);
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(FromWindowsColor(0xFFF7F7));
            item->setForeground(FromWindowsColor(0xFFAEAE));
            item->setText(QString::number(row + 1));
        }
        nxgSpecifikace2->setColumnWidth(0, 24);
    }
    if (!machine) {
        // The unit column is hidden, not removed. applyData and pageData still pass through it, so
        // a stored unit survives a load and save on types that do not show it.
        nxgSpecifikace->setColumnHidden(2, true);
        for (int row = 0; row < 7; ++row)
            nxgSpecifikace->item(row, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    lHodnota->setVisible(machine);
    lJednotka->setVisible(machine);
    if (machine)
        FitColumnToTexts(nxgSpecifikace, 2, { lJednotka->text(), u"kVA/mm²"_s });

    for (int grid = 1; grid <= 2; ++grid) {
        QTableWidget *table = grid == 1 ? nxgSpecifikace : nxgSpecifikace2;
        const TechnicalDataWidths widths = TechnicalDataWidthsOf(t, grid);
        const bool numbered = grid == 2 && NumbersSecondTechnicalData(t);
        // The numbered grid keeps the 24 pixels set above. For the others the correction is added
        // to the present width, so it must be applied once only.
        if (!numbered)
            table->setColumnWidth(0, table->columnWidth(0) + widths.C);
        // Widened, the grid stands in the band under the columns; its panel follows its width and
        // the value column takes what the name column leaves. Without its "M" button the
        // numbered grid's panel is 15 pixels narrower. The widths were measured for a narrower
        // font than the screen's: the value column has room for as many digits as it takes.
        if (m_technicalDataBand) {
            const int corrected
                = TechnicalDataNameWidth + TechnicalDataValueWidth + widths.A + widths.B - (numbered ? 15 : 0);
            // Measured with the grid's own font: a limit of 5 asks for the width of "00000". The
            // wider of this and the corrected width wins, and the frame is added on both sides.
            const int room = table->columnWidth(0) + CellWidthFor(table->font(), QString(widths.L, u'0'));
            table->setFixedWidth(std::max(corrected, room) + 2 * table->frameWidth());
        }
        const int valueLimit = machine ? 0 : widths.L;
        // The cast is unchecked, so the builders must have given the grid a TitleGridDelegate. The
        // lambda below captures by value because it outlives this pass of the loop.
        auto *delegate = static_cast<TitleGridDelegate *>(table->itemDelegate());
        delegate->maxLength
            = [valueLimit, machine](int, int col) { return col == 1 ? valueLimit : (col == 2 && machine ? 10 : 0); };
    }

    if (p.specifikace)
        LoadTechnicalDataPresets(1);
    // A numbered second grid has no names to pick, so no presets are loaded for it.
    if (p.specifikace2 && !NumbersSecondTechnicalData(t))
        LoadTechnicalDataPresets(2);
    FillInstrumentCombos();

    // Rows 3 to 5 of the counts show their count followed by " x".
    auto *counts = static_cast<TitleGridDelegate *>(nxgStr->itemDelegate());
    // The suffix belongs to the display alone. A cell showing "2 x" still holds "2", which is what
    // pageData reads and the settings file receives. An empty count shows no suffix.
    counts->displaySuffix = [this](int row, int col) {
        return col == 1 && row >= 3 && !CellText(nxgStr, row, col).isEmpty() ? u" x"_s : QString();
    };
    // A count takes one character and the text beside it 18.
    counts->maxLength = [](int, int col) { return col == 1 ? 1 : (col == 2 ? 18 : 0); };
    counts->items = [](int row, int col) { return col == 2 && row >= 3 ? DistributionItems() : QStringList(); };
    const QStringList countCaptions = CountRowCaptions();
    for (int row = 0; row < 6; ++row) {
        SetCellText(nxgStr, row, 0, countCaptions.at(row));
        SetCellFixed(nxgStr, row, 0);
    }
    // Row 0 is a placeholder written by applyCounts, so its cells are fixed; rows 1 and 2 have a
    // count but no text.
    SetCellFixed(nxgStr, 0, 1);
    SetCellFixed(nxgStr, 0, 2);
    nxgStr->item(0, 1)->setForeground(Qt::gray);
    nxgStr->item(0, 2)->setForeground(Qt::gray);
    QFont small(u"Liberation Sans"_s, 7);
    nxgStr->item(0, 2)->setFont(small);
    SetCellEditable(nxgStr, 1, 2, false);
    SetCellEditable(nxgStr, 2, 2, false);
    // The unique connection keeps a repeated call from running the handler twice for one edit.
    connect(nxgStr, &QTableWidget::cellChanged, this, &TForm0titul::nxgStrEdited, Qt::UniqueConnection);

    if (FormDB && FormDB->cdsMer1 && p.lightning) {
        NxDBgBudovy->setDataSet(FormDB->cdsMer1);
        NxDBgBudovy->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    }
}

void TForm0titul::TranslateTitlePage()
{
    // The interface is translated only in the Slovak mode; the texts built by the type already
    // passed through the translation.
    if (!Globals.SlovakMode)
        return;
    for (QLabel *l : pMain->findChildren<QLabel *>())
        l->setText(TranslateUiText(l->text()));
    // Unlike the labels, buttons are listed by hand, so a new one keeps its wording until it is
    // added here.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> {
             rbA, rbB, rbC, cbSpotrebice, nxbAkce, nxbMagic, nxbPripoj, nxbZpet, nxbDalsi })
        button->setText(TranslateUiText(button->text()));
    for (QComboBox *box : { cbAltNadpis, cbAltNorma }) {
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, TranslateUiText(box->itemText(i)));
    }
}

void TForm0titul::updateCaption()
{
    const PageJobScope scope(m_job);
    setWindowTitle(JobWindowCaption());
}

// Shows one of two panels: the appliances on an electrical page with the box ticked, the notes in
// every other case. Only the electrical page can hide the notes.
void TForm0titul::updateAppliancePanels()
{
    const bool electrical = m_job.CurrentJobType == u"E"_s;
    nxhpSpotrebice->setVisible(electrical && cbSpotrebice->isChecked());
    nxhpPoznamky->setVisible(!electrical || !cbSpotrebice->isChecked());
}

// The choice of norm appears for type "H" with the second or third kind selected. The first kind,
// or none (-1), hides it.
void TForm0titul::updateOstatniH()
{
    const int item = cbTypTessora->currentIndex();
    nxhpOstatniH->setVisible(m_job.CurrentJobType == u"H"_s && (item == 1 || item == 2));
}

void TForm0titul::setKindWording()
{
    // The wording follows rbB, so this must run after the radio buttons are set, as applyData
    // does.
    const std::array<QString, 3> items = KindItems(rbB->isChecked());
    const int current = cbTypTessora->currentIndex();
    // Only the words change, not the user's choice, so the box stays silent while its items are
    // rewritten and the same index is set again.
    const QSignalBlocker blocker(cbTypTessora);
    for (int i = 0; i < 3; ++i)
        cbTypTessora->setItemText(i, items[size_t(i)]);
    cbTypTessora->setCurrentIndex(current);
}

// ---- The job record -----------------------------------------------------------------------------

TFormMain *TForm0titul::mainForm() const
{
    // The global is asked first and the page navigation second. Both can be missing, so callers
    // test the result before using a table.
    if (FormMain)
        return FormMain;
    PageNavigator *navigator = PageNavigator::current();
    return navigator ? &navigator->mainWindow() : nullptr;
}

// Finds the row by the page's own job number, so the change does not depend on which job is
// current in the table. Returns false when there is no main window or job table.
bool TForm0titul::editJobRow(const std::function<void(ClientDataSet &)> &change)
{
    if (!mainForm() || !mainForm()->cdsAkce)
        return false;
    return EditJobRow(*mainForm()->cdsAkce, m_jobNumber, change);
}

QString TForm0titul::jobField(const QString &name) const
{
    if (!mainForm() || !mainForm()->cdsAkce)
        return {};
    const ClientDataSet &jobs = *mainForm()->cdsAkce;
    const int position = JobRowPosition(jobs, m_jobNumber);
    // The row is read by its position through a const reference, so the table's current row stays
    // where it is. A missing job gives the same empty text as an empty field.
    return position < 0 ? QString() : jobs.visibleRow(position).text(name);
}

TitleJobRecord TForm0titul::jobRecordShown() const
{
    TitleJobRecord record;
    // With nothing selected the index is -1; the record then gets the first kind.
    record.KindItem = qMax(0, cbTypTessora->currentIndex());
    record.NazevAkce = eNazevAkce->text();
    record.DatVykonanoOd = dtpDatOd->dayNumber();
    record.DatVykonanoDo = dtpDatDo->dayNumber();
    record.DatPredchoziTessora = dtpDatPredchozi->dayNumber();
    return record;
}

void TForm0titul::applyNextInspection()
{
    // Refilling the boxes changes their index several times. Unblocked, those signals would look
    // like a choice made by the user.
    const QSignalBlocker monthBlocker(dbcbPristiMesic);
    const QSignalBlocker yearBlocker(dbcbPristiRok);
    const QString month = jobField(u"DatPristiMesic"_s);
    const QString year = jobField(u"DatPristiRok"_s);
    QStringList months = NextInspectionMonths();
    // A stored month outside the standard list is added at its end, so it can be shown and indexOf
    // below always finds it.
    if (!months.contains(month))
        months << month;
    dbcbPristiMesic->clear();
    dbcbPristiMesic->addItems(months);
    dbcbPristiMesic->setCurrentIndex(int(months.indexOf(month)));
    const QStringList years = NextInspectionYears(Clock::now().date().year(), year);
    dbcbPristiRok->clear();
    dbcbPristiRok->addItems(years);
    dbcbPristiRok->setCurrentIndex(int(years.indexOf(year)));
}

void TForm0titul::writeNextInspection(const QString &month, const QString &year)
{
    editJobRow([&](ClientDataSet &jobs) {
        jobs.FieldByName(u"DatPristiMesic"_s).setAsString(month);
        jobs.FieldByName(u"DatPristiRok"_s).setAsString(year);
    });
    // The boxes are filled from the job row and not from the arguments. If the row could not be
    // edited, they fall back to what is really stored.
    applyNextInspection();
}

void TForm0titul::setJobName(const QString &name)
{
    editJobRow([&](ClientDataSet &jobs) { jobs.FieldByName(u"NazevAkce"_s).setAsString(name); });
    // The page's own copy must change before updateCaption, which lends m_job to the globals while
    // it builds the caption.
    m_job.CurrentJobName = name;
    // Other windows of the same job caption it by the globals.
    if (Globals.Job.CurrentJobNumber == m_job.CurrentJobNumber && Globals.Job.CurrentJobType == m_job.CurrentJobType)
        Globals.Job.CurrentJobName = name;
    updateCaption();
}

// ---- Loading ------------------------------------------------------------------------------------

void TForm0titul::LoadTitlePage()
{
    const QString &t = m_job.CurrentJobType;
    TitlePageSources sources;
    sources.typeLetter = t;
    sources.jobNumber = m_job.CurrentJobNumber;
    sources.roleTitle = Globals.Roles.RoleTitle;
    if (mainForm()) {
        // The tests run from left to right: the customer table must exist, be open, hold a row and
        // have the field before that field is read.
        if (mainForm()->cdsOdber && mainForm()->cdsOdber->active() && !mainForm()->cdsOdber->IsEmpty()
            && mainForm()->cdsOdber->fieldIndex(u"Firma"_s) >= 0)
            sources.customerFirma = mainForm()->cdsOdber->FieldByName(u"Firma"_s).asString();
        sources.instruments = mainForm()->cdsMerPrist;
    }
    TitleJobRecord record;
    // The fallback when the job has no row in the table: the name comes from the page's job and
    // the other values keep their defaults.
    record.NazevAkce = m_job.CurrentJobName;
    if (mainForm() && mainForm()->cdsAkce) {
        if (const std::optional<TitleJobRecord> stored = ReadTitleJobRecord(*mainForm()->cdsAkce, m_jobNumber))
            record = *stored;
    }
    // The leading :: selects the free function; inside this class the plain name means this
    // method. The result stays in m_loaded as the base for pageData.
    m_loaded = ::LoadTitlePage(m_settingsFile, sources, record);
    // A settings file that could not be read (the load has named it in an error box) refuses
    // every write; it stays as it is, and the page can still be left and the program closed.
    const IniFile probe(m_settingsFile);
    // The answer does not matter here; the query is made for the error it leaves in lastError.
    probe.SectionExists(u"Zprava"_s);
    m_settingsUnreadable = !probe.lastError().isEmpty();
    applyData(m_loaded);
    FillTechnicianBlock();
    // The month and year of the next inspection live in the job row and not in the settings data,
    // so applyData does not cover them.
    applyNextInspection();
}

void TForm0titul::applyData(const TitlePageData &d)
{
    const QString &t = m_job.CurrentJobType;
    // Raised for the whole fill, since setting the controls fires the same change signals as the
    // user's input. The method has no early return, so it is lowered again at the end.
    m_loading = true;
    cbTypTessora->setCurrentIndex(d.Job.KindItem);
    dtpDatOd->setDayNumber(d.Job.DatVykonanoOd);
    dtpDatDo->setDayNumber(d.Job.DatVykonanoDo);
    dtpDatPredchozi->setDayNumber(d.Job.DatPredchoziTessora);
    lAutoCislo->setText(d.AutoCislo);
    eCisloZpravy->setText(d.CisloZpravy);
    eNazevAkce->setText(d.Job.NazevAkce);
    // A name longer than the edit shows its beginning.
    eNazevAkce->setCursorPosition(0);
    mPredmetTessora->setText(d.PredmetTessora);
    for (int row = 0; row < 6; ++row)
        SetCellText(nxgPredmetS, row, 1, d.Stroj[size_t(row)]);
    selectText(cbAltNadpis, d.AltNadpis);
    selectText(cbAltNorma, d.AltNorma);
    if (t == u"S"_s) {
        // The caption of the first machine row depends on whether an alternative heading is filled
        // in, so it is set after the heading is known.
        const QStringList captions = MachineRowCaptions(!d.AltNadpis.isEmpty());
        SetCellText(nxgPredmetS, 0, 0, captions.at(0));
    }
    for (int row = 0; row < 7; ++row)
        SetCellText(nxgDalsiUdaje, row, 1, d.DalsiUdaje[size_t(row)]);
    for (int row = 0; row < 7; ++row) {
        const TitleSpecifikaceRow &first = d.Specifikace[size_t(row)];
        SetCellText(nxgSpecifikace, row, 0, first.Nazev);
        SetCellText(nxgSpecifikace, row, 1, first.Hodnota);
        SetCellText(nxgSpecifikace, row, 2, first.Jednotka);
        const TitleSpecifikaceRow &second = d.Specifikace2[size_t(row)];
        // Numbered types show the row number whatever name is stored.
        SetCellText(nxgSpecifikace2, row, 0, NumbersSecondTechnicalData(t) ? QString::number(row + 1) : second.Nazev);
        SetCellText(nxgSpecifikace2, row, 1, second.Hodnota);
    }
    for (int row = 0; row < 3; ++row) {
        SetCellText(nxgZdroje, row, 1, d.ZdrojText[size_t(row)]);
        SetCellText(nxgZdroje, row, 3, d.ZdrojVykon[size_t(row)]);
        SetCellText(nxgOchrana, row, 1, d.Ochrana[size_t(row)]);
        selectText(nxcbSitD[size_t(row)], d.SitSystem[size_t(row)]);
        selectText(nxcbSitN[size_t(row)], d.SitNapeti[size_t(row)]);
    }
    applyAppliances(d);
    mCelkovyPosudek->setText(d.CelkovyPosudek);
    applyInstruments(d);
    applyCounts(d);
    rbB->setChecked(d.Vybuch);
    rbC->setChecked(d.Podzemi);
    // A stands for neither flag; it has no value of its own in the data.
    rbA->setChecked(!d.Vybuch && !d.Podzemi);
    cbSpotrebice->setChecked(d.Spotrebice);
    // Needs rbB as set just above, because the kinds are worded differently when it is checked.
    setKindWording();
    cbKontrola->setChecked(d.Kontrola);
    rbHcsnOld->setChecked(d.NormaH == 1);
    rbHcsnNew->setChecked(d.NormaH == 2);
    rbHcsnNew2->setChecked(d.NormaH == 3);
    mPocasi->setText(d.Pocasi);
    mPuda->setText(d.Puda);
    mPoznamky->setText(d.Poznamky);
    m_lpsClass = d.TridaLPS;
    // The class is held in m_lpsClass and not in the cells, so setting it does not redraw the grid
    // by itself.
    nxgTridaLPS->viewport()->update();
    // A day missing from the list selects nothing, and an empty day is forced to no selection
    // below.
    cbPristiDen->setCurrentIndex(cbPristiDen->findText(d.PristiDen, Qt::MatchExactly));
    if (d.PristiDen.isEmpty())
        cbPristiDen->setCurrentIndex(-1);
    dtpDatVyhotoveni->setDayNumber(d.DatVyhotoveni);
    // Both panel updates read controls filled above, so they come last.
    updateAppliancePanels();
    updateOstatniH();
    m_loading = false;
}

// Shows the four appliance rows and their total. The grid is for display: pageData does not read
// it, and the numbers return to the file from m_loaded.
void TForm0titul::applyAppliances(const TitlePageData &d)
{
    int count = 0;
    double power = 0;
    for (int row = 0; row < 4; ++row) {
        count += d.SpotrebicePocet[size_t(row)];
        power += d.SpotrebiceVykon[size_t(row)];
        SetCellText(nxgSpotrebice, row, 0, QString::number(d.SpotrebicePocet[size_t(row)]));
        SetCellText(nxgSpotrebice, row, 2, FormatFloat(u"0.00"_s, d.SpotrebiceVykon[size_t(row)] / 1000.0));
    }
    SetCellText(nxgSpotrebice, 4, 0, QString::number(count));
    // The total is summed before rounding, so it can differ from the sum of the rows shown. Two
    // powers of 1234 show as 1.23 each, while 2468 / 1000 gives 2.47.
    SetCellText(nxgSpotrebice, 4, 2, FormatFloat(u"0.00"_s, power / 1000.0));
}

void TForm0titul::applyInstruments(const TitlePageData &d)
{
    for (int row = 0; row < 6; ++row) {
        const TitleInstrumentRow &instrument = d.Pristroje[size_t(row)];
        SetCellText(nxgPristroje, row, 0, instrument.Popis);
        SetCellText(nxgPristroje, row, 1, instrument.Nazev);
        SetCellText(nxgPristroje, row, 2, instrument.VyrCislo);
        SetCellText(nxgPristroje, row, 3, instrument.DatKalibrace);
    }
}

void TForm0titul::applyCounts(const TitlePageData &d)
{
    // Writing a cell fires cellChanged, which is connected to nxgStrEdited. The flag marks these
    // changes as the page's own.
    m_countsEditing = true;
    SetCellText(nxgStr, 0, 1, u"X"_s);
    SetCellText(nxgStr, 0, 2, TranslateUiText(u"doplní se při tisku"_s));
    SetCellText(nxgStr, 1, 1, d.PocetPriloh);
    SetCellText(nxgStr, 2, 1, d.PocetVyhotoveni);
    for (int n = 0; n < 3; ++n) {
        // The three distribution entries stand in rows 3 to 5, so entry n belongs to row 3 + n,
        // here and in pageData alike.
        SetCellText(nxgStr, 3 + n, 1, d.Rozdelovnik[size_t(n)].Pocet);
        SetCellText(nxgStr, 3 + n, 2, d.Rozdelovnik[size_t(n)].Text);
    }
    m_countsEditing = false;
}

void TForm0titul::FillTechnicianBlock()
{
    TechnicianBlockFields fields;
    if (mainForm() && mainForm()->cdsTechnici)
        fields = TechnicianBlockFieldsOf(*mainForm()->cdsTechnici);
    // Without a technician table the block is built from default fields. The cursor then goes to
    // the start so that the first line is in view.
    mTechnik->setPlainText(TechnicianBlockLines(fields).join(u'\n'));
    mTechnik->moveCursor(QTextCursor::Start);
    mTechnik->ensureCursorVisible();
}

// ---- Saving -------------------------------------------------------------------------------------

TitlePageData TForm0titul::pageData() const
{
    // Starting from the loaded data carries over what no control edits, such as the counts and
    // powers of the appliances. A new field that has a control must be read back below, or its old
    // value is saved again.
    TitlePageData d = m_loaded;
    d.Job = jobRecordShown();
    d.AutoCislo = lAutoCislo->text();
    d.CisloZpravy = eCisloZpravy->text();
    d.AltNadpis = cbAltNadpis->currentText();
    d.AltNorma = cbAltNorma->currentText();
    d.PredmetTessora = mPredmetTessora->text();
    for (int row = 0; row < 6; ++row)
        d.Stroj[size_t(row)] = CellText(nxgPredmetS, row, 1);
    for (int row = 0; row < 7; ++row)
        d.DalsiUdaje[size_t(row)] = CellText(nxgDalsiUdaje, row, 1);
    for (int row = 0; row < 3; ++row) {
        d.ZdrojText[size_t(row)] = CellText(nxgZdroje, row, 1);
        d.ZdrojVykon[size_t(row)] = CellText(nxgZdroje, row, 3);
        d.Ochrana[size_t(row)] = CellText(nxgOchrana, row, 1);
        d.SitSystem[size_t(row)] = nxcbSitD[size_t(row)]->currentText();
        d.SitNapeti[size_t(row)] = nxcbSitN[size_t(row)]->currentText();
    }
    d.Vybuch = rbB->isChecked();
    d.Podzemi = rbC->isChecked();
    d.Spotrebice = cbSpotrebice->isChecked();
    d.Kontrola = cbKontrola->isChecked();
    // The reverse of applyData: the three buttons give 1, 2 and 3, and 0 means that none is
    // checked.
    d.NormaH = rbHcsnOld->isChecked() ? 1 : (rbHcsnNew->isChecked() ? 2 : (rbHcsnNew2->isChecked() ? 3 : 0));
    d.Pocasi = mPocasi->text();
    d.Puda = mPuda->text();
    d.TridaLPS = m_lpsClass;
    d.CelkovyPosudek = mCelkovyPosudek->text();
    d.Poznamky = mPoznamky->text();
    for (int row = 0; row < 6; ++row) {
        d.Pristroje[size_t(row)] = { CellText(nxgPristroje, row, 0), CellText(nxgPristroje, row, 1),
            CellText(nxgPristroje, row, 2), CellText(nxgPristroje, row, 3) };
    }
    // Row 0 is skipped, as it holds only the placeholder text.
    d.PocetPriloh = CellText(nxgStr, 1, 1);
    d.PocetVyhotoveni = CellText(nxgStr, 2, 1);
    for (int n = 0; n < 3; ++n)
        d.Rozdelovnik[size_t(n)] = { CellText(nxgStr, 3 + n, 1), CellText(nxgStr, 3 + n, 2) };
    d.PristiDen = cbPristiDen->currentText();
    d.DatVyhotoveni = dtpDatVyhotoveni->dayNumber();
    for (int row = 0; row < 7; ++row) {
        d.Specifikace[size_t(row)]
            = { CellText(nxgSpecifikace, row, 0), CellText(nxgSpecifikace, row, 1), CellText(nxgSpecifikace, row, 2) };
        // The second grid has no unit, so that part is left empty. On numbered types the name read
        // here is the row number, "1" to "7".
        d.Specifikace2[size_t(row)] = { CellText(nxgSpecifikace2, row, 0), CellText(nxgSpecifikace2, row, 1), {} };
    }
    return d;
}

bool TForm0titul::SaveTitlePage()
{
    // Open editors give their text to their cells first.
    nxbDalsi->setFocus();
    // pageData reads cells, not editors, so a text still being typed would be lost if this came
    // after it.
    for (QTableWidget *grid :
        { nxgPredmetS, nxgDalsiUdaje, nxgZdroje, nxgOchrana, nxgStr, nxgPristroje, nxgSpecifikace, nxgSpecifikace2 })
        CommitGridEditor(grid);
    // The outcome is kept for the end, so a note that cannot be written does not stop the job row
    // and the settings from being saved.
    const bool noteSaved = saveNote();
    const TitlePageData d = pageData();
    if (mainForm() && mainForm()->cdsAkce)
        WriteTitleJobRecord(*mainForm()->cdsAkce, m_jobNumber, d.Job);
    // An unreadable settings file skips the write and does not count as a failure; otherwise the
    // page could not be left. A failed write returns false at once.
    if (!m_settingsUnreadable && !::SaveTitlePage(m_settingsFile, m_job.CurrentJobType, d))
        return false;
    return noteSaved;
}

// ---- The note -----------------------------------------------------------------------------------

void TForm0titul::loadNote()
{
    // Reset on every load, so an earlier failure does not keep a note that can now be read from
    // being saved.
    m_noteUnreadable = false;
    try {
        m_noteLoaded = ReadPageText(m_noteFile);
    } catch (const TessoraError &error) {
        // The file stays as it is: a note that could not be read is never saved over.
        m_noteUnreadable = true;
        // The page then shows an empty note. The flag, not the emptiness, is what keeps saveNote
        // away from the file.
        m_noteLoaded = {};
        ShowMessageBox(error.message(), mkError, mbOK);
    }
    pmText->setLines(m_noteLoaded.lines());
    showNoteStyles();
}

bool TForm0titul::saveNote()
{
    // With no file name, or a note that could not be read, nothing is written; this reports
    // success so that it does not hold up the rest of the save.
    if (m_noteFile.isEmpty() || m_noteUnreadable)
        return true;
    const QStringList lines = pmText->lines();
    // A note left as it was goes back byte for byte.
    const PageText text = lines == m_noteLoaded.lines() ? m_noteLoaded : PageText::fromLines(lines);
    QString error;
    if (!WritePageText(m_noteFile, text, &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }
    // Updated only after a successful write: the saved text becomes the one the next save compares
    // with, while a failure leaves the old one in place.
    m_noteLoaded = text;
    return true;
}
