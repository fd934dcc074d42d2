/*
 * Edits a table of instruments in a grid whose last two columns act as copy and paste buttons. A
 * mouse release is matched to one of these columns and starts the copy or the paste, both of which
 * work on the data set's current row, not on the mouse position. The copy is a list of texts kept
 * in the dialog, and a paste writes it back as a single edit and post.
 */
#include "core/FormEprist.h"

#include "core/RowOperations.h"
#include "core/Translation.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 568;
constexpr int ClientHeight = 408;

// Each name serves as the column's field name and object name and is what the mouse handler tests
// for, so all these uses must stay the same.
const QString CopyColumn = u"TlacitkoCopy"_s;
const QString PasteColumn = u"TlacitkoPaste"_s;

} // namespace

// CustomizeWindowHint switches off the default title bar buttons and only the title is asked for
// again, so there is no close box. Esc still closes the dialog through QDialog's own reject().
TFormEprist::TFormEprist(ClientDataSet *instruments, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_instruments(instruments)
{
    setObjectName(u"FormEprist"_s);
    setWindowTitle(TranslateUiText(u"Přednastavené měřící přístroje"_s));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    CreateComponents();
}

// The order matters: entry i of m_copied belongs to field i of this list. PopisPrn is left out, so
// a row keeps its own value when an instrument is pasted onto it.
const QStringList &TFormEprist::InstrumentFields()
{
    static const QStringList fields = { u"Nazev"_s, u"VyrCislo"_s, u"DatKalibrace"_s, u"Poznamka"_s };
    return fields;
}

void TFormEprist::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    using Kind = DataGridColumn::Kind;
    nxdbgMerPrist = new DataGrid(this);
    nxdbgMerPrist->setObjectName(u"nxdbgMerPrist"_s);
    nxdbgMerPrist->setRowSelect(true);
    // Enter goes on to the next field, as in the program's other forms.
    nxdbgMerPrist->setEnterMovesOn(true);
    nxdbgMerPrist->addColumn(
        { .kind = Kind::Text, .fieldName = u"PopisPrn"_s, .caption = {}, .width = 105, .editable = true });
    nxdbgMerPrist->addColumn({ .kind = Kind::Text,
        .fieldName = u"Nazev"_s,
        .caption = TranslateUiText(u"název"_s),
        .width = 120,
        .editable = true });
    nxdbgMerPrist->addColumn({ .kind = Kind::Text,
        .fieldName = u"VyrCislo"_s,
        .caption = TranslateUiText(u"výrobní číslo"_s),
        .width = 90,
        .editable = true });
    nxdbgMerPrist->addColumn({ .kind = Kind::Text,
        .fieldName = u"DatKalibrace"_s,
        .caption = TranslateUiText(u"dat.kalibrace"_s),
        .width = 88,
        .editable = true });
    nxdbgMerPrist->addColumn({ .kind = Kind::Text,
        .fieldName = u"Poznamka"_s,
        .caption = TranslateUiText(u"poznámka"_s),
        .width = 90,
        .editable = true });
    nxdbgMerPrist->addColumn({ .kind = Kind::Icon,
        .fieldName = CopyColumn,
        .caption = {},
        .width = 22,
        .iconText = u"K"_s,
        .objectName = CopyColumn });
    nxdbgMerPrist->addColumn({ .kind = Kind::Icon,
        .fieldName = PasteColumn,
        .caption = {},
        .width = 22,
        .iconText = u"V"_s,
        .objectName = PasteColumn });
    nxdbgMerPrist->setDataSet(m_instruments);
    layout->addWidget(nxdbgMerPrist, 1);
    connect(nxdbgMerPrist, &DataGrid::mouseReleased, this, &TFormEprist::nxdbgMerPristMouseUp);

    nxbSave = new QPushButton(TranslateUiText(u"U l o ž i t   &&   z p ě t"_s), this);
    nxbSave->setObjectName(u"nxbSave"_s);
    nxbSave->setAutoDefault(false);
    layout->addWidget(nxbSave);
    connect(nxbSave, &QPushButton::clicked, this, &TFormEprist::nxbSaveClick);
}

bool TFormEprist::HasRow() const
{
    return m_instruments && HasCurrentRow(*m_instruments);
}

void TFormEprist::nxdbgMerPristMouseUp(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (IsDataCellOfColumn(*nxdbgMerPrist, CopyColumn, point.x(), point.y()))
        CopyInstrument();
    else if (IsDataCellOfColumn(*nxdbgMerPrist, PasteColumn, point.x(), point.y()))
        PasteInstrument();
}

// Without a current row the earlier copy is kept; otherwise it is replaced as a whole, so m_copied
// holds either nothing or one text per field.
void TFormEprist::CopyInstrument()
{
    if (!HasRow())
        return;
    m_copied.clear();
    for (const QString &field : InstrumentFields())
        m_copied.append(m_instruments->FieldByName(field).asString());
    ShowMessageBox(u"Okopírováno. Použijte tlačítko \"V\" pro vložení na jiný řádek."_s, mkInformation, mbOK);
}

void TFormEprist::PasteInstrument()
{
    if (!HasRow())
        return;
    // all_of is true for an empty list, so this catches both "nothing copied yet" and a copied row
    // with four blank fields. A copy with only Nazev filled passes, and its three blanks overwrite
    // the target's values. Past this point m_copied has an entry for every field, which keeps the
    // indexing below in range.
    if (std::all_of(m_copied.cbegin(), m_copied.cend(), [](const QString &text) { return text.isEmpty(); })) {
        ShowMessageBox(u"Nejdříve použijte tlačítko \"K\"(opírovat) pro označení přístroje, který si přejete vložit."_s,
            mkInformation, mbOK);
        return;
    }
    try {
        m_instruments->Edit();
        for (int i = 0; i < InstrumentFields().size(); ++i)
            m_instruments->FieldByName(InstrumentFields()[i]).setAsString(m_copied[i]);
        m_instruments->Post();
    } catch (const TessoraError &error) {
        // Drops the partly changed row before the message appears, so that it is not left in
        // editing.
        m_instruments->Cancel();
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

void TFormEprist::nxbSaveClick()
{
    done(mrOk);
}
