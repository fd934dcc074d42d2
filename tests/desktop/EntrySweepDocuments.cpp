#include "documents/ConnectionForm.h"
#include "documents/FormPripoj.h"
#include "documents/FormPripojC.h"
#include "documents/FormPripojG.h"
#include "documents/GridConnectionPages.h"
#include "editor/JobSettings.h"
#include "platform/IniFile.h"

#include "desktop/EntrySweep.h"

#include <QScrollArea>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// The entry cases of the side documents' windows: the grid-connection forms, the letters, the
// work statement, the price settings, the invoice and the plan, read back from the files they
// save.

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

// The request file and section of the connection form swept last.
ConnectionJob &SweptConnectionJob()
{
    static ConnectionJob job;
    return job;
}

// A form of an electrical job opened at its page, as the page list opens it.
template<class Form> std::function<QWidget *(EntrySweepTest &)> OpenConnectionForm(int page)
{
    return [page](EntrySweepTest &test) -> QWidget * {
        RegisterGridConnectionPages();
        test.openJob(1);
        Form *form = test.goTo<Form>(page);
        if (form)
            SweptConnectionJob() = form->job();
        return form;
    };
}

void CloseJob(EntrySweepTest &test, QWidget &)
{
    test.closeJob();
}

// An edit of a connection form as its section of the request file keeps it.
std::function<QString(EntrySweepTest &, const EntryField &)> SavedRequest(const QString &section)
{
    return [section](EntrySweepTest &, const EntryField &field) {
        return ReadIniText(IniFile(SweptConnectionJob().requestFile()), section, field.widget, u"(none)"_s);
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
                { "nxeAdresaOM", u"Školní 12, Třebíč"_s },
                { "nxePripoj1", u"2x CYKY 4x10"_s },
                { "nxePripoj2", u"AYKY 4x16"_s },
                { "nxePripoj6", u"pilíř u plotu"_s },
                { "nxeHlavniJistic", u"3x25 B"_s },
                { "nxeVypinani", u"B"_s },
                { "nxeSazba", u"D02d"_s },
                { "nxeOstatniSpot", u"tepelné čerpadlo 9 kW"_s },
            }),
            .save = CloseJob,
            .stored = SavedRequest(u"EON"_s) },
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
            .stored = SavedRequest(u"CEZ"_s) },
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
            }),
            .save = CloseJob,
            .stored = SavedRequest(u"EGD"_s) },
    };
}

} // namespace

std::vector<EntryCase> DocumentEntryCases()
{
    std::vector<EntryCase> cases;
    for (auto &&list : { ConnectionCases() })
        cases.insert(cases.end(), list.begin(), list.end());
    return cases;
}
