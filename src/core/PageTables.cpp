/*
 * Describes each table of a report job in two ways, as a field list and as a file path, each
 * picked by a switch over the same enum. Nothing here opens a file or keeps state of its own, so
 * the calls may come in any order. Layouts that two tables have in common are built by small
 * helpers, and a table that needs more appends its own fields behind them. Paths start from the
 * data folder passed in, except for the defects, which start from the type folder in the job
 * context.
 */
#include "core/PageTables.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobTypes.h"

using namespace Qt::StringLiterals;

namespace PageTables {

namespace {

// Gives the integer fields t1 to t8 that both text library tables carry behind their own fields.
// Numbering starts at 1, so the field tn sits at list index n - 1.
QList<FieldDef> categoryFlags()
{
    QList<FieldDef> flags;
    for (int n = 1; n <= 8; ++n)
        flags.append({ u"t"_s + QString::number(n), FieldType::Integer, 0 });
    return flags;
}

// Used for the rooms of a job and for the room library, so a change here alters the layout of
// both. Zavada is a Boolean here but an Integer in applianceFields, so code that handles both
// tables cannot treat the two alike.
QList<FieldDef> roomFields()
{
    return {
        { u"CisloMist"_s, FieldType::AutoInc, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"NazevProstoru"_s, FieldType::Text, 50 },
        { u"Poznamka"_s, FieldType::Text, 35 },
        { u"Prostredi"_s, FieldType::Integer, 0 },
        { u"MernaJednotka"_s, FieldType::Text, 5 },
        { u"DobaOdpojeni"_s, FieldType::Text, 1 },
        { u"Zavada"_s, FieldType::Boolean, 0 },
        { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
    };
}

// Used for a job's appliances and for the appliance library. CisloMist is a plain integer here, so
// several appliances can carry the number of one room.
QList<FieldDef> applianceFields()
{
    return {
        { u"CisloMist"_s, FieldType::Integer, 0 },
        { u"Sort"_s, FieldType::Text, 15 },
        { u"PocetSpotrebicu"_s, FieldType::Integer, 0 },
        { u"PopisSpotrebice"_s, FieldType::Text, 30 },
        { u"IP"_s, FieldType::Text, 2 },
        { u"Nx"_s, FieldType::Integer, 0 },
        { u"P"_s, FieldType::Integer, 0 },
        { u"Kategorie"_s, FieldType::Text, 10 },
        { u"OchNDN"_s, FieldType::Float, 0 },
        { u"Poznamka"_s, FieldType::Text, 20 },
        { u"Zavada"_s, FieldType::Integer, 0 },
        { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
    };
}

// "Elektro/3-Rozv1/3-" + name + extension: the job tables of the fixed type folders.
QString typeTable(
    const QString &dataDir, const QString &letter, const QString &folder, const QString &name, const QString &extension)
{
    // The file prefix is the first two characters of the folder name, so a folder passed in must
    // begin with its digit and dash. Folder 3-Rozv1 with name 000042 and extension .xw1 ends in
    // 3-Rozv1/3-000042.xw1. No slash is put between dataDir and the type folder, so dataDir has to
    // bring its own.
    return dataDir + JobTypeFolderName(letter) + u'/' + folder + u'/' + folder.left(2) + name + extension;
}

} // namespace

// A master table numbers its rows with an AutoInc field, and its detail table has an Integer field
// of the same name to refer to them; renaming one side means renaming the other. The last value of
// an entry is a length for Text fields and 0 for the other field types.
QList<FieldDef> Fields(Table table)
{
    switch (table) {
    case Table::Rozv1:
        return {
            { u"CisloMista"_s, FieldType::AutoInc, 0 },
            { u"Sort"_s, FieldType::Text, 15 },
            { u"MistoMereni"_s, FieldType::Text, 60 },
            { u"Popis"_s, FieldType::Memo, 0 },
            { u"Zavada"_s, FieldType::Boolean, 0 },
            { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        };
    case Table::Rozv2:
        return {
            { u"CisloMista"_s, FieldType::Integer, 0 },
            { u"Sort"_s, FieldType::Text, 15 },
            { u"JisteniObvodu"_s, FieldType::Text, 22 },
            { u"JmenoPopisObvodu"_s, FieldType::Text, 38 },
            { u"DimenzePrivodu"_s, FieldType::Text, 28 },
            { u"IzolacniOdpor"_s, FieldType::Text, 20 },
            { u"Zavada"_s, FieldType::Integer, 0 },
            { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        };
    case Table::Mist1:
        return roomFields();
    case Table::Mist2:
        return applianceFields();
    case Table::Mist1x:
        // The extra fields go last, so a library row agrees with a room row in the first nine
        // positions. The appliance library below does the same after its twelve shared fields.
        return roomFields()
            + QList<FieldDef> { { u"Zkratka"_s, FieldType::Text, 1 }, { u"Ikonka"_s, FieldType::Integer, 0 } };
    case Table::Mist2x:
        return applianceFields()
            + QList<FieldDef> { { u"Zkratka"_s, FieldType::Text, 1 }, { u"Zkracene"_s, FieldType::Text, 50 } };
    case Table::Zav:
        return {
            { u"Cislo"_s, FieldType::AutoInc, 0 },
            { u"Sort"_s, FieldType::Text, 15 },
            { u"Misto"_s, FieldType::Text, 80 },
            { u"Upresneni"_s, FieldType::Text, 80 },
            { u"Text"_s, FieldType::Memo, 0 },
            { u"Norma"_s, FieldType::Text, 35 },
            { u"Clanek"_s, FieldType::Text, 50 },
            { u"Poznamka"_s, FieldType::Text, 80 },
            { u"TechnikPozn"_s, FieldType::Text, 80 },
            { u"Editovano"_s, FieldType::Text, 1 },
            { u"TlacitkoCSN"_s, FieldType::Integer, 0 },
            { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        };
    case Table::Mer1:
        return {
            { u"CisloObjektu"_s, FieldType::AutoInc, 0 },
            { u"Sort"_s, FieldType::Text, 15 },
            { u"NazevObjektu"_s, FieldType::Text, 56 },
            { u"PocetJimacu"_s, FieldType::Integer, 0 },
            { u"PocetSvodu"_s, FieldType::Integer, 0 },
            { u"MatPrurez1"_s, FieldType::Text, 25 },
            { u"MatPrurez2"_s, FieldType::Text, 25 },
            { u"MatPrurez3"_s, FieldType::Text, 25 },
            { u"Namereno"_s, FieldType::Float, 0 },
            { u"Poznamka"_s, FieldType::Text, 35 },
            { u"Zavada"_s, FieldType::Boolean, 0 },
            { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        };
    case Table::Mer2:
        return {
            { u"CisloObjektu"_s, FieldType::Integer, 0 },
            { u"Sort"_s, FieldType::Text, 15 },
            { u"Zemnic"_s, FieldType::Text, 20 },
            { u"Odpor"_s, FieldType::Float, 0 },
            { u"Zavada"_s, FieldType::Integer, 0 },
            { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
        };
    case Table::Mereni:
        // The two machine tables have no number field of their own, and their index is Sort. The
        // checks have the same fields as the measurements except Jednotka.
        return {
            { u"Sort"_s, FieldType::Text, 15 },
            { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
            { u"Polozka"_s, FieldType::Text, 70 },
            { u"Hodnota"_s, FieldType::Text, 30 },
            { u"Jednotka"_s, FieldType::Text, 15 },
            { u"Poznamka"_s, FieldType::Text, 50 },
        };
    case Table::Kontroly:
        return {
            { u"Sort"_s, FieldType::Text, 15 },
            { u"TlacitkoCopy"_s, FieldType::Integer, 0 },
            { u"Polozka"_s, FieldType::Text, 70 },
            { u"Hodnota"_s, FieldType::Text, 30 },
            { u"Poznamka"_s, FieldType::Text, 50 },
        };
    case Table::Texty1:
        return QList<FieldDef> {
            { u"CisloKapitoly"_s, FieldType::AutoInc, 0 },
            { u"Sort"_s, FieldType::Text, 15 },
            { u"NazevKapitoly"_s, FieldType::Text, 30 },
            { u"ProStranu"_s, FieldType::Text, 1 },
        }
        + categoryFlags();
    case Table::Texty2:
        // Two numbers with different roles: CisloKapitoly refers to the chapter row and can
        // repeat, while the AutoInc CisloOdstavce belongs to the paragraph itself.
        return QList<FieldDef> {
            { u"CisloKapitoly"_s, FieldType::Integer, 0 },
            { u"Sort"_s, FieldType::Text, 15 },
            { u"CisloOdstavce"_s, FieldType::AutoInc, 0 },
            { u"NazevOdstavce"_s, FieldType::Text, 30 },
        }
        + categoryFlags();
    case Table::Posudky:
        return {
            { u"kod"_s, FieldType::Text, 3 },
            { u"text"_s, FieldType::Memo, 0 },
            { u"nahled"_s, FieldType::Text, 60 },
        };
    }
    // Reached only by a value without a case above. A new table needs its own case here and in
    // FilePath, otherwise it gets no fields and an empty path.
    return {};
}

QString IndexField(Table table)
{
    // The verdicts are the one layout without a Sort field, so they need another index. Any new
    // table falls to Sort and must therefore contain it.
    return table == Table::Posudky ? u"kod"_s : u"Sort"_s;
}

// Master tables end in .xw1, their detail tables in .xw2, and the job's tables outside such a pair
// in .xw. The letter given to typeTable is fixed for each table and does not depend on the type of
// the job.
QString FilePath(Table table, const QString &dataDir, const JobContext &job)
{
    const QString &nr = job.CurrentJobNumber;
    switch (table) {
    case Table::Rozv1:
        return typeTable(dataDir, u"E"_s, u"3-Rozv1"_s, nr, u".xw1"_s);
    case Table::Rozv2:
        return typeTable(dataDir, u"E"_s, u"3-Rozv2"_s, nr, u".xw2"_s);
    case Table::Mist1:
        return typeTable(dataDir, u"E"_s, u"4-Mist1"_s, nr, u".xw1"_s);
    case Table::Mist2:
        return typeTable(dataDir, u"E"_s, u"4-Mist2"_s, nr, u".xw2"_s);
    case Table::Mist1x:
        // The library name stands where the job number would, giving 4-Mist1/4-!tablk.xw1 for
        // every job. It shares the folder with the job's rooms, and only the name keeps the two
        // apart.
        return typeTable(dataDir, u"E"_s, u"4-Mist1"_s, RoomLibraryName, u".xw1"_s);
    case Table::Mist2x:
        return typeTable(dataDir, u"E"_s, u"4-Mist2"_s, RoomLibraryName, u".xw2"_s);
    // The chapter number enters twice, in choosing the folder and as the file prefix: chapter 6 of
    // job 000042 gives 6-000042.xw. DefectsChapter, CurrentJobType and CurrentTypeDir must
    // therefore belong to the same job before this is called.
    case Table::Zav: {
        const QString chapter = QString::number(job.DefectsChapter);
        return job.CurrentTypeDir + ChapterFolderOfType(job.CurrentJobType, job.DefectsChapter) + u'/' + chapter + u'-'
            + nr + u".xw"_s;
    }
    case Table::Mer1:
        return typeTable(dataDir, u"H"_s, u"3-Mer1"_s, nr, u".xw1"_s);
    case Table::Mer2:
        return typeTable(dataDir, u"H"_s, u"3-Mer2"_s, nr, u".xw2"_s);
    case Table::Mereni:
        return typeTable(dataDir, u"S"_s, u"1-Mereni"_s, nr, u".xw"_s);
    case Table::Kontroly:
        return typeTable(dataDir, u"S"_s, u"2-Kontr"_s, nr, u".xw"_s);
    case Table::Texty1:
        // From here on the job is not consulted, so these three files are the same whichever job
        // is open.
        return dataDir + DataLayout::TextLibraryChapters;
    case Table::Texty2:
        return dataDir + DataLayout::TextLibraryParagraphs;
    case Table::Posudky:
        return dataDir + DataLayout::VerdictsFile;
    }
    return {};
}

} // namespace PageTables
