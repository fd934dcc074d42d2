/*
 * Lets the user pick a job from the customer and job lists and copy that job's text of the same
 * page into the page being edited. CopyTextFromOtherJob runs the window, restricts the job list
 * while it is open and then selects the page's own customer and job again. Each change of the job
 * row leads to dbeCisloAkceChange, which refills the preview and enables the insert buttons by
 * what it holds. Both buttons go through insertPreview, which copies the tables before it touches
 * the text.
 */
#include "editor/FormTextyA.h"

#include "core/FormMain.h"
#include "core/PageTextFiles.h"
#include "core/RowOperations.h"
#include "core/TextHelpers.h"
#include "core/Translation.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/Form1txt.h"
#include "editor/PageTextCopy.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/PositionLabel.h"
#include "platform/StyledMemo.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The caption goes through the translation; the object name does not, so it stays the same in
// every language.
QGroupBox *panel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(TranslateUiText(caption), parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TFormTextyA::TFormTextyA(TForm1txt &page, TFormMain &main)
    : QDialog(&page), m_page(page), m_main(main), m_job(page.job())
{
    setObjectName(u"FormTextyA"_s);
    setWindowTitle(TranslateUiText(u"xw Tessora - texty - z jiné akce"_s));
    setFixedWidth(800);
    setMinimumHeight(600);
    resize(800, 600);
    buildWindow();
    // Connected only after buildWindow, since the slot uses the preview and the buttons. The
    // direct call below fills the preview for the row that is already current, for which no signal
    // has to come.
    connect(m_main.cdsAkce, &ClientDataSet::afterScroll, this, &TFormTextyA::dbeCisloAkceChange);
    connect(m_main.cdsAkce, &ClientDataSet::rowsReset, this, &TFormTextyA::dbeCisloAkceChange);
    dbeCisloAkceChange();
}

void TFormTextyA::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    using Kind = DataGridColumn::Kind;

    QGroupBox *customers = panel(u"nxhpOdber"_s, u"ODBĚRATELÉ"_s, this);
    auto *customerLayout = new QVBoxLayout(customers);
    nxlOdber = new PositionLabel(customers);
    nxlOdber->setObjectName(u"nxlOdber"_s);
    nxlOdber->setDataSet(m_main.cdsOdber);
    customerLayout->addWidget(nxlOdber, 0, Qt::AlignRight);
    nxdbgOdber = new DataGrid(customers);
    nxdbgOdber->setObjectName(u"nxdbgOdber"_s);
    nxdbgOdber->setRowSelect(true);
    nxdbgOdber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbgOdber->addColumn(
        { .kind = Kind::Text, .fieldName = u"Firma"_s, .caption = TranslateUiText(u"Firma"_s), .width = 130 });
    nxdbgOdber->addColumn({ .kind = Kind::Text,
        .fieldName = u"FirmaPoznamka"_s,
        .caption = TranslateUiText(u"Firma - poznámka"_s),
        .width = 116 });
    nxdbgOdber->addColumn({ .kind = Kind::Number,
        .fieldName = u"PocetAkci"_s,
        .caption = TranslateUiText(u"Počet"_s),
        .width = 42,
        .alignment = Qt::AlignRight | Qt::AlignVCenter });
    // The job count appears twice, as a number and as a bar whose full scale is 10 jobs.
    nxdbgOdber->addColumn({ .kind = Kind::Progress,
        .fieldName = u"PocetAkci"_s,
        .caption = TranslateUiText(u"akcí"_s),
        .width = 40,
        .progressMax = 10 });
    nxdbgOdber->setDataSet(m_main.cdsOdber);
    customerLayout->addWidget(nxdbgOdber, 1);
    lists->addWidget(customers, 1);

    QGroupBox *jobs = panel(u"nxhpAkce"_s, u"AKCE"_s, this);
    auto *jobLayout = new QVBoxLayout(jobs);
    nxlAkce = new PositionLabel(jobs);
    nxlAkce->setObjectName(u"nxlAkce"_s);
    nxlAkce->setDataSet(m_main.cdsAkce);
    jobLayout->addWidget(nxlAkce, 0, Qt::AlignRight);
    nxdbgAkce = new DataGrid(jobs);
    nxdbgAkce->setObjectName(u"nxdbgAkce"_s);
    nxdbgAkce->setRowSelect(true);
    nxdbgAkce->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nxdbgAkce->addColumn({ .kind = Kind::Increment, .caption = {}, .width = 30 });
    nxdbgAkce->addColumn({ .kind = Kind::Text,
        .fieldName = u"NazevAkce"_s,
        .caption = TranslateUiText(u"Předmět tessora"_s),
        .width = 200 });
    nxdbgAkce->addColumn({ .kind = Kind::Date,
        .fieldName = u"DatVytvoreni"_s,
        .caption = TranslateUiText(u"Datum vytvoření"_s),
        .width = 110,
        .mask = u"ddd dd.mm.yyyy"_s });
    nxdbgAkce->setDataSet(m_main.cdsAkce);
    jobLayout->addWidget(nxdbgAkce, 1);
    lists->addWidget(jobs, 1);
    layout->addLayout(lists, 1);

    QGroupBox *preview = panel(u"nxhpNahled"_s, u"NÁHLED"_s, this);
    auto *previewLayout = new QVBoxLayout(preview);
    pmNahled = new StyledMemo(preview);
    pmNahled->setObjectName(u"pmNahled"_s);
    pmNahled->setReadOnly(true);
    pmNahled->setLayoutWidth(StyledMemo::DefaultLayoutWidthPx);
    // The widget is exactly as wide as the layout width of its text.
    pmNahled->setFixedWidth(StyledMemo::DefaultLayoutWidthPx);
    previewLayout->addWidget(pmNahled, 1, Qt::AlignHCenter);
    lNahled1 = new QLabel(u"Nahoře vyberte akci, ze které si přejete okopírovat text.."_s, preview);
    lNahled1->setObjectName(u"lNahled1"_s);
    lNahled2 = new QLabel(u"(nyní je označena akce, se kterou právě pracujete - nejde z ní proto kopíovat)"_s, preview);
    lNahled2->setObjectName(u"lNahled2"_s);
    previewLayout->addWidget(lNahled1, 0, Qt::AlignHCenter);
    previewLayout->addWidget(lNahled2, 0, Qt::AlignHCenter);
    layout->addWidget(preview, 1);

    auto *buttons = new QHBoxLayout;
    nxbVlozit = new QPushButton(TranslateUiText(u"VLOŽIT za text"_s), this);
    nxbVlozit->setObjectName(u"nxbVlozit"_s);
    // Enter in the dialog goes to the insert that keeps the page's text; replacing the text needs
    // its own button.
    nxbVlozit->setDefault(true);
    nxbVlozitMisto = NamedButton(u"nxbVlozitMisto"_s, u"Vložit místo textu"_s, this);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    buttons->addWidget(nxbVlozit, 2);
    buttons->addWidget(nxbVlozitMisto, 1);
    buttons->addStretch(1);
    buttons->addWidget(nxbZpet, 1);
    layout->addLayout(buttons);

    connect(nxbVlozit, &QPushButton::clicked, this, &TFormTextyA::nxbVlozitClick);
    connect(nxbVlozitMisto, &QPushButton::clicked, this, &TFormTextyA::nxbVlozitMistoClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormTextyA::reject);
}

