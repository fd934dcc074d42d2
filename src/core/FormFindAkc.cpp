/*
 * Runs a modal search over the main window's job table and hands the chosen job back to it.
 * RunJobSearch opens the dialog, whose constructor saves the table's filter and current job and
 * installs a predicate reading m_text and m_extraJob; each change of the text sets those two and
 * refilters. The first show loads the report numbers, which feed both the number search and the
 * number column. Taking a job only stores its keys in m_result. The destructor restores the table
 * and then applies those keys to the main window, so the selection is final only once the dialog
 * is gone.
 */
#include "core/FormFindAkc.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/GridHelpers.h"
#include "core/JobFiles.h"
#include "core/JobTypeImages.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/PositionLabel.h"
#include "platform/WindowFrames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Longer report numbers are cut to this length when loaded, so text beyond it is neither shown nor
// found.
constexpr int MaxReportNumberLength = 20;
const QColor UnfocusedSelectionColor(236, 233, 216);

} // namespace

// For type letter X, a creation date in 2009 and job 57 the parts are "RX", "09" and "0057", which
// gives RX-09-0057. The job number is padded to six digits and loses the first two, so 123457 ends
// as 3457.
QString DefaultSearchReportNumber(const QString &typeLetter, double datVytvoreni, qint64 cisloAkce)
{
    const int year = DateOfDayNumber(datVytvoreni).year();
    return u"R"_s + typeLetter + u'-' + ZeroPadNumber(2, year % 100) + u'-' + ZeroPadNumber(6, cisloAkce).mid(2);
}

std::optional<qint64> JobByReportNumber(const ReportNumbers &numbers, const QString &text)
{
    bool isNumber = false;
    // Text of another length, or text that is no number, leaves isNumber false, and no four-digit
    // form is made. The value 0 is shut out by the next line.
    const int n = text.size() >= 1 && text.size() <= 4 ? text.toInt(&isNumber) : 0;
    const QString fourDigits = isNumber && n != 0 ? ZeroPadNumber(4, n) : QString();
    const bool byText = text.size() >= 4;
    // An empty edit, or short text that is no number such as "ab", finds no job by number.
    if (!byText && fourDigits.isEmpty())
        return std::nullopt;
    // The map runs in ascending job number, so the first hit is the lowest job. Typing "12" looks
    // for "0012", which fits a number ending in -0012 but not one ending in -0123. Typing "1234"
    // makes both tests look for the same digits.
    for (const auto &[job, number] : numbers) {
        if ((byText && number.contains(text, Qt::CaseInsensitive))
            || (!fourDigits.isEmpty() && number.contains(fourDigits, Qt::CaseInsensitive)))
            return job;
    }
    return std::nullopt;
}

TFormFindAkc::TFormFindAkc(TFormMain &main) : QDialog(&main), m_main(main), m_jobs(main.cdsAkce)
{
    setObjectName(u"FormFindAkc"_s);
    setWindowTitle(TranslateUiText(u"Hledání akce"_s));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(760, 480);
    // FormCreate binds the grid and the position label and reads the edit, so the widgets have to
    // exist before it runs.
    buildWindow();
    UseFixedDialogFrame(*this);
    FormCreate();
}

TFormFindAkc::~TFormFindAkc()
{
    FormDestroy();
}

