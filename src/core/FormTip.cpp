/*
 * Shows a welcome window with a small table on which the user can try copying and moving rows. The
 * constructor first creates the sample dataset and then the controls, because the grid is attached
 * to that dataset while it is being built. Mouse releases over the copy icon go to CopyRow and the
 * four arrow buttons to MoveRow, both working on the sample dataset. The page buttons are there
 * only to be looked at.
 */
#include "core/FormTip.h"

#include "core/RowOperations.h"
#include "core/Translation.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 360;
constexpr int SampleRows = 4;
// The two columns take 220 + 24 = 244, which leaves 26 for the frame and the scroll bar.
constexpr int SampleGridWidth = 270;
constexpr int SampleGridHeight = 170;

QLabel *label(const QString &text, QWidget *parent, bool bold = false)
{
    auto *l = new QLabel(TranslateUiText(text), parent);
    // Plain text keeps Qt from reading a caption or its translation as rich text.
    l->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    return l;
}

} // namespace

TFormTip::TFormTip(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormTip"_s);
    setWindowTitle(TranslateUiText(u"xw Tessora - úvodní informace při prvním spuštění programu"_s));
    resize(ClientWidth, ClientHeight);
    // This must come first: CreateTableArea, called from CreateComponents, hands cdsProstory to
    // the grid.
    CreateSampleTable();
    CreateComponents();
}

// Cislo is an AutoInc field and is not set by hand. Each row takes a new key from NewSortKey, so
// the rows have keys to exchange when they are moved. The result is "Prostor 1" to "Prostor 4".
void TFormTip::CreateSampleTable()
{
    cdsProstory = new ClientDataSet(this);
    cdsProstory->setObjectName(u"cdsProstory"_s);
    cdsProstory->setFieldDefs({
        { u"Cislo"_s, FieldType::AutoInc, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"Nazev"_s, FieldType::Text, 50 },
        { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
    });
    cdsProstory->CreateDataSet();
    // Moving rows exchanges their keys, so the rows must be listed by them.
    cdsProstory->setIndexFieldNames(u"Sort"_s);
    for (int n = 1; n <= SampleRows; ++n) {
        cdsProstory->Append();
        cdsProstory->FieldByName(u"Sort"_s).setAsString(NewSortKey());
        cdsProstory->FieldByName(u"Nazev"_s).setAsString(u"Prostor %1"_s.arg(n));
        cdsProstory->FieldByName(u"TlacitkoCopy"_s).setAsInteger(1);
        cdsProstory->Post();
    }
    // Appending leaves the dataset on the last row; going back to the first gives the arrow
    // buttons a defined row to start from.
    cdsProstory->First();
}

void TFormTip::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(u"Vítejte v programu xw Tessora."_s, this, true));
    layout->addWidget(label(u"spuštěno poprvé"_s, this));
    layout->addSpacing(8);
    layout->addWidget(CreateTableArea());
    layout->addWidget(label(u"Tip: Pro přechod do další kolonky lze použít klávesu \"Enter\"."_s, this));
    layout->addSpacing(8);
    layout->addWidget(CreatePageButtons());
    layout->addWidget(label(
        u"Tip: Kromě tlačítek na horní lince můžete použít klávesy F1 až F8 (nebo F11-předchozí a F12-další)"_s, this));
    layout->addStretch(1);

    // The button ends the dialog with mrOk; Esc and the close box take QDialog's own reject path.
    nxbPokracovat = new QPushButton(TranslateUiText(u"Pokračovat  >"_s), this);
    nxbPokracovat->setObjectName(u"nxbPokracovat"_s);
    nxbPokracovat->setAutoDefault(false);
    layout->addWidget(nxbPokracovat, 0, Qt::AlignRight);
    connect(nxbPokracovat, &QPushButton::clicked, this, [this] { done(mrOk); });
}

