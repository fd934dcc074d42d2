#include "core/FormEodb.h"
#include "core/FormEprist.h"
#include "core/FormEtechnik.h"
#include "core/FormFindAkc.h"
#include "core/FormFindOdb.h"
#include "core/FormInput.h"
#include "core/FormMain.h"
#include "core/FormTip.h"
#include "core/Technician.h"
#include "core/TechnicianEditors.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"

#include "desktop/EntrySweep.h"
#include "desktop/EntrySweepDialogs.h"

#include <QCoreApplication>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace EntrySweepDialogs;

// The entry cases of the windows of the main window: the customer, technician and instrument
// editors, the input dialog, the two searches and the introduction's sample table.
//
// The Czech letters typed are those of the keys of the Czech layout (the small letters with
// accents of the top row); a letter that the layout has on no key is typed by the X tool through
// a key it maps for the moment, which the program may read before the new map.

namespace {

// A field of the row of a saved table that has the value in the key field.
QString SavedField(const QString &path, const QString &keyField, const QVariant &key, const QString &field)
{
    ClientDataSet saved;
    if (saved.LoadFromFile(path).status != ClientDataSet::LoadResult::Loaded)
        return u"(no table %1)"_s.arg(path);
    if (!saved.Locate(keyField, key))
        return u"(no row %1 = %2 in %3)"_s.arg(keyField, key.toString(), path);
    return saved.FieldByName(field).asString();
}

// The window's button clicked as the user closes it with it.
void ClickButton(QWidget &window, const QString &button)
{
    QWidget *widget = EntrySweepTest::widgetOf(window, button);
    ASSERT_NE(widget, nullptr) << button.toStdString();
    ClickOnDisplay(*widget);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000)) << "the window stayed open";
}

