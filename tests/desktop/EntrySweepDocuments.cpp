#include "app/ProgramWindows.h"
#include "core/AppGlobals.h"
#include "core/PageFactory.h"
#include "core/PageTextFiles.h"
#include "core/TextHelpers.h"
#include "documents/ConnectionForm.h"
#include "documents/FormDopis.h"
#include "documents/FormDopisX.h"
#include "documents/FormFa.h"
#include "documents/FormPripoj.h"
#include "documents/FormPripojC.h"
#include "documents/FormPripojG.h"
#include "documents/FormVykaz.h"
#include "documents/FormVykazN.h"
#include "documents/Invoice.h"
#include "documents/PlanLetters.h"
#include "documents/PriceList.h"
#include "documents/Statement.h"
#include "documents/TextGrid.h"
#include "editor/JobSettings.h"
#include "platform/CodePages.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/PropertyList.h"

#include "desktop/EntrySweep.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStyleHints>
#include <QTableView>
#include <QTreeWidgetItem>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// The entry cases of the side documents' windows: the grid-connection forms, the letters, the
// work statement, the price settings and the invoice, read back from the files they save (the
// plan window has no control that is typed into).

namespace {

// Fields typed and left by Tab, in the order given.
std::vector<EntryField> TabOutFields(std::initializer_list<std::pair<const char *, QString>> edits)
{
    std::vector<EntryField> fields;
    for (const auto &[widget, typed] : edits)
        fields.push_back({ .widget = QString::fromLatin1(widget), .typed = typed });
    return fields;
}

// The field scrolled into the form's view, as the user scrolls to it before he clicks it.
void ScrollToField(QWidget &window, const QString &name)
{
    auto *form = qobject_cast<TConnectionForm *>(&window);
    QWidget *field = EntrySweepTest::widgetOf(window, name);
    ASSERT_TRUE(form && field) << name.toStdString();
    form->sbMain->ensureWidgetVisible(field);
}

// Connection-form fields typed and left by Tab, each scrolled into view first.
std::vector<EntryField> FormFields(std::initializer_list<std::pair<const char *, QString>> edits)
{
    std::vector<EntryField> fields = TabOutFields(edits);
    for (EntryField &field : fields)
        field.before = [name = field.widget](QWidget &window) { ScrollToField(window, name); };
    return fields;
}

// The job of the statement swept last.
JobContext &SweptStatementJob()
{
    static JobContext job;
    return job;
}

// The request file and section of the connection form swept last.
ConnectionJob &SweptConnectionJob()
{
    static ConnectionJob job;
    return job;
}

// The codes of the appliance table's rows of the connection form swept last.
std::vector<QString> &SweptApplianceCodes()
{
    static std::vector<QString> codes;
    return codes;
}

// A form of an electrical job opened at its page, as the page list opens it.
template<class Form> std::function<QWidget *(EntrySweepTest &)> OpenConnectionForm(int page)
{
    return [page](EntrySweepTest &test) -> QWidget * {
        RegisterGridConnectionPages();
        test.openJob(1);
        Form *form = test.goTo<Form>(page);
        if (form) {
            SweptConnectionJob() = form->job();
            SweptApplianceCodes() = form->ApplianceCodes;
        }
        return form;
    };
}

// The input powers typed over the cells of the appliance table: the first row's (the current
// one), the second row's, and the second row's again over the power it holds.
std::vector<EntryField> AppliancePowerFields()
{
    std::vector<EntryField> fields = {
        { .widget = u"nxg"_s, .column = u"1"_s, .way = EntryWay::TypeOver, .typed = u"2,5"_s },
        { .widget = u"nxg"_s, .column = u"1:1"_s, .way = EntryWay::TypeOver, .typed = u"1,5"_s },
        { .widget = u"nxg"_s, .column = u"1:1"_s, .way = EntryWay::TypeOver, .typed = u"12"_s },
    };
    for (EntryField &field : fields)
        field.before = [](QWidget &window) { ScrollToField(window, u"nxg"_s); };
    return fields;
}

// The fields followed by more fields.
std::vector<EntryField> operator+(std::vector<EntryField> fields, const std::vector<EntryField> &more)
{
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

void CloseJob(EntrySweepTest &test, QWidget &)
{
    test.closeJob();
}

// An edit of a connection form as its section of the request file keeps it.
std::function<QString(EntrySweepTest &, const EntryField &)> SavedRequest(const QString &section)
{
    return [section](EntrySweepTest &, const EntryField &field) {
        const IniFile ini(SweptConnectionJob().requestFile());
        if (field.widget != u"nxg"_s)
            return ReadIniText(ini, section, field.widget, u"(none)"_s);
        // A row's power is kept under the row's appliance code.
        const int row = field.column.contains(u':') ? field.column.section(u':', 0, 0).toInt() : 0;
        return ReadIniText(ini, section, u"nxg-"_s + SweptApplianceCodes().at(size_t(row)), u"(none)"_s);
    };
}

std::vector<EntryCase> ConnectionCases()
{
    return {
        { .name = "documents_FormPripoj",
            .windowClass = "TFormPripoj",
            .open = OpenConnectionForm<TFormPripoj>(106),
            .fields = FormFields({
                { "nxeEAN", u"1234567890"_s },
                { "nxeAdresaOM", u"Na Výsluní 12, Třebíč"_s },
                { "nxePripoj1", u"2x CYKY 4x10"_s },
                { "nxePripoj2", u"AYKY 4x16"_s },
                { "nxePripoj6", u"pilíř u plotu"_s },
                { "nxeHlavniJistic", u"3x25 B"_s },
                { "nxeVypinani", u"B"_s },
                { "nxeSazba", u"D02d"_s },
                { "nxeOstatniSpot", u"tepelné čerpadlo 9 kW"_s },
                      })
                + AppliancePowerFields(),
            .save = CloseJob,
            .stored = SavedRequest(u"EON"_s),
            .notSwept = { { u"Enter walk"_s, "Enter moves nothing in this form: it is left by Tab" } } },
        { .name = "documents_FormPripojC",
            .windowClass = "TFormPripojC",
            .open = OpenConnectionForm<TFormPripojC>(107),
            .fields = FormFields({
                { "nxezJmeno", u"Jan Dvořák"_s },
                { "nxezDatNar", u"1.2.1970"_s },
                { "nxezTel", u"+420 777 123 456"_s },
                { "nxezMobil", u"603 111 222"_s },
                { "nxezEmail", u"dvorak@example.cz"_s },
                { "nxesEAN", u"859182400"_s },
                { "nxesCisOPM", u"4000123"_s },
                { "nxesUlice", u"Dlouhá"_s },
                { "nxesCP", u"12/3"_s },
                { "nxesPSC", u"674 01"_s },
                { "nxesObec", u"Třebíč"_s },
                { "nxesMistCast", u"Borovina"_s },
                { "nxesParcela", u"123/4"_s },
                { "nxesKatUz", u"Třebíč"_s },
                { "nxesPatro", u"2"_s },
                { "nxesByt", u"7"_s },
                { "nxesUpresneni", u"vchod ze dvora"_s },
                { "nxesJistic", u"3x25"_s },
                { "nxesPrevod", u"200/5"_s },
                { "nxepTUV", u"2,2"_s },
                { "nxepPrimTop", u"6"_s },
                { "nxepAkuTop", u"12"_s },
                { "nxepTepCerp", u"9"_s },
                { "nxepJinePopis", u"sauna"_s },
                { "nxepJinePrikon", u"4,5"_s },
                { "nxetPrikon", u"10"_s },
                { "nxetVykon", u"8"_s },
                { "nxetNapeti", u"400"_s },
                { "nxetUstProud", u"16"_s },
                { "nxetRozProud", u"48"_s },
                { "nxeuZtraty", u"3"_s },
                { "nxeuVykon", u"5,5"_s },
            }),
            .save = CloseJob,
            .stored = SavedRequest(u"CEZ"_s),
            .notSwept = { { u"Enter walk"_s, "Enter moves nothing in this form: it is left by Tab" } } },
        { .name = "documents_FormPripojG",
            .windowClass = "TFormPripojG",
            .open = OpenConnectionForm<TFormPripojG>(108),
            .fields = FormFields({
                { "nxeEAN", u"1234567890"_s },
                { "nxeVyrCisElektromeru", u"123456789"_s },
                { "nxezJmeno", u"Jan Dvořák"_s },
                { "nxezTel", u"+420 777 123 456"_s },
                { "nxezEmail", u"dvorak@example.cz"_s },
                { "nxeomUlice", u"Dlouhá"_s },
                { "nxeomCP", u"12"_s },
                { "nxeomCO", u"3a"_s },
                { "nxeomObec", u"Třebíč"_s },
                { "nxeomPSC", u"674 01"_s },
                { "nxeomKatUz", u"Třebíč"_s },
                { "nxeomParcela", u"123/4"_s },
                { "nxefJmeno", u"Elektro Dvořák s.r.o."_s },
                { "nxefIC", u"12345678"_s },
                { "nxefAdresa", u"Dlouhá 5, Jihlava"_s },
                { "nxefPSC", u"586 01"_s },
                { "nxefEmail", u"firma@example.cz"_s },
                { "nxefTelefon", u"567 123 456"_s },
                { "nxefosved", u"E-123/2020"_s },
                { "nxeJistic", u"3x25 B"_s },
                { "nxeVypinaciChar", u"B"_s },
                { "nxeZkratOdolnost", u"10 kA"_s },
                { "nxePrevodMTP", u"200/5"_s },
                { "nxeHDVprurez", u"16"_s },
                { "nxeDistribSazba", u"D57d"_s },
                { "nxeOstatniSpot", u"tepelné čerpadlo"_s },
                { "nxeDatumMontaze", u"14.11.2025"_s },
                { "nxemCisloZpravy", u"RE-25-17"_s },
                { "nxemDatumRevizniZpravy", u"16.11.2025"_s },
                      })
                + AppliancePowerFields(),
            .save = CloseJob,
            .stored = SavedRequest(u"EGD"_s) },
    };
}

// A window of the side documents made over the electrical job 1 opened from the job list, shown
// without a modal loop of its own so that the sweep can go on while it shows (the program shows
// it modally over its opener).
template<class Window> std::function<QWidget *(EntrySweepTest &)> OpenOverJob(std::function<Window *()> make)
{
    return [make](EntrySweepTest &test) -> QWidget * {
        test.openJob(1);
        Window *window = make();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    };
}

// The window's button clicked as the user ends it, and the window gone.
std::function<void(EntrySweepTest &, QWidget &)> Press(const QString &button)
{
    return [button](EntrySweepTest &, QWidget &window) {
        QWidget *widget = EntrySweepTest::widgetOf(window, button);
        ASSERT_NE(widget, nullptr) << button.toStdString();
        QPointer<QWidget> shown = &window;
        ClickOnDisplay(*widget);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 5000)) << "the window stays";
    };
}

