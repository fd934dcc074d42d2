#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/IniFile.h"
#include "register/Form9SpNar.h"
#include "register/Form9spAlt.h"
#include "register/Form9spAuto.h"
#include "register/FormImpSpotWT.h"
#include "register/RegisterPages.h"
#include "register/RegisterTables.h"

#include "desktop/EntrySweep.h"
#include "desktop/FramedWindows.h"
#include "register/OtherExportRows.h"
#include "register/RegisterTestRows.h"
#include "support/JobFixtures.h"
#include "support/RegisterFixtures.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <type_traits>

using namespace Qt::StringLiterals;

// The entry cases of the register's windows: the register window of each kind of register, its
// card, its wide list and its measurements, read back from the register files, the job settings
// file and the job list it saves.

namespace {

// The register job being swept and what is read back from it.
struct SweptRegister
{
    RegisterJob job;
    qint64 measurement = 0; // idMer of the measurement the card's grid stood on
    QPointer<TForm9SpNar> window;
};

SweptRegister &Swept()
{
    static SweptRegister swept;
    return swept;
}

TForm9SpNar *RegisterWindow(QWidget &window)
{
    return qobject_cast<TForm9SpNar *>(&window);
}

// The sample register with a group and a kind on each item (an item without them cannot have its
// interval computed when its class changes).
RegisterContent SweptContent()
{
    RegisterContent content = SampleRegister();
    for (FieldValues &item : content.items) {
        item[u"Skupina"_s] = u"E"_s;
        item[u"DruhSpot"_s] = u"přenosný"_s;
    }
    return content;
}

// A register job of the type (4 appliances, 5 hand tools, 6 welders) opened from the job list as the user
// opens it, its window framed and active with the first item on the card.
std::function<QWidget *(EntrySweepTest &)> OpenRegister(int typAkce)
{
    return [typAkce](EntrySweepTest &test) -> QWidget * {
        RegisterRegisterWindow();
        WriteJobTables(test.dataDir(), { u"Dílna s.r.o."_s }, { { .name = u"Dílna"_s, .type = typAkce } });
        test.startProgram();
        TFormMain &main = test.mainWindow();
        // The register writes the job's name into the job list of the program's main window.
        FormMain = &main;
        QObject::connect(&main, &QObject::destroyed, [] { FormMain = nullptr; });
        if (!main.cdsAkce->Locate(u"CisloAkce"_s, 1))
            return nullptr;
        WriteRegisterFiles(SweptContent());
        main.nxbAkceOpen->click();
        TForm9SpNar *w = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                w = qobject_cast<TForm9SpNar *>(test.navigator().PageForm());
                return w && w->isVisible();
            },
            5000);
        if (!w)
            return nullptr;
        WaitFramed(*w);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        Swept() = { w->job(), w->cdsMer->FieldByName(u"idMer"_s).asInteger(), w };
        return w;
    };
}

// "ZPĚT" saves the register and goes back to the job list, which writes the job's row.
void LeaveRegister(EntrySweepTest &test, QWidget &window)
{
    TForm9SpNar *w = RegisterWindow(window);
    ASSERT_NE(w, nullptr);
    ClickOnDisplay(*w->nxbAkce);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test.navigator().jobOpen(); }, 5000)) << "the register stays open";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A row of a saved table by the value of its key field.
QString SavedField(const QString &file, const QString &key, qint64 id, const QString &field)
{
    ClientDataSet table;
    if (table.LoadFromFile(file).status != ClientDataSet::LoadResult::Loaded)
        return u"(no table %1)"_s.arg(file);
    for (int row = 0; row < table.visibleCount(); ++row)
        if (table.visibleRow(row).text(key).toLongLong() == id)
            return table.visibleRow(row).text(field);
    return u"(no row %1 %2 in %3)"_s.arg(key).arg(id).arg(file);
}