// The window freed by its opener once it has closed, which runs what its destruction does.
void Free(QWidget &window)
{
    delete &window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each item of an inspector entered by Tab out or typed over, in the order given; the items'
// field names are the fields' names.
std::vector<EntryField> InspectorFields(
    const QString &inspector, const std::vector<std::tuple<QString, EntryWay, QString, QString>> &items)
{
    std::vector<EntryField> fields;
    for (const auto &[item, way, typed, expected] : items)
        fields.push_back({ .widget = inspector + u'.' + item,
            .way = way,
            .typed = typed,
            .expected = expected,
            .before = way == EntryWay::EnterWalk ? ReachedItem(inspector, item) : EditItem(inspector, item) });
    return fields;
}

// The field name of an inspector item's case ("ndbiOdber.Firma" gives "Firma").
QString ItemField(const EntryField &field)
{
    return field.widget.section(u'.', 1);
}

// ---- Customer editor ------------------------------------------------------------------------
// The customer's fields at their sizes: the text fields take no more than they hold.

EntryCase CustomerCase()
{
    using W = EntryWay;
    return WithInspectorItemsCovered({ .name = "core_FormEodb",
        .windowClass = "TFormEodb",
        .open = [](EntrySweepTest &test) -> QWidget * {
            TFormMain &main = StartedProgram(test);
            EXPECT_TRUE(main.cdsOdber->Locate(u"CisloOdberatele"_s, 2));
            // As "Opravit" makes it: on the selected customer, its name selected.
            auto *editor = new TFormEodb(main.cdsOdber, &main);
            editor->selectItem(u"Název firmy"_s);
            return ShownOver(editor, main);
        },
        .fields = InspectorFields(u"ndbiOdber"_s,
            {
                // Enter goes on from the name to every field after it, over the groups' rows.
                { u"Firma"_s, W::TypeOver, u"SBD Velké Meziříčí, o. d."_s, {} },
                { u"FirmaPoznamka"_s, W::EnterWalk, u"správa domů Vysočina"_s, {} },
                { u"Ulice"_s, W::EnterWalk, u"Nádražní 1234/56"_s, {} },
                { u"Mesto"_s, W::EnterWalk, u"Nové Město na Moravě"_s, {} },
                { u"PSC"_s, W::EnterWalk, u"591 01"_s, {} },
                { u"Jmeno"_s, W::EnterWalk, u"Ing. Věra Horáčková"_s, {} },
                { u"TelPevny"_s, W::EnterWalk, u"+420 566 123 456"_s, {} },
                { u"TelMobil"_s, W::EnterWalk, u"+420 732 654 321"_s, {} },
                { u"Fax"_s, W::EnterWalk, u"566 123 457"_s, {} },
                { u"EMail"_s, W::EnterWalk, u"sprava@sbd-zdar.cz"_s, {} },
                { u"ICO"_s, W::EnterWalk, u"00043184"_s, {} },
                { u"DIC"_s, W::EnterWalk, u"CZ00043184"_s, {} },
                { u"Banka"_s, W::EnterWalk, u"Spořitelna Vysočina, a.s."_s, {} },
                { u"cUctu"_s, W::EnterWalk, u"1234567890/0800"_s, {} },
                { u"Poznamka"_s, W::EnterWalk, u"klíče u správce, vchod ze dvora"_s, {} },
                // The name typed over once more, longer than the field holds: cut where it ends.
                { u"Firma"_s, W::TypeOver, u"Stavební bytové družstvo Velké Meziříčí"_s,
                    u"Stavební bytové družstvo Velké"_s },
            }),
        .save =
            [](EntrySweepTest &test, QWidget &window) {
                ClickButton(window, u"nxbSave"_s);
                Free(window);
                EXPECT_TRUE(test.mainWindow().SaveJobLists());
            },
        .stored =
            [](EntrySweepTest &test, const EntryField &field) {
                return SavedField(test.dataPath(u"odberatl.xw"_s), u"CisloOdberatele"_s, 2, ItemField(field));
            } });
}

// ---- Technician editor ----------------------------------------------------------------------

EntryCase TechnicianCase()
{
    using W = EntryWay;
    return WithInspectorItemsCovered({ .name = "core_FormEtechnik",
        .windowClass = "TFormEtechnik",
        .open = [](EntrySweepTest &test) -> QWidget * {
            TFormMain &main = StartedProgram(test);
            return ShownOver(new TFormEtechnik(main.cdsTechnici, &main), main);
        },
        .fields = InspectorFields(u"ndbiTechnik"_s,
            {
                // Longer than the 35 characters the name holds. Enter goes on to the next field,
                // over the address group's row to the street.
                { u"Jmeno"_s, W::TypeOver, u"Ing. Jaroslav Dvořáček z Havlíčkova Brodu"_s,
                    u"Ing. Jaroslav Dvořáček z Havlíčkova"_s },
                { u"Firma"_s, W::EnterWalk, u"Elektro-revize Dvořáček s.r.o."_s, {} },
                { u"Ulice"_s, W::EnterWalk, u"Havlíčkova 1234/56"_s, {} },
                { u"Mesto"_s, W::EnterWalk, u"Havlíčkův Brod"_s, {} },
                // Six characters: the postcode with its blank.
                { u"PSC"_s, W::TabOut, u"580 01 2"_s, u"580 01"_s },
                { u"EvidencniCislo"_s, W::TabOut, u"RT-0042"_s, {} },
                { u"OpravneniCislo"_s, W::TabOut, u"1234/5/06/EZ-R-E-A"_s, {} },
                { u"Telefon"_s, W::TabOut, u"+420 569 123 456"_s, {} },
                { u"Mobil"_s, W::TabOut, u"+420 603 111 222"_s, {} },
                { u"Fax"_s, W::TabOut, u"569 123 457"_s, {} },
                { u"EMail"_s, W::TabOut, u"revize@dvoracek-elektro.cz"_s, {} },
                { u"Web"_s, W::TabOut, u"www.dvoracek-elektro.cz"_s, {} },
                { u"ICO"_s, W::TabOut, u"12345678"_s, {} },
                { u"DIC"_s, W::TabOut, u"CZ12345678"_s, {} },
                { u"Ucet"_s, W::TabOut, u"19-2000145399/0800"_s, {} },
                { u"Banka"_s, W::TabOut, u"Komerční banka, a.s."_s, {} },
                { u"Poznamka"_s, W::TypeOver, u"revize do 1000 V, hromosvody"_s, {} },
                { u"Firma"_s, W::TypeOver, u"Elektro-revize Dvořáček a syn"_s, {} },
            }),
        .save =
            [](EntrySweepTest &test, QWidget &window) {
                ClickButton(window, u"nxbSave"_s);
                Free(window);
                StoreEditedTechnician(*test.mainWindow().cdsTechnici);
            },
        .stored =
            [](EntrySweepTest &, const EntryField &field) {
                ClientDataSet saved;
                if (saved.LoadFromFile(TechnicianFilePath()).status != ClientDataSet::LoadResult::Loaded
                    || saved.IsEmpty())
                    return u"(no technician in %1)"_s.arg(TechnicianFilePath());
                saved.First();
                return saved.FieldByName(ItemField(field)).asString();
            } });
}

// ---- Instrument editor ----------------------------------------------------------------------
// The row of the insulation testers, each text column typed over; the name is longer than the
// 20 characters it holds, the caption begins like the kind's own ("izolační odpor").

// A cell selected, not in edit, for typing into it at once: the cell of a row not selected by a
// click, the next cell of the row by the arrow key.
std::function<void(QWidget &)> SelectCell(int row, const QString &column, bool byArrow)
{
    return [row, column, byArrow](QWidget &window) {
        auto *grid = qobject_cast<DataGrid *>(EntrySweepTest::widgetOf(window, u"nxdbgMerPrist"_s));
        ASSERT_NE(grid, nullptr);
        const QModelIndex index = grid->model()->index(row, grid->columnIndex(column));
        if (byArrow) {
            PressKeysOnDisplay({ u"Right"_s });
        } else {
            ASSERT_NE(grid->currentCell().row, row);
            grid->scrollTo(index);
            ClickOnDisplay(*grid->viewport(), grid->visualRect(index).center());
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return grid->currentCell() == GridCell { row, index.column() };
            },
            2000))
            << "the cell selected is " << grid->currentCell().row << ", " << grid->currentCell().column;
        ASSERT_EQ(grid->cellEditor(), nullptr) << "the cell is in edit";
    };
}