// The three parts of the letter, each typed over (a word of the texts' placeholders beside other
// text), read back from their files.
EntryCase LetterCase()
{
    return { .name = "documents_FormDopis",
        .windowClass = "TFormDopis",
        .open = OpenOverJob<TFormDopis>([] { return new TFormDopis; }),
        .fields = TabOutFields({
            { "pm1", u"Vážený zákazníku,"_s },
            { "pm2", u"Revize Dvořák, Dlouhá 5"_s },
            { "pm3", u"dne [datum] od [cas] hodin provedeme revizi."_s },
        }),
        .save = Press(u"nxbUlozit"_s),
        .stored =
            [](EntrySweepTest &, const EntryField &field) {
                const int part = field.widget.back().digitValue();
                return ReadPageText(LetterPartFile(part)).lines().join(u'\n');
            } };
}

// What the letter details hand on to the letters: the two dates and the hour as typed.
struct LetterDetails
{
    QString printDay;
    QString inspectionDay;
    QString hour;
};

LetterDetails &SweptLetterDetails()
{
    static LetterDetails details;
    return details;
}

EntryCase LetterDetailsCase()
{
    return { .name = "documents_FormDopisX",
        .windowClass = "TFormDopisX",
        .open = OpenOverJob<TFormDopisX>([] { return new TFormDopisX(0, QString()); }),
        .fields = TabOutFields({
            { "dtpTisk", u"24.12.2026"_s },
            { "dtpTessora", u"14.11.2025"_s },
            { "eTessora", u"7:30"_s },
        }),
        .save =
            [](EntrySweepTest &test, QWidget &window) {
                auto *details = qobject_cast<TFormDopisX *>(&window);
                ASSERT_NE(details, nullptr);
                QObject::connect(details, &QDialog::accepted, [details] {
                    SweptLetterDetails() = { DateOfDayNumber(details->PrintDay()).toString(u"dd.MM.yyyy"_s),
                        DateOfDayNumber(details->InspectionDay()).toString(u"dd.MM.yyyy"_s), details->eTessora->text() };
                });
                Press(u"nxbPokracovat"_s)(test, window);
            },
        .stored =
            [](EntrySweepTest &, const EntryField &field) {
                if (field.widget == u"dtpTisk"_s)
                    return SweptLetterDetails().printDay;
                return field.widget == u"dtpTessora"_s ? SweptLetterDetails().inspectionDay : SweptLetterDetails().hour;
            },
        .notSwept = { { u"(QLineEdit in FormDopisX)"_s, "the disabled word \" hodin\" after the hour" } } };
}

