/*
 * Holds the built-in preset lists in one table keyed by preset code, and derives file paths,
 * default files and drop-down items from it. A code is looked up for its path first, and an empty
 * path means there is no file to read or write. The default lines keep their "=" or "-" marker on
 * the way to disk; the marker comes off when lines are turned into items. The remaining functions
 * work on lines passed in and do not touch the table.
 */
#include "editor/PresetLists.h"

#include "core/AppGlobals.h"
#include "core/TextHelpers.h"
#include "editor/TitlePageRules.h"
#include "platform/SafeFile.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

struct PresetList
{
    // Relative to the data folder and without ".ini", which PresetListRelativePath appends.
    QString path;
    // Lines with their markers, in file order. An empty list is valid and gives a file without
    // items.
    QStringList defaults;
};

const QHash<int, PresetList> &presetLists()
{
    // Built on the first call and kept until the program ends, so references and iterators into it
    // stay valid. An empty QString() in a list is a blank line in the file. A line "= " is a
    // default item whose text is empty once its marker and leading blank are removed.
    static const QHash<int, PresetList> lists = {
        { PresetCode::MachineTechnicalData,
            { u"Stroje/specifi"_s,
                { u"= instalovaný příkon [kW]"_s, u"= proud [A]"_s, u"= napájecí napětí [V]"_s,
                    u"- jištění proti zkratu [A]"_s, u"- jištění proti přetížení [A]"_s,
                    u"- hlavní jištění stroje [A]"_s, u"- předřazené jištění síťového přívodu [A]"_s } } },
        { PresetCode::MachineMeasurements,
            { u"Stroje/mereni"_s,
                { u"= 18.2: Ověřování podmínek pro ochranu automatickým odpojením napájení"_s, u"= Zkouška 1"_s,
                    u"=   - Ověření spojitosti ochranného obvodu [Ohm]"_s, u"= Zkouška 2"_s,
                    u"=   - Ověření impedance poruchové smyčky [Ohm]"_s,
                    u"=   - Vhodnost přidruženého přístroje jistícího proti nadproudům"_s, u"=   - pomocná měření:"_s,
                    u"=       - vybavovací proud proudového chrániče [mA]"_s,
                    u"=       - vybavovací čas proudového chrániče [ms]"_s, u"=       - unikající proud [mA]"_s,
                    u"=   - měření poklesu napětí (4.3.2) [V]"_s, u"= 18.3: Zkoušky izolačního odporu"_s,
                    u"=   - silové obvody proti sobě L1-L2/L1-L3/L2-L3 [MOhm]"_s,
                    u"=   - silové obvody proti N    L1-N  L2-N  L3-N  [MOhm]"_s,
                    u"=   - silové obvody proti PE   L1-PE/L2-PE/L3-PE [MOhm]"_s, u"=   - FELV"_s,
                    u"= 18.4: Zkouška napětím [V]"_s, u"= 18.5: Ochrana před zbytkovými napětími"_s,
                    u"= 18.6: Funkční zkoušky"_s } } },
        { PresetCode::MachineChecks,
            { u"Stroje/kontroly"_s,
                { u"= technická dokumentace"_s, u"= hlavní vypínač"_s, u"= vnější ochranný vodič [mm2]"_s, u"= kryty"_s,
                    u"= ochrana oteplení motoru nad 0,5kW"_s,
                    u"= kontrola rozběhu stroje po ztrátě napětí a jeho obnovení"_s, u"= přístupnost ovládání"_s,
                    u"= funkce stop (zastavení)"_s, u"= nouzové zastavení"_s, u"= nouzové vypnutí"_s,
                    u"= dvouruční spínání"_s, u"= barvy tlačítek"_s, u"= barvy světelných návěstí"_s,
                    u"= označení ochranného vodiče"_s, u"= označení nulovacího vodiče"_s,
                    u"= výstražné tabulky"_s } } },
        { PresetCode::Protections,
            { u"Elektro/ochrany"_s,
                { u"- izolací, kryty nebo přepážkami"_s, u"- nulováním dle ČSN 34 1010"_s,
                    u"- proudovým chráničem dle ČSN 34 1010"_s, u"- samočinným odpojením od zdroje dle 4-41 ed.1"_s,
                    u"- automatickým odpojením od zdroje dle 4-41 ed.2"_s, u"- doplňujícím pospojováním"_s, QString(),
                    u"- izolace živých částí, kryty nebo přepážkami"_s,
                    u"- automatickým odpojením od zdroje dle 4-41 ed.2"_s, u"- doplňující pospojování"_s,
                    u"- ochranné pospojování"_s, QString(), u"- ochrana malým napětím SELV a PELV"_s } } },
        { PresetCode::ProtectiveDevices,
            { u"Elektro/jisteni"_s,
                { u"- Moeller PL7"_s, u"- Moeller PL6"_s, u"- F&G L7"_s, u"- F&G L6"_s, u"- OEZ LSN"_s, u"- BONEGA"_s,
                    u"- ABB"_s, u"- SEZ"_s, u"- Schrack"_s, u"- Terrassaki"_s, u"- Kania"_s, u"- IJ"_s, u"- IT"_s,
                    u"- J1K 50 M"_s, u"- E27/"_s, u"- E33/"_s } } },
        { PresetCode::CableSizes,
            { u"Elektro/dimenze"_s,
                { u"- CYKY 3J x 1,5 mm2"_s, u"- CYKY 3J x 2,5 mm2"_s, u"- CYKY 3J x 4 mm2"_s, u"- CYKY 5J x 1,5 mm2"_s,
                    u"- CYKY 5J x 2,5 mm2"_s, u"- CYKY 5J x  4 mm2"_s, u"- CYKY 5J x 6 mm2"_s } } },
        { PresetCode::SwitchboardDescriptions, { u"Elektro/popis"_s, {} } },
        { PresetCode::CircuitNames, { u"Elektro/obvod"_s, { u"- světla"_s, u"- zásuvky"_s } } },
        { PresetCode::InsulationResistances, { u"Elektro/odpor"_s, { u"- 20"_s, u"- 3x20"_s } } },
        { PresetCode::Appliances,
            { u"Elektro/spotreb"_s,
                { u"- svítidlo"_s, u"- zásuvka 250V/10-16A"_s, u"- zásuvka 400V/16A /4"_s, u"- zásuvka 400V/32A /4"_s,
                    u"- zásuvka 400V/16A /5"_s, u"- zásuvka 400V/32A /5"_s } } },
        { 111,
            { u"VN/specifi"_s,
                { u"= VN"_s, u"= NN"_s, u"= ochrana před úrazem"_s, u"= vnější vlivy"_s, u"= číslo stavby"_s,
                    u"= investor"_s, u"= dodavatel"_s } } },
        { 121,
            { u"Trafa/specifi"_s,
                { u"= napětí - primární"_s, u"= ochrana před úrazem el.proudem"_s, u"= napětí - sekundární"_s,
                    u"= ochrana před úrazem el.proudem"_s, u"= ochrna před atm. přepětím"_s, u"= vedení VN"_s,
                    u"= vedení NN"_s } } },
        { 122,
            { u"Trafa/specifi2"_s,
                { u"= výrobce"_s, u"= typ/číslo"_s, u"= výkon"_s, u"= převodové napětí"_s, u"= proud"_s,
                    u"= zapojení"_s, u"= napětí na krátko"_s } } },
        { 131,
            { u"Svetla/specifi"_s,
                { u"= čas měření - začátek"_s, u"= čas měření - konec"_s, u"= "_s, u"= "_s, u"= "_s, u"= "_s,
                    u"= "_s } } },
        { 141,
            { u"Podlahy/specifi"_s,
                { u"= datum provedení podlahy"_s, u"= druh podlahové krytiny"_s, u"= výrobce"_s, u"= kladeč"_s,
                    u"= CU-síť - datum měření odporu"_s, u"= CU-síť - naměřený odpor"_s,
                    u"= naměřený odpor Rst"_s } } },
        { 151,
            { u"Nouzove/specifi"_s,
                { u"= čas měření - začátek"_s, u"= čas měření - konec"_s, u"= "_s, u"= "_s, u"= "_s, u"= "_s,
                    u"= "_s } } },
        { 161, { u"Univerz/specifi"_s, { u"= "_s, u"= "_s, u"= "_s, u"= "_s, u"= "_s, u"= "_s, u"= "_s } } },
    };
    return lists;
}

} // namespace

