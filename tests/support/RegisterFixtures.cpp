/*
 * Writes a register's three tables to disk, opens the window on them and records what its
 * printouts draw. In RegisterPrintTest, SetUp fixes the day and prepares main window, job and
 * technician; openRegister must come next, because the printing helpers work on the window it
 * leaves in m_register. They catch a printout by putting a temporary function into the global
 * RegisterPrintWindowOpener and painting onto a RecordingCanvas. The functions at the end search
 * the recorded operations and compare place and font.
 */
#include "support/RegisterFixtures.h"

#include "core/AppGlobals.h"
#include "core/FormMain.h"
#include "core/Technician.h"
#include "platform/ClientDataSet.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"
#include "printouts/RegisterPainters.h"
#include "register/Form9SpNar.h"
#include "register/RegisterTables.h"

#include "support/JobFixtures.h"

#include <QCoreApplication>
#include <QDate>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sort is the row's position padded to fifteen digits, so that comparing it as text keeps the
// number order: unpadded, "10" would come before "2". The row's own values are set afterwards, so
// a Sort among them would win.
void appendRows(ClientDataSet &table, const std::vector<FieldValues> &rows)
{
    int n = 0;
    for (const FieldValues &values : rows) {
        table.Append();
        table.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(++n, 15, 10, QChar(u'0')));
        for (const auto &[field, value] : values)
            table.FieldByName(field).setValue(value);
        table.Post();
    }
}

// The next date is 365 days on, not the same day a year later: 20.5.2024 gives 20.5.2025, but
// 20.5.2023 gives 19.5.2024. One type goes into both ri1 and ri2.
FieldValues measurement(qint64 item, double date, int state, int type, const QString &finding)
{
    return { { u"idSpot"_s, item }, { u"DatMer"_s, date }, { u"DatPristi"_s, date + 365 }, { u"Stav"_s, state },
        { u"ri1"_s, type }, { u"ri2"_s, type }, { u"Zjisteno"_s, finding }, { u"RT"_s, u"Jan Novák"_s } };
}

} // namespace

double Day(int year, int month, int dayOfMonth)
{
    return DayNumber(QDate(year, month, dayOfMonth));
}

// Saves to the files of the current job, so a job must be selected first. A failed ASSERT leaves
// only this function and the caller goes on.
void WriteRegisterFiles(const RegisterContent &content)
{
    ClientDataSet rooms, items, measurements;
    DefineRoomTable(rooms);
    DefineItemTable(items);
    DefineMeasurementTable(measurements);
    appendRows(rooms, content.rooms);
    appendRows(items, content.items);
    appendRows(measurements, content.measurements);
    const RegisterFiles files = RegisterJob::current().files();
    ASSERT_TRUE(rooms.SaveToFile(files.rooms));
    ASSERT_TRUE(items.SaveToFile(files.items));
    ASSERT_TRUE(measurements.SaveToFile(files.measurements));
}

RegisterContent SampleRegister()
{
    RegisterContent c;
    c.rooms = { { { u"NazevMist"_s, u"Kancelář"_s } }, { { u"NazevMist"_s, u"Dílna"_s } } };
    // DatMerPosl, Stav and ri1 of the first three items repeat by hand what their latest
    // measurement below says; change both together. idMist is the position of the room in the list
    // above, counted from 1.
    c.items = {
        { { u"idMist"_s, 1 }, { u"Nazev"_s, u"počítač"_s }, { u"Stav"_s, 1 }, { u"DatMerPosl"_s, Day(2024, 5, 20) },
            { u"DatMerPristi"_s, Day(2025, 5, 20) }, { u"ri1"_s, 0 }, { u"ri2"_s, 0 }, { u"Vyrobce"_s, u"Dell"_s },
            { u"TypoveOznaceni"_s, u"OptiPlex"_s }, { u"VyrobniCislo"_s, u"SN-100"_s }, { u"RokVyroby"_s, u"2020"_s },
            { u"Majitel"_s, u"Elektro Novák v.o.s"_s }, { u"Provozovatel"_s, u"Dílna s.r.o."_s },
            { u"InvCislo"_s, u"INV-1"_s }, { u"TridaOchr"_s, u"I"_s }, { u"Skupina"_s, u"2"_s },
            { u"DruhSpot"_s, u" přenosný "_s }, { u"Napeti"_s, u"230"_s }, { u"Prikon"_s, 150 }, { u"Proud"_s, 0.5 },
            { u"PrivodTyp"_s, u"H05VV-F"_s }, { u"PrivodPrurez"_s, 1.5 }, { u"PrivodDelka"_s, 2 },
            { u"mpNazev"_s, u"Revex 2051"_s }, { u"mpCislo"_s, u"A-77"_s }, { u"mpKalibrace"_s, u"3.4.2024"_s } },
        { { u"idMist"_s, 1 }, { u"Nazev"_s, u"konvice"_s }, { u"Stav"_s, 2 }, { u"DatMerPosl"_s, Day(2024, 5, 25) },
            { u"ri1"_s, 1 }, { u"Vyrobce"_s, u"Bosch"_s }, { u"VyrobniCislo"_s, u"K-7"_s },
            { u"mpNazev"_s, u"Metrel"_s } },
        { { u"idMist"_s, 2 }, { u"Nazev"_s, u"vrtačka Bosch"_s }, { u"Stav"_s, 1 },
            { u"DatMerPosl"_s, Day(2024, 4, 22) }, { u"ri1"_s, 0 }, { u"Vyrobce"_s, u"Bosch"_s },
            { u"TypoveOznaceni"_s, u"A1"_s } },
        { { u"idMist"_s, 2 }, { u"Nazev"_s, u"lampa"_s }, { u"Stav"_s, 1 } },
    };
    for (int year = 2014; year <= 2024; ++year) {
        // Only the 2024 measurement has type 0, matching ri1 of item 1; the ten before it have
        // type 1.
        FieldValues m = measurement(1, Day(year, 5, 20), 1, year == 2024 ? 0 : 1, u"bez závad %1"_s.arg(year));
        if (year == 2024) {
            m.insert({ { u"OdporOV"_s, 0.12 }, { u"IzolOdpor"_s, 250 }, { u"M1"_s, 0.35 }, { u"M2"_s, 0.4 },
                { u"M3"_s, 0.5 }, { u"M4"_s, 1.25 } });
        }
        c.measurements.push_back(m);
    }
    c.measurements.push_back(measurement(2, Day(2024, 5, 25), 2, 1, u"<vadný přívod"_s));
    for (const int month : { 1, 3, 4 })
        c.measurements.push_back(measurement(3, Day(2024, month, 22), 1, 0, u"v pořádku"_s));
    return c;
}