// The invoice's items, each opened by a click on its value and typed over; the form of payment
// and the dates begin like items of their lists and calendars.
EntryCase InvoiceCase()
{
    const auto item = [](const char *name, const QString &typed) {
        return EntryField { .widget = QString::fromLatin1(name),
            .typed = typed,
            .before = [name = QString::fromLatin1(name)](QWidget &window) {
                auto *invoice = qobject_cast<TFormFa *>(&window);
                ASSERT_NE(invoice, nullptr);
                PropertyList &inspector = *invoice->niFa;
                QTreeWidgetItem *target = inspector.item(name);
                ASSERT_NE(target, nullptr) << name.toStdString();
                inspector.scrollToItem(target);
                const QRect cell = inspector.visualItemRect(target);
                const int valueLeft = inspector.header()->sectionPosition(PropertyList::ValueColumn);
                ClickOnDisplay(*inspector.viewport(), QPoint(valueLeft + 20, cell.center().y()));
                if (!EntrySweepTest::widgetOf(window, name)) {
                    EntrySweepTest::clickAgain(inspector, QPoint(valueLeft + 20, cell.center().y()));
                    (void)QTest::qWaitFor([&] { return EntrySweepTest::widgetOf(window, name) != nullptr; }, 2000);
                }
            } };
    };
    return { .name = "documents_FormFa",
        .windowClass = "TFormFa",
        .open = OpenOverJob<TFormFa>([] {
            // A number of its own: the default one is built from the job's dates.
            IniFile(EnsureFolderFor(InvoiceFilePath(Globals.Job.CurrentTypeDir, Globals.Job.CurrentJobNumber)))
                .WriteString(u"FA"_s, u"CisFa"_s, u"2024001"_s);
            return new TFormFa;
        }),
        .fields = {
            item("nxtiCisFa", u"FA-2024/17"_s),
            item("nxtiVS", u"202417"_s),
            item("nxtiCisObj", u"obj. 5/2024"_s),
            item("nxcbForma", u"hotově, záloha"_s),
            item("nxdiVyst", u"14.11.2024"_s),
            item("nxdiUsk", u"16.11.2024"_s),
            item("nxdiSpl", u"28.11.2024"_s),
            item("nxtiBanka", u"Fio banka, Praha"_s),
            item("nxtiUcet", u"2400123456/2010"_s),
            item("nxtiPozn", u"zaplaceno předem"_s),
        },
        .save =
            [](EntrySweepTest &test, QWidget &window) {
                test.script().expectModal(u"FormTisk"_s, [](QDialog &) { return int(mrCancel); });
                auto *invoice = qobject_cast<TFormFa *>(&window);
                ASSERT_NE(invoice, nullptr);
                ClickOnDisplay(*invoice->nxbTisk);
                test.script().verifyAllConsumed();
                invoice->close();
            },
        .stored =
            [](EntrySweepTest &, const EntryField &field) {
                const IniFile ini(InvoiceFilePath(Globals.Job.CurrentTypeDir, Globals.Job.CurrentJobNumber));
                static const std::map<QString, std::pair<QString, QString>> keys = {
                    { u"nxtiCisFa"_s, { u"FA"_s, u"CisFa"_s } }, { u"nxtiVS"_s, { u"FA"_s, u"VS"_s } },
                    { u"nxtiCisObj"_s, { u"FA"_s, u"CisObj"_s } }, { u"nxcbForma"_s, { u"FA"_s, u"Forma"_s } },
                    { u"nxdiVyst"_s, { u"Datum"_s, u"Vyst"_s } }, { u"nxdiUsk"_s, { u"Datum"_s, u"Usk"_s } },
                    { u"nxdiSpl"_s, { u"Datum"_s, u"Spl"_s } }, { u"nxtiBanka"_s, { u"Banka"_s, u"Banka"_s } },
                    { u"nxtiUcet"_s, { u"Banka"_s, u"Ucet"_s } }, { u"nxtiPozn"_s, { u"Ostatni"_s, u"Pozn"_s } },
                };
                const auto &[section, key] = keys.at(field.widget);
                const QString text = ini.ReadString(section, key, u"(none)"_s);
                // The dates are kept as day numbers.
                if (section == u"Datum"_s)
                    return DateOfDayNumber(text.toDouble()).toString(u"dd.MM.yyyy"_s);
                return text;
            } };
}

