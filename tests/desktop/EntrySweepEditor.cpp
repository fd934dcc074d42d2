/*
 * Builds the entry cases for the report editor's windows: what to open, which texts to type into
 * which controls and in what way, how to save, and where to read the saved text back. The builder
 * functions mostly assemble closures, so no window opens until the open function of a case is
 * called. That function brings up a job and its page, the fields are typed in the order of their
 * list, save closes or hands over the data, and stored looks the text up. Because stored receives
 * the field but no window, file paths and handed lines pass to it through three function-local
 * statics, which open or save must fill first.
 */
#include "core/DataLayout.h"
#include "core/EmbeddedTables.h"
#include "core/FormInput.h"
#include "core/JobTypes.h"
#include "core/PageTextFiles.h"
#include "editor/Calculators.h"
#include "editor/Form0titul.h"
#include "editor/Form1txt.h"
#include "editor/Form3rozv.h"
#include "editor/Form3rozvC.h"
#include "editor/Form4mist.h"
#include "editor/Form4mistS.h"
#include "editor/Form6zav.h"
#include "editor/Form7mer.h"
#include "editor/Form8stroj.h"
#include "editor/FormHcalc.h"
#include "editor/FormMagic1.h"
#include "editor/FormPrednas.h"
#include "editor/FormTab.h"
#include "editor/FormTexty.h"
#include "editor/FormZavady.h"
#include "editor/PresetLists.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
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
    // The closure keeps its own copy of the name, since it runs long after Press has returned.
    // ASSERT_NE leaves just this closure when the button is missing: the click is skipped, but a
    // caller such as PressThenClose carries on with its next step.
    return [button](QWidget &window) {
        QWidget *widget = EntrySweepTest::widgetOf(window, button);
        ASSERT_NE(widget, nullptr) << button.toStdString();
        ClickOnDisplay(*widget);
    };
}

// The saved field of the first row of a table for each control of the window.
std::function<QString(EntrySweepTest &, const EntryField &)> SavedFirstRows(Places controls)
{
    // The map is captured by value, so the closure outlives the temporary Places it is usually
    // given.
    return [controls](EntrySweepTest &test, const EntryField &field) {
        // A grid's column is joined to its widget with a dot: widget "nxdbRozv2" and column
        // "JisteniObvodu" give "nxdbRozv2.JisteniObvodu". A control without a column is looked up
        // by its widget name alone. The keys in the Places lists must be spelled the same way.
        const QString key = field.column.isEmpty() ? field.widget : field.widget + u'.' + field.column;
        for (const auto &[control, place] : controls)
            if (control == key)
                return test.savedText(place.first, 0, place.second);
        // A control without an entry gives this sentence and not an empty string, so a forgotten
        // place can be told from a field that was saved empty.
        return u"(no place where %1 is saved)"_s.arg(key);
    };
}

// Gives closeJob the signature that the save member expects; the window itself is not needed,
// because closing the job is the whole save step of the page windows.
void CloseJob(EntrySweepTest &test, QWidget &)
{
    test.closeJob();
}

// A button of the window pressed ("ZPĚT", "ULOŽIT"), then the job closed.
std::function<void(EntrySweepTest &, QWidget &)> PressThenClose(const QString &button)
{
    return [button](EntrySweepTest &test, QWidget &window) {
        Press(button)(window);
        // Gives the event loop time to carry out what the click started before the job is closed
        // under the window. The wait and the closing run even if the button was not found.
        QTest::qWait(200);
        test.closeJob();
    };
}

// The circuits' columns that every view of page III shows, walked along a new circuit: the
// values begin like items of the cells' lists ("BONEGA", "světla", "CYKY 3J x 1,5 mm2", "20").
std::vector<EntryField> SwitchboardFields(const std::vector<EntryField> &resistance)
{
    // The order is that of the entry. The button nxbRozv2New is pressed just before the first cell
    // of the circuit, so the cells after it belong to the row it leads to; moving JisteniObvodu
    // from the front of the grid's fields would also mean moving the press.
    std::vector<EntryField> fields = {
        { .widget = u"dbeMistoMereni"_s, .way = EntryWay::EnterWalk, .typed = u"Rozvaděč R1"_s },
        { .widget = u"dbmPopis"_s, .way = EntryWay::TabOut, .typed = u"oceloplechový na omítce"_s },
        { .widget = u"nxdbRozv2"_s,
            .column = u"JisteniObvodu"_s,
            .way = EntryWay::DroppedList,
            .typed = u"B16"_s,
            .before = Press(u"nxbRozv2New"_s) },
        { .widget = u"nxdbRozv2"_s,
            .column = u"JmenoPopisObvodu"_s,
            .way = EntryWay::EnterWalk,
            .typed = u"Světla kuchyně"_s },
        { .widget = u"nxdbRozv2"_s,
            .column = u"DimenzePrivodu"_s,
            .way = EntryWay::EnterWalk,
            .typed = u"CYKY 3x1,5"_s },
    };
    // The measured values come between the walk and the two cells typed over, because they
    // continue the Enter walk after DimenzePrivodu. Which columns they are depends on the view
    // that the caller opens.
    fields.insert(fields.end(), resistance.begin(), resistance.end());
    // JmenoPopisObvodu and JisteniObvodu now appear a second time, typed over what the walk left
    // there. Both entries of a column resolve to the same saved field, since the lookup key holds
    // just the widget and the column: "Světla kuchyně" and "zásuvky v kuchyni" share one place.
    fields.push_back({ .widget = u"nxdbRozv2"_s,
        .column = u"JmenoPopisObvodu"_s,
        .way = EntryWay::TypeOver,
        .typed = u"zásuvky v kuchyni"_s });
    fields.push_back(
        { .widget = u"nxdbRozv2"_s, .column = u"JisteniObvodu"_s, .way = EntryWay::TypeOver, .typed = u"OEZ"_s });
    return fields;
}