// The card's fields and the wide list's columns by the item field each one stores.
const std::map<QString, QString> ItemFields = {
    { u"dbcbNazev"_s, u"Nazev"_s },
    { u"dbeInvC"_s, u"InvCislo"_s },
    { u"dbcbVyrobce"_s, u"Vyrobce"_s },
    { u"dbeTypoveOznaceni"_s, u"TypoveOznaceni"_s },
    { u"dbeVyrobniCislo"_s, u"VyrobniCislo"_s },
    { u"dbeRokVyroby"_s, u"RokVyroby"_s },
    { u"dbcbMpNazev"_s, u"mpNazev"_s },
    { u"dbeMpCislo"_s, u"mpCislo"_s },
    { u"dbeMpKalibrace"_s, u"mpKalibrace"_s },
    { u"dbcbMajitel"_s, u"Majitel"_s },
    { u"dbcbProvozovatel"_s, u"Provozovatel"_s },
    { u"dbePrivodDelka"_s, u"PrivodDelka"_s },
    { u"dbePrivodPrurez"_s, u"PrivodPrurez"_s },
    { u"dbcbNapeti"_s, u"Napeti"_s },
    { u"dbePrikon"_s, u"Prikon"_s },
    { u"dbeProud"_s, u"Proud"_s },
    { u"dbcbDruhSpot"_s, u"DruhSpot"_s },
    { u"nxe"_s, u"DruhSpot"_s },
};

// What the register saved for a field: the item of the card or of the wide list,
// the measurement the card's grid stood on, the subject and report number of the job settings
// file, the job's name in the job list.
std::function<QString(EntrySweepTest &, const EntryField &)> SavedRegister()
{
    return [](EntrySweepTest &test, const EntryField &field) -> QString {
        // The card shows the first item; the wide list is walked along the second.
        const qint64 item = field.widget == u"nxdbSpot"_s || field.widget == u"nxe"_s ? 2 : 1;
        const SweptRegister &swept = Swept();
        const RegisterFiles files = swept.job.files();
        if (field.widget == u"nxdbMer"_s)
            return SavedField(files.measurements, u"idMer"_s, swept.measurement, field.column);
        if (field.widget == u"nxdbSpot"_s)
            return SavedField(files.items, u"idSpot"_s, item, field.column);
        if (const auto at = ItemFields.find(field.widget); at != ItemFields.end())
            return SavedField(files.items, u"idSpot"_s, item, at->second);
        if (field.widget == u"dbeAkceNazevAkce"_s)
            return SavedField(test.dataPath(DataLayout::JobsFile), u"CisloAkce"_s, 1, u"NazevAkce"_s);
        const RegisterSettings settings = ReadRegisterSettings(swept.job, {});
        if (field.widget == u"nxeCisloZpravy"_s)
            return settings.ReportNumber;
        if (field.widget == u"mObjekt"_s)
            return settings.SubjectLines.join(u'\n');
        return u"(no place where %1 is saved)"_s.arg(field.widget);
    };
}

// The wide list (F4) with the second item of the room, the last row, current.
void ToWideList(QWidget &window)
{
    TForm9SpNar *w = RegisterWindow(window);
    ASSERT_NE(w, nullptr);
    if (w->CardView) {
        ClickOnDisplay(*w->nxbSeznam);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->CardView; }, 3000));
    }
    DataGrid &grid = *w->nxdbSpot;
    ASSERT_EQ(grid.model()->rowCount(), 2);
    const QModelIndex name = grid.model()->index(1, grid.columnIndex(u"Nazev"_s));
    ClickOnDisplay(*grid.viewport(), grid.visualRect(name).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == name && grid.hasFocus(); }, 3000));
}

// The card's grid on the cell of the item's last measurement, selected, not in edit.
std::function<void(QWidget &)> ToMeasurementCell(const QString &field)
{
    return [field](QWidget &window) {
        TForm9SpNar *w = RegisterWindow(window);
        ASSERT_NE(w, nullptr);
        DataGrid &grid = *w->nxdbMer;
        const QModelIndex cell = grid.model()->index(w->cdsMer->currentPosition(), grid.columnIndex(field));
        grid.scrollTo(cell);
        ClickOnDisplay(*grid.viewport(), grid.visualRect(cell).center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QWidget *focus = QApplication::focusWidget();
                return grid.currentIndex() == cell && (focus == &grid || grid.isAncestorOf(focus));
            },
            3000));
        if (grid.cellEditor()) {
            PressKeysOnDisplay({ u"Escape"_s });
            QTest::qWait(100);
        }
    };
}

