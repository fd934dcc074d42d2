#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistS.h"
#include "editor/Form6zav.h"
#include "editor/Form7mer.h"
#include "editor/Form8stroj.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"

#include "desktop/EntrySweep.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using PageTables::Table;

namespace {
// Where each control of a window ("widget" or "grid.column") is saved: a table and its field.
using Places = std::vector<std::pair<QString, std::pair<Table, QString>>>;
} // namespace

// The entry cases of the report editor's windows.

namespace {

// A click on a button of the window, as the user gives it.
std::function<void(QWidget &)> Press(const QString &button)
{
    return [button](QWidget &window) {
        QWidget *widget = EntrySweepTest::widgetOf(window, button);
        ASSERT_NE(widget, nullptr) << button.toStdString();
        ClickOnDisplay(*widget);
    };
}

// The saved field of the first row of a table for each control of the window.
std::function<QString(EntrySweepTest &, const EntryField &)> SavedFirstRows(
    Places controls)
{
    return [controls](EntrySweepTest &test, const EntryField &field) {
        const QString key = field.column.isEmpty() ? field.widget : field.widget + u'.' + field.column;
        for (const auto &[control, place] : controls)
            if (control == key)
                return test.savedText(place.first, 0, place.second);
        return u"(no place where %1 is saved)"_s.arg(key);
    };
}

void CloseJob(EntrySweepTest &test, QWidget &)
{
    test.closeJob();
}

// The circuits' columns that every view of page III shows, walked along a new circuit: the
// values begin like items of the cells' lists ("BONEGA", "světla", "CYKY 3J x 1,5 mm2", "20").
std::vector<EntryField> SwitchboardFields(const std::vector<EntryField> &resistance)
{
    std::vector<EntryField> fields = {
        { .widget = u"dbeMistoMereni"_s, .way = EntryWay::EnterWalk, .typed = u"Rozvaděč R1"_s },
        { .widget = u"dbmPopis"_s, .way = EntryWay::TabOut, .typed = u"oceloplechový na omítce"_s },
        { .widget = u"nxdbRozv2"_s,
            .column = u"JisteniObvodu"_s,
            .way = EntryWay::DroppedList,
            .typed = u"B16"_s,
            .before = Press(u"nxbRozv2New"_s) },
        { .widget = u"nxdbRozv2"_s, .column = u"JmenoPopisObvodu"_s, .way = EntryWay::EnterWalk, .typed = u"Světla kuchyně"_s },
        { .widget = u"nxdbRozv2"_s, .column = u"DimenzePrivodu"_s, .way = EntryWay::EnterWalk, .typed = u"CYKY 3x1,5"_s },
    };
    fields.insert(fields.end(), resistance.begin(), resistance.end());
    fields.push_back(
        { .widget = u"nxdbRozv2"_s, .column = u"JmenoPopisObvodu"_s, .way = EntryWay::TypeOver, .typed = u"zásuvky v kuchyni"_s });
    fields.push_back({ .widget = u"nxdbRozv2"_s, .column = u"JisteniObvodu"_s, .way = EntryWay::TypeOver, .typed = u"OEZ"_s });
    return fields;
}

QWidget *OpenSwitchboards(EntrySweepTest &test)
{
    test.openJob(1);
    return test.goTo<TForm3rozv>(3);
}

const std::vector<std::pair<QString, const char *>> SwitchboardNotSwept = {
    { u"dbePomCislo1"_s, "the hidden key of the switchboard" },
};

const Places SwitchboardPlaces = {
    { u"dbeMistoMereni"_s, { Table::Rozv1, u"MistoMereni"_s } },
    { u"dbmPopis"_s, { Table::Rozv1, u"Popis"_s } },
    { u"nxdbRozv2.JisteniObvodu"_s, { Table::Rozv2, u"JisteniObvodu"_s } },
    { u"nxdbRozv2.JmenoPopisObvodu"_s, { Table::Rozv2, u"JmenoPopisObvodu"_s } },
    { u"nxdbRozv2.DimenzePrivodu"_s, { Table::Rozv2, u"DimenzePrivodu"_s } },
    { u"nxdbRozv2.IzolacniOdpor"_s, { Table::Rozv2, u"IzolacniOdpor"_s } },
};

std::vector<EntryCase> SwitchboardCases()
{
    return {
        { .name = "editor_Form3rozv",
            .windowClass = "TForm3rozv",
            .open = OpenSwitchboards,
            .fields = SwitchboardFields(
                { { .widget = u"nxdbRozv2"_s, .column = u"IzolacniOdpor"_s, .way = EntryWay::EnterWalk, .typed = u"2000"_s } }),
            .save = CloseJob,
            .stored = SavedFirstRows(SwitchboardPlaces),
            .notSwept = SwitchboardNotSwept },
        // The split view: resistance and loop impedance in one field, 16 characters and 4.
        { .name = "editor_Form3rozv_split",
            .windowClass = "TForm3rozv",
            .open =
                [](EntrySweepTest &test) {
                    IniFile(test.dataPath(u"tessora.ini"_s)).WriteInteger(u"eRozv"_s, u"Sloupce"_s, 2);
                    return OpenSwitchboards(test);
                },
            .fields = SwitchboardFields({
                { .widget = u"nxdbRozv2"_s, .column = u"NxVC1"_s, .way = EntryWay::EnterWalk, .typed = u"200"_s },
                { .widget = u"nxdbRozv2"_s, .column = u"NxVC2"_s, .way = EntryWay::EnterWalk, .typed = u"0,35"_s },
            }),
            .save = CloseJob,
            .stored =
                [](EntrySweepTest &test, const EntryField &field) {
                    if (field.column == u"NxVC1"_s)
                        return test.savedText(Table::Rozv2, 0, u"IzolacniOdpor"_s).left(16).trimmed();
                    if (field.column == u"NxVC2"_s)
                        return test.savedText(Table::Rozv2, 0, u"IzolacniOdpor"_s).mid(16);
                    return SavedFirstRows(SwitchboardPlaces)(test, field);
                },
            .notSwept = SwitchboardNotSwept },
    };
}

// A row of appliances walked with Enter from its first cell, then a description typed over. The
// values begin like items of the lists: "zásuvka 250V/10-16A", "t" picks "tepelná".
std::vector<EntryField> ApplianceWalk(const QString &grid, const QString &first, const QString &firstValue)
{
    const auto cell = [&](const QString &column, const QString &typed, const QString &expected = {}) {
        return EntryField {
            .widget = grid, .column = column, .way = EntryWay::EnterWalk, .typed = typed, .expected = expected
        };
    };
    return {
        cell(first, firstValue),
        cell(u"PopisSpotrebice"_s, u"Zásuvka u dřezu"_s),
        cell(u"IP"_s, u"44"_s),
        cell(u"Nx"_s, u"3"_s),
        cell(u"P"_s, u"2000"_s),
        cell(u"Kategorie"_s, u"t"_s, u"tepelná"_s),
        cell(u"OchNDN"_s, u"0,35"_s),
        cell(u"Poznamka"_s, u"RCD 30mA"_s),
        { .widget = grid, .column = u"PopisSpotrebice"_s, .way = EntryWay::TypeOver, .typed = u"osvětlení chodby"_s },
    };
}

Places AppliancePlaces(
    const QString &grid, Table table, const QString &first)
{
    Places places;
    for (const QString &field : { first, u"PopisSpotrebice"_s, u"IP"_s, u"Nx"_s, u"P"_s, u"Kategorie"_s,
             u"OchNDN"_s, u"Poznamka"_s })
        places.push_back({ grid + u'.' + field, { table, field } });
    return places;
}

Places operator+(Places a, const Places &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<EntryCase> RoomCases()
{
    std::vector<EntryField> rooms = {
        { .widget = u"dbeNazevProstoru"_s, .way = EntryWay::EnterWalk, .typed = u"Kuchyně"_s },
        { .widget = u"dbePoznamka"_s, .way = EntryWay::EnterWalk, .typed = u"u okna"_s },
        // The unit holds "Ohm" of a new room; milliohms stay as typed, not "M Ohm".
        { .widget = u"dbcbJednotka"_s, .way = EntryWay::TypeOver, .typed = u"m ohm"_s },
    };
    const std::vector<EntryField> appliances = ApplianceWalk(u"nxdbMist2"_s, u"PocetSpotrebicu"_s, u"2"_s);
    rooms.insert(rooms.end(), appliances.begin(), appliances.end());

    std::vector<EntryField> presets = {
        { .widget = u"dbeZkratka"_s, .way = EntryWay::TabOut, .typed = u"x"_s },
        { .widget = u"dbeNazevProstoru"_s, .way = EntryWay::TypeOver, .typed = u"Kuchyně"_s },
    };
    const std::vector<EntryField> presetAppliances = ApplianceWalk(u"nxdbMist2"_s, u"Zkratka"_s, u"k"_s);
    presets.insert(presets.end(), presetAppliances.begin(), presetAppliances.end());

    return {
        { .name = "editor_Form4mist",
            .windowClass = "TForm4mist",
            .open =
                [](EntrySweepTest &test) {
                    test.openJob(1);
                    return test.goTo<TForm4mist>(4);
                },
            .fields = rooms,
            .save = CloseJob,
            .stored = SavedFirstRows(Places {
                                         { u"dbeNazevProstoru"_s, { Table::Mist1, u"NazevProstoru"_s } },
                                         { u"dbePoznamka"_s, { Table::Mist1, u"Poznamka"_s } },
                                         { u"dbcbJednotka"_s, { Table::Mist1, u"MernaJednotka"_s } },
                                     }
                + AppliancePlaces(u"nxdbMist2"_s, Table::Mist2, u"PocetSpotrebicu"_s)),
            .notSwept = { { u"dbePomCislo1"_s, "the hidden key of the room" } } },
        { .name = "editor_Form4mistS",
            .windowClass = "TForm4mistS",
            .open =
                [](EntrySweepTest &test) -> QWidget * {
                    test.openJob(1);
                    auto *page = test.goTo<TForm4mist>(4);
                    return page ? test.own<TForm4mistS>(*page) : nullptr;
                },
            .fields = presets,
            .save =
                [](EntrySweepTest &test, QWidget &window) {
                    ClickOnDisplay(*static_cast<TForm4mistS &>(window).nxbSetStop);
                    QTest::qWait(200);
                    test.closeJob();
                },
            .stored = SavedFirstRows(Places {
                                         { u"dbeZkratka"_s, { Table::Mist1x, u"Zkratka"_s } },
                                         { u"dbeNazevProstoru"_s, { Table::Mist1x, u"NazevProstoru"_s } },
                                     }
                + AppliancePlaces(u"nxdbMist2"_s, Table::Mist2x, u"Zkratka"_s)) },
    };
}

// A real click on a cell of a grid of the window, which selects it.
std::function<void(QWidget &)> ClickCell(const QString &grid, int row, const QString &column)
{
    return [=](QWidget &window) {
        auto *widget = qobject_cast<DataGrid *>(EntrySweepTest::widgetOf(window, grid));
        ASSERT_NE(widget, nullptr) << grid.toStdString();
        EntrySweepTest::clickCell(*widget, row, widget->columnIndex(column));
    };
}

std::vector<EntryCase> LightningCases()
{
    return { {
        .name = "editor_Form7mer",
        .windowClass = "TForm7mer",
        .open =
            [](EntrySweepTest &test) {
                test.openJob(2);
                return test.goTo<TForm7mer>(3);
            },
        .fields = {
            // Longer than the title page takes: the note that it will be shortened shows, and moves
            // no field.
            { .widget = u"dbeNazevObjektu"_s, .way = EntryWay::EnterWalk, .typed = u"Bytový dům Pod Lipami 12"_s },
            // Enter adds the object's first electrode.
            { .widget = u"dbePoznamka"_s, .way = EntryWay::EnterWalk, .typed = u"klíč u správce"_s },
            { .widget = u"nxdbMer2"_s, .column = u"Zemnic"_s, .way = EntryWay::EnterWalk, .typed = u"Z1 roh budovy"_s },
            { .widget = u"nxdbMer2"_s, .column = u"Odpor"_s, .way = EntryWay::EnterWalk, .typed = u"7,8"_s },
            { .widget = u"nxdbMer2"_s, .column = u"Zemnic"_s, .way = EntryWay::TypeOver, .typed = u"Z2 u vstupu"_s },
            { .widget = u"dbePocetJimacu"_s, .way = EntryWay::TabOut, .typed = u"12"_s },
            { .widget = u"dbePocetSvodu"_s, .way = EntryWay::TabOut, .typed = u"4"_s },
            { .widget = u"dbeNamereno"_s, .way = EntryWay::TabOut, .typed = u"2,35"_s },
            // The materials' lists hold "FeZn 8 mm", "CU 8 mm", "V4A 10 mm".
            { .widget = u"dbcb1"_s, .way = EntryWay::TabOut, .typed = u"FeZn 10 mm"_s },
            { .widget = u"dbcb2"_s, .way = EntryWay::TabOut, .typed = u"Cu 8 mm"_s },
            { .widget = u"dbcb3"_s, .way = EntryWay::TabOut, .typed = u"V4A"_s },
        },
        .save = CloseJob,
        .stored = SavedFirstRows(Places {
            { u"dbeNazevObjektu"_s, { Table::Mer1, u"NazevObjektu"_s } },
            { u"dbePoznamka"_s, { Table::Mer1, u"Poznamka"_s } },
            { u"dbePocetJimacu"_s, { Table::Mer1, u"PocetJimacu"_s } },
            { u"dbePocetSvodu"_s, { Table::Mer1, u"PocetSvodu"_s } },
            { u"dbeNamereno"_s, { Table::Mer1, u"Namereno"_s } },
            { u"dbcb1"_s, { Table::Mer1, u"MatPrurez1"_s } },
            { u"dbcb2"_s, { Table::Mer1, u"MatPrurez2"_s } },
            { u"dbcb3"_s, { Table::Mer1, u"MatPrurez3"_s } },
            { u"nxdbMer2.Zemnic"_s, { Table::Mer2, u"Zemnic"_s } },
            { u"nxdbMer2.Odpor"_s, { Table::Mer2, u"Odpor"_s } },
        }),
    } };
}

// The machine grids take Enter in the cell: each cell is clicked and typed over.
std::vector<EntryCase> MachineCases()
{
    const auto open = [](int page) {
        return [page](EntrySweepTest &test) {
            test.openJob(3);
            return test.goTo<TForm8stroj>(page);
        };
    };
    return {
        { .name = "editor_Form8stroj_measurements",
            .windowClass = "TForm8stroj",
            .open = open(1),
            .fields = {
                { .widget = u"nxdbgM"_s,
                    .column = u"Hodnota"_s,
                    .way = EntryWay::TypeOver,
                    .typed = u"0,35"_s,
                    .before = ClickCell(u"nxdbgM"_s, 0, u"Hodnota"_s) },
                { .widget = u"nxdbgM"_s, .column = u"Jednotka"_s, .way = EntryWay::TypeOver, .typed = u"Ohm"_s },
                { .widget = u"nxdbgM"_s, .column = u"Poznamka"_s, .way = EntryWay::TypeOver, .typed = u"svorka PE"_s },
                { .widget = u"nxdbgM"_s, .column = u"Polozka"_s, .way = EntryWay::TypeOver, .typed = u"= Zkouška 1a"_s },
            },
            .save = CloseJob,
            .stored = SavedFirstRows(Places {
                { u"nxdbgM.Polozka"_s, { Table::Mereni, u"Polozka"_s } },
                { u"nxdbgM.Hodnota"_s, { Table::Mereni, u"Hodnota"_s } },
                { u"nxdbgM.Jednotka"_s, { Table::Mereni, u"Jednotka"_s } },
                { u"nxdbgM.Poznamka"_s, { Table::Mereni, u"Poznamka"_s } },
            }),
            .notSwept = { { u"nxdbgK.Polozka"_s, "the checks grid: editor_Form8stroj_checks" },
                { u"nxdbgK.Hodnota"_s, "the checks grid: editor_Form8stroj_checks" },
                { u"nxdbgK.Poznamka"_s, "the checks grid: editor_Form8stroj_checks" } } },
        // "vyhovuje" and "nevyhovuje" are listed: a capital keeps its case.
        { .name = "editor_Form8stroj_checks",
            .windowClass = "TForm8stroj",
            .open = open(2),
            .fields = {
                { .widget = u"nxdbgK"_s,
                    .column = u"Hodnota"_s,
                    .way = EntryWay::TypeOver,
                    .typed = u"Vyhovuje"_s,
                    .before = ClickCell(u"nxdbgK"_s, 0, u"Hodnota"_s) },
                { .widget = u"nxdbgK"_s, .column = u"Poznamka"_s, .way = EntryWay::TypeOver, .typed = u"viz protokol"_s },
                { .widget = u"nxdbgK"_s, .column = u"Polozka"_s, .way = EntryWay::TypeOver, .typed = u"= kryty svorkovnic"_s },
            },
            .save = CloseJob,
            .stored = SavedFirstRows(Places {
                { u"nxdbgK.Polozka"_s, { Table::Kontroly, u"Polozka"_s } },
                { u"nxdbgK.Hodnota"_s, { Table::Kontroly, u"Hodnota"_s } },
                { u"nxdbgK.Poznamka"_s, { Table::Kontroly, u"Poznamka"_s } },
            }),
            .notSwept = { { u"nxdbgM.Polozka"_s, "the measurements grid: editor_Form8stroj_measurements" },
                { u"nxdbgM.Hodnota"_s, "the measurements grid: editor_Form8stroj_measurements" },
                { u"nxdbgM.Jednotka"_s, "the measurements grid: editor_Form8stroj_measurements" },
                { u"nxdbgM.Poznamka"_s, "the measurements grid: editor_Form8stroj_measurements" } } },
    };
}

std::vector<EntryCase> DefectCases()
{
    return { {
        .name = "editor_Form6zav",
        .windowClass = "TForm6zav",
        .open =
            [](EntrySweepTest &test) {
                test.openJob(1);
                return test.goTo<TForm6zav>(6);
            },
        .fields = {
            { .widget = u"dbeMisto"_s, .way = EntryWay::EnterWalk, .typed = u"Rozvodna"_s, .before = Press(u"nxbZavNew"_s) },
            { .widget = u"dbeUpresneni"_s, .way = EntryWay::TabOut, .typed = u"vlevo u dveří"_s },
            { .widget = u"dbeNorma"_s, .way = EntryWay::TabOut, .typed = u"EN 50110-1 ed.3"_s },
            { .widget = u"dbeClanek"_s, .way = EntryWay::TabOut, .typed = u"411.3"_s },
            { .widget = u"dbmText"_s, .way = EntryWay::TabOut, .typed = u"Chybí kryt svorkovnice."_s },
            // The list holds "C3 - Doporučuje se zlepšení." and the like: its beginning stays.
            { .widget = u"dbcbPoznamka"_s, .way = EntryWay::TabOut, .typed = u"C3 - Doporučuje se"_s },
            { .widget = u"dbeTechnikPozn"_s, .way = EntryWay::TabOut, .typed = u"řešit s údržbou"_s },
        },
        .save = CloseJob,
        .stored = SavedFirstRows(Places {
            { u"dbeMisto"_s, { Table::Zav, u"Misto"_s } },
            { u"dbeUpresneni"_s, { Table::Zav, u"Upresneni"_s } },
            { u"dbeNorma"_s, { Table::Zav, u"Norma"_s } },
            { u"dbeClanek"_s, { Table::Zav, u"Clanek"_s } },
            { u"dbmText"_s, { Table::Zav, u"Text"_s } },
            { u"dbcbPoznamka"_s, { Table::Zav, u"Poznamka"_s } },
            { u"dbeTechnikPozn"_s, { Table::Zav, u"TechnikPozn"_s } },
        }),
    } };
}

} // namespace

std::vector<EntryCase> EditorEntryCases()
{
    std::vector<EntryCase> cases;
    for (auto &&list : { SwitchboardCases(), RoomCases(), LightningCases(), MachineCases(), DefectCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    return cases;
}
