/*
 * Turns marked rows of paired master and detail tables into texts that name the place of a defect.
 * The letter of the job type selects the table pairs together with their key, name fields and
 * default names, and each pair is then walked master by master, its details looked up by key.
 */
#include "editor/DefectsWizard.h"

#include "core/DetailIndex.h"
#include "core/FormDB.h"
#include "platform/ClientDataSet.h"

using namespace Qt::StringLiterals;

namespace {

QString textOr(const RowView &row, int field, const QString &defaultText)
{
    // A negative index means that the table has no such field; it is treated like an empty text.
    const QString text = field >= 0 ? row.text(field) : QString();
    return text.isEmpty() ? defaultText : text;
}

bool marked(const RowView &row, int field)
{
    return field >= 0 && !row.isNull(field) && row.integer(field) == 1;
}

} // namespace

QStringList FlaggedDefectPlaces(const FlaggedRows &rows)
{
    QStringList places;
    if (!rows.master || !rows.detail || !rows.master->active())
        return places;
    const ClientDataSet &master = *rows.master;
    const ClientDataSet &detail = *rows.detail;
    const DetailIndex details(rows.detail, rows.keyField);
    const int key = master.fieldIndex(rows.keyField);
    const int masterName = master.fieldIndex(rows.masterName);
    const int masterMark = master.fieldIndex(u"Zavada"_s);
    const int detailName = detail.fieldIndex(rows.detailName);
    const int detailMark = detail.fieldIndex(u"Zavada"_s);

    for (int n = 1; n <= master.visibleCount(); ++n) {
        const RowView row = master.visibleRow(n - 1);
        const QString place = textOr(row, masterName, rows.masterDefault + QString::number(n));
        if (marked(row, masterMark))
            places << place;
        // Without a key the master's details cannot be looked up, but its own mark has already
        // been listed above.
        if (key < 0 || row.isNull(key))
            continue;
        // k counts every detail of the master, marked or not, so a default name tells the
        // position: if only the second circuit is marked and has no name, it is listed as "obvod
        // 2".
        int k = 0;
        for (const int stored : details.of(row.integer(key))) {
            ++k;
            const RowView item(detail, stored);
            if (marked(item, detailMark))
                places << place + u" - "_s + textOr(item, detailName, rows.detailDefault + QString::number(k));
        }
    }
    return places;
}

QList<FlaggedRows> FlaggedRowsOfJobType(const QString &typeLetter, const TFormDB &db)
{
    if (typeLetter == u"E"_s)
        return {
            { db.cdsRozv1, db.cdsRozv2, u"CisloMista"_s, u"MistoMereni"_s, u"místo "_s, u"JmenoPopisObvodu"_s,
                u"obvod "_s },
            { db.cdsMist1, db.cdsMist2, u"CisloMist"_s, u"NazevProstoru"_s, u"prostor "_s, u"PopisSpotrebice"_s,
                u"spotřebič "_s },
        };
    if (typeLetter == u"H"_s)
        return { { db.cdsMer1, db.cdsMer2, u"CisloObjektu"_s, u"NazevObjektu"_s, u"objekt "_s, u"Zemnic"_s,
            u"zemnič "_s } };
    return {};
}
