// Feeds random bytes, as a downloaded tablet export file or a list reply of the tablet service
// could hold them, through their readers, and checks what the register window and the download
// rely on: a file that is not a tablet export leaves the tables empty; an imported one gives rooms
// whose counts add up, every item in a room with exactly one measurement of its own, every text
// within its field and codes from their lists; a listed path is either refused or fetched from
// exactly that path under the service's folder and stored directly in the download folder.

#include "RegisterFuzzChecks.h"

#include "platform/ClientDataSet.h"
#include "register/RegisterTables.h"
#include "register/TabletImport.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using Fuzz::require;

struct Tables : FreshRegisterTables
{
    int rows() const { return rooms.RecordCount() + items.RecordCount() + measurements.RecordCount(); }
};


void checkFile(const QByteArray &bytes)
{
    Tables tables;
    const TabletImportResult result = ReadTabletExportFile(bytes, u"s"_s, tables.view());
    if (!result.imported) {
        require(tables.rows() == 0, "a file that is no tablet export changed the tables");
        return;
    }
    require(result.rooms == tables.rooms.RecordCount(), "rooms counted wrong");
    require(result.items == tables.items.RecordCount(), "items counted wrong");
    require(tables.measurements.RecordCount() == tables.items.RecordCount(), "not one measurement per item");

    Fuzz::requireWholeRegister(tables.view());
    for (int p = 0; p < tables.rooms.RecordCount(); ++p)
        require(!tables.rooms.visibleRow(p).text(u"NazevMist"_s).isEmpty(), "a room without a name");
    static const QSet<QString> groups
        = { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"P"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s };
    static const QSet<QString> kinds = { u"držený v ruce"_s, u"nepřenosný"_s, u"přenosný"_s };
    static const QSet<QString> supplies = { u"bez přívodu"_s, u"odpojitelný"_s, u"pevný"_s };
    static const QSet<QString> classes = { u"I"_s, u"II"_s, u"III"_s };
    QHash<qint64, double> itemDates;
    for (int p = 0; p < tables.items.RecordCount(); ++p) {
        const RowView item = tables.items.visibleRow(p);
        require(groups.contains(item.text(u"Skupina"_s)), "a group outside its list");
        require(kinds.contains(item.text(u"DruhSpot"_s)), "an item kind outside its list");
        require(supplies.contains(item.text(u"PrivodTyp"_s)), "a supply type outside its list");
        require(classes.contains(item.text(u"TridaOchr"_s)), "a protection class outside its list");
        require(!item.text(u"Nazev"_s).isEmpty(), "an item without a name");
        const double measured = item.number(u"DatMerPosl"_s);
        require(item.number(u"DatMerPristi"_s) >= measured, "a next date before the measurement");
        itemDates.insert(item.integer(u"idSpot"_s), measured);
    }
    QSet<qint64> measured;
    for (int p = 0; p < tables.measurements.RecordCount(); ++p) {
        const RowView row = tables.measurements.visibleRow(p);
        const qint64 item = row.integer(u"idSpot"_s);
        require(itemDates.contains(item), "a measurement without its item");
        require(!measured.contains(item), "an item with two measurements");
        measured.insert(item);
        require(row.number(u"DatMer"_s) == itemDates.value(item), "a measurement dated unlike its item");
    }
}

void checkList(const QByteArray &bytes)
{
    const QString folder = u"/data/imp-z-tab/"_s;
    const TabletList list = ReadTabletExportList(QString::fromUtf8(bytes).split(u'\n'));
    for (size_t i = 1; i < list.records.size(); ++i)
        require(TabletUploadSortText(list.records[i - 1].uploaded) >= TabletUploadSortText(list.records[i].uploaded),
            "a list not newest first");
    for (const TabletListRecord &record : list.records) {
        const auto location = LocateTabletFile(record.path, folder);
        if (!location)
            continue;
        const QString local = location->localFile;
        require(local.startsWith(folder), "a local file outside the download folder");
        const QString name = local.mid(folder.size());
        require(!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u".."_s && name != u"."_s,
            "a local name that is no plain file name");
        const QUrl url(u"https://host"_s + location->urlPath, QUrl::StrictMode);
        require(url.isValid() && url.host() == u"host"_s && !url.hasQuery() && !url.hasFragment(),
            "a download address that is no plain path");
        require(
            url.path(QUrl::FullyDecoded) == u"/xwt-tab/import/"_s + record.path, "a download address of another path");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(bytes);
    checkList(bytes);
    return 0;
}
