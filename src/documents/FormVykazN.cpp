/*
 * Builds and runs the price settings window, with all controls placed in code at fixed pixel
 * positions. Rows come from the statement template, then the price list file fills in their
 * prices, the report fee table, VAT and the discount base. Edits stay in the two grid models and
 * the controls until SavePriceSettings collects them and writes the price list. The column indexes
 * are looked up by name once the model exists, and the grid callbacks read them when they are
 * called.
 */
#include "documents/FormVykazN.h"

#include "core/WindowControls.h"
#include "core/WindowPlacement.h"
#include "documents/FormVykaz.h"
#include "documents/Statement.h"
#include "documents/TextGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

using namespace Qt::StringLiterals;

TFormVykazN *FormVykazN = nullptr;

namespace {

// The grid width repeats the four column widths set in buildWindow: 590 plus 19 gives 609. The
// side column then starts at 8 + 609 + 16 = 633 and the window is 833 wide. A changed column width
// has to be changed in both places.
constexpr int GridLeft = 8;
constexpr int GridTop = 40;
constexpr int GridWidth = 50 + 400 + 60 + 80 + 19;
constexpr int SideLeft = GridLeft + GridWidth + 16;
constexpr int WindowWidth = SideLeft + 200;
constexpr int InitialGridRows = 20;
constexpr int LimitColumn = 0;
constexpr int PercentColumn = 1;

} // namespace

// The order matters: buildWindow creates the model, the indexes are read from it, the callbacks
// use the indexes, and only then are rows loaded. LoadTemplateItems already needs nxcKc1 to place
// the cursor, and FitGridToScreen needs the final row count.
TFormVykazN::TFormVykazN(QWidget *statementWindow, QWidget *parent) : TOverStatementDialog(statementWindow, parent)
{
    FormVykazN = this;
    setObjectName(u"FormVykazN"_s);
    setWindowTitle(u"xw Tessora - Výkaz - Nastavení"_s);
    buildWindow();
    nxcKod = nxgModel->columnIndex(u"nxcKod"_s);
    nxcPopis = nxgModel->columnIndex(u"nxcPopis"_s);
    nxcJedn = nxgModel->columnIndex(u"nxcJedn"_s);
    nxcKc1 = nxgModel->columnIndex(u"nxcKc1"_s);
    nxcKodKc = nxgModel->columnIndex(u"nxcKodKc"_s);
    nxcNadpis = nxgModel->columnIndex(u"nxcNadpis"_s);
    nxcKc1xw = nxgModel->columnIndex(u"nxcKc1xw"_s);

    // A heading row is marked by "N" in its nxcNadpis cell; the callbacks below share this test
    // and capture it by value.
    const auto heading = [this](int row) { return Cell(nxcNadpis, row) == u"N"_s; };
    nxgModel->rightAligned = { nxcKc1 };
    nxgModel->selectable = [this](int, int column) { return column == nxcKc1; };
    // Headings stay selectable in the price column but cannot be edited, since they have no price
    // of their own.
    nxgModel->editable = [this, heading](int row, int column) { return column == nxcKc1 && !heading(row); };
    nxgModel->displayText = [this, heading](int row, int column) {
        const QString text = Cell(column, row);
        if (column != nxcKc1)
            return text;
        // A heading shows a blank price whatever its cell holds. The unit is added for display
        // only, so the model keeps the bare number that is saved.
        return heading(row) ? QString() : FormatGridNumber(text) + u" Kč"_s;
    };
    nxgModel->background = [this, heading](int row, int column) {
        if (heading(row))
            return HeadingRowColor();
        return column == nxcKc1 ? EditableCellColor() : QColor();
    };

    LoadTemplateItems();
    FitGridToScreen(*nxg, nxcPopis, *this, *pDole, *pNahore);
    // A short price list can shrink the window below the last control of the side column, so the
    // height never goes under m_sideBottom.
    setFixedSize(width(), std::max(height(), m_sideBottom));
}

TFormVykazN::~TFormVykazN()
{
    // Clears the global only if it still points here, so that destroying an older window does not
    // drop the pointer to a newer one.
    if (FormVykazN == this)
        FormVykazN = nullptr;
}