QString PresetListRelativePath(int code)
{
    const auto list = presetLists().constFind(code);
    // For example, 111 gives "VN/specifi.ini". Callers take the empty result as "no file", so a
    // code added to the table needs a path.
    return list == presetLists().constEnd() ? QString() : list->path + u".ini"_s;
}

QString PresetListFile(int code)
{
    const QString relative = PresetListRelativePath(code);
    // The parts are joined without a separator, so DataDir has to end with one. The empty case is
    // passed on, as the bare folder would otherwise look like a file path.
    return relative.isEmpty() ? QString() : Globals.DataDir + relative;
}

QStringList DefaultPresetLines(int code)
{
    // value() yields an empty PresetList for an unknown code, so the result is an empty list and
    // not an error.
    return presetLists().value(code).defaults;
}

bool WriteDefaultPresetFile(int code, bool toScratchFile, QString *error)
{
    // True means that nothing failed, not that a file was written. This test also comes before the
    // scratch case, so an unknown code leaves temp.ini as it was.
    if (PresetListRelativePath(code).isEmpty())
        return true;
    const QString path = toScratchFile ? Globals.DataDir + u"temp.ini"_s : PresetListFile(code);
    // Whatever stands there already (a list the user keeps, or something that cannot be read)
    // is never written over.
    if (!toScratchFile && QFileInfo::exists(path))
        return true;
    return WriteFileAtomically(path, ListFileBytes(DefaultPresetLines(code)), error);
}

