/*
 * Finds the norm files waiting in the import folder and merges one at a time into the two
 * catalogue tables. MergeNormFile first checks that the file reads and that its norm is new, then
 * posts the norm row, reads back its key and posts the defect rows that link to it. Sort keys
 * identify the posted rows, so a failure midway can find and delete them again.
 */
#include "editor/NormFiles.h"

#include "core/RowOperations.h"
#include "editor/NormsCatalogue.h"
#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

#include <QDir>
#include <QSet>

#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString NormSection = u"Norma"_s;
const QString SortField = u"Sort"_s;
const QString NormKey = u"CisloNormy"_s;

QString flagField(int n)
{
    return u"t"_s + QString::number(n);
}

// A flag is on below 10 and off from 10 up, whatever number a file holds.
int clampedFlag(int n, int stored)
{
    // For n = 3, a stored 3 or 0 gives 3 (on), while 13 or 25 gives 13 (off).
    return stored < 10 ? n : n + 10;
}

QString defectText(QString stored)
{
    stored.replace(u"\x01\x02"_s, u"\r\n"_s);
    stored.replace(u"#xwSpec#"_s, u"\r\n"_s);
    return stored;
}

// The defect sections present, by number, from 1 to the count.
std::map<qint64, QString> defectSections(const IniFile &ini)
{
    const int count = ini.ReadInteger(u"Sys"_s, u"Pocet"_s, 0);
    std::map<qint64, QString> sections;
    for (const QString &section : ini.ReadSections()) {
        // Comparing with the number written back rejects names such as "01", so a defect is read
        // only from its plain "1". The map orders by value, putting 10 after 9, and gaps in the
        // numbering are skipped.
        const std::optional<qint64> number = TryStrToInt(section);
        if (number && section == QString::number(*number) && *number >= 1 && *number <= count)
            sections.emplace(*number, section);
    }
    return sections;
}

// Fills and posts a new row; a row that cannot be posted is dropped before the error goes on.
template<class Fill> void appendRow(ClientDataSet &table, Fill fill)
{
    table.Append();
    try {
        fill();
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

// Sees only the rows the table currently shows, so the caller must lift its filter first.
QSet<QString> allSortKeys(ClientDataSet &table)
{
    QSet<QString> keys;
    const int sort = table.fieldIndex(SortField);
    for (int i = 0; i < table.visibleCount(); ++i)
        keys.insert(table.visibleRow(i).text(sort));
    return keys;
}

} // namespace

QStringList PendingNormFiles(const QString &dataDir)
{
    // No separator is added: dataDir must end with one, as "data/" gives "data/import" but "data"
    // gives "dataimport".
    const QDir folder(dataDir + u"import"_s);
    QStringList files;
    for (const QFileInfo &entry :
        folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System, QDir::Name)) {
        if (entry.fileName().endsWith(u".xwz"_s, Qt::CaseInsensitive) && !entry.isSymLink())
            files << entry.filePath();
    }
    return files;
}

NormFileMerge MergeNormFile(NormsCatalogue &catalogue, const QString &path)
{
    const IniFile ini(path);
    // The list itself is not used here; lastError is checked after this read, before either table
    // is touched.
    ini.ReadSections();
    if (!ini.lastError().isEmpty())
        return { NormFileMerge::Failed, ini.lastError() };

    ClientDataSet &norms = *catalogue.cdsZav1;
    ClientDataSet &defects = *catalogue.cdsZav2;
    // Files without a name share this default, so once one is merged the next counts as already
    // present.
    const QString name = ini.ReadString(NormSection, u"Norma"_s, u"(bez názvu)"_s);
    if (norms.Lookup(u"Norma"_s, name, NormKey).isValid())
        return { NormFileMerge::AlreadyPresent, {} };

    QString normSort;
    QStringList defectSorts;
    try {
        const QString newSort = NewSortKey();
        appendRow(norms, [&] {
            norms.FieldByName(u"Norma"_s).setAsString(name);
            for (const QString &field : { u"Popis"_s, u"PlatiOd"_s, u"Stav"_s })
                norms.FieldByName(field).setAsString(ini.ReadString(NormSection, field, QString()));
            norms.FieldByName(u"Aktivni"_s).setAsInteger(1);
            norms.FieldByName(u"Editovano"_s).setAsString(u"X"_s);
            norms.FieldByName(SortField).setAsString(newSort);
            for (int n = 1; n <= 8; ++n)
                norms.FieldByName(flagField(n))
                    .setAsInteger(clampedFlag(n, ini.ReadInteger(NormSection, flagField(n), n)));
        });
        // Set only after the row is posted, so the rollback never looks for a row that appendRow
        // has cancelled.
        normSort = newSort;
        // The key is not assigned here but looked up through the new Sort value once the row is
        // posted; the defects link to it.
        const qint64 normKey = norms.Lookup(SortField, normSort, NormKey).toLongLong();

        // Keys must be compared with the defects of all norms, not just those of the norm on view.
        const ShowAllRows all(defects);
        QSet<QString> usedSorts = allSortKeys(defects);
        for (const auto &[number, section] : defectSections(ini)) {
            QString sort = ini.ReadString(section, SortField, QString());
            if (sort.isEmpty() || usedSorts.contains(sort))
                sort = NewSortKey();
            // Recorded at once, so that a second section with the same key gets a new one.
            usedSorts.insert(sort);
            // A lambda cannot capture a structured binding before C++20, hence the plain
            // reference.
            const QString &fileSection = section;
            appendRow(defects, [&] {
                defects.FieldByName(NormKey).setAsInteger(normKey);
                for (const QString &field : { u"Popis"_s, u"Clanek"_s })
                    defects.FieldByName(field).setAsString(ini.ReadString(fileSection, field, QString()));
                defects.FieldByName(u"Text"_s).setAsString(
                    defectText(ini.ReadString(fileSection, u"Text"_s, QString())));
                defects.FieldByName(u"Odkaz"_s).setAsString(QString());
                defects.FieldByName(u"Editovano"_s).setAsString(u"X"_s);
                defects.FieldByName(SortField).setAsString(sort);
                for (int n = 1; n <= 8; ++n)
                    defects.FieldByName(flagField(n)).setAsInteger(n);
            });
            defectSorts << sort;
        }
    } catch (const TessoraError &failure) {
        {
            // Defects go before their norm, and the filter must be lifted for Locate to reach
            // them. The inner block ends this before the norm is removed.
            const ShowAllRows all(defects);
            for (const QString &sort : defectSorts)
                if (defects.Locate(SortField, sort))
                    defects.Delete();
        }
        // Empty when the norm itself was not posted; then no defects were added either.
        if (!normSort.isEmpty() && norms.Locate(SortField, normSort))
            norms.Delete();
        return { NormFileMerge::Failed,
            u"Normu ze souboru %1 nelze přidat: %2"_s.arg(QDir::toNativeSeparators(path), failure.message()) };
    }
    return { NormFileMerge::Merged, {} };
}