RegisterPrintTest::RegisterPrintTest() = default;
RegisterPrintTest::~RegisterPrintTest() = default;

void RegisterPrintTest::SetUp()
{
    TessoraTest::SetUp();
    Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    SkipIntroductionWindow(dataDir());
    // The job tables must be on disk before the main window is built; the check of CurrentJobType
    // below confirms that a job of kind "s" is then current.
    WriteJobTables(dataDir(), { u"Dílna s.r.o."_s }, { { 1, u"Dílna"_s, 4, 2024 } });
    m_main = std::make_unique<TFormMain>();
    FormMain = m_main.get();
    ASSERT_EQ(Globals.Job.CurrentJobType, u"s"_s);

    ClientDataSet &jobs = *m_main->cdsAkce;
    ClientDataSet &technicians = *m_main->cdsTechnici;
    technicians.First();
    technicians.Edit();
    technicians.FieldByName(u"Jmeno"_s).setAsString(u"Jan Novák"_s);
    technicians.FieldByName(u"Ulice"_s).setAsString(u"Dlouhá 5"_s);
    technicians.FieldByName(u"PSC"_s).setAsString(u"110 00"_s);
    technicians.FieldByName(u"Mesto"_s).setAsString(u"Praha"_s);
    technicians.FieldByName(u"EvidencniCislo"_s).setAsString(u"123/45"_s);
    technicians.FieldByName(u"OpravneniCislo"_s).setAsString(u"E-9/2020"_s);
    technicians.Post();
    jobs.Edit();
    // Ties the job to the technician edited above through the technician's number.
    jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(technicians.FieldByName(u"CisloTechnika"_s).asInteger());
    jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(Day(2024, 5, 2));
    jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(Day(2024, 5, 3));
    jobs.Post();
    setTechnicianFirm(u"Revize Novák"_s);
    ApplyRoleWords(true);
    RegisterRegisterPainters();
}

// The register window goes first, while the main window and FormMain still exist. The opener and
// the painters of modes 10 to 18 are emptied, so that they do not carry over into the next test.
void RegisterPrintTest::TearDown()
{
    m_register.reset();
    RegisterPrintWindowOpener = nullptr;
    for (int mode = 10; mode <= 18; ++mode)
        RegisterPrintPainter(mode, {});
    FormMain = nullptr;
    m_main.reset();
    TessoraTest::TearDown();
}

// Edits the record the technician table stands on. SetUp moved it to the first one, the job's
// technician; a test that moves it changes another firm.
void RegisterPrintTest::setTechnicianFirm(const QString &firm)
{
    ClientDataSet &technicians = *m_main->cdsTechnici;
    technicians.Edit();
    technicians.FieldByName(u"Firma"_s).setAsString(firm);
    technicians.Post();
}

TForm9SpNar &ShowNewRegisterWindow(std::unique_ptr<TForm9SpNar> &window)
{
    // Without this the new window would be built while the old one still exists, as the assignment
    // destroys the old one last.
    window.reset();
    window = std::make_unique<TForm9SpNar>();
    window->show();
    QCoreApplication::processEvents();
    return *window;
}

// The old window is destroyed before the files are written, so nothing it does on closing can
// touch the new ones. The returned reference holds until the next call or TearDown.
TForm9SpNar &RegisterPrintTest::openRegister(const RegisterContent &content)
{
    m_register.reset();
    WriteRegisterFiles(content);
    m_register = std::make_unique<TForm9SpNar>();
    // Emitting the signal runs the button's handlers directly, although the window is not shown
    // here.
    emit m_register->pFiltrMistVse->clicked();
    return *m_register;
}