QList<PresetItem> PresetItems(const QStringList &lines, bool keepIndent)
{
    QList<PresetItem> items;
    items.reserve(lines.size());
    // Taken by value because the marker and blanks are cut from the copy. Each line gives one
    // item, blank lines included, so item positions match line positions.
    for (QString line : lines) {
        PresetItem item;
        item.isDefault = line.startsWith(u'=');
        // One marker is removed, and only from the very start. "=   - FELV" becomes "   - FELV"
        // with keepIndent and "- FELV" without it; the inner dash is part of the text.
        if (item.isDefault || line.startsWith(u'-'))
            line.remove(0, 1);
        if (!keepIndent)
            line = TrimLeadingSpaces(line);
        item.text = line;
        items << item;
    }
    return items;
}

QStringList PresetListEnding()
{
    return { QString(), PresetEditorItem };
}

bool IsDescriptionBlockLayout(const QStringList &lines)
{
    const auto isSeparator = [](const QString &line) {
        const QString text = RemoveSpaces(line);
        // The emptiness test comes first because a blank line would also have nothing left once
        // the dashes are gone. "- - -" passes, "-- a" does not. The dashes are removed from a
        // temporary copy, since remove() changes the string it is called on.
        return !text.isEmpty() && QString(text).remove(u'-').isEmpty();
    };
    // Only the lines at 0, 4, 8 and so on are looked at; the three between them may hold anything,
    // even dashes.
    for (qsizetype i = 0; i < lines.size(); i += 4) {
        if (!isSeparator(lines.at(i)))
            return false;
    }
    // Five lines pass as one block and its closing separator (5 % 4 = 1). Six lines fail although
    // 0 and 4 may be separators, because 6 % 4 = 2 leaves a block cut short.
    return lines.size() % 4 <= 1;
}

QStringList DefaultItemLines(const QString &defaultItems)
{
    QStringList lines = defaultItems.split(u';');
    // split() returns at least one piece, even for an empty string, so there is something to
    // remove. "a;b;" splits into "a", "b" and "" and gives a and b, while "a;b" gives only a.
    // Empty pieces before the last ";" stay as empty lines.
    lines.removeLast();
    return lines;
}