void TFormFindAkc::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    lPrompt = new QLabel(u"Zadejte hledaný text nebo číslo zprávy:"_s, this);
    lPrompt->setObjectName(u"lPrompt"_s);
    layout->addWidget(lPrompt);
    nxeText = new QLineEdit(this);
    nxeText->setObjectName(u"nxeText"_s);
    nxeText->setAutoFillBackground(true);
    // Lets eventFilter see the key presses before the edit handles them.
    nxeText->installEventFilter(this);
    layout->addWidget(nxeText);

    auto *header = new QHBoxLayout;
    nxhpAkce = new QLabel(TranslateUiText(u"AKCE"_s), this);
    nxhpAkce->setObjectName(u"nxhpAkce"_s);
    nxhpAkce->setStyleSheet(u"QLabel { background: #4a7cff; color: white; font-weight: bold; padding: 3px; }"_s);
    nxlAkce = new PositionLabel(this);
    nxlAkce->setObjectName(u"nxlAkce"_s);
    header->addWidget(nxhpAkce, 1);
    header->addWidget(nxlAkce);
    layout->addLayout(header);

    nxdbgAkce = new DataGrid(this);
    nxdbgAkce->setObjectName(u"nxdbgAkce"_s);
    nxdbgAkce->setRowSelect(true);
    nxdbgAkce->setEditTriggers(QAbstractItemView::NoEditTriggers);
    using Kind = DataGridColumn::Kind;
    nxdbgAkce->addColumn({ .kind = Kind::Increment, .caption = {}, .width = 30 });
    // Virtual columns name no field. drawCell fills them and tells them apart by objectName, which
    // for the two customer columns is also the field looked up in cdsOdber, so renaming one breaks
    // its text.
    nxdbgAkce->addColumn(
        { .kind = Kind::Virtual, .caption = TranslateUiText(u"Odběratel"_s), .width = 120, .objectName = u"Firma"_s });
    nxdbgAkce->addColumn({ .kind = Kind::Virtual,
        .caption = TranslateUiText(u"odběratel - poznámka"_s),
        .width = 140,
        .objectName = u"FirmaPoznamka"_s });
    nxdbgAkce->addColumn({ .kind = Kind::Image,
        .fieldName = u"TypAkce"_s,
        .caption = TranslateUiText(u"typ"_s),
        .width = 30,
        .imageProvider = [](const QVariant &value) { return JobTypePicture(value.toInt()); } });
    nxdbgAkce->addColumn({ .kind = Kind::Text,
        .fieldName = u"NazevAkce"_s,
        .caption = TranslateUiText(u"Předmět tessora"_s),
        .width = 180 });
    // This column has a field, but drawCell paints it as well and recognises it by its objectName.
    nxdbgAkce->addColumn({ .kind = Kind::Text,
        .fieldName = u"TypTessora"_s,
        .caption = {},
        .width = 18,
        .objectName = u"TypTessora"_s });
    nxdbgAkce->addColumn({ .kind = Kind::Date,
        .fieldName = u"DatVytvoreni"_s,
        .caption = TranslateUiText(u"datum vytvoření"_s),
        .width = 110,
        .mask = u"ddd dd.mm.yyyy  "_s });
    nxdbgAkce->addColumn(
        { .kind = Kind::Virtual, .caption = TranslateUiText(u"číslo"_s), .width = 100, .objectName = u"Cislo"_s });
    nxdbgAkce->customDrawCell = [this](QPainter &painter, const QStyleOptionViewItem &option, int row, int column,
                                    bool &handled) { drawCell(painter, option, row, column, handled); };
    // While the typing goes on in the edit, the grid has no focus; its selected row is then beige,
    // and white text would not show on it.
    nxdbgAkce->cellFormatting = [this](int row, int, QColor &text, QColor &background, QFont &) {
        if (m_jobs && row == m_jobs->currentPosition() && !nxdbgAkce->hasFocus()) {
            background = UnfocusedSelectionColor;
            text = nxdbgAkce->palette().color(QPalette::Active, QPalette::Text);
        }
    };
    layout->addWidget(nxdbgAkce, 1);

    auto *buttons = new QHBoxLayout;
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    nxbSet = NamedButton(u"nxbSet"_s, u"Nastavit"_s, this);
    buttons->addStretch(1);
    buttons->addWidget(nxbZpet);
    buttons->addWidget(nxbSet);
    layout->addLayout(buttons);

    connect(nxeText, &QLineEdit::textChanged, this, &TFormFindAkc::nxeTextChange);
    connect(nxbSet, &QPushButton::clicked, this, &TFormFindAkc::nxbSetClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormFindAkc::reject);
    connect(nxdbgAkce, &DataGrid::cellDoubleClicked, this, &TFormFindAkc::nxbSetClick);
}

