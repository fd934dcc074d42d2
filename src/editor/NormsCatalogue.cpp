/*
 * Keeps two linked tables, norms and their defects, in memory and decides which rows of each are
 * visible. The norm number ties them together: a defect belongs to the norm whose number it
 * carries. Moving to or posting a norm rebuilds the defect filter, while the report type and the
 * search narrow the norms through predicates that read the members set here. Load has to come
 * before Save, since it supplies the folder and marks the tables whose files could not be read.
 * Save writes temporary files first and then exchanges them as a group, so the stored pair stays
 * consistent.
 */
#include "editor/NormsCatalogue.h"

#include "core/RowOperations.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The link between the tables: an automatic number in the norms, a plain integer in the defects.
const QString NormKey = u"CisloNormy"_s;

void addCategoryFlags(QList<FieldDef> &fields)
{
    for (int n = 1; n <= 8; ++n)
        fields.append({ u"t"_s + QString::number(n), FieldType::Integer });
}

} // namespace

// The fields are defined before each table is created, and the indexes are looked up after that.
// The closing call gives the defects a filter before any signal has arrived.
NormsCatalogue::NormsCatalogue(QObject *parent) : QObject(parent)
{
    cdsZav1 = new ClientDataSet(this);
    cdsZav1->setObjectName(u"cdsZav1"_s);
    cdsZav1->setFieldDefs(NormFields());
    cdsZav1->setIndexFieldNames(u"Norma"_s);
    cdsZav1->CreateDataSet();
    cdsZav2 = new ClientDataSet(this);
    cdsZav2->setObjectName(u"cdsZav2"_s);
    cdsZav2->setFieldDefs(DefectFields());
    cdsZav2->setIndexFieldNames(u"Sort"_s);
    cdsZav2->CreateDataSet();
    // Looked up once, because the predicates below run for each row that is filtered.
    m_normKeyOfNorm = cdsZav1->fieldIndex(NormKey);
    m_normKeyOfDefect = cdsZav2->fieldIndex(NormKey);
    m_defectText = cdsZav2->fieldIndex(u"Text"_s);
    m_defectPopis = cdsZav2->fieldIndex(u"Popis"_s);

    cdsZav1->setFilter([this](const RowView &row) { return normPasses(row); });
    cdsZav1->setFiltered(true);
    connect(cdsZav1, &ClientDataSet::afterScroll, this, &NormsCatalogue::FilterDefectsByNorm);
    // While a norm is being added there is no current row and the defects are hidden; the post
    // brings them back for the stored norm.
    connect(cdsZav1, &ClientDataSet::afterPost, this, &NormsCatalogue::FilterDefectsByNorm);
    FilterDefectsByNorm();
}

NormsCatalogue::~NormsCatalogue() = default;

QList<FieldDef> NormsCatalogue::NormFields()
{
    QList<FieldDef> fields = {
        { NormKey, FieldType::AutoInc },
        { u"Norma"_s, FieldType::Text, 35 },
        { u"Popis"_s, FieldType::Text, 255 },
        { u"PlatiOd"_s, FieldType::Text, 20 },
        { u"Stav"_s, FieldType::Text, 100 },
        { u"Aktivni"_s, FieldType::Integer },
        { u"Editovano"_s, FieldType::Text, 1 },
        { u"Sort"_s, FieldType::Text, 15 },
    };
    addCategoryFlags(fields);
    return fields;
}

QList<FieldDef> NormsCatalogue::DefectFields()
{
    QList<FieldDef> fields = {
        { NormKey, FieldType::Integer },
        { u"CisloZavady"_s, FieldType::AutoInc },
        { u"Popis"_s, FieldType::Text, 255 },
        { u"Text"_s, FieldType::Memo },
        { u"Clanek"_s, FieldType::Text, 50 },
        { u"Odkaz"_s, FieldType::Text, 50 },
        { u"Editovano"_s, FieldType::Text, 1 },
        { u"Sort"_s, FieldType::Text, 15 },
    };
    addCategoryFlags(fields);
    return fields;
}

QString NormsCatalogue::NormsFile(const QString &dataDir)
{
    return dataDir + u"zavady.xw1"_s;
}

QString NormsCatalogue::DefectsFile(const QString &dataDir)
{
    return dataDir + u"zavady.xw2"_s;
}

// ---- Files --------------------------------------------------------------------------------------

QStringList NormsCatalogue::Load(const QString &dataDir)
{
    // The view state is reset before the files are read, because loading moves the norms and so
    // already runs the filters that depend on it.
    m_dataDir = dataDir;
    m_loaded = true;
    m_reportType = u"X"_s;
    m_typeFlag = -1;
    m_searchKey.clear();
    m_matchingNorms.clear();
    m_matchCount = 0;

    QStringList errors;
    // Returns true on failure, so that the result goes straight into the unreadable flags.
    const auto load = [&errors](ClientDataSet &table, const QString &path) {
        const ClientDataSet::LoadResult result = table.LoadFromFile(path);
        if (!result.ok())
            errors << result.error;
        return !result.ok();
    };
    // The two files are saved together; a save of them cut short by a kill is finished first.
    QString unfinished;
    // A failed recovery is reported but does not stop the load; both files are still tried.
    if (!RecoverFilesTogether({ NormsFile(dataDir), DefectsFile(dataDir) }, &unfinished))
        errors << unfinished;
    // Defects first: loading the norms moves to their first norm, which filters the defects.
    m_defectsUnreadable = load(*cdsZav2, DefectsFile(dataDir));
    m_normsUnreadable = load(*cdsZav1, NormsFile(dataDir));
    cdsZav1->setFiltered(true);
    cdsZav1->refilter();
    return errors;
}