void TFormVykazN::buildWindow()
{
    pNahore = new QWidget(this);
    pNahore->setObjectName(u"pNahore"_s);
    // The panel ends 17 pixels short of the grid's right edge: 260 + 340 = 600 against 617.
    // FitGridToScreen moves it by those 17 pixels when the scroll bar is not needed.
    pNahore->setGeometry(GridLeft + GridWidth - 17 - 340, 0, 340, GridTop);
    auto *restore = new QLabel(u"Obnovit původní ceny jako po instalaci programu:"_s, pNahore);
    restore->setGeometry(0, 8, 300, 24);
    nxbKc1 = NamedButton(u"nxbKc1"_s, u"v"_s, pNahore);
    nxbKc1->setGeometry(306, 8, 28, 24);

    nxgModel = new TextGridModel(PriceColumnNames(), PriceColumnHeaders(), this);
    auto *delegate = new TextGridDelegate(this);
    // nxcKc1 is still -1 while this runs. The lambda reads the member through `this`, so it sees
    // the real index once the constructor has set it.
    delegate->digits = [this](int column) { return column == nxcKc1 ? 9 : 0; };
    nxg = MakeTextGrid(u"nxg"_s, nxgModel, delegate, this);
    // Columns after the first four are hidden, but their cells stay in the model, where the code
    // still reads them by index.
    const int widths[] = { 50, 400, 60, 80 };
    for (int column = 0; column < PriceColumn::Count; ++column) {
        if (column < int(std::size(widths)))
            nxg->setColumnWidth(column, widths[column]);
        else
            nxg->setColumnHidden(column, true);
    }
    // A provisional height of 20 rows plus the header; FitGridToScreen adjusts it once the real
    // rows are loaded.
    const int gridHeight = nxg->horizontalHeader()->sizeHint().height()
        + InitialGridRows * nxg->verticalHeader()->defaultSectionSize() + 2;
    nxg->setGeometry(GridLeft, GridTop, GridWidth, gridHeight);

    // The report fee: the third percentage holds for every sum above the second limit.
    auto *feeCaption = new QLabel(u"Vypracování revizní zprávy:"_s, this);
    feeCaption->setGeometry(SideLeft, GridTop, 190, 20);
    nxgZModel = new TextGridModel({ u"limit"_s, u"cena"_s }, { u"limit"_s, u"cena"_s }, this);
    // Exactly three rows must exist from the start, because LoadPriceSettings assigns them by
    // index and does not add any.
    nxgZModel->setRows({ { u"0"_s, u"0"_s }, { u"0"_s, u"0"_s }, { u"0"_s, u"0"_s } });
    nxgZModel->rightAligned = { LimitColumn, PercentColumn };
    // The third row has no limit of its own. The same test blanks the cell in displayText and
    // leaves it uncoloured in background, so the three callbacks must change together.
    nxgZModel->editable = [](int row, int column) { return !(row == 2 && column == LimitColumn); };
    nxgZModel->displayText = [this](int row, int column) {
        if (row == 2 && column == LimitColumn)
            return QString();
        const QString text = nxgZModel->cell(row, column);
        return FormatGridNumber(text) + (column == LimitColumn ? u" Kč"_s : u" %"_s);
    };
    nxgZModel->background
        = [](int row, int column) { return row == 2 && column == LimitColumn ? QColor() : EditableCellColor(); };
    auto *feeDelegate = new TextGridDelegate(this);
    feeDelegate->digits = [](int column) { return column == LimitColumn ? 6 : 3; };
    nxgZ = MakeTextGrid(u"nxgZ"_s, nxgZModel, feeDelegate, this);
    nxgZ->setColumnWidth(LimitColumn, 90);
    nxgZ->setColumnWidth(PercentColumn, 70);
    nxgZ->setGeometry(SideLeft, GridTop + 22, 164,
        nxgZ->horizontalHeader()->sizeHint().height() + 3 * nxgZ->verticalHeader()->defaultSectionSize() + 2);
    auto *above = new QLabel(u"při vyšší ceně"_s, this);
    above->setGeometry(SideLeft + 2, nxgZ->geometry().bottom() + 2, 160, 20);

    const int vatTop = above->geometry().bottom() + 16;
    cbDPH = new QCheckBox(u"plátce"_s, this);
    cbDPH->setObjectName(u"cbDPH"_s);
    cbDPH->setGeometry(SideLeft, vatTop, 80, 24);
    auto *vatCaption = new QLabel(u"DPH:"_s, this);
    vatCaption->setGeometry(SideLeft, vatTop - 20, 80, 20);
    nxseDPH = new SpinEdit(this);
    nxseDPH->setObjectName(u"nxseDPH"_s);
    // The spin box clamps to this range, so a stored rate of 120 would show as 99 and be saved as
    // 99.
    nxseDPH->setRange(0, 99);
    nxseDPH->setSuffix(u"%"_s);
    nxseDPH->setGeometry(SideLeft + 90, vatTop, 64, 24);
    QPalette editable = nxseDPH->palette();
    editable.setColor(QPalette::Base, EditableCellColor());
    nxseDPH->setPalette(editable);

    const int discountTop = vatTop + 44;
    auto *discountCaption = new QLabel(u"Slevu počítat z řádku:"_s, this);
    discountCaption->setGeometry(SideLeft, discountTop, 190, 20);
    // The two radio buttons exclude each other because they share this window as parent; another
    // radio button added directly to the window would join the same group.
    rbSleva1 = new QRadioButton(u"Výkony celkem"_s, this);
    rbSleva1->setObjectName(u"rbSleva1"_s);
    rbSleva1->setGeometry(SideLeft, discountTop + 22, 190, 22);
    rbSleva2 = new QRadioButton(u"Součet (tzn. sleva i za"_s, this);
    rbSleva2->setObjectName(u"rbSleva2"_s);
    rbSleva2->setGeometry(SideLeft, discountTop + 44, 190, 22);
    // Second line of the rbSleva2 caption. It is a separate label, so clicking it does not select
    // the button.
    auto *discountRest = new QLabel(u"vypracování rev.zprávy)"_s, this);
    discountRest->setGeometry(SideLeft + 20, discountTop + 64, 170, 20);

    pDole = new QWidget(this);
    pDole->setObjectName(u"pDole"_s);
    pDole->setGeometry(0, GridTop + gridHeight + 4, WindowWidth, 44);
    nxbOK = NamedButton(u"nxbOK"_s, u"U L O Ž I T"_s, pDole);
    nxbOK->setGeometry(GridLeft, 4, 300, 34);
    nxbZpet = NamedButton(u"nxbZpet"_s, u"Zpět"_s, pDole);
    // Both buttons stay left of the side column, which the bottom panel may pass when the grid
    // shrinks to a short list.
    nxbZpet->setGeometry(GridLeft + 308, 4, 150, 34);
    // Taken from the lowest control of the side column; the constructor uses it as the minimum
    // height.
    m_sideBottom = discountRest->geometry().bottom() + 8;
    resize(WindowWidth, std::max(pDole->geometry().bottom() + 1, m_sideBottom));

    connect(nxbKc1, &QPushButton::clicked, this, &TFormVykazN::nxbKc1Click);
    connect(nxbOK, &QPushButton::clicked, this, &TFormVykazN::nxbOKClick);
    connect(nxbZpet, &QPushButton::clicked, this, &TFormVykazN::reject);
}