// The fields of the register window the card view shows, in their tab order, with values that
// begin like items of the lists ("počítač", "Dell", "230", "Revex 2051") or differ from them in case.
std::vector<EntryField> CardFields()
{
    return {
        { .widget = u"dbeAkceNazevAkce"_s, .typed = u"Dílna údržby"_s },
        { .widget = u"mObjekt"_s, .typed = u"Dílna údržby, hala B"_s },
        { .widget = u"nxeCisloZpravy"_s, .typed = u"RS-24-7/b"_s },
        { .widget = u"dbcbNazev"_s, .typed = u"Počítač HP"_s },
        { .widget = u"dbeInvC"_s, .typed = u"INV-12"_s },
        { .widget = u"dbcbVyrobce"_s, .typed = u"Del"_s },
        { .widget = u"dbeTypoveOznaceni"_s, .typed = u"OptiPlex 3050"_s },
        { .widget = u"dbeVyrobniCislo"_s, .typed = u"SN-2024-1"_s },
        { .widget = u"dbeRokVyroby"_s, .typed = u"2021"_s },
        { .widget = u"dbcbMpNazev"_s, .typed = u"Revex"_s },
        { .widget = u"dbeMpCislo"_s, .typed = u"B-12"_s },
        { .widget = u"dbeMpKalibrace"_s, .typed = u"1.2.2024"_s },
        { .widget = u"dbcbMajitel"_s, .typed = u"Elektro"_s },
        { .widget = u"dbcbProvozovatel"_s, .typed = u"dílna s.r.o."_s },
        { .widget = u"dbePrivodDelka"_s, .typed = u"3"_s },
        { .widget = u"dbePrivodPrurez"_s, .typed = u"1,5"_s },
        { .widget = u"dbcbNapeti"_s, .typed = u"23"_s },
        { .widget = u"dbePrikon"_s, .typed = u"120"_s },
        { .widget = u"dbeProud"_s, .typed = u"0,5"_s },
        // The measurement: its date typed over, then the Enter walk along the row.
        { .widget = u"nxdbMer"_s,
            .column = u"DatMer"_s,
            .way = EntryWay::TypeOver,
            .typed = u"14.11.2023"_s,
            .before = ToMeasurementCell(u"DatMer"_s) },
        { .widget = u"nxdbMer"_s, .column = u"OdporOV"_s, .way = EntryWay::EnterWalk, .typed = u"0,35"_s },
        { .widget = u"nxdbMer"_s, .column = u"IzolOdpor"_s, .way = EntryWay::EnterWalk, .typed = u"250"_s },
        { .widget = u"nxdbMer"_s, .column = u"M1"_s, .way = EntryWay::EnterWalk, .typed = u"0,4"_s },
        { .widget = u"nxdbMer"_s, .column = u"M2"_s, .way = EntryWay::EnterWalk, .typed = u"0,45"_s },
        { .widget = u"nxdbMer"_s, .column = u"M3"_s, .way = EntryWay::EnterWalk, .typed = u"1,2"_s },
        { .widget = u"nxdbMer"_s, .column = u"M4"_s, .way = EntryWay::EnterWalk, .typed = u"12"_s },
        { .widget = u"nxdbMer"_s, .column = u"Zjisteno"_s, .way = EntryWay::EnterWalk, .typed = u"Bez závad, kryt prasklý"_s },
        { .widget = u"nxdbMer"_s, .column = u"DatPristi"_s, .way = EntryWay::EnterWalk, .typed = u"14.11.2025"_s },
        { .widget = u"nxdbMer"_s,
            .column = u"Zjisteno"_s,
            .way = EntryWay::TypeOver,
            .typed = u"vadná vidlice"_s,
            .before = ToMeasurementCell(u"Zjisteno"_s) },
    };
}

