#include "editor/Form3rozv.h"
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
        { .widget = u"nxdbRozv2"_s, .column = u"JmenoPopisObvodu"_s, .way = EntryWay::EnterWalk, .typed = u"Světla kuchyň"_s },
        { .widget = u"nxdbRozv2"_s, .column = u"DimenzePrivodu"_s, .way = EntryWay::EnterWalk, .typed = u"CYKY 3x1,5"_s },
    };
    fields.insert(fields.end(), resistance.begin(), resistance.end());
    fields.push_back(
        { .widget = u"nxdbRozv2"_s, .column = u"JmenoPopisObvodu"_s, .way = EntryWay::TypeOver, .typed = u"zásuvky kuchyň"_s });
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

} // namespace

std::vector<EntryCase> EditorEntryCases()
{
    std::vector<EntryCase> cases;
    for (auto &&list : { SwitchboardCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    return cases;
}
