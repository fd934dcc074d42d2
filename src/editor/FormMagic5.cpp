/*
 * Shows two editions of the protection measures side by side and turns the ticks into page text
 * and, in mode 5, into the title page's stored choice. The constructor builds the lists empty;
 * InitProtectionWizard must then fill them before they are used. Grid rows match the entries of
 * the edition's row table one to one, so a row number serves for both. m_filling tells the change
 * handler that the code, not the user, is ticking. The event filter notes which list has the
 * focus, and the destructor saves that when it differs from the value read.
 */
#include "editor/FormMagic5.h"

#include "core/DataLayout.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "editor/JobSettings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString OchranySection = u"Ochrany"_s;
const QString TabulkaKey = u"Tabulka"_s;
const QColor Grey(128, 128, 128);

QString programSettingsFile()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

} // namespace

TFormMagic5::TFormMagic5(StyledMemo &pageText, const JobContext &job, QWidget *parent)
    : TextWizardWindow(u"FormMagic5"_s, pageText, job, parent)
{
    auto *lists = new QHBoxLayout;
    // buildList returns the grid, but the layout needs the panel around it, which also holds the
    // captions. The call sets nxg1 or nxg2 as well.
    lists->addWidget(
        buildList(u"nxg1"_s, 1, u"ČSN 33 2000-4-41:2000"_s, u"IEC 60364-4-41:2001"_s, pNa1Strana1)->parentWidget());
    lists->addWidget(
        buildList(u"nxg2"_s, 2, u"ČSN 33 2000-4-41:2007"_s, u"IEC 60364-4-41:2005"_s, pNa1Strana2)->parentWidget());
    contentLayout()->addLayout(lists);

    // The value read is kept beside the one in use so that the destructor writes only after a
    // change. 1 focuses the 2000 list, any other value the 2007 list, which is also the default.
    m_tableRead = IniFile(programSettingsFile()).ReadInteger(OchranySection, TabulkaKey, 2);
    m_tableUsed = m_tableRead;
    (m_tableRead == 1 ? nxg1 : nxg2)->setFocus();
}

TFormMagic5::~TFormMagic5()
{
    if (m_tableUsed == m_tableRead)
        return;
    IniFile program(programSettingsFile());
    if (!program.WriteInteger(OchranySection, TabulkaKey, m_tableUsed))
        ShowMessageBox(program.lastError(), mkError, mbOK);
}

QTableWidget *TFormMagic5::buildList(
    const QString &name, int tag, const QString &edition, const QString &iec, QLabel *&firstPage)
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *captions = new QHBoxLayout;
    auto *titles = new QLabel(u"<b>%1</b><br>%2"_s.arg(edition, iec), panel);
    captions->addWidget(titles, 1);
    firstPage = new QLabel(u"na 1.stranu:"_s, panel);
    firstPage->setObjectName(u"pNa1Strana%1"_s.arg(tag));
    captions->addWidget(firstPage);
    layout->addLayout(captions);

    QTableWidget *grid = makeGrid(name, 4, panel);
    // The event filter reads this tag to learn which edition took the focus.
    grid->setProperty("Tag", tag);
    // The two editions side by side within a screen 1024 pixels wide: the measures' texts take
    // what the check boxes and the articles leave, whether the scroll bar shows or not.
    grid->horizontalHeader()->setMinimumSectionSize(16);
    grid->setColumnWidth(ColInsert, 22);
    grid->setColumnWidth(ColArticle, 104);
    grid->setColumnWidth(ColFirstPage, 22);
    grid->horizontalHeader()->setSectionResizeMode(ColText, QHeaderView::Stretch);
    grid->setMinimumSize(470, 460);
    grid->installEventFilter(this);
    layout->addWidget(grid);
    (tag == 1 ? nxg1 : nxg2) = grid;
    connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem *item) { itemChanged(*grid, item); });
    return grid;
}

const QList<ProtectionRow> &TFormMagic5::rowsOf(const QTableWidget &grid) const
{
    // The choice goes by the grid's identity, so the argument must be nxg1 or nxg2 itself, after
    // buildList has set them.
    return &grid == nxg1 ? ProtectionRows2000() : ProtectionRows2007();
}