// A cell of the wide list's current row selected by a click, not in edit.
std::function<void(QWidget &)> ToItemCell(const QString &field)
{
    return [field](QWidget &window) {
        TForm9SpNar *w = RegisterWindow(window);
        ASSERT_NE(w, nullptr);
        DataGrid &grid = *w->nxdbSpot;
        const QModelIndex cell = grid.model()->index(w->cdsSpot->currentPosition(), grid.columnIndex(field));
        grid.scrollTo(cell);
        ClickOnDisplay(*grid.viewport(), grid.visualRect(cell).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == cell && grid.hasFocus(); }, 3000));
    };
}

// The wide list along the last item of the room: its name typed over, then the Enter walk. A
// coded column takes a single key and walks on by itself (the Enter after it walks on once more),
// so the next coded column is selected by a click. The last cell's Enter adds a new item.
std::vector<EntryField> WideListFields()
{
    return {
        { .widget = u"nxdbSpot"_s,
            .column = u"Nazev"_s,
            .way = EntryWay::TypeOver,
            .typed = u"Konvice Bosch"_s,
            .before = ToWideList },
        { .widget = u"nxdbSpot"_s, .column = u"TridaOchr"_s, .way = EntryWay::EnterWalk, .typed = u"2"_s, .expected = u"II"_s },
        { .widget = u"nxdbSpot"_s,
            .column = u"Skupina"_s,
            .way = EntryWay::EnterWalk,
            .typed = u"p"_s,
            .expected = u"P"_s,
            .before = ToItemCell(u"Skupina"_s) },
        { .widget = u"nxdbSpot"_s,
            .column = u"DruhSpot"_s,
            .way = EntryWay::EnterWalk,
            .typed = u"n"_s,
            .expected = u"nepřenosný"_s,
            .before = ToItemCell(u"DruhSpot"_s) },
        { .widget = u"nxdbSpot"_s,
            .column = u"Napeti"_s,
            .way = EntryWay::EnterWalk,
            .typed = u"23"_s,
            .before = ToItemCell(u"Napeti"_s) },
        { .widget = u"nxdbSpot"_s, .column = u"Prikon"_s, .way = EntryWay::EnterWalk, .typed = u"2300"_s },
        { .widget = u"nxdbSpot"_s, .column = u"Proud"_s, .way = EntryWay::EnterWalk, .typed = u"1,5"_s },
    };
}

// A window the register opens modally over itself, shown over the register of appliances
// (without a modal loop of its own, so that the sweep can go on while it shows).
template<class Window> std::function<QWidget *(EntrySweepTest &)> OpenOverRegister()
{
    return [](EntrySweepTest &test) -> QWidget * {
        auto *w = qobject_cast<TForm9SpNar *>(OpenRegister(4)(test));
        if (!w)
            return nullptr;
        Window *window = nullptr;
        if constexpr (std::is_same_v<Window, TForm9spAlt>)
            window = new TForm9spAlt(w->job(), w);
        else
            window = new Window(*w, w);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        WaitFramed(*window);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    };
}

// The window's button that ends it, clicked; then the register is left as the user leaves it.
std::function<void(EntrySweepTest &, QWidget &)> PressThenLeaveRegister(const QString &button)
{
    return [button](EntrySweepTest &test, QWidget &window) {
        QWidget *widget = EntrySweepTest::widgetOf(window, button);
        ASSERT_NE(widget, nullptr) << button.toStdString();
        QPointer<QWidget> shown = &window;
        ClickOnDisplay(*widget);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 5000)) << "the window stays";
        ASSERT_TRUE(Swept().window);
        LeaveRegister(test, *Swept().window);
    };
}

} // namespace

