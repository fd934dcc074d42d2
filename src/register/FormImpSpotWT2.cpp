/*
 * Lists the sheet rows of the ticked reports with the result of their checks, then replaces the
 * register by them when the user confirms. The first show event sets a timer that fills the grid.
 * Filling leaves the row numbers and check texts in two parallel vectors, which the grid model
 * reads through pointers and the import uses again. The import writes into fresh tables, and the
 * register window takes them over only after the whole run has succeeded. The sheet and the
 * reports belong to the first window, so that window has to outlive this one.
 */
#include "register/FormImpSpotWT2.h"

#include "core/TextHelpers.h"
#include "core/WindowControls.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/WaitCursor.h"
#include "register/Form9SpNar.h"
#include "register/FormImpSpotWT.h"
#include "register/ImportWindowParts.h"
#include "register/OtherRegisterImport.h"
#include "register/RegisterImportRules.h"
#include "register/RegisterTables.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <new>

using namespace Qt::StringLiterals;

// One hook for all windows of this class. It is empty until somebody sets it, so the import tests
// it before each call.
std::function<void(TFormImpSpotWT2 &window)> TFormImpSpotWT2::ProgressHook;

// The rows to import with their checks: the running number, the sheet row, the check's text, then
// every cell of the sheet row. The cells are read from the sheet, never copied.
class CheckGridModel : public QAbstractTableModel
{
public:
    // Grid columns count from 0 and sheet columns from 1, so a sheet column is the grid column
    // minus 3 plus 1: grid column 3 shows sheet column 1, grid column 5 shows sheet column 3.
    static constexpr int FixedColumns = 3;

    CheckGridModel(const OtherExportSheet &sheet, QObject *parent) : QAbstractTableModel(parent), m_sheet(sheet) { }

    // Keeps the two pointers and copies nothing: the vectors must stay alive, equally long and
    // unchanged until the next call. Null pointers empty the grid.
    void setRows(const std::vector<int> *rows, const std::vector<QString> *checks)
    {
        beginResetModel();
        m_rows = rows;
        m_checks = checks;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A table's cells have no children, so a valid parent gets 0. The same 0 is given while no
        // rows are set.
        return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : FixedColumns + m_sheet.columnCount();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_rows || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const int row = index.row();
        switch (index.column()) {
        case 0:
            return QString::number(row + 1) + u'.';
        case 1:
            return QString::number((*m_rows)[size_t(row)]);
        case 2: {
            // Both vectors share one index. An empty text means the check had nothing to report
            // and is shown as "-".
            const QString &check = (*m_checks)[size_t(row)];
            return check.isEmpty() ? u"-"_s : check;
        }
        default:
            return m_sheet.content().cell((*m_rows)[size_t(row)], index.column() - FixedColumns + 1);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const QString fixed[FixedColumns] = { u"POŘ."_s, u"XLS"_s, u"CHYBY"_s };
        if (section < FixedColumns)
            return fixed[section];
        // Row 1 of the sheet holds the export's own headings.
        return m_sheet.content().cell(1, section - FixedColumns + 1);
    }

private:
    // A reference into the first window, not a copy.
    const OtherExportSheet &m_sheet;
    const std::vector<int> *m_rows = nullptr;
    const std::vector<QString> *m_checks = nullptr;
};

namespace {

const QString ImportCaption
    = u"Spustit import - POZOR - před importem se VYMAŽOU všechna stávající data v této akci !"_s;
const QColor LightRed(255, 80, 80);

} // namespace

TFormImpSpotWT2::TFormImpSpotWT2(TFormImpSpotWT &first, QWidget *parent) : ImportDialog(parent), m_first(first)
{
    setObjectName(u"FormImpSpotWT2"_s);
    setWindowTitle(u"xw Tessora - Import - WT - 2"_s);
    resize(1111, 740);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);

    auto *counts = new QHBoxLayout;
    const auto label = [this, counts](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        counts->addWidget(l);
        return l;
    };
    Label4 = label(u"Label4"_s, u"Vybraných revizí / spotřebičů:"_s);
    lPocSel = label(u"lPocSel"_s, first.lPocSel->text());
    Label3 = label(u"Label3"_s, u"Počet chyb:"_s);
    lPocChyb = label(u"lPocChyb"_s, {});
    Label5 = label(u"Label5"_s, u"Počet nejasností:"_s);
    lPocProblemu = label(u"lPocProblemu"_s, {});
    for (QLabel *count : { lPocChyb, lPocProblemu }) {
        QFont font = count->font();
        font.setBold(true);
        count->setFont(font);
    }
    counts->addStretch(1);
    layout->addLayout(counts);

    m_model = new CheckGridModel(first.sheet(), this);
    sg = new QTableView(this);
    sg->setObjectName(u"sg"_s);
    sg->setModel(m_model);
    sg->verticalHeader()->hide();
    sg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(sg, 3);

    mLog = new QPlainTextEdit(this);
    mLog->setObjectName(u"mLog"_s);
    mLog->setReadOnly(true);
    layout->addWidget(mLog, 1);

    auto *buttons = new QHBoxLayout;
    nxbImport = NamedButton(u"nxbImport"_s, ImportCaption, this);
    // Stays off until the check has found rows to import and no error among them.
    nxbImport->setEnabled(false);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"ZAVŘÍT"_s, this);
    buttons->addWidget(nxbImport, 1);
    buttons->addWidget(nxbZpet);
    layout->addLayout(buttons);

    connect(nxbImport, &QPushButton::clicked, this, &TFormImpSpotWT2::nxbImportClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormImpSpotWT2::reject);
}