void TFormMagic5::fillList(QTableWidget &grid, const QList<ProtectionRow> &rows)
{
    grid.setRowCount(0);
    // One grid row per entry, headings included. Skipping an entry would shift the row numbers
    // that tickStoredMeasures and wizardLines use as indexes into the same table.
    for (const ProtectionRow &row : rows) {
        const int n = grid.rowCount();
        grid.insertRow(n);
        const Qt::ItemFlags plain = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        for (int column : { int(ColInsert), int(ColFirstPage) }) {
            auto *box = new QTableWidgetItem;
            // Headings get items without a check box, so that the cells exist but offer nothing to
            // tick.
            box->setFlags(row.isMeasure() ? plain | Qt::ItemIsUserCheckable : plain);
            if (row.isMeasure())
                box->setCheckState(Qt::Unchecked);
            grid.setItem(n, column, box);
        }
        auto *text = new QTableWidgetItem(row.text);
        text->setFlags(plain);
        if (!row.isMeasure()) {
            QFont font = text->font();
            font.setBold(true);
            text->setFont(font);
            if (row.text.startsWith(u"ZVÝŠENÁ"_s))
                text->setForeground(Grey);
        }
        grid.setItem(n, ColText, text);
        auto *article = new QTableWidgetItem(row.article);
        article->setFlags(plain);
        article->setForeground(Grey);
        grid.setItem(n, ColArticle, article);
    }
}

void TFormMagic5::InitProtectionWizard(int mode)
{
    m_firstPageShown = mode == 5;
    const bool firstPageShown = m_firstPageShown;
    {
        // Holds for the filling and the stored ticks, and falls back at the end of the block,
        // before the user can tick anything.
        const QScopedValueRollback guard(m_filling, true);
        for (QTableWidget *grid : { nxg1, nxg2 }) {
            fillList(*grid, rowsOf(*grid));
            grid->setColumnHidden(ColFirstPage, !firstPageShown);
        }
        pNa1Strana1->setVisible(firstPageShown);
        pNa1Strana2->setVisible(firstPageShown);
        if (firstPageShown)
            tickStoredMeasures();
    }
    nxg1->setCurrentCell(1, ColText);
    nxg2->setCurrentCell(1, ColText);
    updateReplaceButton();
}

void TFormMagic5::tickStoredMeasures()
{
    // Needs filled lists, because it ticks grid rows by their index in the row tables.
    const QString file = EnsureFolderFor(JobInitFileOf(job()));
    const IniFile settings(file);
    std::array<QString, 3> stored;
    for (int i = 0; i < 3; ++i)
        stored[size_t(i)]
            = StoredFirstPageMeasure(ReadIniText(settings, JobSettingsSection::Ochrana, QString::number(i + 1)));
    // The stored values and the row texts are compared in the form FirstPageMeasure gives them,
    // not as the full texts shown in the list.
    for (const QString &value : FirstPageMeasuresOrDefaults(stored)) {
        if (value.isEmpty())
            continue;
        // A measure that stands twice in the lists is ticked once, on its first row.
        bool ticked = false;
        for (QTableWidget *grid : { nxg1, nxg2 }) {
            const QList<ProtectionRow> &rows = rowsOf(*grid);
            // Once ticked is set, this loop ends at once for the second list too.
            for (int row = 0; row < rows.size() && !ticked; ++row) {
                if (rows[row].isMeasure() && FirstPageMeasure(rows[row].text) == value) {
                    setTicked(*grid, row, ColFirstPage, true);
                    ticked = true;
                }
            }
        }
    }
}

int TFormMagic5::firstPageTicks() const
{
    int ticks = 0;
    for (const QTableWidget *grid : { nxg1, nxg2 })
        for (int row = 0; row < grid->rowCount(); ++row)
            ticks += isTicked(*grid, row, ColFirstPage) ? 1 : 0;
    return ticks;
}