EntryCase InstrumentCase(const char *name, const QString &kind, std::vector<EntryField> fields, bool walked = true)
{
    return { .name = name,
        .windowClass = "TFormEprist",
        .open = [](EntrySweepTest &test) -> QWidget * {
            TFormMain &main = StartedProgram(test);
            EXPECT_TRUE(main.cdsMerPrist->Locate(u"Kod"_s, u"Izol"_s));
            return ShownOver(new TFormEprist(main.cdsMerPrist, &main), main);
        },
        .fields = std::move(fields),
        .save =
            [](EntrySweepTest &test, QWidget &window) {
                ClickButton(window, u"nxbSave"_s);
                Free(window);
                StoreEditedInstruments(*test.mainWindow().cdsMerPrist);
            },
        .stored
        = [kind](EntrySweepTest &,
              const EntryField &field) { return SavedField(InstrumentsFilePath(), u"Kod"_s, kind, field.column); },
        .notSwept = walked ? std::vector<std::pair<QString, const char *>> {}
                           : std::vector<std::pair<QString, const char *>> {
                                 { u"Enter walk"_s, "walked by Enter in the cases of the other rows" } } };
}

// The row of the protection testers from its name on: the description is typed over in the
// case of the first row.
EntryCase InstrumentWalkCase(const char *name, const QString &kind, std::vector<EntryField> fields)
{
    EntryCase entryCase = InstrumentCase(name, kind, std::move(fields));
    entryCase.notSwept.emplace_back(u"nxdbgMerPrist.PopisPrn"_s, "typed over in case core_FormEprist");
    return entryCase;
}