// Shared by both switchboard cases. A setting that the page should find when it opens has to be
// written before this call.
QWidget *OpenSwitchboards(EntrySweepTest &test)
{
    test.openJob(1);
    return test.goTo<TForm3rozv>(3);
}

// Serves both views of the page. The entry for IzolacniOdpor is used by the plain view; the split
// view's columns NxVC1 and NxVC2 are not listed, because they are two parts of that one field and
// are cut out by the split case itself.
const Places SwitchboardPlaces = {
    { u"dbeMistoMereni"_s, { Table::Rozv1, u"MistoMereni"_s } },
    { u"dbmPopis"_s, { Table::Rozv1, u"Popis"_s } },
    { u"nxdbRozv2.JisteniObvodu"_s, { Table::Rozv2, u"JisteniObvodu"_s } },
    { u"nxdbRozv2.JmenoPopisObvodu"_s, { Table::Rozv2, u"JmenoPopisObvodu"_s } },
    { u"nxdbRozv2.DimenzePrivodu"_s, { Table::Rozv2, u"DimenzePrivodu"_s } },
    { u"nxdbRozv2.IzolacniOdpor"_s, { Table::Rozv2, u"IzolacniOdpor"_s } },
};

// Both cases walk the same circuit and differ in how the field IzolacniOdpor is entered: as one
// column with "2000", or as two columns with "200" and "0,35".
std::vector<EntryCase> SwitchboardCases()
{
    return {
        WithF2AsPageKey({ .name = "editor_Form3rozv",
            .windowClass = "TForm3rozv",
            .open = OpenSwitchboards,
            .fields = SwitchboardFields({ { .widget = u"nxdbRozv2"_s,
                .column = u"IzolacniOdpor"_s,
                .way = EntryWay::EnterWalk,
                .typed = u"2000"_s } }),
            .save = CloseJob,
            .stored = SavedFirstRows(SwitchboardPlaces) }),
        // The split view: resistance and loop impedance in one field, 16 characters and 4.
        WithF2AsPageKey({ .name = "editor_Form3rozv_split",
            .windowClass = "TForm3rozv",
            .open =
                [](EntrySweepTest &test) {
                    // Written before the job and its page are opened, so that the page can find
                    // the value when it builds its columns.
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
                    // The first part is padded to 16 characters, so the padding is trimmed away:
                    // "200", 13 blanks and "0,35" in the field give "200" here and "0,35" for
                    // NxVC2. The second part is taken from position 16 without trimming, so a
                    // blank too many would show in the result.
                    if (field.column == u"NxVC1"_s)
                        return test.savedText(Table::Rozv2, 0, u"IzolacniOdpor"_s).left(16).trimmed();
                    if (field.column == u"NxVC2"_s)
                        return test.savedText(Table::Rozv2, 0, u"IzolacniOdpor"_s).mid(16);
                    // The remaining columns and the two controls above the grid are saved just as
                    // in the plain view, so the common lookup answers for them.
                    return SavedFirstRows(SwitchboardPlaces)(test, field);
                } }),
    };
}

