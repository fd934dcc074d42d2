/*
 * Provides the frame the text page wizards run in and the hook that opens them. InstallTextWizards
 * stores a function that builds the wizard for a page, lets it load its sections where it needs a
 * system text, and shows it modally. On "Vložit" the frame asks the derived class for its lines
 * through wizardLines, adds them to the page's editor and closes. The wizard holds a reference to
 * that editor, so the page must outlive it.
 */
#include "editor/TextWizardWindow.h"

#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/PageNavigation.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "core/StyledText.h"
#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "editor/Form1txt.h"
#include "editor/FormMagic1.h"
#include "editor/FormMagic2.h"
#include "editor/FormMagic5.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/StyledMemo.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int SystemTextWidthPx = 560;

} // namespace

TextWizardWindow::TextWizardWindow(
    const QString &objectName, StyledMemo &pageText, const JobContext &job, QWidget *parent)
    : QDialog(parent), m_pageText(pageText), m_job(job)
{
    setObjectName(objectName);
    setWindowTitle(u"Přednastavené texty"_s);
    // The wizards are local variables in InstallTextWizards, so Qt must not delete them when they
    // close.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    m_content = new QVBoxLayout;
    layout->addLayout(m_content, 1);

    // Belongs to the window but to no layout. Its fixed layout width decides where long paragraphs
    // wrap, and so the display line numbers that systemLines hands out.
    pmText = new StyledMemo(this);
    pmText->setObjectName(u"pmText"_s);
    pmText->setLayoutWidth(SystemTextWidthPx);
    pmText->setFixedWidth(SystemTextWidthPx);
    pmText->setReadOnly(true);
    pmText->hide();

    m_buttons = new QHBoxLayout;
    nxbVlozitDel = NamedButton(u"nxbVlozitDel"_s, u"Vložit místo zadaného textu"_s, this);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, this);
    nxbVlozit = NamedButton(u"nxbVlozit"_s, u"Vložit"_s, this);
    nxbVlozit->setDefault(true);
    m_buttons->addWidget(nxbVlozitDel);
    m_buttons->addStretch();
    m_buttons->addWidget(nxbZpet);
    m_buttons->addWidget(nxbVlozit);
    layout->addLayout(m_buttons);

    connect(nxbVlozit, &QPushButton::clicked, this, &TextWizardWindow::nxbVlozitClick);
    connect(nxbVlozitDel, &QPushButton::clicked, this, &TextWizardWindow::nxbVlozitDelClick);
    // Esc reaches reject through QDialog as well, so the button and the key end the same way.
    connect(nxbZpet, &QPushButton::clicked, this, &TextWizardWindow::reject);
}

TextWizardWindow::~TextWizardWindow() = default;

void TextWizardWindow::reject()
{
    done(mrCancel);
}

bool TextWizardWindow::isTicked(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    // A cell may have no item at all, or an item without a box; both count as not ticked.
    return item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
}