// The installed statement template, for the statement and the price settings to start from.
void InstallStatementTemplate(EntrySweepTest &test)
{
    if (!QFile::exists(StatementTemplateFile()))
        test.writeFile(StatementTemplateFile(), EncodeCp1250(DefaultStatementTemplate()));
}

// The statement file of the job closed last, decoded; empty when it cannot be read.
StatementRows SavedStatement()
{
    QFile file(StatementFilePath(SweptStatementJob().CurrentTypeDir, SweptStatementJob().CurrentJobNumber));
    StatementRows rows;
    if (!file.open(QIODevice::ReadOnly) || !DecodeStatementFile(file.readAll(), rows))
        rows.clear();
    return rows;
}

// The statement's columns typed over, each on a row of its own.
const int StatementTypedColumns[] = { StatementColumn::Mn, StatementColumn::Kc1, StatementColumn::Popis,
    StatementColumn::Jedn };

// The row a column of StatementTypedColumns is typed on: the first whose cell in the column may be
// typed into and that no column before it took; -1 for none. Which cells may be typed into does
// not change with what is typed, so the saved statement gives the same rows.
int StatementTypedRow(const StatementRows &rows, int column)
{
    std::vector<int> taken;
    for (const int typedColumn : StatementTypedColumns) {
        int found = -1;
        for (int row = 0; row < int(rows.size()) && found < 0; ++row)
            if (IsStatementCellEditable(rows, typedColumn, row) && std::ranges::find(taken, row) == taken.end())
                found = row;
        if (typedColumn == column)
            return found;
        taken.push_back(found);
    }
    return -1;
}