// The focus starts in the job list, so the arrow keys walk the jobs at once and the preview
// follows.
void TFormTextyA::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    updatePositions();
    nxdbgAkce->setFocus();
}

void TFormTextyA::changeEvent(QEvent *event)
{
    // The window keeps its width: a maximise makes it full height instead.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        HandleSizeLimitedMaximize(*this);
    QDialog::changeEvent(event);
}

void TFormTextyA::updatePositions()
{
    nxlOdber->updateText();
    nxlAkce->updateText();
}

// Reads the job row, finds the file of the same page in that job and loads it. The old preview and
// its file name are dropped first, so a row without a usable text cannot leave the previous job's
// text ready for inserting.
void TFormTextyA::dbeCisloAkceChange()
{
    const ClientDataSet &jobs = *m_main.cdsAkce;
    // Zero stands for no job: the list has no current row. The preview then stays empty and its
    // visibility is left as it was.
    const qint64 number = HasCurrentRow(jobs) ? jobs.visibleRow(jobs.currentPosition()).integer(u"CisloAkce"_s) : 0;
    m_previewFile.clear();
    pmNahled->clearText();
    if (number > 0 && ZeroPadNumber(6, number) == m_job.CurrentJobNumber) {
        // The job being edited: nothing to copy from.
        pmNahled->hide();
    } else if (number > 0) {
        // The file of this page of that job, looked for in the type folder of the page's job.
        JobContext other = m_job;
        // Only the job number differs from the page's job in this copy; m_job itself must stay as
        // it is, because later rows are compared with it.
        other.CurrentJobNumber = ZeroPadNumber(6, number);
        m_previewFile = PageTextFile(other, m_page.page());
        try {
            pmNahled->setLines(ReadPageText(m_previewFile).lines());
        } catch (const TessoraError &error) {
            // Without a file name insertPreview refuses to run, so a failed read cannot be
            // inserted.
            m_previewFile.clear();
            ShowMessageBox(error.message(), mkError, mbOK);
        }
        pmNahled->show();
    }
    // One test serves the job being edited, no job, a failed read and an empty text: all of them
    // leave the preview without lines to insert.
    const bool canInsert = !pmNahled->lines().isEmpty();
    nxbVlozit->setEnabled(canInsert);
    nxbVlozitMisto->setEnabled(canInsert);
    updatePositions();
}