// A row of appliances walked with Enter from its first cell, then a description typed over. The
// values begin like items of the lists: "zásuvka 250V/10-16A", "t" picks "tepelná".
std::vector<EntryField> ApplianceWalk(const QString &grid, const QString &first, const QString &firstValue)
{
    // Captures the grid's name by reference, which is fine as long as the helper is used inside
    // this function; the fields it returns hold copies. The expected text is given where the saved
    // text differs from the typed one, as with "t", which is saved as "tepelná".
    const auto cell = [&](const QString &column, const QString &typed, const QString &expected = {}) {
        return EntryField {
            .widget = grid, .column = column, .way = EntryWay::EnterWalk, .typed = typed, .expected = expected
        };
    };
    // The entries follow the cells in the order in which Enter reaches them, so a new column has
    // to be put in at its place in the walk and also added to AppliancePlaces. The first cell is a
    // parameter because the two grids begin differently: PocetSpotrebicu for a room, Zkratka for a
    // preset.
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

Places AppliancePlaces(const QString &grid, Table table, const QString &first)
{
    Places places;
    // Here a column has the same name as the field it is saved in, so one list gives both halves
    // of a place: column IP of nxdbMist2 becomes the key "nxdbMist2.IP" with the field IP of the
    // given table.
    for (const QString &field :
        { first, u"PopisSpotrebice"_s, u"IP"_s, u"Nx"_s, u"P"_s, u"Kategorie"_s, u"OchNDN"_s, u"Poznamka"_s })
        places.push_back({ grid + u'.' + field, { table, field } });
    return places;
}

// Places is an alias of a standard vector, so this operator is found by ordinary name lookup and
// must stay declared before its uses in RoomCases. The left operand is taken by value and
// extended, the right one is copied in; with equal keys the entry from the left would win in
// SavedFirstRows.
Places operator+(Places a, const Places &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two windows with a grid of the same name, nxdbMist2, are covered here. The room page saves to
// Mist1 and Mist2, the window over it to Mist1x and Mist2x, so the tables in the two stored maps
// must not be mixed up: the keys would still match.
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
        WithF2AsPageKey({
            .name = "editor_Form4mist",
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
        }),
        { .name = "editor_Form4mistS",
            .windowClass = "TForm4mistS",
            .open = [](EntrySweepTest &test) -> QWidget * {
                test.openJob(1);
                // The second window is created with the page as its argument, so the page has to
                // be open first. If the page did not come up, null is passed on and nothing is
                // built on it.
                auto *page = test.goTo<TForm4mist>(4);
                return page ? test.own<TForm4mistS>(*page) : nullptr;
            },
            .fields = presets,
            .save = PressThenClose(u"nxbSetStop"_s),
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
    // The arguments are copied into the closure and the column's index is looked up at the moment
    // of the click, when the grid exists. The cast gives null both for a missing widget and for
    // one that is no DataGrid, so a single assertion covers both.
    return [=](QWidget &window) {
        auto *widget = qobject_cast<DataGrid *>(EntrySweepTest::widgetOf(window, grid));
        ASSERT_NE(widget, nullptr) << grid.toStdString();
        EntrySweepTest::clickCell(*widget, row, widget->columnIndex(column));
    };
}

std::vector<EntryCase> LightningCases()
{
    // The object's own fields are saved in Mer1 and the cells of the electrode grid in Mer2. The
    // grid's cells can come only after dbePoznamka, whose Enter adds the row they are typed into.
    // Zemnic is entered twice, first in the walk and then typed over, and both entries read the
    // same field.
    return { WithF2AsPageKey({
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
    }) };
}

// The machine grids take Enter in the cell: each cell is clicked and typed over.
std::vector<EntryCase> MachineCases()
{
    // Makes an open function for a page of the job. The returned closure holds the page number by
    // value, so it does not depend on this local helper after the function has ended.
    const auto open = [](int page) {
        return [page](EntrySweepTest &test) {
            test.openJob(3);
            return test.goTo<TForm8stroj>(page);
        };
    };
    // The first field of each case clicks row 0 before typing, and the fields after it name just a
    // column. That first click therefore fixes the row, and it must be row 0, the one
    // SavedFirstRows reads. Page 1 shows the grid nxdbgM, saved in Mereni; page 2 shows nxdbgK,
    // saved in Kontroly.
    return {
        WithF2AsPageKey({ .name = "editor_Form8stroj_measurements",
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
            .notSwept = { { u"Enter walk"_s, "the machine grids take Enter in the cell" } } }),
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
            .notSwept = { { u"Enter walk"_s, "the machine grids take Enter in the cell" } } },
    };
}

std::vector<EntryCase> DefectCases()
{
    return { WithF2AsPageKey({
        .name = "editor_Form6zav",
        .windowClass = "TForm6zav",
        .open =
            [](EntrySweepTest &test) {
                // Opening stops at the page. The press of nxbZavNew belongs to the first field,
                // dbeMisto, so that field has to stay at the head of the list: the others are
                // entered into the record that is current after it.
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
    }) };
}

// ---- Title pages --------------------------------------------------------------------------------

// The files of the title page opened last.
struct TitleFiles
{
    // Paths, not contents. They are asked from the page while it is open, because the reading
    // function later gets no window to ask. CalculatorCase also keeps the settings path of its job
    // here.
    QString settings;
    QString note;
};

TitleFiles &OpenedTitle()
{
    // One object for the whole run, made at the first call. Opening a case overwrites it, so a
    // case must be read back before the next one is opened.
    static TitleFiles files;
    return files;
}

QString DateText(double day)
{
    // An unset date becomes an empty text. Other days are written like "14.11.2023", the form in
    // which the title page cases type them, so the two can be compared as plain text.
    return day == EmptyDate ? QString() : DateOfDayNumber(day).toString(u"dd.MM.yyyy"_s);
}

// What the title page saved for a control ("row:column" for a grid's cell).
QString SavedTitleValue(EntrySweepTest &test, const QString &typeLetter, const EntryField &field)
{
    // The values come from three places: the jobs file gives the job's name and three of its
    // dates, the settings file gives the rest of the title page, and the note's file gives pmText.
    // They are loaded anew at each call, so the result shows what is on disk and not what a window
    // still holds.
    ClientDataSet jobs;
    jobs.LoadFromFile(test.dataPath(DataLayout::JobsFile));
    // Without a job record, a default one is used, so the lookup goes on and returns default
    // values for the fields that come from the job.
    const TitleJobRecord job = ReadTitleJobRecord(jobs, 1).value_or(TitleJobRecord {});
    const TitlePageData d = LoadTitlePage(OpenedTitle().settings,
        { .typeLetter = typeLetter, .jobNumber = u"000001"_s, .customerFirma = {}, .roleTitle = {} }, job);
    const QString &w = field.widget;
    // A cell "3:2" gives row 3 and column 2. An ordinary control has an empty column text, which
    // turns into 0 and 0; its branches do not use these numbers.
    const int row = field.column.section(u':', 0, 0).toInt();
    const int column = field.column.section(u':', 1, 1).toInt();
    const size_t r = size_t(row);
    const QMap<QString, QString> plain = {
        { u"eNazevAkce"_s, job.NazevAkce },
        { u"eCisloZpravy"_s, d.CisloZpravy },
        { u"mPredmetTessora"_s, d.PredmetTessora },
        { u"cbAltNadpis"_s, d.AltNadpis },
        { u"cbAltNorma"_s, d.AltNorma },
        { u"mCelkovyPosudek"_s, d.CelkovyPosudek },
        { u"mPoznamky"_s, d.Poznamky },
        { u"mPocasi"_s, d.Pocasi },
        { u"mPuda"_s, d.Puda },
        { u"dtpDatOd"_s, DateText(job.DatVykonanoOd) },
        { u"dtpDatDo"_s, DateText(job.DatVykonanoDo) },
        { u"dtpDatPredchozi"_s, DateText(job.DatPredchoziTessora) },
        { u"dtpDatVyhotoveni"_s, DateText(d.DatVyhotoveni) },
        { u"pmText"_s, ReadPageText(OpenedTitle().note).text() },
    };
    // Asks whether the control is listed before taking its value, so a listed control that was
    // saved empty returns the empty text and does not fall through to the message at the end.
    if (plain.contains(w))
        return plain.value(w);
    // The name has seven letters before its digit, and the digit counts from 1: "nxcbSit1d" reads
    // SitSystem at index 0, "nxcbSit3n" reads SitNapeti at index 2. The last letter chooses the
    // list, where a letter other than d means SitNapeti.
    if (w.startsWith(u"nxcbSit"_s))
        return w.endsWith(u'd') ? d.SitSystem.at(size_t(w.mid(7, 1).toInt() - 1))
                                : d.SitNapeti.at(size_t(w.mid(7, 1).toInt() - 1));
    // Rows 1 and 2 hold single counts; the distribution list starts at row 3, so 3 is taken off:
    // "3:1" is the count of its entry 0 and "3:2" the text of the same entry. Row 0 has no saved
    // value and must not be used in a case, because the unsigned subtraction would wrap around.
    if (w == u"nxgStr"_s) {
        if (row == 1)
            return d.PocetPriloh;
        if (row == 2)
            return d.PocetVyhotoveni;
        return column == 1 ? d.Rozdelovnik.at(r - 3).Pocet : d.Rozdelovnik.at(r - 3).Text;
    }
    if (w == u"nxgPristroje"_s) {
        // The order of the members in the list below is the order of the grid's columns, so "0:3"
        // gives DatKalibrace of the first instrument.
        const TitleInstrumentRow &i = d.Pristroje.at(r);
        return QStringList { i.Popis, i.Nazev, i.VyrCislo, i.DatKalibrace }.at(column);
    }
    // Column 1 is the text and any other column is taken as the power: the cases use "0:1" and
    // "0:3".
    if (w == u"nxgZdroje"_s)
        return column == 1 ? d.ZdrojText.at(r) : d.ZdrojVykon.at(r);
    // This grid and the two after it save one value for a row, so the column is not looked at.
    if (w == u"nxgOchrana"_s)
        return d.Ochrana.at(r);
    if (w == u"nxgPredmetS"_s)
        return d.Stroj.at(r);
    if (w == u"nxgDalsiUdaje"_s)
        return d.DalsiUdaje.at(r);
    // Two grids of the same shape are told apart by name alone. Their columns are name, value and
    // unit, so "0:1" reads Hodnota of the first row.
    if (w == u"nxgSpecifikace"_s || w == u"nxgSpecifikace2"_s) {
        const TitleSpecifikaceRow &spec = (w == u"nxgSpecifikace"_s ? d.Specifikace : d.Specifikace2).at(r);
        return QStringList { spec.Nazev, spec.Hodnota, spec.Jednotka }.at(column);
    }
    return u"(no place where %1 is saved)"_s.arg(w);
}

EntryField TitleField(const QString &widget, const QString &typed, const QString &expected = {})
{
    return { .widget = widget, .way = EntryWay::TabOut, .typed = typed, .expected = expected };
}

// The cell is written as "row:column" into the column member, and SavedTitleValue takes it apart
// again in the same order.
EntryField TitleCell(const QString &grid, const QString &cell, const QString &typed)
{
    return { .widget = grid, .column = cell, .way = EntryWay::TypeOver, .typed = typed };
}

// The fields every report type's title page has.
std::vector<EntryField> CommonTitleFields()
{
    // Fields listed here are entered for each job type before the fields of its own. A control may
    // be added only if the title page shows it for all the types in TitleCases; it also needs a
    // branch or an entry in SavedTitleValue.
    return {
        TitleField(u"eNazevAkce"_s, u"Revize objektu Na Výsluní 7"_s),
        TitleField(u"eCisloZpravy"_s, u"R-12/2024"_s),
        TitleField(u"dtpDatOd"_s, u"14.11.2023"_s),
        TitleField(u"dtpDatDo"_s, u"16.11.2023"_s),
        TitleField(u"dtpDatPredchozi"_s, u"02.03.2019"_s),
        TitleField(u"dtpDatVyhotoveni"_s, u"20.11.2023"_s),
        TitleCell(u"nxgStr"_s, u"1:1"_s, u"3"_s),
        TitleCell(u"nxgStr"_s, u"2:1"_s, u"2"_s),
        TitleCell(u"nxgStr"_s, u"3:1"_s, u"1"_s),
        TitleCell(u"nxgStr"_s, u"3:2"_s, u"správce budovy"_s),
        TitleCell(u"nxgPristroje"_s, u"0:0"_s, u"Izolační odpor a smyčka"_s),
        TitleCell(u"nxgPristroje"_s, u"0:1"_s, u"Multifunkční měřič M2"_s),
        TitleCell(u"nxgPristroje"_s, u"0:2"_s, u"A-20417"_s),
        TitleCell(u"nxgPristroje"_s, u"0:3"_s, u"15.03.2023"_s),
        TitleField(u"cbAltNadpis"_s, u"Zpráva o kontrole"_s),
        TitleField(u"cbAltNorma"_s, u"EN 62305-3 ed.2"_s),
        TitleField(u"mCelkovyPosudek"_s, u"Instalace je schopna bezpečného provozu."_s),
        TitleField(u"pmText"_s, u"klíče má vrátný"_s),
    };
}

EntryCase TitleCase(const char *name, int type, std::vector<EntryField> fields,
    std::vector<std::pair<QString, const char *>> notSwept = {})
{
    const QString letter = JobTypeLetter(type);
    std::vector<EntryField> all = CommonTitleFields();
    // The parameter is taken by value, so the reasons given by the caller stay in front and the
    // two that hold for every title page are added behind them.
    notSwept.insert(notSwept.end(),
        { { u"Enter walk"_s, "the title page moves on by Tab: Enter is a new line in its memos" },
            // Its items are the caption padded, then "@" and the instrument's name, number and date.
            { u"nxgPristroje.0/list item"_s, "a caption typed whole is picked: the cell takes the caption alone, "
                                             "the row the instrument's parts" } });
    all.insert(all.end(), fields.begin(), fields.end());
    return WithF2AsPageKey({
        .name = name,
        .windowClass = "TForm0titul",
        .open = [type](EntrySweepTest &test) -> QWidget * {
            test.openJob(type);
            // No page is chosen here: the title page is expected to be the one shown when a job
            // has been opened. The cast gives null if another form is there; the paths are then
            // left as they were and null is returned.
            auto *page = qobject_cast<TForm0titul *>(test.navigator().PageForm());
            if (page) {
                OpenedTitle() = { page->settingsFile(), page->NoteFile() };
                EntrySweepTest::showActive(*page);
            }
            return page;
        },
        .fields = all,
        .save = CloseJob,
        .stored
        = [letter](EntrySweepTest &test, const EntryField &field) { return SavedTitleValue(test, letter, field); },
        .notSwept = notSwept,
    });
}

std::vector<EntryCase> TitleCases()
{
    // Fills the first row of a technical data grid. The value "230/400" in column 1 is entered in
    // any case, while the flags add the name in column 0 and the unit in column 2, since the grids
    // of the job types do not take the same cells.
    const auto technicalData = [](const QString &grid, bool name, bool unit) {
        std::vector<EntryField> cells;
        if (name)
            cells.push_back(TitleCell(grid, u"0:0"_s, u"napětí sítě"_s));
        cells.push_back(TitleCell(grid, u"0:1"_s, u"230/400"_s));
        if (unit)
            cells.push_back(TitleCell(grid, u"0:2"_s, u"V"_s));
        return cells;
    };
    // Takes the first list by value and appends the second, so calls can be nested: types 9 and 10
    // join their own memos with the cells of two grids.
    const auto join = [](std::vector<EntryField> a, const std::vector<EntryField> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    return {
        TitleCase("editor_Form0titul_E", 1,
            {
                TitleField(u"mPredmetTessora"_s, u"Elektroinstalace bytového domu"_s),
                TitleCell(u"nxgZdroje"_s, u"0:1"_s, u"trafostanice T1"_s),
                TitleCell(u"nxgZdroje"_s, u"0:3"_s, u"630"_s),
                // The list holds "- automatickým odpojením od zdroje dle 4-41 ed.2" and the like.
                TitleCell(u"nxgOchrana"_s, u"0:1"_s, u"automatickým odpojením"_s),
                TitleField(u"nxcbSit1d"_s, u"TN-C"_s),
                TitleField(u"nxcbSit1n"_s, u"400V"_s),
                TitleField(u"nxcbSit2d"_s, u"TN-S"_s),
                TitleField(u"nxcbSit2n"_s, u"230V"_s),
                TitleField(u"nxcbSit3d"_s, u"IT"_s),
                TitleField(u"nxcbSit3n"_s, u"24V"_s),
            }),
        TitleCase("editor_Form0titul_H", 2,
            {
                TitleField(u"mPredmetTessora"_s, u"Hromosvod tělocvičny"_s),
                TitleField(u"mPoznamky"_s, u"svody zakryty"_s),
                TitleField(u"mPocasi"_s, u"slunečno, sucho"_s),
                TitleField(u"mPuda"_s, u"hlinitá, suchá"_s),
            }),
        TitleCase("editor_Form0titul_S", 3,
            join(
                {
                    TitleField(u"mPoznamky"_s, u"stroj v provozu"_s),
                    TitleCell(u"nxgPredmetS"_s, u"0:1"_s, u"Soustruh SV 18"_s),
                    TitleCell(u"nxgDalsiUdaje"_s, u"0:1"_s, u"Strojírny Vysočina"_s),
                },
                technicalData(u"nxgSpecifikace"_s, true, true)),
            { { u"nxgSpecifikace.0/list item"_s,
                "an item typed whole is picked: its unit in brackets goes into the unit cell, the cell takes "
                "the name alone" } }),
        TitleCase("editor_Form0titul_V", 8,
            join({ TitleField(u"mPredmetTessora"_s, u"Rozvodna 22 kV"_s), TitleField(u"mPoznamky"_s, u"bez závad"_s) },
                technicalData(u"nxgSpecifikace"_s, true, false))),
        TitleCase("editor_Form0titul_T", 9,
            join(join({ TitleField(u"mPredmetTessora"_s, u"Transformátor T2"_s),
                          TitleField(u"mPoznamky"_s, u"olej vyměněn"_s) },
                     technicalData(u"nxgSpecifikace"_s, true, false)),
                technicalData(u"nxgSpecifikace2"_s, true, false))),
        // Lighting; floors, emergency lighting and the universal type have the same fields.
        TitleCase("editor_Form0titul_O", 10,
            join(join({ TitleField(u"mPredmetTessora"_s, u"Osvětlení haly"_s),
                          TitleField(u"mPoznamky"_s, u"měřeno v noci"_s) },
                     technicalData(u"nxgSpecifikace"_s, true, false)),
                technicalData(u"nxgSpecifikace2"_s, false, false))),
    };
}

// ---- Text pages -----------------------------------------------------------------------------

struct TextPageFiles
{
    QString text;
    QString contacts;
    // Used by two different windows: the paragraph's file in the text library case and the table's
    // file in the table editor case. The other cases leave it empty.
    QString table;
};

TextPageFiles &OpenedText()
{
    // Shared by the text page cases in the same way as OpenedTitle by the title pages: filled on
    // opening, valid until the next case opens.
    static TextPageFiles files;
    return files;
}

std::function<QWidget *(EntrySweepTest &)> OpenTextPage(int type, int page)
{
    return [type, page](EntrySweepTest &test) -> QWidget * {
        test.openJob(type);
        auto *window = test.goTo<TForm1txt>(page);
        if (window)
            OpenedText() = { window->textFile(), ContactsFile(Globals.Job), {} };
        return window;
    };
}

// A window the text page of an electrical job opens, made over that page.
std::function<QWidget *(EntrySweepTest &)> OverTextPage(std::function<QWidget *(EntrySweepTest &, TForm1txt &)> make)
{
    return [make](EntrySweepTest &test) -> QWidget * {
        auto *page = qobject_cast<TForm1txt *>(OpenTextPage(1, 1)(test));
        return page ? make(test, *page) : nullptr;
    };
}

std::vector<EntryCase> TextCases()
{
    const auto pageText = [](EntrySweepTest &, const EntryField &) { return ReadPageText(OpenedText().text).text(); };
    return {
        { .name = "editor_Form1txt",
            .windowClass = "TForm1txt",
            .open = OpenTextPage(1, 1),
            .fields = { { .widget = u"pmText"_s, .way = EntryWay::TabOut, .typed = u"Revize se týká přízemí a sklepa."_s } },
            .save = CloseJob,
            .stored = pageText },
        // The notes page: the text and the contacts of the job.
        { .name = "editor_Form1txt_notes",
            .windowClass = "TForm1txt",
            .open = OpenTextPage(1, 8),
            .fields = {
                { .widget = u"pmText"_s, .way = EntryWay::TabOut, .typed = u"Zákazník chce revizi i příští rok."_s },
                { .widget = u"mKontakt"_s, .way = EntryWay::TabOut, .typed = u"Jan Novák, Zahradní 12, Třebíč"_s },
                { .widget = u"mKontakt2"_s, .way = EntryWay::TabOut, .typed = u"tel. 602 123 456"_s },
            },
            .save = CloseJob,
            .stored =
                [pageText](EntrySweepTest &test, const EntryField &field) {
                    const JobContacts contacts = ReadContacts(OpenedText().contacts);
                    if (field.widget == u"mKontakt"_s)
                        return contacts.Kontakt;
                    if (field.widget == u"mKontakt2"_s)
                        return contacts.Kontakt2;
                    return pageText(test, field);
                },
            .notSwept = { { u"Enter walk"_s, "three memos: Enter is a new line in each" } } },
        // The text library: the text of a new paragraph, typed after "Opravit" and saved by
        // "ULOŽIT". (Its chapters and paragraphs are named in the program's input window.)
        { .name = "editor_FormTexty",
            .windowClass = "TFormTexty",
            .open = OverTextPage([](EntrySweepTest &test, TForm1txt &page) -> QWidget * {
                    auto *library = test.own<TFormTexty>(&page, page.pmText);
                    library->SetLibraryMode(false, false, false);
                    for (const QString &name : { u"VYMEZENÍ"_s, u"Rozsah"_s })
                        test.script().expectModal(u"FormInput"_s, [name](QDialog &dialog) {
                            static_cast<TFormInput &>(dialog).eMain->setText(name);
                            return int(mrOk);
                        });
                    library->pKapitolaNew->click();
                    library->pOdstavecNew->click();
                    OpenedText().table = library->paragraphFile();
                    EntrySweepTest::showActive(*library);
                    return library;
                }),
            .fields = { { .widget = u"pmText"_s,
                .way = EntryWay::TabOut,
                .typed = u"Revize celé instalace včetně přípojky."_s,
                .before = Press(u"nxbOpravit"_s) } },
            .save = PressThenClose(u"nxbOpravit"_s),
            .stored = [](EntrySweepTest &, const EntryField &) { return ReadPageText(OpenedText().table).text(); } },
        // The wizard of page I: the count of a document typed into its box, which the wizard
        // puts after the document in the page's text.
        { .name = "editor_FormMagic1",
            .windowClass = "TFormMagic1",
            .open =
                [](EntrySweepTest &test) -> QWidget * {
                    test.writeFile(test.dataPath(u"Texty/00000000.tx1"_s),
                        PageText::fromLines({ u"[ ]Rozsah revize"_s, u"Revize celé budovy."_s, QString(),
                                                u"[D]PŘEDLOŽENÁ DOKUMENTACE"_s, u"projektová dokumentace"_s,
                                                u"revizní zpráva z předchozí revize"_s })
                            .bytes());
                    return OverTextPage([](EntrySweepTest &test, TForm1txt &page) -> QWidget * {
                        auto *wizard = test.own<TFormMagic1>(*page.pmText, Globals.Job, 1, &page);
                        EXPECT_TRUE(wizard->LoadWizardSections());
                        return wizard;
                    })(test);
                },
            .fields = { { .widget = u"nxseCount"_s, .way = EntryWay::TabOut, .typed = u"12"_s } },
            .save = PressThenClose(u"nxbVlozit"_s),
            .stored =
                [](EntrySweepTest &, const EntryField &) {
                    for (const QString &line : ReadPageText(OpenedText().text).lines())
                        if (line.startsWith(u"projektová dokumentace"_s))
                            return line.mid(22).trimmed().chopped(2);
                    return u"(no line of the document in %1)"_s.arg(OpenedText().text);
                } },
        // A new table of a text page: its title, note and cells below the two heading rows.
        { .name = "editor_FormTab",
            .windowClass = "TFormTab",
            .open = OverTextPage([](EntrySweepTest &test, TForm1txt &page) -> QWidget * {
                    OpenedText().table = PageTableFile(page.textFile(), 1);
                    auto *editor = test.own<TFormTab>(&page);
                    EXPECT_TRUE(editor->LoadTableFile(OpenedText().table));
                    return editor;
                }),
            .fields = {
                { .widget = u"eNazev"_s, .way = EntryWay::TabOut, .typed = u"Naměřené hodnoty"_s },
                { .widget = u"ePozn"_s, .way = EntryWay::TabOut, .typed = u"odpory v MOhm"_s },
                { .widget = u"nxg"_s, .column = u"2:0"_s, .way = EntryWay::TypeOver, .typed = u"obvod 1"_s },
                // The number column of one decimal formats what it takes.
                // Reached by Enter, which goes to the right in a new table.
                { .widget = u"nxg"_s, .column = u"2:1"_s, .way = EntryWay::EnterWalk, .typed = u"250"_s, .expected = u"250,0"_s },
            },
            .save = PressThenClose(u"nxbUlozit"_s),
            .stored =
                [](EntrySweepTest &, const EntryField &field) {
                    const std::optional<EmbeddedTable> table
                        = EmbeddedTable::load(OpenedText().table, nullptr, EmbeddedTable::Reader::Editor);
                    if (!table)
                        return u"(no table %1)"_s.arg(OpenedText().table);
                    if (field.widget == u"eNazev"_s)
                        return table->title;
                    if (field.widget == u"ePozn"_s)
                        return table->note;
                    const int row = field.column.section(u':', 0, 0).toInt();
                    const size_t column = size_t(field.column.section(u':', 1, 1).toInt());
                    return column < table->columns.size() ? table->columns[column].rows.value(row) : QString();
                } },
    };
}

// ---- Calculators, the preset editor, the catalogue -------------------------------------------

// The window closed as by its close box (the window manager's Alt+F4), a list dropped down
// closed first by Esc; then the job.
void CloseByWindowManager(EntrySweepTest &test, QWidget &window)
{
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i) {
        PressKeysOnDisplay({ u"Escape"_s });
        QTest::qWait(100);
    }
    PressKeysOnDisplay({ u"alt+F4"_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000)) << "the window did not close";
    test.closeJob();
}

// A calculator over the page of its job, its four inputs typed over; the window writes them to
// the job's settings file when it goes.
template<class Calculator, class Page>
EntryCase CalculatorCase(const char *name, const char *windowClass, int type, int page,
    const CalculatorLayout &(*layout)(), const std::array<QString, 4> &typed)
{
    std::vector<EntryField> fields;
    for (int row = 0; row < 4; ++row)
        fields.push_back({ .widget = u"ng"_s,
            .column = u"%1:1"_s.arg(row),
            .way = EntryWay::TypeOver,
            .typed = typed[size_t(row)] });
    return {
        .name = name,
        .windowClass = windowClass,
        .open = [type, page](EntrySweepTest &test) -> QWidget * {
            test.openJob(type);
            Page *shown = test.goTo<Page>(page);
            OpenedTitle().settings = JobInitFileOf(Globals.Job);
            return shown ? test.own<Calculator>(OpenedTitle().settings, shown) : nullptr;
        },
        .fields = fields,
        .save = CloseByWindowManager,
        .stored =
            [layout](EntrySweepTest &, const EntryField &field) {
                return ReadCalculatorInputs(OpenedTitle().settings, layout())
                    .at(size_t(field.column.section(u':', 0, 0).toInt()));
            },
    };
}

QStringList &HandedLines()
{
    static QStringList lines;
    return lines;
}

std::vector<EntryCase> ToolWindowCases()
{
    return {
        CalculatorCase<TForm3rozvC, TForm3rozv>("editor_Form3rozvC", "TForm3rozvC", 1, 3, ImpedanceCalculatorLayout,
            { u"230"_s, u"0,8"_s, u"16"_s, u"1,5"_s }),
        // The lists hold "LPS I" to "LPS IV", 1 to 20, "vzduch", "beton", "cihla".
        CalculatorCase<TFormHcalc, TForm1txt>("editor_FormHcalc", "TFormHcalc", 2, 2, SeparationCalculatorLayout,
            { u"LPS"_s, u"25"_s, u"Beton"_s, u"2,5"_s }),
        { .name = "editor_FormPrednas",
            .windowClass = "TFormPrednas",
            .open = [](EntrySweepTest &test) -> QWidget * {
                test.openJob(1);
                auto *page = test.goTo<TForm3rozv>(3);
                if (!page)
                    return nullptr;
                auto *editor = test.own<TFormPrednas>(page);
                editor->SetupPresetEditor(u"Jištění obvodu"_s, 300, false, 31, {}, true);
                editor->setLines(page->presetItems(PresetCode::ProtectiveDevices).mid(0, 2));
                return editor;
            },
            .fields = { { .widget = u"m"_s, .way = EntryWay::TabOut, .typed = u"B16 jistič"_s } },
            // "ULOŽIT" hands the list's lines to the caller, which writes the list file.
            .save =
                [](EntrySweepTest &, QWidget &window) {
                    auto &editor = static_cast<TFormPrednas &>(window);
                    ClickOnDisplay(*editor.nxbUlozit);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.result() == mrOk; }, 2000));
                    HandedLines() = editor.lines();
                },
            .stored = [](EntrySweepTest &, const EntryField &) { return HandedLines().join(u'\n'); } },
        // The catalogue's search text is kept nowhere: what the search starts from is read from
        // the field when the catalogue closes.
        { .name = "editor_FormZavady",
            .windowClass = "TFormZavady",
            .open = [](EntrySweepTest &test) -> QWidget * {
                test.openJob(1);
                auto *page = test.goTo<TForm6zav>(6);
                return page ? test.own<TFormZavady>(*page) : nullptr;
            },
            .fields = { { .widget = u"nxeFind"_s, .way = EntryWay::TabOut, .typed = u"kryt svorkovnice"_s } },
            .save =
                [](EntrySweepTest &test, QWidget &window) {
                    HandedLines() = { static_cast<TFormZavady &>(window).nxeFind->text() };
                    test.closeJob();
                },
            .stored = [](EntrySweepTest &, const EntryField &) { return HandedLines().join(u'\n'); } },
    };
}

} // namespace

std::vector<EntryCase> EditorEntryCases()
{
    std::vector<EntryCase> cases;
    for (auto &&list : { TitleCases(), TextCases(), ToolWindowCases(), SwitchboardCases(), RoomCases(),
             LightningCases(), MachineCases(), DefectCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    return cases;
}