// A cell of the statement's grid typed over; the grid stands on the cell's row first.
EntryField StatementCell(int column, const QString &typed)
{
    return { .widget = u"nxg"_s,
        .column = QString::number(column),
        .way = EntryWay::TypeOver,
        .typed = typed,
        .before =
            [column](QWidget &window) {
                auto *statement = qobject_cast<TFormVykaz *>(&window);
                ASSERT_NE(statement, nullptr);
                const int row = StatementTypedRow(statement->Rows(), column);
                ASSERT_GE(row, 0) << "no row to type into column " << column;
                statement->nxg->setCurrentIndex(statement->nxg->model()->index(row, column));
            } };
}

// The surcharge typed above the statement and applied by its button "v", then a cell of each
// column that may be typed into typed over (a click selects it, the keys replace its text, Enter
// writes it): the saved statement holds them, and the price of every other priced row is its
// template price raised by the surcharge.
EntryCase StatementCase()
{
    std::vector<EntryField> fields = TabOutFields({ { "nxseKc1", u"25"_s } });
    for (const auto &[column, typed] : { std::pair { StatementColumn::Mn, u"12"_s },
             std::pair { StatementColumn::Kc1, u"450"_s }, std::pair { StatementColumn::Popis, u" montáž zásuvek"_s },
             std::pair { StatementColumn::Jedn, u"hod"_s } })
        fields.push_back(StatementCell(column, typed));
    // The surcharge is applied before the cells are typed, so that it leaves the typed price.
    fields[1].before = [select = fields[1].before](QWidget &window) {
        ClickOnDisplay(*qobject_cast<TFormVykaz *>(&window)->nxbKc1);
        QTest::qWait(200);
        select(window);
    };
    return { .name = "documents_FormVykaz",
        .windowClass = "TFormVykaz",
        .open =
            [](EntrySweepTest &test) -> QWidget * {
                RegisterDocumentPages();
                InstallStatementTemplate(test);
                test.openJob(1);
                QWidget *statement = test.goTo<TFormVykaz>(PageCodes::WorkStatement);
                SweptStatementJob() = Globals.Job;
                return statement;
            },
        .fields = fields,
        .save = [](EntrySweepTest &test, QWidget &) { test.closeJob(); },
        .stored =
            [](EntrySweepTest &, const EntryField &field) {
                const StatementRows saved = SavedStatement();
                if (field.widget == u"nxg"_s) {
                    const int column = field.column.toInt();
                    const int row = StatementTypedRow(saved, column);
                    return row >= 0 ? saved[size_t(row)].value(column) : u"(no row)"_s;
                }
                // The surcharge of the first priced row whose template price is not 0, the row
                // whose price was typed left out.
                const int typedPrice = StatementTypedRow(saved, StatementColumn::Kc1);
                for (int r = 0; r < int(saved.size()); ++r) {
                    const StatementRow &row = saved[size_t(r)];
                    const double base = row.value(StatementColumn::Kc1xw).toDouble();
                    if (r == typedPrice || row.value(StatementColumn::KodKc).isEmpty() || base <= 0)
                        continue;
                    const double price = row.value(StatementColumn::Kc1).toDouble();
                    return QString::number(qRound((price / base - 1) * 100));
                }
                return u"(no priced row)"_s;
            } };
}