// Takes column before row, the reverse of the model's own cell(row, column).
QString TFormVykazN::Cell(int column, int row) const
{
    return nxgModel->cell(row, column);
}

void TFormVykazN::LoadTemplateItems()
{
    // The list is emptied first, so a template that cannot be read leaves no rows. The fee, VAT
    // and discount settings are loaded even then.
    nxgModel->setRows({});
    try {
        nxgModel->setRows(PriceListItems(ReadStatementTemplate(StatementTemplateFile())));
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
    }
    // Prices are matched to rows already in the model, so this has to follow setRows.
    LoadPriceSettings();
    // The cursor starts in the price of the second row; a list of one row or none gets no starting
    // cell.
    if (nxgModel->rowCount() > 1)
        nxg->setCurrentIndex(nxgModel->index(1, nxcKc1));
}

// Fills the price column and the controls from the price list. Errors are collected and shown
// together in one message after everything has been set, so the window is complete behind it.
void TFormVykazN::LoadPriceSettings()
{
    const IniFile priceList(PriceListFile());
    PriceListSettings settings;
    const QStringList errors = LoadPriceList(priceList, nxgModel->rows(), settings);
    // LoadPriceList writes straight into the model's rows, so the view has to be told to redraw.
    nxgModel->refresh();
    // Limit and Percent are indexed from 1 and the grid rows from 0: n = 3 fills row 2, whose
    // limit is kept in the cell though it is not displayed.
    for (int n = 1; n <= 3; ++n) {
        nxgZModel->rows()[size_t(n - 1)]
            = { QString::number(settings.Limit[size_t(n)]), QString::number(settings.Percent[size_t(n)]) };
    }
    nxgZModel->refresh();
    cbDPH->setChecked(settings.VatPayer);
    nxseDPH->setValue(settings.VatRate);
    (settings.DiscountBase == 1 ? rbSleva1 : rbSleva2)->setChecked(true);
    if (!errors.isEmpty())
        ShowMessageBox(errors.join(u'\n'), mkError, mbOK);
}

// The reverse of LoadPriceSettings. Returns false after showing the reason when the file could not
// be written; the window keeps its values in either case.
bool TFormVykazN::SavePriceSettings()
{
    PriceListSettings settings;
    for (int n = 1; n <= 3; ++n) {
        // The cast drops any fraction, so limits and percentages are saved as whole numbers: 12.9
        // becomes 12.
        settings.Limit[size_t(n)] = int(CellNumber(nxgZModel->cell(n - 1, LimitColumn)));
        settings.Percent[size_t(n)] = int(CellNumber(nxgZModel->cell(n - 1, PercentColumn)));
    }
    settings.VatPayer = cbDPH->isChecked();
    settings.VatRate = nxseDPH->value();
    settings.DiscountBase = rbSleva1->isChecked() ? 1 : 2;
    IniFile priceList(PriceListFile());
    if (SavePriceList(priceList, nxgModel->rows(), settings))
        return true;
    ShowMessageBox(u"Ceník se nepodařilo uložit. "_s + priceList.lastError(), mkError, mbOK);
    return false;
}

// Copies the nxcKc1xw price over the current one in every row. This changes only the model: "Zpět"
// still abandons it, and the file changes when the user saves.
void TFormVykazN::nxbKc1Click()
{
    for (QStringList &row : nxgModel->rows())
        row[nxcKc1] = row[nxcKc1xw];
    nxgModel->refresh();
}

void TFormVykazN::nxbOKClick()
{
    // The window closes only after a successful save, so a failed write does not lose what was
    // typed.
    if (SavePriceSettings())
        done(mrOk);
}