QWidget *TFormTip::CreateTableArea()
{
    auto *area = new QWidget(this);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);

    nxdbgProstory = new DataGrid(area);
    nxdbgProstory->setObjectName(u"nxdbgProstory"_s);
    nxdbgProstory->addColumn({ .kind = DataGridColumn::Kind::Text,
        .fieldName = u"Nazev"_s,
        .caption = TranslateUiText(u"Název prostoru"_s),
        .width = 220,
        .editable = true });
    nxdbgProstory->addColumn(
        { .kind = DataGridColumn::Kind::CopyIcon, .fieldName = u"TlacitkoCopy"_s, .caption = {}, .width = 24 });
    nxdbgProstory->setDataSet(cdsProstory);
    // Both columns in view, with room for the scroll bar the copies bring.
    nxdbgProstory->setFixedSize(SampleGridWidth, SampleGridHeight);
    connect(nxdbgProstory, &DataGrid::mouseReleased, this, &TFormTip::nxdbgProstoryMouseUp);
    // The grid spans rows 0 to 3, while the explanations use rows 0 to 2. Row 3 takes the spare
    // height, so the explanations stay together at the top.
    grid->addWidget(nxdbgProstory, 0, 0, 4, 1, Qt::AlignTop);

    grid->addWidget(label(u"············ kopírování řádku - levým tlačítkem myši = na konec"_s, area), 0, 1);
    grid->addWidget(label(u"- pravým tlačítkem = hned za kopírovaný"_s, area), 1, 1, Qt::AlignRight);

    auto *moves = new QHBoxLayout;
    const std::array<QString, 4> captions = { u"⤒"_s, u"↑"_s, u"↓"_s, u"⤓"_s };
    // Tags count from 1 to match the RowMove values they are cast to, while the arrays count from
    // 0: tag 4 takes captions[3], the arrow for the last place, and is stored in nxbMove[3].
    for (int tag = 1; tag <= 4; ++tag) {
        QPushButton *b = new QPushButton(captions[tag - 1], area);
        b->setObjectName(u"nxbMove%1"_s.arg(tag));
        b->setProperty("tag", tag);
        b->setAutoDefault(false);
        b->setFixedSize(24, 22);
        // A double click reaches a button as a second press, so it moves a second time too.
        connect(b, &QPushButton::clicked, this, [this, tag] { MoveButtonClick(tag); });
        moves->addWidget(b);
        nxbMove[tag - 1] = b;
    }
    moves->addWidget(label(u"········· řazení - přesunutí označeného řádku"_s, area), 1);
    grid->addLayout(moves, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return area;
}

// The buttons are disabled and connected to nothing; they only picture the top row that the tip
// about the function keys speaks of.
QWidget *TFormTip::CreatePageButtons()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString &caption : { u"Titulní stránka"_s, u"1. Vymezení"_s, u"2. Popis"_s, u"3. Rozvaděč"_s,
             u"4. Prostory"_s, u"5. Ochrany"_s }) {
        auto *b = new QPushButton(TranslateUiText(caption), row);
        b->setEnabled(false);
        layout->addWidget(b);
    }
    return row;
}

// The position is relative to the grid. A release outside the data cells of the copy column, for
// example on a name being edited, copies nothing.
void TFormTip::nxdbgProstoryMouseUp(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!IsDataCellOfColumn(*nxdbgProstory, u"TlacitkoCopy"_s, point.x(), point.y()))
        return;
    // The last argument chooses the place of the copy, as the labels beside the grid explain: true
    // puts it at the end, false right after the copied row. Other mouse buttons do nothing.
    if (event->button() == Qt::LeftButton)
        CopyRow(*cdsProstory, {}, {}, true);
    else if (event->button() == Qt::RightButton)
        CopyRow(*cdsProstory, {}, {}, false);
}

void TFormTip::MoveButtonClick(int tag)
{
    // The range is tested before the cast, so a tag outside 1 to 4 never becomes a RowMove value;
    // it is ignored.
    if (tag >= 1 && tag <= 4)
        MoveRow(*cdsProstory, nullptr, nullptr, static_cast<RowMove>(tag));
}
