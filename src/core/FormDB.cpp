#include "core/FormDB.h"

#include "core/DataLayout.h"
#include "core/JobFiles.h"
#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "core/ReportText.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using PageTables::Table;

TFormDB *FormDB = nullptr;

namespace {

const QString SystemChapterName = u"SYSTÉM"_s;

// While the whole of a table is walked its views are frozen and its filter is off; both come
// back at the end, also when an error ends the walk.
class UnfilteredWalk
{
public:
    explicit UnfilteredWalk(ClientDataSet &table) : m_table(table), m_wasFiltered(table.filtered())
    {
        m_table.DisableControls();
        m_table.setFiltered(false);
    }
    ~UnfilteredWalk()
    {
        if (m_table.state() == ClientDataSet::State::Edit || m_table.state() == ClientDataSet::State::Insert)
            m_table.Cancel();
        m_table.setFiltered(m_wasFiltered);
        m_table.EnableControls();
    }
    UnfilteredWalk(const UnfilteredWalk &) = delete;
    UnfilteredWalk &operator=(const UnfilteredWalk &) = delete;

private:
    ClientDataSet &m_table;
    bool m_wasFiltered;
};

bool noRows(const RowView &)
{
    return false;
}

ClientDataSet::FilterPredicate keyEquals(int field, qint64 key)
{
    return [field, key](const RowView &row) { return !row.isNull(field) && row.integer(field) == key; };
}

// The key of the master's current row; none while the master is empty, has no current row or a
// new row waits to be posted (it has no key yet).
std::optional<qint64> currentKey(ClientDataSet &master, const QString &keyField)
{
    if (!HasCurrentRow(master))
        return std::nullopt;
    const Field field = master.FieldByName(keyField);
    if (field.isNull())
        return std::nullopt;
    return field.asInteger();
}

// Shows the detail rows of the master's current row, none when it has none.
void filterDetail(ClientDataSet &master, ClientDataSet &detail, const QString &keyField, bool toLastRow)
{
    const auto key = currentKey(master, keyField);
    detail.setFilter(key ? keyEquals(detail.fieldIndex(keyField), *key) : ClientDataSet::FilterPredicate(noRows));
    if (toLastRow)
        detail.Last();
}

struct FieldEquals
{
    int field;
    qint64 value;
};

// The category condition of the library filter: clauses " AND <integer field> = <number>".
// Anything else gives no condition list, so that a filter the program cannot read shows nothing
// rather than everything.
std::optional<std::vector<FieldEquals>> parseConditionTail(const QString &tail, const ClientDataSet &table)
{
    static const QRegularExpression clause(
        u"\\s+AND\\s+(\\w+)\\s*=\\s*(-?\\d+)"_s, QRegularExpression::CaseInsensitiveOption);
    std::vector<FieldEquals> conditions;
    qsizetype at = 0;
    while (!QStringView(tail).mid(at).trimmed().isEmpty()) {
        const QRegularExpressionMatch match
            = clause.match(tail, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return std::nullopt;
        const int field = table.fieldIndex(match.captured(1));
        bool ok = false;
        const qint64 value = match.captured(2).toLongLong(&ok);
        if (field < 0 || !ok)
            return std::nullopt;
        conditions.push_back({ field, value });
        at = match.capturedEnd();
    }
    return conditions;
}

// 0 to 3 for an appliance category beginning with M, T, S or J (either case); -1 otherwise.
int applianceCategory(const QString &kategorie)
{
    const QChar first = (kategorie + u' ').at(0).toUpper();
    return int(QStringView(u"MTSJ").indexOf(first));
}

// Clears the defect mark of every row: a boolean true, or an integer 1.
void clearDefectMarks(ClientDataSet &table)
{
    const int zavada = table.fieldIndex(u"Zavada"_s);
    const bool isFlag = table.fieldDefs().at(zavada).type == FieldType::Boolean;
    UnfilteredWalk walk(table);
    for (table.First(); !table.Eof(); table.Next()) {
        Field field = table.fieldAt(zavada);
        if (field.isNull() || (isFlag ? !field.asBoolean() : field.asInteger() != 1))
            continue;
        table.Edit();
        if (isFlag)
            field.setAsBoolean(false);
        else
            field.setAsInteger(0);
        table.Post();
    }
}

void setCategoryFlagsToZero(ClientDataSet &table)
{
    for (int n = 1; n <= 8; ++n)
        table.FieldByName(u"t"_s + QString::number(n)).setAsInteger(0);
}

} // namespace

TFormDB::TFormDB(QObject *parent) : QObject(parent), m_job(Globals.Job), m_dataDir(Globals.DataDir)
{
    createTables();
    for (Table table : PageTables::AllTables)
        if (table != Table::Posudky)
            loadTable(table);
    connectMastersToDetails();
    EnsureSystemChapter();
    loadTable(Table::Posudky);
    ResetCopiedDefectMarks();
}

TFormDB::~TFormDB()
{
    if (FormDB == this)
        FormDB = nullptr;
    if (NoSave)
        return;
    try {
        saveJobTables();
    } catch (const TessoraError &error) {
        ShowMessageBox(error.message(), mkError, mbOK);
    }
}

ClientDataSet *&TFormDB::member(Table table)
{
    switch (table) {
    case Table::Rozv1:
        return cdsRozv1;
    case Table::Rozv2:
        return cdsRozv2;
    case Table::Mist1:
        return cdsMist1;
    case Table::Mist2:
        return cdsMist2;
    case Table::Mist1x:
        return cdsMist1x;
    case Table::Mist2x:
        return cdsMist2x;
    case Table::Zav:
        return cdsZav;
    case Table::Mer1:
        return cdsMer1;
    case Table::Mer2:
        return cdsMer2;
    case Table::Mereni:
        return cdsMereni;
    case Table::Kontroly:
        return cdsKontroly;
    case Table::Texty1:
        return cdsTexty1;
    case Table::Texty2:
        return cdsTexty2;
    case Table::Posudky:
        break;
    }
    return cdsPosudky;
}

bool TFormDB::HasUnreadableTable() const
{
    return std::any_of(m_files.cbegin(), m_files.cend(), [](const TableFile &f) { return f.unreadable; });
}

void TFormDB::createTables()
{
    static const std::pair<Table, Table> masterOfDetail[] = {
        { Table::Rozv2, Table::Rozv1 },
        { Table::Mist2, Table::Mist1 },
        { Table::Mist2x, Table::Mist1x },
        { Table::Mer2, Table::Mer1 },
        { Table::Texty2, Table::Texty1 },
    };
    for (Table table : PageTables::AllTables) {
        auto *dataSet = new ClientDataSet(this);
        dataSet->setFieldDefs(PageTables::Fields(table));
        dataSet->setIndexFieldNames(PageTables::IndexField(table));
        member(table) = dataSet;
        file(table) = { dataSet, PageTables::FilePath(table, m_dataDir, m_job), nullptr, false };
    }
    for (const auto &[detail, master] : masterOfDetail) {
        file(detail).master = &file(master);
        file(detail).table->setFilter(noRows);
        file(detail).table->setFiltered(true);
    }
    finishInterruptedSaves();
}

void TFormDB::finishInterruptedSaves()
{
    // A master and its details are saved together, the other tables alone; a save of them that
    // a kill cut short is finished before they are read.
    for (Table table : PageTables::AllTables) {
        const TableFile &entry = file(table);
        if (entry.master)
            continue;
        QStringList group { entry.path };
        for (Table other : PageTables::AllTables)
            if (file(other).master == &entry)
                group << file(other).path;
        QString error;
        if (!RecoverFilesTogether(group, &error))
            ShowMessageBox(error, mkWarning, mbOK);
    }
}

void TFormDB::loadTable(Table table)
{
    TableFile &entry = file(table);
    const ClientDataSet::LoadResult result = entry.table->LoadFromFile(entry.path);
    if (!result.warning.isEmpty())
        ShowMessageBox(result.warning, mkWarning, mbOK);
    if (result.ok())
        return;
    entry.unreadable = true;
    ShowMessageBox(result.error, mkError, mbOK);
}

void TFormDB::connectMastersToDetails()
{
    const auto follow = [this](ClientDataSet *master, void (TFormDB::*filter)()) {
        connect(master, &ClientDataSet::afterScroll, this, filter);
        connect(master, &ClientDataSet::afterPost, this, filter);
        (this->*filter)();
    };
    follow(cdsRozv1, &TFormDB::FilterCircuitsBySwitchboard);
    follow(cdsMist1, &TFormDB::FilterAppliancesByRoom);
    follow(cdsMist1x, &TFormDB::FilterLibraryAppliancesByRoom);
    follow(cdsMer1, &TFormDB::FilterElectrodesByObject);
    follow(cdsTexty1, &TFormDB::FilterParagraphsByChapter);
}

void TFormDB::FilterCircuitsBySwitchboard()
{
    filterDetail(*cdsRozv1, *cdsRozv2, u"CisloMista"_s, true);
}

void TFormDB::FilterAppliancesByRoom()
{
    filterDetail(*cdsMist1, *cdsMist2, u"CisloMist"_s, true);
}

void TFormDB::FilterLibraryAppliancesByRoom()
{
    filterDetail(*cdsMist1x, *cdsMist2x, u"CisloMist"_s, false);
}

void TFormDB::FilterElectrodesByObject()
{
    filterDetail(*cdsMer1, *cdsMer2, u"CisloObjektu"_s, true);
}

void TFormDB::FilterParagraphsByChapter()
{
    const auto key = currentKey(*cdsTexty1, u"CisloKapitoly"_s);
    const auto conditions = parseConditionTail(LibraryFilter.mid(1), *cdsTexty2);
    if (!key || !conditions) {
        cdsTexty2->setFilter(noRows);
        return;
    }
    const int keyField = cdsTexty2->fieldIndex(u"CisloKapitoly"_s);
    cdsTexty2->setFilter([keyField, key = *key, conditions = *conditions](const RowView &row) {
        if (row.isNull(keyField) || row.integer(keyField) != key)
            return false;
        return std::all_of(conditions.begin(), conditions.end(), [&row](const FieldEquals &condition) {
            return !row.isNull(condition.field) && row.integer(condition.field) == condition.value;
        });
    });
}

// The text library always has the chapter "SYSTÉM" with the two paragraphs the report pages fill
// in by themselves.
void TFormDB::EnsureSystemChapter()
{
    // A library that could not be read is not touched: new paragraphs would take keys that may
    // belong to stored paragraphs, and their template copies would overwrite those texts.
    if (file(Table::Texty1).unreadable || file(Table::Texty2).unreadable)
        return;

    cdsTexty1->setFiltered(false);
    if (!cdsTexty1->Locate(u"NazevKapitoly"_s, SystemChapterName)) {
        cdsTexty1->Append();
        cdsTexty1->FieldByName(u"Sort"_s).setAsString(NewSortKey());
        cdsTexty1->FieldByName(u"NazevKapitoly"_s).setAsString(SystemChapterName);
        cdsTexty1->FieldByName(u"ProStranu"_s).setAsString(QString());
        setCategoryFlagsToZero(*cdsTexty1);
        cdsTexty1->Post();
    }
    const qint64 chapterKey = cdsTexty1->FieldByName(u"CisloKapitoly"_s).asInteger();
    // Back on, which also puts both lists on their first rows again.
    cdsTexty1->setFiltered(true);

    cdsTexty2->setFiltered(false);
    std::vector<std::pair<int, qint64>> created; // system text number, paragraph key
    for (int i = 1; i <= 2; ++i) {
        const QString name = SystemParagraphName(i);
        if (cdsTexty2->Locate(u"NazevOdstavce"_s, name))
            continue;
        cdsTexty2->Append();
        cdsTexty2->FieldByName(u"CisloKapitoly"_s).setAsInteger(chapterKey);
        cdsTexty2->FieldByName(u"Sort"_s).setAsString(NewSortKey());
        cdsTexty2->FieldByName(u"NazevOdstavce"_s).setAsString(name);
        setCategoryFlagsToZero(*cdsTexty2);
        cdsTexty2->Post();
        created.emplace_back(i, cdsTexty2->FieldByName(u"CisloOdstavce"_s).asInteger());
    }
    cdsTexty2->setFiltered(true);

    // Without its template a new paragraph simply starts with no text; the job opens all the same.
    // A data folder whose templates are gone (removed, or never installed) is no fault worth a
    // word: the wizards say themselves that they have nothing to offer yet.
    for (const auto &[which, key] : created) {
        const QString templateFile = SystemTextFile(which);
        if (!QFileInfo::exists(templateFile))
            continue;
        QString error;
        if (!CopyFileInBlocks(templateFile, ParagraphTextFile(key), &error))
            qWarning().noquote() << error;
    }
}

// A job copied without its defect marks is listed in section DUPL; its marks are cleared on its
// first opening. The entry is cleared only once the cleared tables are saved (see saveJobTables),
// so a job opened just to be read, or a run that ends before the save, clears them next time.
void TFormDB::ResetCopiedDefectMarks()
{
    if (IniFile(settingsFile()).ReadInteger(u"DUPL"_s, m_job.CurrentJobNumber, 0) != 1)
        return;
    for (ClientDataSet *table : { cdsRozv1, cdsMist1, cdsRozv2, cdsMist2 })
        clearDefectMarks(*table);
    // The masters were walked to their ends; back to the first rows, with their details.
    cdsRozv1->First();
    cdsMist1->First();
    m_defectMarksCleared = true;
}

void TFormDB::StoreApplianceTotals()
{
    std::array<qint64, 4> count {};
    std::array<qint64, 4> power {};
    {
        UnfilteredWalk walk(*cdsMist2);
        const int kategorie = cdsMist2->fieldIndex(u"Kategorie"_s);
        const int pocet = cdsMist2->fieldIndex(u"PocetSpotrebicu"_s);
        const int nx = cdsMist2->fieldIndex(u"Nx"_s);
        const int p = cdsMist2->fieldIndex(u"P"_s);
        for (int i = 0; i < cdsMist2->visibleCount(); ++i) {
            const RowView row = cdsMist2->visibleRow(i);
            if (row.isNull(kategorie) || row.isNull(pocet))
                continue;
            const int k = applianceCategory(row.text(kategorie));
            if (k < 0)
                continue;
            count[k] += row.integer(pocet);
            if (!row.isNull(nx) && !row.isNull(p))
                power[k] += row.integer(pocet) * row.integer(nx) * row.integer(p);
        }
    }

    IniFile settings(jobSettingsFile());
    IniFile::Batch batch(settings);
    const QString section = u"Spotrebice"_s;
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        settings.WriteString(section, u"Pocet"_s + n, QString::number(count[k]));
        settings.WriteString(section, u"Vykon"_s + n, QString::number(power[k]));
    }
    if (!batch.flush())
        ShowMessageBox(settings.lastError(), mkError, mbOK);
}

