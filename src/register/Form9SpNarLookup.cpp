// The register window's lookups: an item by the inventory number a barcode reader types (F11,
// "Hledat"), and the description of the current item by its serial number in the registers of
// the other jobs of the same kind (F10).

#include "register/Form9SpNar.h"

#include "core/FormInput.h"
#include "core/RowOperations.h"
#include "core/WindowPlacement.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "register/RegisterLookup.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

void TForm9SpNar::nxbHledatClick()
{
    if (ExportOnly)
        return;
    finishPendingEdits();

    // A state, date or name filter must not hide the item; the room and type choices stay.
    if (Filters.StateFilter != StateChoice::None || Filters.DateFilter != DateChoice::None
        || !Filters.NameFilter.isEmpty()) {
        Filters.FilterLock = true;
        Filters.StateFilter = StateChoice::None;
        Filters.DateFilter = DateChoice::None;
        SetFilterPanelChoice(pPocSum1);
        SetFilterPanelChoice(pPocSum2);
        pFiltrTextXClick(pFiltrTextVse);
        Filters.FilterLock = false;
        ApplyItemFilter();
    }

    // Readers that type on the number pad need NumLock on while the code comes in.
    const bool numLockWasOff = !IsNumLockOn();
    if (numLockWasOff)
        SetNumLock(true);
    QString input;
    const bool entered = InputText(u"Čárový kód"_s, u"Zadejte nebo načtěte čárový kód:"_s, input, imPlain, 20);
    if (numLockWasOff)
        SetNumLock(false);
    const QString code = BarcodeToInventoryNumber(input);
    if (!entered || code.isEmpty())
        return;

    if (cdsSpot->Locate(u"InvCislo"_s, code)) {
        nxbMerNewClick();
        return;
    }

    const std::optional<qint64> room = Filters.RoomFilterOn ? roomOfInventoryNumber(code) : std::nullopt;
    if (!room) {
        if (cdsMist->IsEmpty()) {
            ShowMessageBox(u"Nejdříve vytvořte místnost a pak znovu načtěte čárový kód."_s, mkInformation, mbOK);
            nxbMistNewClick();
            return;
        }
        const qint64 newItem = cdsSpot->nextAutoIncrement();
        nxbSpotNewClick();
        if (HasCurrentRow(*cdsSpot) && cdsSpot->FieldByName(u"idSpot"_s).asInteger() == newItem)
            setItemFields({ { u"InvCislo"_s, code } });
        return;
    }

    // The item is listed with its room from here on.
    cdsMist->Locate(u"idMist"_s, *room);
    if (!cdsSpot->Locate(u"InvCislo"_s, code))
        return;
    ShowMessageBox(
        u"Jiná místnost:   \r\n\r\n"_s + cdsMist->FieldByName(u"NazevMist"_s).asString(), mkInformation, mbOK);
    nxbMerNewClick();
}

void TForm9SpNar::finishPendingEdits()
{
    postCardEdits();
    closeListEditors();
    nxdbSpot->finishEditing();
    nxdbMer->finishEditing();
    for (ClientDataSet *table : { cdsSpot, cdsMer })
        if (table->state() == ClientDataSet::State::Edit || table->state() == ClientDataSet::State::Insert)
            table->Post();
}

std::optional<qint64> TForm9SpNar::roomOfInventoryNumber(const QString &code)
{
    // Only an item that its own room's list shows counts: one that the type choices hide there
    // would not be found after the room changes.
    RegisterFilterState everyRoom = Filters;
    everyRoom.RoomFilterOn = false;
    const ClientDataSet::FilterPredicate listed = ItemPredicate(*cdsSpot, ItemConditionOf(everyRoom, *cdsMist));

    const Quiet quiet(*this);
    const std::optional<qint64> current
        = HasCurrentRow(*cdsSpot) ? std::optional(cdsSpot->FieldByName(u"idSpot"_s).asInteger()) : std::nullopt;
    const int inventory = cdsSpot->fieldIndex(u"InvCislo"_s);
    const int roomField = cdsSpot->fieldIndex(u"idMist"_s);
    std::optional<qint64> room;
    cdsSpot->setFiltered(false);
    for (int p = 0; p < cdsSpot->visibleCount() && !room; ++p) {
        const RowView row = cdsSpot->visibleRow(p);
        if (row.text(inventory) == code && listed(row))
            room = row.integer(roomField);
    }
    cdsSpot->setFiltered(true);
    if (current)
        cdsSpot->Locate(u"idSpot"_s, *current);
    return room;
}

void TForm9SpNar::SearchSerialNumber()
{
    if (ExportOnly)
        return;
    const QString serial = dbeVyrobniCislo->text();
    if (serial.trimmed().isEmpty()) {
        if (dbeVyrobniCislo->hasFocus()) {
            ShowMessageBox(u"Nelze hledat, není zadané výrobní číslo."_s, mkInformation, mbOK);
        } else {
            // Once more after the key has been handled: the key's own focus change comes later.
            dbeVyrobniCislo->setFocus();
            QTimer::singleShot(0, dbeVyrobniCislo, [edit = dbeVyrobniCislo] { edit->setFocus(); });
        }
        return;
    }
    // What is typed in the card, the serial number among it, belongs to the item first.
    finishPendingEdits();
    if (!HasCurrentRow(*cdsSpot))
        return;
    const qint64 item = cdsSpot->FieldByName(u"idSpot"_s).asInteger();

    QStringList files;
    SerialNumberSearch search;
    {
        const WaitCursor hourglass;
        files = OtherJobItemFiles(m_job);
        search = FindSerialNumber(*cdsSpotPom, files, serial);
    }
    if (!search.found) {
        if (files.isEmpty())
            return;
        QString message = u"Výrobní číslo nebylo nalezeno."_s;
        if (!search.skipped.isEmpty())
            message += u"\r\n\r\nProhledány nebyly soubory, které nelze načíst:\r\n"_s + search.skipped.join(u"\r\n"_s);
        ShowMessageBox(message, mkInformation, mbOK);
        return;
    }

    {
        const Quiet quiet(*this);
        cdsSpot->Edit();
        const QStringList &fields = SerialNumberCopiedFields();
        for (qsizetype i = 0; i < fields.size(); ++i)
            cdsSpot->FieldByName(fields[i]).setValue(search.values[i]);
        // A name that the name filter would hide must not take the card away under the user.
        cdsSpot->FieldByName(u"TimeStamp"_s).setAsInteger(NextItemStamp(Filters));
        cdsSpot->Post();
    }
    if (!HasCurrentRow(*cdsSpot) || cdsSpot->FieldByName(u"idSpot"_s).asInteger() != item) {
        dbeSpotPomCisloChange();
        return;
    }
    // The group, class and kind taken over give the item its interval and next date.
    StoreItemInterval(false);
    showCurrentItem();
    nxdbSpot->viewport()->update();
}