// Plans the copy, copies the tables, and only then inserts the text. A failure in either of the
// first two steps returns before the page's text is changed, so the text never refers to tables
// that were not copied.
bool TFormTextyA::insertPreview()
{
    if (!nxbVlozit->isEnabled() || m_previewFile.isEmpty())
        return false;
    // The plan gets the lines and the file of both sides. It yields nothing when the page would
    // end with more than 99 tables, as table numbers have two digits.
    const std::optional<PageTextCopy> copy
        = PlanPageTextCopy(pmNahled->lines(), m_previewFile, m_page.pmText->lines(), m_page.textFile());
    if (!copy) {
        ShowMessageBox(u"Text nelze vložit: stránka by měla více než 99 tabulek, "
                       u"protože čísla tabulek jsou jen dvoumístná."_s,
            mkWarning, mbOK);
        return false;
    }
    QString error;
    if (!CopyPageTables(*copy, &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return false;
    }
    m_page.pmText->insertText(copy->lines.join(u"\r\n"_s));
    return true;
}

// The window closes only after a successful insert; otherwise it stays open for another choice.
void TFormTextyA::nxbVlozitClick()
{
    if (insertPreview())
        done(1);
}

void TFormTextyA::nxbVlozitMistoClick()
{
    // Tested before the page is cleared, so a click with nothing to insert leaves the text alone.
    if (!nxbVlozit->isEnabled())
        return;
    // The page is emptied before the insert is planned, so the plan starts from an empty text
    // instead of the old one. The old lines are kept and put back if the insert fails.
    const QStringList old = m_page.pmText->lines();
    m_page.pmText->clearText();
    if (insertPreview())
        done(1);
    else
        m_page.pmText->setLines(old);
}

void TFormTextyA::reject()
{
    done(2);
}

void CopyTextFromOtherJob(TForm1txt &page)
{
    TFormMain *main = FormMain;
    if (!main)
        return;
    // Whatever happens below, the page's job is the current job again at the end, so nothing is
    // saved into another job.
    const JobContextGuard restoreContext;
    ClientDataSet &customers = *main->cdsOdber;
    ClientDataSet &jobs = *main->cdsAkce;
    // An invalid value means there was no current row, and locateRemembered then does not search
    // for it.
    const QVariant customer
        = HasCurrentRow(customers) ? customers.FieldByName(u"CisloOdberatele"_s).value() : QVariant();
    const QVariant job = HasCurrentRow(jobs) ? jobs.FieldByName(u"CisloAkce"_s).value() : QVariant();
    const QString &type = page.job().CurrentJobType;
    // The position in "EHS" plus one: "E" gives 1, "H" 2 and "S" 3. An unknown letter gives -1 + 1
    // = 0, the same value that lifts the restriction at the end.
    const int restriction = type.size() == 1 ? int(QStringView(u"EHS").indexOf(type)) + 1 : 0;
    // Selects the customer first, then the job. Only the job decides the result, and having had no
    // job counts as failure.
    const auto locateRemembered = [&] {
        if (customer.isValid())
            customers.Locate(u"CisloOdberatele"_s, customer);
        return job.isValid() && jobs.Locate(u"CisloAkce"_s, job);
    };

    try {
        main->SetJobTypeRestriction(restriction);
        TFormTextyA window(page, *main);
        MatchHeightAndCenter(window, &page);
        locateRemembered();
        // Refreshes the preview for the located row even if locating it moved nothing and so sent
        // no signal.
        window.dbeCisloAkceChange();
        // A page shown modally (the annex) must not be hidden while it runs.
        const bool hidePage = !page.annexMode() && page.isVisible();
        if (hidePage)
            page.hide();
        ShowModal(window);
        if (hidePage) {
            MatchHeightAndCenter(page, &window);
            page.show();
        }
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
    }
    // Stands after the try block so that it also runs when the window failed with an error. The
    // restriction goes before the search, which then sees the unrestricted list.
    main->SetJobTypeRestriction(0);
    // This search can move the current-job context once more; restoreContext is destroyed after
    // it, at the end of the function, and so has the last word.
    if (!locateRemembered())
        ShowMessageBox(
            u"PROBLÉM S PŘÍSTUPEM K DATŮM, RESTARTUJTE PROGRAM!\r\nMůže dojít k poškození dat!!!"_s, mkError, mbOK);
}