// The price code of the price typed in the price settings.
QString &SweptPriceCode()
{
    static QString code;
    return code;
}

// The VAT rate, a unit price (on the first row that has one) and the second fee band's limit and
// percentage, in the price list "U L O Ž I T" writes.
EntryCase PriceSettingsCase()
{
    std::vector<EntryField> fields = TabOutFields({ { "nxseDPH", u"12"_s } });
    fields.push_back({ .widget = u"nxg"_s,
        .column = QString::number(PriceColumn::Kc1),
        .way = EntryWay::TypeOver,
        .typed = u"480"_s,
        .before = [](QWidget &window) {
            auto *prices = qobject_cast<TFormVykazN *>(&window);
            ASSERT_NE(prices, nullptr);
            const QAbstractItemModel &model = *prices->nxg->model();
            for (int row = 0; row < model.rowCount(); ++row)
                if (!prices->Cell(prices->nxcKodKc, row).isEmpty()
                    && (model.flags(model.index(row, PriceColumn::Kc1)) & Qt::ItemIsEditable)) {
                    SweptPriceCode() = prices->Cell(prices->nxcKodKc, row);
                    prices->nxg->setCurrentIndex(model.index(row, PriceColumn::Kc1));
                    return;
                }
            FAIL() << "no price to type";
        } });
    fields.push_back({ .widget = u"nxgZ"_s, .column = u"1:0"_s, .way = EntryWay::TypeOver, .typed = u"3500"_s });
    fields.push_back({ .widget = u"nxgZ"_s, .column = u"1:1"_s, .way = EntryWay::TypeOver, .typed = u"22"_s });
    return { .name = "documents_FormVykazN",
        .windowClass = "TFormVykazN",
        .open =
            [](EntrySweepTest &test) -> QWidget * {
                InstallStatementTemplate(test);
                return OpenOverJob<TFormVykazN>([] { return new TFormVykazN; })(test);
            },
        .fields = fields,
        .save = Press(u"nxbOK"_s),
        .stored =
            [](EntrySweepTest &, const EntryField &field) {
                const IniFile priceList(PriceListFile());
                const PriceListSettings settings = ReadPriceListSettings(priceList, -1);
                if (field.widget == u"nxg"_s)
                    return QString::number(PriceListPrice(priceList, SweptPriceCode()));
                if (field.widget == u"nxgZ"_s)
                    return QString::number(field.column == u"1:0"_s ? settings.Limit[2] : settings.Percent[2]);
                return QString::number(settings.VatRate);
            } };
}

} // namespace

std::vector<EntryCase> DocumentEntryCases()
{
    std::vector<EntryCase> cases;
    for (auto &&list : { ConnectionCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    cases.push_back(LetterCase());
    cases.push_back(LetterDetailsCase());
    cases.push_back(InvoiceCase());
    cases.push_back(StatementCase());
    cases.push_back(PriceSettingsCase());
    // Forms that Enter does not move on: left by Tab, Enter in their memos a new line.
    const std::map<std::string, const char *> byTab = {
        { "documents_FormPripojG", "Enter moves nothing in this form: it is left by Tab" },
        { "documents_FormDopis", "the letter's fields are left by Tab: Enter is a new line in its memos" },
        { "documents_FormDopisX", "Enter moves nothing in this form: it is left by Tab" },
        { "documents_FormFa", "Enter moves nothing in this form: it is left by Tab" },
        { "documents_FormVykaz", "Enter moves nothing in this form: it is left by Tab" },
        { "documents_FormVykazN", "Enter moves nothing in this form: it is left by Tab" },
    };
    for (EntryCase &entryCase : cases)
        if (const auto reason = byTab.find(entryCase.name); reason != byTab.end())
            entryCase.notSwept.emplace_back(u"Enter walk"_s, reason->second);
    return cases;
}