std::vector<EntryCase> InstrumentCases()
{
    const auto cell = [](EntryWay way, const QString &column, const QString &typed, const QString &expected = {},
                          std::function<void(QWidget &)> before = {}) {
        return EntryField { .widget = u"nxdbgMerPrist"_s,
            .column = column,
            .way = way,
            .typed = typed,
            .expected = expected,
            .before = std::move(before) };
    };
    using W = EntryWay;
    return {
        InstrumentCase("core_FormEprist", u"Izol"_s,
            {
                cell(W::TypeOver, u"PopisPrn"_s, u"Izolační odpory vodičů"_s),
                cell(W::TypeOver, u"Nazev"_s, u"Metrel MI 3152 EurotestXD"_s, u"Metrel MI 3152 Eurot"_s),
                cell(W::TypeOver, u"VyrCislo"_s, u"21430815"_s),
                cell(W::TypeOver, u"DatKalibrace"_s, u"14.11.2025"_s),
                cell(W::TypeOver, u"Poznamka"_s, u"kalibrace v Brně"_s),
            },
            false),
        // Row 3, the protection testers, walked by Enter from the name on.
        InstrumentWalkCase("core_FormEprist_enter", u"Ochr"_s,
            {
                { .widget = u"nxdbgMerPrist"_s,
                    .column = u"Nazev"_s,
                    .way = W::TypeOver,
                    .typed = u"Revex 2051"_s,
                    .row = 2 },
                cell(W::EnterWalk, u"VyrCislo"_s, u"12345"_s),
                cell(W::EnterWalk, u"DatKalibrace"_s, u"01.02.2026"_s),
                cell(W::EnterWalk, u"Poznamka"_s, u"v kufru s kabely"_s),
            }),
        // Row 2, the earth testers, each cell typed into at once: the first selected by a click,
        // the next ones reached by Enter.
        InstrumentCase("core_FormEprist_typed", u"Zemni"_s,
            {
                cell(W::EnterWalk, u"PopisPrn"_s, u"zemní odpor"_s, {}, SelectCell(1, u"PopisPrn"_s, false)),
                cell(W::EnterWalk, u"Nazev"_s, u"Sonel MRU-200"_s),
                cell(W::EnterWalk, u"VyrCislo"_s, u"ZE1234567890X"_s, u"ZE1234567890"_s),
                cell(W::EnterWalk, u"DatKalibrace"_s, u"3.2.2025"_s),
                cell(W::EnterWalk, u"Poznamka"_s, u"sondy v kufru"_s),
            }),
    };
}

// ---- Input dialog ---------------------------------------------------------------------------
// The dialog as InputText shows it, the edit active with the old text; what is typed replaces
// that text, Enter is OK, and the text InputText hands back is what the edit holds then, cut at
// the limit the caller sets.

struct InputUse
{
    const char *name;
    QString caption;
    QString prompt;
    QString text;
    int mode;
    int maxLength;
    QString typed;
    QString expected;
};

EntryCase InputCase(const InputUse &use)
{
    return { .name = use.name,
        .windowClass = "TFormInput",
        .open = [use](EntrySweepTest &test) -> QWidget * {
            TFormMain &main = StartedProgram(test);
            InputCategoryMask = u"11111111"_s;
            auto *form = new TFormInput(&main);
            form->Prepare(use.caption, use.prompt, use.text, use.mode, use.maxLength);
            form->setResult(mrNone);
            return ShownOver(form, main);
        },
        .fields
        = { { .widget = u"eMain"_s, .way = EntryWay::EnterWalk, .typed = use.typed, .expected = use.expected } },
        // Enter has ended it.
        .save = [](EntrySweepTest &, QWidget &) {},
        .stored =
            [](EntrySweepTest &test, const EntryField &) {
                auto *form = test.mainWindow().findChild<TFormInput *>();
                if (!form)
                    return u"(no dialog)"_s;
                if (form->isVisible() || form->result() != mrOk)
                    return u"(not confirmed)"_s;
                return form->eMain->text();
            } };
}