void TFormDB::saveJobTables()
{
    const QString &type = m_job.CurrentJobType;
    bool marksSaved = true; // the tables whose defect marks a copied job has cleared
    if (type == u"E"_s) {
        marksSaved = saveGroup({ Table::Rozv1, Table::Rozv2 });
        marksSaved = saveGroup({ Table::Mist1, Table::Mist2 }) && marksSaved;
        saveGroup({ Table::Mist1x, Table::Mist2x });
    }
    if (m_job.CurrentJobIsEHS || (m_job.CurrentJobHasOutline && m_job.DefectsChapter != 0))
        saveGroup({ Table::Zav });
    if (type == u"H"_s)
        saveGroup({ Table::Mer1, Table::Mer2 });
    if (type == u"S"_s) {
        saveGroup({ Table::Mereni });
        saveGroup({ Table::Kontroly });
    }
    if (m_job.CurrentJobIsEHS || m_job.CurrentJobHasOutline)
        saveGroup({ Table::Texty1, Table::Texty2 });

    if (m_defectMarksCleared && marksSaved) {
        IniFile settings(settingsFile());
        if (!settings.WriteInteger(u"DUPL"_s, m_job.CurrentJobNumber, 0))
            ShowMessageBox(settings.lastError(), mkError, mbOK);
    }
}