// The controls of the register window that a case of another kind leaves to the appliances'
// case: all but the case's own fields and the named widgets.
// The wide list's class, group and kind cells edit through the list's shared drop-down: a key
// typed on the selected cell chooses the item of its quick key or opens the list, and no click
// opens an editor of the cell to type over.
void AddSharedListReasons(std::vector<std::pair<QString, const char *>> &notSwept)
{
    for (const QString &column : { u"TridaOchr"_s, u"Skupina"_s, u"DruhSpot"_s })
        for (const QString &way : { u"click"_s, u"list item"_s })
            notSwept.emplace_back(u"nxdbSpot."_s + column + u'/' + way, "edited through the shared drop-down");
    notSwept.emplace_back(u"nxe/select all"_s, "the wide list's kind editor opens on a typed letter, with it");
}

std::vector<std::pair<QString, const char *>> NotSweptBesides(
    const std::vector<EntryField> &fields, const QStringList &otherwise)
{
    const auto swept = [&](const QString &key) {
        return std::any_of(fields.begin(), fields.end(), [&](const EntryField &field) {
            return (field.column.isEmpty() ? field.widget : field.widget + u'.' + field.column) == key;
        });
    };
    std::vector<std::pair<QString, const char *>> notSwept = {
        { u"cbFiltrText"_s, "the name filter of the list: nothing is stored" },
    };
    for (const EntryField &field : CardFields())
        if (!otherwise.contains(field.widget) && !swept(field.widget))
            notSwept.emplace_back(field.widget, "as for appliances: case register_Form9SpNar");
    for (const QString &column : { u"DatMer"_s, u"OdporOV"_s, u"IzolOdpor"_s, u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s,
             u"Zjisteno"_s, u"DatPristi"_s })
        if (!swept(u"nxdbMer."_s + column))
            notSwept.emplace_back(u"nxdbMer."_s + column, "as for appliances: case register_Form9SpNar");
    AddSharedListReasons(notSwept);
    // The kind box of these registers goes on to the wide list's kind editor in the case: its
    // other ways are tried in the appliances' case.
    for (const QString &way : { u"select all"_s, u"list case"_s, u"list beginning"_s, u"list item"_s, u"wheel"_s })
        notSwept.emplace_back(u"dbcbDruhSpot/"_s + way, "as for appliances: case register_Form9SpNar");
    return notSwept;
}

