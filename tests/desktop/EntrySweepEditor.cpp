#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistS.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"

#include "desktop/EntrySweep.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using PageTables::Table;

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
    std::vector<std::pair<QString, std::pair<Table, QString>>> controls)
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

const std::vector<std::pair<QString, std::pair<Table, QString>>> SwitchboardPlaces = {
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

std::vector<std::pair<QString, std::pair<Table, QString>>> AppliancePlaces(
    const QString &grid, Table table, const QString &first)
{
    std::vector<std::pair<QString, std::pair<Table, QString>>> places;
    for (const QString &field : { first, u"PopisSpotrebice"_s, u"IP"_s, u"Nx"_s, u"P"_s, u"Kategorie"_s,
             u"OchNDN"_s, u"Poznamka"_s })
        places.push_back({ grid + u'.' + field, { table, field } });
    return places;
}

template<class Places> Places operator+(Places a, const Places &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<EntryCase> RoomCases()
{
    using Places = std::vector<std::pair<QString, std::pair<Table, QString>>>;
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

} // namespace

std::vector<EntryCase> EditorEntryCases()
{
    std::vector<EntryCase> cases;
    for (auto &&list : { SwitchboardCases(), RoomCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    return cases;
}
