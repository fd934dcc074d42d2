/*
 * Brings a scanned code to the form of an inventory number and searches the item files of other
 * jobs for a serial number. OtherJobItemFiles() lists those files from the oldest job to the
 * newest, and FindSerialNumber() walks such a list from its end, so the newest match wins. The
 * scratch table holds one file at a time, and the values found are copied out before it is
 * emptied.
 */
#include "register/RegisterLookup.h"

#include "core/DataLayout.h"
#include "core/TextHelpers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How a name of an item file sorts: by the job number it carries, as a number.
struct JobFileOrder
{
    bool numbered = false;
    QString digits; // without leading zeros
    QString name;

    explicit JobFileOrder(const QString &fileName) : name(fileName)
    {
        // The "2-" and ".xw" around the number make up the 5: "2-0012.xw" gives "0012", kept as
        // "12".
        const QString middle = fileName.mid(2, fileName.size() - 5);
        numbered = !middle.isEmpty() && std::ranges::all_of(middle, [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (numbered)
            digits = TrimLeadingZeros(middle);
    }

    bool operator<(const JobFileOrder &other) const
    {
        if (numbered != other.numbered)
            return !numbered;
        // Without leading zeros the number with fewer digits is the smaller one, so 9 comes before
        // 10, and no length of number can overflow.
        if (digits.size() != other.digits.size())
            return digits.size() < other.digits.size();
        if (digits != other.digits)
            return digits < other.digits;
        return name < other.name;
    }
};

} // namespace

QString BarcodeToInventoryNumber(const QString &input)
{
    // Blanks go first, as one in front would hide the zeros behind it.
    return TrimLeadingZeros(RemoveSpaces(input));
}

QStringList OtherJobItemFiles(const RegisterJob &job)
{
    const QDir folder(job.typeDir + DataLayout::RegisterItemsFolder);
    const QString own = QFileInfo(job.files().items).fileName();
    std::vector<JobFileOrder> names;
    for (const QString &name : folder.entryList({ u"2-*.xw"_s }, QDir::Files | QDir::NoSymLinks))
        if (name.compare(own, Qt::CaseInsensitive) != 0)
            names.emplace_back(name);
    std::sort(names.begin(), names.end());
    QStringList files;
    for (const JobFileOrder &order : names)
        files.append(folder.filePath(order.name));
    return files;
}

const QStringList &SerialNumberCopiedFields()
{
    static const QStringList fields = { u"Nazev"_s, u"InvCislo"_s, u"Vyrobce"_s, u"TypoveOznaceni"_s, u"RokVyroby"_s,
        u"TridaOchr"_s, u"Skupina"_s, u"DruhSpot"_s, u"Majitel"_s, u"Provozovatel"_s, u"Napeti"_s, u"Prikon"_s,
        u"Proud"_s, u"PrivodTyp"_s, u"PrivodPrurez"_s, u"PrivodDelka"_s };
    return fields;
}

SerialNumberSearch FindSerialNumber(ClientDataSet &scratch, const QStringList &files, const QString &serial)
{
    SerialNumberSearch search;
    if (scratch.fieldDefs() != ItemFieldDefs())
        DefineItemTable(scratch);
    const int serialField = scratch.fieldIndex(u"VyrobniCislo"_s);
    for (auto file = files.crbegin(); file != files.crend() && !search.found; ++file) {
        const ClientDataSet::LoadResult loaded = scratch.LoadFromFile(*file);
        if (!loaded.ok()) {
            // A file that fails to load is noted and the search goes on with the next older one.
            search.skipped.append(loaded.error);
            continue;
        }
        scratch.setFilter(
            [&](const RowView &row) { return row.text(serialField).compare(serial, Qt::CaseInsensitive) == 0; });
        scratch.setFiltered(true);
        if (scratch.IsEmpty())
            continue;
        search.found = true;
        search.file = *file;
        const RowView match = scratch.visibleRow(0);
        for (const QString &field : SerialNumberCopiedFields())
            search.values.append(match.value(field));
    }
    // The filter holds a reference to this call's serial number and has to go before the return.
    scratch.setFiltered(false);
    scratch.setFilter({});
    DefineItemTable(scratch);
    return search;
}