void TFormFindAkc::FormCreate()
{
    DisableColumnFitHint(*nxdbgAkce, u"DatVytvoreni"_s);
    m_result.reset();
    // Set before the table's filter is touched; FormDestroy lifts it only after the filter and the
    // position are back.
    m_main.JobListUpdateLocked = true;
    if (!m_jobs)
        return;
    // An empty table has no current job. m_rememberedJob then stays unset and FormDestroy does not
    // try to locate one.
    if (!m_jobs->IsEmpty())
        m_rememberedJob = m_jobs->FieldByName(u"CisloAkce"_s).asInteger();
    m_rememberedFilter = m_jobs->filter();
    m_rememberedFiltered = m_jobs->filtered();
    // Fetched once and kept for the life of the window; the predicate below applies it together
    // with the title test.
    m_filterTail = m_main.JobFilterTail();
    nxdbgAkce->setDataSet(m_jobs);
    nxlAkce->setDataSet(m_jobs);

    const int name = m_jobs->fieldIndex(u"NazevAkce"_s);
    const int number = m_jobs->fieldIndex(u"CisloAkce"_s);
    // The predicate reads the window's search, so a new search needs only a refilter. The typed
    // text is compared as it is, never made into a filter expression.
    m_jobs->setFilter([this, name, number](const RowView &row) {
        // Tested first, so that the job found by its number stays in the list even when its title
        // does not match or the main window's conditions would hide it.
        if (m_extraJob && row.integer(number) == *m_extraJob)
            return true;
        return row.text(name).contains(m_text, Qt::CaseInsensitive) && m_filterTail(row);
    });
    m_jobs->setFiltered(true);
    // Runs the first search on the edit as it was built, empty: every title contains the empty
    // text, so only m_filterTail narrows the list. The report numbers are not loaded yet, so no
    // job is added by number.
    nxeTextChange();
}

void TFormFindAkc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
    nxeText->setFocus();
}

// Called on every show but does its work only on the first, since loading may read a settings file
// for each job. The search runs again afterwards because matching by number needs the loaded map.
void TFormFindAkc::FormActivate()
{
    if (m_numbersFilled)
        return;
    m_numbersFilled = true;
    fillReportNumbers();
    nxeTextChange();
}

void TFormFindAkc::fillReportNumbers()
{
    if (!m_jobs || !m_jobs->active())
        return;
    // Every job of the table: a job the other filters hide can still be found by its number.
    m_jobs->setFiltered(false);
    const int type = m_jobs->fieldIndex(u"TypAkce"_s);
    const int number = m_jobs->fieldIndex(u"CisloAkce"_s);
    const int created = m_jobs->fieldIndex(u"DatVytvoreni"_s);
    for (int i = 0; i < m_jobs->visibleCount(); ++i) {
        const RowView row = m_jobs->visibleRow(i);
        const QString letter = JobTypeLetter(int(row.integer(type)));
        const qint64 job = row.integer(number);
        QString reportNumber;
        if (!letter.isEmpty()) {
            // Job 57 is read from 0-000057.xwi in the chapter folder of its type. DataDir is
            // joined without a separator, so it has to end with one.
            const QString settings = Globals.DataDir + JobTypeFolderName(letter) + u'/' + ChapterFolderOfType(letter, 0)
                + u"/0-"_s + ZeroPadNumber(6, job) + u".xwi"_s;
            reportNumber = IniFile(settings).ReadString(u"Zprava"_s, u"Cislo"_s, {});
        }
        // Also reached by a job without a type letter, for which no file is read. Its default has
        // nothing between the R and the dash, as in R-24-0057.
        if (reportNumber.isEmpty())
            reportNumber = DefaultSearchReportNumber(letter, row.number(created), job);
        m_numbers[job] = reportNumber.left(MaxReportNumberLength);
    }
    // Puts the search predicate back in force; FormActivate then searches again with the loaded
    // numbers.
    m_jobs->setFiltered(true);
}

// Both values have to be set before applySearchFilter, because the predicate reads them during the
// refilter.
void TFormFindAkc::nxeTextChange()
{
    m_text = nxeText->text();
    m_extraJob = JobByReportNumber(m_numbers, m_text);
    applySearchFilter();
}

// The count includes the job added by its number, so text that fits no title but one report number
// still gives 1 and keeps nxbSet enabled. A missing or closed table counts as no match.
void TFormFindAkc::applySearchFilter()
{
    int count = 0;
    if (m_jobs && m_jobs->active()) {
        m_jobs->refilter();
        count = m_jobs->RecordCount();
    }
    nxlAkce->updateText();
    ShowSearchMatchColour(*nxeText, count);
    nxbSet->setEnabled(count > 0);
}