void TFormMagic5::itemChanged(QTableWidget &grid, QTableWidgetItem *item)
{
    // Only a tick the user sets in the first-page column can break the limit, so unticking and the
    // insert column pass freely.
    if (m_filling || item->column() != ColFirstPage || item->checkState() != Qt::Checked)
        return;
    // The signal comes after the box has changed, so the new tick is already counted: with three
    // set, the next one makes 4 and is taken back. Rows are counted over both lists, so a measure
    // ticked in each of them uses two of the three places.
    if (firstPageTicks() >= 4) {
        ShowMessageBox(u"Na první stranu lze vložit max. 3 řádky!"_s, mkWarning, mbOK);
        const QScopedValueRollback guard(m_filling, true);
        setTicked(grid, item->row(), ColFirstPage, false);
    }
}

bool TFormMagic5::eventFilter(QObject *watched, QEvent *event)
{
    auto *grid = qobject_cast<QTableWidget *>(watched);
    // While buildList is still running, nxg1 or nxg2 may not be set yet; such events go on to the
    // base class.
    if (grid && (grid == nxg1 || grid == nxg2)) {
        if (event->type() == QEvent::FocusIn)
            m_tableUsed = grid->property("Tag").toInt();
        // The space bar ticks the insert box of the row and goes on to the next row.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            const int row = grid->currentRow();
            if (row >= 0) {
                setTicked(*grid, row, ColInsert, !isTicked(*grid, row, ColInsert));
                // On the last row the cursor stays where it is: in a list of 30 rows, 29 + 1 is
                // held at 29.
                grid->setCurrentCell(std::min(row + 1, grid->rowCount() - 1), ColInsert);
            }
            // The key is consumed, otherwise the grid could handle it as well and toggle the
            // current cell's box a second time.
            return true;
        }
    }
    return TextWizardWindow::eventFilter(watched, event);
}

void TFormMagic5::storeFirstPageMeasures()
{
    // Gathered in list order, the 2000 edition first, which decides the numbers the measures are
    // stored under. The tick limit keeps this to three entries at most.
    QStringList chosen;
    for (QTableWidget *grid : { nxg1, nxg2 }) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QString measure = FirstPageMeasure(grid->item(row, ColText)->text());
            // The same measure ticked in two rows is stored once.
            if (isTicked(*grid, row, ColFirstPage) && !chosen.contains(measure))
                chosen << measure;
        }
    }
    IniFile settings(EnsureFolderFor(JobInitFileOf(job())));
    // The three keys are written as one batch. If that fails, the error is shown and wizardLines
    // still goes on to deliver its text.
    IniFile::Batch batch(settings);
    // All three keys are written, whatever the number chosen: value(i) past the end is an empty
    // string, so two measures leave key 3 empty and no older choice survives there.
    for (int i = 0; i < 3; ++i)
        WriteIniText(settings, JobSettingsSection::Ochrana, QString::number(i + 1), chosen.value(i));
    if (!batch.flush())
        ShowMessageBox(settings.lastError(), mkError, mbOK);
}

// "Vložit" stores the first-page choice first, then appends the measures of the 2000 list and
// then of the 2007 list.
QStringList TFormMagic5::wizardLines(bool pageHasLines)
{
    // In other modes the column is hidden and was not ticked from the settings, so storing would
    // overwrite the saved choice with empty values.
    if (m_firstPageShown)
        storeFirstPageMeasures();
    const auto ticked = [](const QTableWidget &grid) {
        QList<int> rows;
        for (int row = 0; row < grid.rowCount(); ++row)
            if (isTicked(grid, row, ColInsert))
                rows << row;
        return rows;
    };
    WizardAppender first(pageHasLines);
    AppendProtectionMeasures(ProtectionRows2000(), ticked(*nxg1), first);
    // The second list follows whatever the first one added, so an empty page counts as having
    // lines once the 2000 list has given some.
    WizardAppender second(pageHasLines || !first.lines().isEmpty());
    AppendProtectionMeasures(ProtectionRows2007(), ticked(*nxg2), second);
    return first.lines() + second.lines();
}