// With unreadable norms nothing is staged and the call succeeds without writing; with unreadable
// defects the norms are saved alone.
bool NormsCatalogue::Save(QString *error)
{
    if (!m_loaded)
        return true;
    struct Staged
    {
        ClientDataSet *table;
        QString path;
        // Empty until the entry's turn to be written comes, which tells fail what there is to
        // delete.
        QString temporary;
    };
    std::vector<Staged> staged;
    if (!m_normsUnreadable) {
        staged.push_back({ cdsZav1, NormsFile(m_dataDir), {} });
        if (!m_defectsUnreadable)
            staged.push_back({ cdsZav2, DefectsFile(m_dataDir), {} });
    }
    if (staged.empty())
        return true;
    QDir().mkpath(m_dataDir);

    const auto fail = [&](QString message, const Staged &failed) {
        for (const Staged &entry : staged)
            if (!entry.temporary.isEmpty())
                QFile::remove(entry.temporary);
        // The message names the catalogue's own file, not the temporary one beside it.
        message.replace(QDir::toNativeSeparators(failed.temporary), QDir::toNativeSeparators(failed.path));
        if (error)
            *error = message;
        return false;
    };
    for (Staged &entry : staged) {
        // Set before the write, so that fail also removes a file left half written.
        entry.temporary = TemporaryPathFor(entry.path);
        QString message;
        if (!entry.table->SaveToFile(entry.temporary, &message))
            return fail(message, entry);
    }
    QList<StagedFile> swaps;
    for (const Staged &entry : staged)
        swaps.append({ entry.temporary, entry.path });
    QString message;
    if (!ReplaceFilesTogether(swaps, &message)) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}

// ---- Views --------------------------------------------------------------------------------------

bool NormsCatalogue::normPasses(const RowView &row) const
{
    // For "H" the flag is t2 and the value 2: a norm with 2 in t2 passes, one with 12 or null is
    // hidden.
    if (m_typeFlag >= 0 && (row.isNull(m_typeFlag) || row.integer(m_typeFlag) != m_typeValue))
        return false;
    return m_searchKey.isEmpty() || m_matchingNorms.contains(row.integer(m_normKeyOfNorm));
}

bool NormsCatalogue::defectMatchesSearch(const RowView &row) const
{
    return m_searchKey.isEmpty() || row.text(m_defectText).contains(m_searchKey, Qt::CaseInsensitive)
        || row.text(m_defectPopis).contains(m_searchKey, Qt::CaseInsensitive);
}

// The norm number is copied into the predicate, so the filter has to be rebuilt whenever the
// current norm changes. The search text is read through this on each evaluation instead.
void NormsCatalogue::setDefectFilter(bool ofCurrentNorm)
{
    ClientDataSet::FilterPredicate predicate;
    if (!ofCurrentNorm) {
        predicate = [this](const RowView &row) { return defectMatchesSearch(row); };
    } else if (HasCurrentRow(*cdsZav1) && !cdsZav1->FieldByName(NormKey).isNull()) {
        const qint64 norm = cdsZav1->FieldByName(NormKey).asInteger();
        predicate = [this, norm](const RowView &row) {
            return !row.isNull(m_normKeyOfDefect) && row.integer(m_normKeyOfDefect) == norm && defectMatchesSearch(row);
        };
    } else {
        predicate = [](const RowView &) { return false; };
    }
    cdsZav2->setFilter(std::move(predicate));
    cdsZav2->setFiltered(true);
    cdsZav2->First();
}

void NormsCatalogue::FilterDefectsByNorm()
{
    setDefectFilter(true);
}

void NormsCatalogue::FilterNormsByReportType(const QString &letter)
{
    m_reportType = letter;
    // "H" is at index 1 and gives category 2. A letter not found gives -1 + 1 = 0, as does a text
    // of any other length, and 0 means no type filter. Lower-case letters are not recognised.
    const int category = letter.size() == 1 ? int(QStringView(u"EHS").indexOf(letter.at(0))) + 1 : 0;
    m_typeFlag = category > 0 ? cdsZav1->fieldIndex(u"t"_s + QString::number(category)) : -1;
    m_typeValue = category;
    cdsZav1->refilter();
    // The refilter can leave another norm current, or none, so the defects are matched to it
    // again.
    FilterDefectsByNorm();
}

bool NormsCatalogue::SearchCatalogue(const QString &text)
{
    m_searchKey = text.toUpper();
    // Every defect of every norm that matches, whatever the norm view shows.
    setDefectFilter(false);
    // Counted before the key may be cleared below, so a search without a match still reports 0
    // although the search is then off.
    m_matchCount = cdsZav2->RecordCount();
    m_matchingNorms.clear();
    bool found = true;
    if (!m_searchKey.isEmpty()) {
        if (m_matchCount == 0) {
            // With an empty key normPasses ignores the set of matching norms, so the norms come
            // back as the type filter allows.
            m_searchKey.clear();
            found = false;
        } else {
            for (int i = 0; i < cdsZav2->visibleCount(); ++i)
                m_matchingNorms.insert(cdsZav2->visibleRow(i).integer(m_normKeyOfDefect));
        }
    }
    // The norm view starts on its first norm, which shows its own matching defects.
    cdsZav1->refilter();
    FilterDefectsByNorm();
    return found;
}