TFormImpSpotWT2::~TFormImpSpotWT2()
{
    // The two vectors are members and die before the base class deletes the model as a child
    // object. The model has to let go of them first, or it would point at freed memory.
    m_model->setRows(nullptr, nullptr);
}

void TFormImpSpotWT2::showEvent(QShowEvent *event)
{
    ImportDialog::showEvent(event);
    // A window can get several show events. The flag keeps the check to one run.
    if (!m_started) {
        m_started = true;
        // A timer of 0 ms runs from the event loop, so the check starts after the show event has
        // been handled and not inside it.
        QTimer::singleShot(0, this, &TFormImpSpotWT2::TimerStartTimer);
    }
}

void TFormImpSpotWT2::TimerStartTimer()
{
    // The first window stays behind this one: hiding a window that runs modally would end it.
    bool filled = false;
    // The wait cursor lives only inside this block, so it is gone before a message box opens
    // below. Both caught errors leave filled at false.
    try {
        const WaitCursor cursor;
        FillCheckGrid();
        filled = true;
    } catch (const TessoraError &) {
    } catch (const std::bad_alloc &) {
    }
    if (!filled) {
        // The model is detached before its vectors are emptied. The empty row list also makes
        // nxbImportClick return at once, so a half-read check can't be imported.
        m_model->setRows(nullptr, nullptr);
        m_rows.clear();
        m_checks.clear();
        lPocSel->setStyleSheet(u"color: red;"_s);
        lPocSel->setText(u"Při načítání souboru došlo k chybě."_s);
        nxbImport->setEnabled(false);
    } else if (m_errors > 0) {
        ShowMessageBox(u"Počet nalezených chyb: "_s + QString::number(m_errors)
                + u"\r\nPřed importem je nutné opravit chyby v importovaném souboru."_s,
            mkInformation, mbOK);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormImpSpotWT2::FillCheckGrid()
{
    const OtherExportSheet &sheet = m_first.sheet();
    m_rows = RowsOfReports(m_first.reports(), m_first.tickedReports());
    m_checks.clear();
    m_checks.reserve(m_rows.size());
    m_errors = m_unclear = 0;
    ImportProblemList log;
    for (const int row : m_rows) {
        OtherRowCheck check = CheckWtRow(sheet, row);
        // A row is counted once, and unclear is tested before error. Unclear rows don't block the
        // import: 2 unclear rows and 0 errors still switch the button on.
        if (check.isUnclear())
            ++m_unclear;
        else if (check.isError())
            ++m_errors;
        if (!check.text.isEmpty())
            log.addLine(ZeroPadNumber(5, row) + u": "_s + check.text);
        // The text is moved away here, so this has to come after the log line that reads it.
        m_checks.push_back(std::move(check.text));
    }
    // Handed over only when both vectors are complete, because the view may ask for cells from now
    // on.
    m_model->setRows(&m_rows, &m_checks);
    sg->setColumnWidth(0, 40);
    sg->setColumnWidth(1, 40);
    sg->setColumnWidth(2, 200);
    mLog->setPlainText(log.take().join(u'\n'));
    showCount(lPocChyb, m_errors);
    showCount(lPocProblemu, m_unclear);
    nxbImport->setEnabled(m_errors == 0 && !m_rows.empty());
}

void TFormImpSpotWT2::showCount(QLabel *label, int count)
{
    label->setText(QString::number(count));
    QPalette palette = label->palette();
    // lPocSel lends the normal text colour, so a count of 0 looks like plain text under the
    // current palette.
    palette.setColor(QPalette::WindowText, count > 0 ? LightRed : lPocSel->palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

void TFormImpSpotWT2::nxbImportClick()
{
    // This is a public slot and can be called without a click, so the button's conditions are
    // tested again.
    if (m_importing || !nxbImport->isEnabled() || m_errors > 0 || m_rows.empty())
        return;
    // Starts apart from the register, which therefore stays as it was if the import stops halfway.
    FreshRegisterTables fresh;
    OtherImportResult result;
    const bool imported = runImport(
        *nxbImport, *nxbZpet, ImportCaption,
        [&](const Progress &progress) {
            // The empty text means "not refused". For this kind of import only a caught exception
            // makes runImport return false.
            result = ImportWtRows(m_first.sheet(), m_rows, fresh.view(), progress);
            return QString();
        },
        [this] {
            if (ProgressHook)
                ProgressHook(*this);
        });
    if (!imported)
        return;
    // The first change to the register. Everything before this line can fail without a trace in
    // it.
    m_first.owner().TakeImportedRegister(fresh.view());
    SetJobFromWtExport();
    if (!result.problems.isEmpty())
        mLog->appendPlainText(result.problems.join(u'\n'));
    showImportDone(*nxbImport, *nxbZpet);
    // The log also holds the lines of the earlier check. One unclear row with a text therefore
    // keeps the window open for reading, and an empty log closes it.
    if (mLog->document()->isEmpty())
        accept();
}

void TFormImpSpotWT2::SetJobFromWtExport()
{
    TForm9SpNar &owner = m_first.owner();
    // The job's texts come from the first imported row alone. nxbImportClick has already made sure
    // there is one, as front() needs.
    const OtherJobTexts texts = JobTextsOfRow(m_first.sheet(), m_rows.front());
    owner.ShowJobName(texts.jobName);
    owner.dbeAkceNazevAkceChange();
    owner.mObjekt->setPlainText(texts.subjectLines.join(u'\n'));
}