std::vector<EntryCase> InputCases()
{
    const InputUse uses[] = {
        { "core_FormInput", u"Nový odběratel"_s, u"Zadejte název firmy:"_s, u"Kancelář"_s, imPlain, 30,
            u"Základní škola Třebíč, Bartuškova 1109"_s, u"Základní škola Třebíč, Bartušk"_s },
        { "core_FormInput_categories", u"Norma"_s, u"Zadejte název nové normy:"_s, {}, imCategories, 35,
            u"EN 62305-3 ed. 2 - ochrana staveb před bleskem"_s, u"EN 62305-3 ed. 2 - ochrana staveb p"_s },
        { "core_FormInput_days", u"Nastavení"_s, u"Ve zprávě zobrazovat spotřebiče změřené\nza posledních"_s, u"30"_s,
            imDays, 0, u"45"_s, {} },
    };
    std::vector<EntryCase> cases;
    for (const InputUse &use : uses)
        cases.push_back(InputCase(use));
    return cases;
}

// ---- Searches -------------------------------------------------------------------------------
// The text typed into the search (in other letters than the name has them) finds the one
// customer or job that holds it, Enter takes it, and the main window has it selected once the
// search is freed.

std::vector<EntryCase> SearchCases()
{
    // The search hides the main window while it shows; its command shows it again.
    const auto freed = [](EntrySweepTest &test, QWidget &window) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000)) << "Enter left the search open";
        Free(window);
        test.mainWindow().show();
    };
    const auto job = [freed](const char *name, const QString &typed, const QString &expected) {
        return EntryCase { .name = name,
            .windowClass = "TFormFindAkc",
            .open = [](EntrySweepTest &test) -> QWidget * {
                TFormMain &main = StartedProgram(test);
                return ShownOver(new TFormFindAkc(main), main);
            },
            .fields = { { .widget = u"nxeText"_s, .way = EntryWay::EnterWalk, .typed = typed, .expected = expected } },
            .save = freed,
            .stored
            = [](EntrySweepTest &test,
                  const EntryField &) { return test.mainWindow().cdsAkce->FieldByName(u"NazevAkce"_s).asString(); } };
    };
    return {
        { .name = "core_FormFindOdb",
            .windowClass = "TFormFindOdb",
            .open = [](EntrySweepTest &test) -> QWidget * {
                TFormMain &main = StartedProgram(test);
                return ShownOver(new TFormFindOdb(main.cdsOdber, &main), main);
            },
            .fields = { { .widget = u"eHledat"_s,
                .way = EntryWay::EnterWalk,
                .typed = u"mš tře"_s,
                .expected = u"ZŠ a MŠ Třebíč"_s } },
            .save = freed,
            .stored
            = [](EntrySweepTest &test,
                  const EntryField &) { return test.mainWindow().cdsOdber->FieldByName(u"Firma"_s).asString(); } },
        job("core_FormFindAkc", u"KOTEL"_s, u"Revize kotelny a strojovny"_s),
        // Four digits that no title holds: the job whose report number holds them.
        job("core_FormFindAkc_number", u"0002"_s, u"Hromosvod bytového domu"_s),
    };
}

// ---- Introduction -----------------------------------------------------------------------------
// The sample table is the window's own and is never stored: what its row holds is read from it.

EntryCase IntroductionCase()
{
    return { .name = "core_FormTip",
        .windowClass = "TFormTip",
        .open = [](EntrySweepTest &test) -> QWidget * {
            TFormMain &main = StartedProgram(test);
            return ShownOver(new TFormTip(&main), main);
        },
        .fields = { { .widget = u"nxdbgProstory"_s,
            .column = u"Nazev"_s,
            .way = EntryWay::TypeOver,
            .typed = u"Prostor kuchyně a spíž"_s } },
        .save = [](EntrySweepTest &, QWidget &) {},
        .stored =
            [](EntrySweepTest &test, const EntryField &field) {
                auto *tip = test.mainWindow().findChild<TFormTip *>();
                if (!tip)
                    return u"(no window)"_s;
                return tip->cdsProstory->visibleRow(tip->nxdbgProstory->currentCell().row).text(field.column);
            } };
}

} // namespace

std::vector<EntryCase> CoreEntryCases()
{
    std::vector<EntryCase> cases = { CustomerCase(), TechnicianCase(), IntroductionCase() };
    for (auto &&list : { InstrumentCases(), InputCases(), SearchCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    return cases;
}