bool TFormDB::maySave(const TableFile &file)
{
    return !file.unreadable && !(file.master && file.master->unreadable);
}

bool TFormDB::saveGroup(std::initializer_list<Table> group)
{
    std::vector<const TableFile *> tables;
    QList<StagedFile> staged;
    bool complete = true;
    for (Table table : group) {
        const TableFile &entry = file(table);
        if (maySave(entry)) {
            tables.push_back(&entry);
            staged.append({ TemporaryPathFor(entry.path), entry.path });
        } else {
            complete = false;
        }
    }
    const auto report = [&staged](QString error) {
        if (staged.size() > 1)
            error += u"\nSouvisející tabulky proto zůstaly beze změny."_s;
        ShowMessageBox(error, mkError, mbOK);
        return false;
    };

    // Every table is written before the first old file is replaced.
    for (size_t i = 0; i < tables.size(); ++i) {
        QString error;
        if (!tables[i]->table->SaveToFile(staged[qsizetype(i)].temporary, &error)) {
            for (const StagedFile &entry : std::as_const(staged))
                QFile::remove(entry.temporary);
            // The message names the table's own file, not the temporary one beside it.
            error.replace(QDir::toNativeSeparators(staged[qsizetype(i)].temporary),
                QDir::toNativeSeparators(staged[qsizetype(i)].target));
            return report(error);
        }
    }
    QString error;
    if (!ReplaceFilesTogether(staged, &error))
        return report(error);
    return complete;
}

QString TFormDB::settingsFile() const
{
    return m_dataDir + DataLayout::SettingsFile;
}

QString TFormDB::jobSettingsFile() const
{
    return m_job.CurrentTypeDir + ChapterFolderOfType(m_job.CurrentJobType, 0) + u"/0-"_s + m_job.CurrentJobNumber
        + u".xwi"_s;
}