// Offers key presses in the edit to HandleSearchEditKey, together with the table and the action
// that takes a job. A key it accepts stops here and does not reach the edit; the rest goes the
// usual way.
bool TFormFindAkc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nxeText && event->type() == QEvent::KeyPress && m_jobs && m_jobs->active()
        && HandleSearchEditKey(*static_cast<QKeyEvent *>(event), *m_jobs, [this] { nxbSetClick(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormFindAkc::nxbSetClick()
{
    // A double click in the grid and the edit's key handler call this without going through the
    // button, so its state is tested here too.
    if (!nxbSet->isEnabled() || !m_jobs || m_jobs->IsEmpty())
        return;
    // The keys are copied now, because FormDestroy changes the table's filter and position before
    // it uses them.
    m_result
        = { m_jobs->FieldByName(u"CisloAkce"_s).asInteger(), m_jobs->FieldByName(u"CisloOdberatele"_s).asInteger() };
    done(mrOk);
}

// Gives Escape, closing the window and nxbZpet the same mrCancel result, with m_result left unset.
void TFormFindAkc::reject()
{
    done(mrCancel);
}

// The order matters. Restoring the saved filter also removes the predicate that captures this
// window, which must not outlive it. The remembered job is located under that filter, then the
// lock is lifted, and only then is a taken job applied to the main window.
void TFormFindAkc::FormDestroy()
{
    if (!m_jobs)
        return;
    m_jobs->setFilter(m_rememberedFilter);
    m_jobs->setFiltered(m_rememberedFiltered);
    if (m_rememberedJob)
        m_jobs->Locate(u"CisloAkce"_s, *m_rememberedJob);
    m_main.JobListUpdateLocked = false;
    if (!m_result)
        return;
    const auto [job, customer] = *m_result;
    // The customer is selected before ApplyJobFilter, so that the job filter is applied with the
    // chosen job's customer current.
    m_main.cdsOdber->Locate(u"CisloOdberatele"_s, customer);
    m_main.ApplyJobFilter();
    // A job found by its report number may be one the list's filters hide: they are opened up
    // so that the chosen job is the one selected.
    if (!m_jobs->Locate(u"CisloAkce"_s, job)) {
        m_main.ResetJobFilters(0);
        m_main.nxcbStav->setCurrentIndex(0);
        m_jobs->Locate(u"CisloAkce"_s, job);
    }
    m_main.UpdateJobContext();
    m_main.nxdbgAkce->setFocus();
}

// Paints the inspection kind, the customer texts and the report number. For other columns it
// returns with handled untouched, which leaves the cell to the grid.
void TFormFindAkc::drawCell(QPainter &painter, const QStyleOptionViewItem &option, int row, int column, bool &handled)
{
    if (!m_jobs || row >= m_jobs->visibleCount())
        return;
    const QString name = nxdbgAkce->column(column).objectName;
    const RowView job = m_jobs->visibleRow(row);
    if (name == u"TypTessora"_s) {
        DrawInspectionKindCell(painter, option, int(job.integer(u"TypTessora"_s)), job.text(u"Stav"_s) != u"N"_s);
        handled = true;
        return;
    }
    QString text;
    if (name == u"Firma"_s || name == u"FirmaPoznamka"_s) {
        // The column's objectName is passed as the field to fetch. A null result gives a blank
        // cell.
        const QVariant value = m_main.cdsOdber->Lookup(u"CisloOdberatele"_s, job.integer(u"CisloOdberatele"_s), name);
        text = value.isNull() ? QString() : value.toString();
    } else if (name == u"Cislo"_s) {
        const qint64 number = job.integer(u"CisloAkce"_s);
        const auto found = m_numbers.find(number);
        // A job not in the map, as before the first show has filled it, is shown by its plain job
        // number.
        text = found != m_numbers.end() ? found->second : QString::number(number);
    } else {
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    // The selection colour takes precedence over a background brush in the option. Saving and
    // restoring the painter keeps this cell's pen and font from reaching the cells drawn after it.
    painter.save();
    if (selected)
        painter.fillRect(option.rect, option.palette.color(QPalette::Highlight));
    else if (option.backgroundBrush.style() != Qt::NoBrush)
        painter.fillRect(option.rect, option.backgroundBrush);
    painter.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.setFont(option.font);
    painter.drawText(option.rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
    handled = true;
}

bool RunJobSearch(TFormMain &main)
{
    const ClientDataSet::Bookmark remembered = main.cdsAkce->GetBookmark();
    int result = mrCancel;
    {
        // The inner block ends the dialog's life before the bookmark is used. The destructor
        // changes the filter and moves the table, so going to the bookmark any earlier could be
        // undone by it.
        TFormFindAkc search(main);
        CenterForm(search, &main);
        HideOpener(main);
        result = ShowModal(search);
        ShowOpenerAgain(main);
        // The main window is shown before the block ends, because the destructor may set the focus
        // in its job grid.
        main.show();
    }
    if (result != mrOk)
        main.cdsAkce->GotoBookmark(remembered);
    return result == mrOk;
}