// Needs openRegister first. The print window lives only while `use` runs, so whatever is wanted
// from it must be copied out. The opener refers to this call's arguments and is therefore cleared
// before returning.
void RegisterPrintTest::withPrintWindow(int printType, bool oneItem, const std::function<void(TFormTisk &)> &use)
{
    RegisterPrintWindowOpener = [&](TForm9SpNar &window, int mode) {
        const std::unique_ptr<TFormTisk> form = CreatePrintWindow(mode, &window, &window.PrintContext);
        use(*form);
    };
    m_register->PrintRegister(printType, oneItem);
    RegisterPrintWindowOpener = nullptr;
}

// Pages count from 1 and each gets its own canvas, so pages[0] holds page 1 alone. If no print
// window opens, the mode stays 0 and the pages stay empty.
PrintedPages RegisterPrintTest::printPages(int printType, bool oneItem, bool printing)
{
    PrintedPages printed;
    withPrintWindow(printType, oneItem, [&](TFormTisk &form) {
        printed.mode = form.PrintMode;
        for (int page = 1; page <= form.PageCount; ++page) {
            RecordingCanvas canvas;
            form.PaintX(canvas, printing, page);
            printed.pages.push_back(canvas.ops());
        }
        printed.jobTitle = form.JobTitle();
    });
    return printed;
}

std::vector<CanvasOp> RegisterPrintTest::printFirstPageAsKind(int printType, const QString &kind)
{
    std::vector<CanvasOp> page;
    withPrintWindow(printType, false, [&](TFormTisk &form) {
        // The kind is swapped only around the painting: PrintRegister has already chosen the mode
        // and built the window under the real kind, which is put back afterwards.
        const QString kept = Globals.Job.CurrentJobType;
        Globals.Job.CurrentJobType = kind;
        RecordingCanvas canvas;
        form.PaintX(canvas, true, 1);
        page = canvas.ops();
        Globals.Job.CurrentJobType = kept;
    });
    return page;
}

// The result points into `ops`, so keep the list in a variable; a temporary one would leave the
// pointer dangling.
const CanvasOp *FindText(const std::vector<CanvasOp> &ops, const QString &text)
{
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Text && op.text == text)
            return &op;
    return nullptr;
}

QStringList TextsOf(const std::vector<CanvasOp> &ops)
{
    QStringList texts;
    for (const CanvasOp &op : ops)
        if (op.kind == CanvasOp::Text)
            texts.append(op.text);
    return texts;
}

double RightOf(const CanvasOp &op)
{
    return op.position.x() + TextWidthMm(op.font, op.text);
}

// The position is the left edge: a text 30 mm wide at x = 20 has its centre at 35 and its right
// edge at 50.
double CentreOf(const CanvasOp &op)
{
    return op.position.x() + TextWidthMm(op.font, op.text) / 2;
}

double MiddleOf(const CanvasOp &op)
{
    return op.position.y() + TextHeightMm(op.font) / 2;
}

// Each expected text is looked up on its own, so two equal entries can match the same operation,
// and further texts on the page go unnoticed.
void ExpectDrawnTexts(const std::vector<CanvasOp> &ops, const std::vector<DrawnText> &expected)
{
    constexpr double tolerance = 0.001;
    for (const DrawnText &e : expected) {
        SCOPED_TRACE(e.text.toStdString());
        const auto xOf = [&e](const CanvasOp &op) {
            return e.anchor == DrawnText::Left ? op.position.x()
                : e.anchor == DrawnText::Right ? RightOf(op)
                                               : CentreOf(op);
        };
        const auto yOf
            = [&e](const CanvasOp &op) { return e.vertical == DrawnText::Top ? op.position.y() : MiddleOf(op); };
        // A text drawn more than once is checked where it stands nearest to the expected place.
        const CanvasOp *op = nullptr;
        for (const CanvasOp &candidate : ops) {
            if (candidate.kind != CanvasOp::Text || candidate.text != e.text)
                continue;
            // Sum of both offsets: for a text expected at (10, 50), a copy at (10, 52) scores 2
            // and beats one at (12, 60), which scores 12. On a tie the one drawn first stays.
            const auto distance = [&](const CanvasOp &o) { return std::abs(xOf(o) - e.x) + std::abs(yOf(o) - e.y); };
            if (!op || distance(candidate) < distance(*op))
                op = &candidate;
        }
        // A missing text is reported with all the page shows, and the remaining entries are still
        // checked.
        if (!op) {
            ADD_FAILURE() << "not drawn; the page shows:\n" << TextsOf(ops).join(u'\n').toStdString();
            continue;
        }
        EXPECT_NEAR(xOf(*op), e.x, tolerance);
        EXPECT_NEAR(yOf(*op), e.y, tolerance);
        // The font plays no part in choosing the operation, so a text in the right place with the
        // wrong font fails here.
        EXPECT_EQ(op->font.name, e.font);
        EXPECT_DOUBLE_EQ(op->font.size, e.size);
        EXPECT_EQ(op->font.style.testFlag(fsBold), e.bold);
    }
}
