// Feeds random bytes, as a transfer file in a transfer folder another installation wrote (or
// damaged) could hold them, through the import's record reader and the import list, and checks
// what the import relies on: a record it accepts has a well-formed row key and job type, names
// each field of the job table at most once and never one the import keeps, and fits the job
// table value by value; the job so filled exports and reads again as the same record.

#include "FuzzSupport.h"

#include "core/JobLists.h"
#include "core/JobTransfer.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/Errors.h"

#include <QDir>
#include <QSet>
#include <QString>

#include <cmath>

using namespace Qt::StringLiterals;
using Fuzz::require;

namespace {

const QString &transferFolder()
{
    static const QString folder = [] {
        const QString path = Fuzz::folder() + u"xwt-exp/"_s;
        require(QDir().mkpath(path), "no transfer folder");
        return path;
    }();
    return folder;
}

void checkRecord(const TransferRecord &record, const ClientDataSet &jobs)
{
    require(record.sort.size() == 15
            && std::all_of(record.sort.cbegin(), record.sort.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }),
        "a row key that is no 15 digits");
    require(record.typAkce >= 1 && record.typAkce <= 13, "a job type outside 1 to 13");
    QSet<QString> seen;
    int lastField = -1;
    for (const TransferValue &value : record.values) {
        const int field = jobs.fieldIndex(value.field);
        require(field > lastField, "values not in field order or a field twice");
        lastField = field;
        require(!seen.contains(value.field.toLower()), "a field twice");
        seen.insert(value.field.toLower());
        for (const char16_t *kept : { u"CisloAkce", u"CisloOdberatele", u"RevizniTechnik", u"Stav", u"Sort" })
            require(value.field.compare(QString::fromUtf16(kept), Qt::CaseInsensitive) != 0, "a kept field taken over");
        if (value.value.typeId() == QMetaType::Double)
            require(std::isfinite(value.value.toDouble()), "a number that is not finite");
    }
}

// The record as the import puts it into a new job row, made with the record's two types.
void fillRow(ClientDataSet &jobs, const TransferRecord &record)
{
    jobs.Append();
    jobs.FieldByName(u"TypTessora"_s).setAsInteger(record.typTessora);
    jobs.FieldByName(u"TypAkce"_s).setAsInteger(record.typAkce);
    jobs.Post();
    try {
        FillJobRecord(jobs, record, record.sort);
    } catch (const TessoraError &) {
        require(false, "an accepted value does not fit its field");
    }
}

// A text as the transfer file gives it back. The file is in the code page, where a character it
// lacks (from a file with a byte order mark) becomes "?"; and an ini value is read trimmed of
// blanks and tabs and without one pair of quotes around it, which a text cut to its field's size
// can end up with.
QString asReadBack(const QString &text)
{
    QString value = DecodeCp1250(EncodeCp1250(text));
    while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
        value.remove(0, 1);
    while (!value.isEmpty() && (value.back() == u' ' || value.back() == u'\t'))
        value.chop(1);
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        value = value.sliced(1, value.size() - 2);
    return value;
}

void checkExportedAgain(ClientDataSet &jobs)
{
    const QString path = transferFolder() + TransferFileName(2);
    Fuzz::writeInput(u"xwt-exp/"_s + TransferFileName(2), TransferFileBytes({}, jobs));
    QString error;
    const auto again = ReadTransferRecord(path, jobs.fieldDefs(), &error);
    require(again.has_value(), "an exported job not read back");
    for (const TransferValue &value : again->values) {
        const Field field = jobs.FieldByName(value.field);
        require(value.isNull == field.isNull(), "a null value not kept");
        if (value.isNull)
            continue;
        const QVariant exported = field.value().typeId() == QMetaType::QString
            ? QVariant(asReadBack(field.value().toString()))
            : field.value();
        require(value.value == exported, "a value not kept");
    }
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = transferFolder() + TransferFileName(1);
    Fuzz::writeInput(u"xwt-exp/"_s + TransferFileName(1), Fuzz::bytesOf(data, size));

    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    QString error;
    const auto record = ReadTransferRecord(path, jobs.fieldDefs(), &error);

    const QList<TransferListEntry> listed = ListTransferFiles(transferFolder());
    require(listed.size() == 1 && listed.first().number == 1, "the transfer file not listed once");
    require(std::isfinite(listed.first().created) && std::isfinite(listed.first().exportTime),
        "a listed time that is not finite");

    if (!record) {
        require(error.contains(TransferFileName(1)), "refused without naming the file");
        return 0;
    }
    require(listed.first().typAkce == record->typAkce, "the list shows another job type");
    checkRecord(*record, jobs);
    fillRow(jobs, *record);
    checkExportedAgain(jobs);
    return 0;
}