std::vector<EntryCase> RegisterEntryCases()
{
    std::vector<EntryField> appliances = CardFields();
    const std::vector<EntryField> welders = {
        { .widget = u"dbcbDruhSpot"_s, .typed = u"Svářečka MIG"_s },
        { .widget = u"nxdbMer"_s,
            .column = u"M1"_s,
            .way = EntryWay::TypeOver,
            .typed = u"2,55"_s,
            .before = ToMeasurementCell(u"M1"_s) },
        { .widget = u"nxdbMer"_s, .column = u"M2"_s, .way = EntryWay::EnterWalk, .typed = u"12,5"_s },
    };
    for (const EntryField &field : WideListFields())
        appliances.push_back(field);
    // The hand tools' kind is free text: typed on the card and, in the wide list, into the
    // list's own editor, which the first key opens with that key.
    const std::vector<EntryField> tools = {
        { .widget = u"dbcbDruhSpot"_s, .typed = u"Přenosná vrtačka"_s },
        { .widget = u"nxe"_s,
            .way = EntryWay::EnterWalk,
            .typed = u"rtačka úhlová"_s,
            .expected = u"Vrtačka úhlová"_s,
            .before =
                [](QWidget &window) {
                    ToWideList(window);
                    TForm9SpNar *w = RegisterWindow(window);
                    DataGrid &grid = *w->nxdbSpot;
                    const QModelIndex kind = grid.model()->index(1, grid.columnIndex(u"DruhSpot"_s));
                    grid.scrollTo(kind);
                    ClickOnDisplay(*grid.viewport(), grid.visualRect(kind).center());
                    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentIndex() == kind; }, 3000));
                    TypeOnDisplay(u"V"_s, EntrySweepTest::KeyDelay);
                } },
    };
    return {
        { .name = "register_Form9SpNar",
            .windowClass = "TForm9SpNar",
            .open = OpenRegister(4),
            .fields = appliances,
            .save = LeaveRegister,
            .stored = SavedRegister(),
            .notSwept = [] {
                std::vector<std::pair<QString, const char *>> reasons = {
                    { u"cbFiltrText"_s, "the name filter of the list: nothing is stored" },
                };
                AddSharedListReasons(reasons);
                return reasons;
            }() },
        // The heading and the norm begin like entries of their lists, the heading in other case.
        { .name = "register_Form9spAlt",
            .windowClass = "TForm9spAlt",
            .open = OpenOverRegister<TForm9spAlt>(),
            .fields = {
                { .widget = u"cbAltNadpis"_s, .typed = u"Souhrnná zpráva o revizi"_s },
                { .widget = u"cbAltNorma"_s, .typed = u"provedené dle"_s },
            },
            .save = PressThenLeaveRegister(u"nxbUlozit"_s),
            .stored =
                [](EntrySweepTest &, const EntryField &field) {
                    return IniFile(Swept().job.settingsFile())
                        .ReadString(u"1153"_s, field.widget == u"cbAltNadpis"_s ? u"Nadpis"_s : u"Norma"_s, u"(none)"_s);
                },
            .notSwept = { { u"Enter walk"_s, "Enter moves nothing in this dialog: it is left by Tab" } },
        },
        // The date of the measurements added to every listed item.
        { .name = "register_Form9spAuto",
            .windowClass = "TForm9spAuto",
            .open = OpenOverRegister<TForm9spAuto>(),
            .fields = { { .widget = u"nxdpDate"_s, .typed = u"14.11.2024"_s } },
            .save = PressThenLeaveRegister(u"nxbMerAuto"_s),
            .stored =
                [](EntrySweepTest &, const EntryField &) {
                    // The first item's newest measurement.
                    ClientDataSet measurements;
                    if (measurements.LoadFromFile(Swept().job.files().measurements).status
                        != ClientDataSet::LoadResult::Loaded)
                        return u"(no measurements)"_s;
                    QString last;
                    for (int row = 0; row < measurements.visibleCount(); ++row)
                        if (measurements.visibleRow(row).text(u"idSpot"_s) == u"1"_s
                            && measurements.visibleRow(row).text(u"idMer"_s).toLongLong() > Swept().measurement)
                            last = measurements.visibleRow(row).text(u"DatMer"_s);
                    return last;
                } },
        // The import of another program's register: its one edit searches the listed reports.
        { .name = "register_FormImpSpotWT",
            .windowClass = "TFormImpSpotWT",
            .open =
                [](EntrySweepTest &test) -> QWidget * {
                    auto *w = qobject_cast<TForm9SpNar *>(OpenRegister(4)(test));
                    if (!w)
                        return nullptr;
                    const QString path = test.programDir() + u"/prenos/data.csv"_s;
                    test.writeFile(path,
                        CsvFileBytes(ExportSheetRows(ExportColumnNames(), { GoodExportRow(u"R-1"_s, u"fén"_s) })));
                    auto *window = new TFormImpSpotWT(*w, path, w);
                    window->setAttribute(Qt::WA_DeleteOnClose);
                    window->show();
                    return window;
                },
            .fields = {},
            .save = PressThenLeaveRegister(u"nxbZpet"_s),
            .stored = [](EntrySweepTest &, const EntryField &) { return QString(); },
            .notSwept = { { u"nxeFind"_s, "a search of the listed reports: nothing is stored" } } },
        { .name = "register_Form9SpNar_tools",
            .windowClass = "TForm9SpNar",
            .open = OpenRegister(5),
            .fields = tools,
            .save = LeaveRegister,
            .stored = SavedRegister(),
            .notSwept = NotSweptBesides(tools, { u"nxdbMer"_s }) },
        // Welders: the first two values in megohms with one decimal shown; what is typed is kept.
        { .name = "register_Form9SpNar_welders",
            .windowClass = "TForm9SpNar",
            .open = OpenRegister(6),
            .fields = welders,
            .save = LeaveRegister,
            .stored = SavedRegister(),
            .notSwept = NotSweptBesides(welders, { u"nxdbMer"_s }) },
    };
}