void TextWizardWindow::setTicked(QTableWidget &grid, int row, int column, bool ticked)
{
    QTableWidgetItem *item = grid.item(row, column);
    // Setting a check state on an item without a box would make Qt draw one, so such cells are
    // passed over.
    if (item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QTableWidget *TextWizardWindow::makeGrid(const QString &name, int columns, QWidget *parent)
{
    auto *grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void TextWizardWindow::tickWithSpace(QTableWidget *grid)
{
    // One grid at a time: a later call replaces the earlier grid, whose space key then goes
    // through eventFilter unhandled.
    m_spaceGrid = grid;
    grid->installEventFilter(this);
}

bool TextWizardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_spaceGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        const int row = m_spaceGrid->currentRow();
        if (row >= 0) {
            // The current cell moves to column 0 first, so the cursor stands on the box being
            // toggled whichever column it was in.
            m_spaceGrid->setCurrentCell(row, 0);
            setTicked(*m_spaceGrid, row, 0, !isTicked(*m_spaceGrid, row, 0));
        }
        // The key stops here even without a current row. Passed on, it would reach the table's own
        // handling of the space bar, which can toggle a checkable cell a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TextWizardWindow::pageHasLines() const
{
    return !m_pageText.lines().isEmpty();
}

void TextWizardWindow::updateReplaceButton()
{
    nxbVlozitDel->setEnabled(pageHasLines());
}

void TextWizardWindow::nxbVlozitClick()
{
    // Whether the page has lines is asked at this moment, not when the window opened: after
    // nxbVlozitDelClick has cleared the page, the wizard is told it starts on an empty one.
    const QStringList added = wizardLines(pageHasLines());
    // With nothing to add, the text and the cursor stay untouched, but the window still closes
    // with mrOk.
    if (!added.isEmpty()) {
        m_pageText.setLines(m_pageText.lines() + added);
        m_pageText.moveCursor(QTextCursor::End);
    }
    done(mrOk);
}

void TextWizardWindow::nxbVlozitDelClick()
{
    m_pageText.clearText();
    nxbVlozitClick();
}

bool TextWizardWindow::loadSystemText(const QString &paragraphName)
{
    // Cleared before any check, so that each early return leaves no text of a previously loaded
    // paragraph behind.
    pmText->clearText();
    if (!FormDB || !FormDB->cdsTexty2)
        return false;
    ClientDataSet &paragraphs = *FormDB->cdsTexty2;
    // The data set is shared with the rest of the program. Its filter is lifted so the lookup can
    // find paragraphs it hides, then put back as it was before the result is judged.
    const bool wasFiltered = paragraphs.filtered();
    paragraphs.setFiltered(false);
    const QVariant number = paragraphs.Lookup(u"NazevOdstavce"_s, paragraphName, u"CisloOdstavce"_s);
    paragraphs.setFiltered(wasFiltered);
    if (number.isNull())
        return false;
    const QString file = ParagraphTextFile(number.toLongLong());
    if (!QFileInfo::exists(file))
        return false;
    try {
        pmText->setLines(ReadPageText(file).lines());
    } catch (const TessoraError &error) {
        // Unlike a missing paragraph or file, which return false silently, a read error is shown
        // to the user first; the caller sees false in either case.
        ShowMessageBox(error.message(), mkError, mbOK);
        return false;
    }
    return true;
}

QStringList TextWizardWindow::systemLines() const
{
    QStringList lines;
    if (pmText->lines().isEmpty())
        return lines;
    // These are wrapped display lines, not paragraphs: one long paragraph gives several entries.
    for (int line = 0; line < pmText->lineCount(); ++line)
        lines << pmText->lineText(line);
    return lines;
}

QStringList TextWizardWindow::plainLines(const QStringList &lines)
{
    // One result per input line in the same order, so a header's line number found in the plain
    // lines also fits the list with the marks kept.
    QStringList plain;
    for (const QString &line : lines)
        plain << StripStyleMarks(line);
    return plain;
}

// ---- The text page's Magic ----------------------------------------------------------------------

namespace {

// TypTessora of the job in the job list; 0 when the list does not show it.
qint64 kindOfInspection(const JobContext &job)
{
    // The global main window is preferred; the navigator's is the fallback when the global is not
    // set.
    TFormMain *main = FormMain;
    if (!main && PageNavigator::current())
        main = &PageNavigator::current()->mainWindow();
    if (!main || !main->cdsAkce)
        return 0;
    // Text that is not a number converts to 0, the same answer as for a missing list.
    return LookupFieldText(*main->cdsAkce, u"CisloAkce"_s, { job.CurrentJobNumber.toLongLong() }, u"TypTessora"_s)
        .toLongLong();
}

void showWizard(TextWizardWindow &wizard, const TForm1txt &page)
{
    CenterForm(wizard, &page);
    ShowModal(wizard);
}

// A new installation has no system texts yet; a window with nothing to tick would only need Esc.
void sayNothingToOffer(int systemText)
{
    // The adjacent literals join into one string before arg runs, so %1 is filled although it
    // stands in the first part.
    ShowMessageBox(
        u"Průvodce zatím nemá co nabídnout: systémový text \u201E%1\u201C je prázdný nebo chybí. "
        u"Systémové texty lze doplnit v knihovně textů: pravým tlačítkem myši na tlačítku \u201EMagic\u201C."_s.arg(
            SystemParagraphName(systemText)),
        mkInformation, mbOK);
}

} // namespace

void InstallTextWizards()
{
    // Page numbers other than 1, 2 and 5 do nothing. Each wizard is a local with the page as
    // parent; it is destroyed at the end of its branch, once the modal call has returned, and Qt
    // then takes it off the page's children.
    TextPageServices::runWizard = [](TForm1txt &page, int pageNumber) {
        if (pageNumber == 1) {
            TFormMagic1 wizard(*page.pmText, page.job(), kindOfInspection(page.job()), &page);
            if (wizard.LoadWizardSections())
                showWizard(wizard, page);
            else
                sayNothingToOffer(1);
        } else if (pageNumber == 2) {
            TFormMagic2 wizard(*page.pmText, page.job(), &page);
            if (wizard.LoadWizardSections())
                showWizard(wizard, page);
            else
                sayNothingToOffer(2);
        } else if (pageNumber == 5) {
            // This wizard loads no sections beforehand, so it is shown without a check for an
            // empty text.
            TFormMagic5 wizard(*page.pmText, page.job(), &page);
            wizard.InitProtectionWizard(5);
            showWizard(wizard, page);
        }
    };
}
