/*
 * Shades the title blocks and fills them with labels and values. PaintBlockDecorations looks the
 * block id up in a table of bands and row counts; PaintBlockContent then picks the painter for the
 * same id. The painters write through a BlockWriter, which turns row numbers and offsets into page
 * positions and reads the job settings file held by the print window. Other values come from the
 * job and technician records, the datasets of the forms and the register context, and a missing
 * source leaves its values blank or at their defaults. The row count in the table and the one used
 * by the painter must agree, or the texts slip off the separators.
 */
#include "printouts/TitleBlockParts.h"

#include "core/AppGlobals.h"
#include "core/FormDB.h"
#include "core/FormMain.h"
#include "core/PrintedJob.h"
#include "core/Technician.h"
#include "core/TextHelpers.h"
#include "editor/JobSettings.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/PrintFonts.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString ArialCE = u"Arial CE"_s;
const QString CourierNew = u"Courier New"_s;
constexpr double DataSizePt = 11;
// WrapText gets this size while the lines are drawn at DataSizePt. The pixel widths passed to
// wrappedLines go with this size, so changing either one alone moves the line breaks.
constexpr double WrapSizePt = 8;

// Draws the texts of one block: values in the data font, labels in the small caption font, each
// vertically centred on the middle of its row.
class BlockWriter
{
public:
    explicit BlockWriter(const TitleBlockContext &context) : m_c(context), m_canvas(context.canvas) { }

    const BlockRect &block() const { return m_c.block; }
    double middle(int row, int rows) const { return BlockRowMiddleY(m_c.block, row, rows); }
    // Offsets count from the block's left edge and insets from its right edge; both results are
    // page millimetres. With left 10 and width 90, x(12) is 22 and right(2) is 98.
    double x(double offset) const { return m_c.block.left + offset; }
    double right(double inset) const { return m_c.block.left + m_c.block.width - inset; }

    // The stored one-line text of a key of the job settings file (line breaks restored); the
    // default without a file.
    QString setting(const QString &section, const QString &key, const QString &def = {}) const
    {
        const IniFile *ini = m_c.window.JobSettingsFile.get();
        return ini ? ReadIniText(*ini, section, key, def) : def;
    }
    int settingInt(const QString &section, const QString &key, int def = 0) const
    {
        const IniFile *ini = m_c.window.JobSettingsFile.get();
        return ini ? ini->ReadInteger(section, key, def) : def;
    }
    double settingFloat(const QString &section, const QString &key, double def = 0) const
    {
        const IniFile *ini = m_c.window.JobSettingsFile.get();
        return ini ? ini->ReadFloat(section, key, def) : def;
    }
    // Tells a key stored with an empty text from one never stored, which setting() alone cannot
    // do. False without a file.
    bool settingExists(const QString &section, const QString &key) const
    {
        const IniFile *ini = m_c.window.JobSettingsFile.get();
        return ini && ini->ValueExists(section, key);
    }

    // The canvas keeps the font until the next call, so a painter calls dataFont or labelFont
    // before each group of texts it draws.
    void dataFont(double size = DataSizePt, FontStyles style = {})
    {
        m_canvas.setFont({ CourierNew, size, style, m_c.window.DataColor });
    }
    void labelFont(FontStyles style = {}) { m_canvas.setFont({ ArialCE, 8, style, Qt::black }); }

    void left(const QString &text, double offset, int row, int rows)
    {
        m_canvas.DrawTextMiddle(text, x(offset), middle(row, rows));
    }
    // Takes a page position, unlike left and centred, which take an offset from the block; callers
    // pass x(...) or right(...).
    void rightAt(const QString &text, double xPage, int row, int rows)
    {
        m_canvas.DrawTextRightMiddle(text, xPage, middle(row, rows));
    }
    void centred(const QString &text, double offset, int row, int rows)
    {
        m_canvas.DrawTextCenteredMiddle(text, x(offset), middle(row, rows));
    }
    // The lines of a wrapped text, one a row of `rows` at x 1.5.
    void wrappedLines(const QString &text, int rows, int widthPx)
    {
        // The wrapping knows nothing of the block's width: the caller's pixel width alone decides
        // where lines break. List index 0 goes to row 1.
        const QStringList lines = WrapText(text, rows, wkCourierNew, WrapSizePt, widthPx);
        dataFont();
        for (int r = 0; r < lines.size(); ++r)
            left(lines[r], 1.5, r + 1, rows);
    }

    Canvas &canvas() { return m_canvas; }
    const TitleBlockContext &context() const { return m_c; }

private:
    // Held by reference, so the context must outlive the writer. PaintBlockContent creates the
    // writer for the length of one call.
    const TitleBlockContext &m_c;
    Canvas &m_canvas;
};

QString dateText(double day)
{
    return FormatDateTime(u"dd.mm.yyyy"_s, day);
}

// Fetches the job row anew on each call; without a row the text is empty, which callers treat like
// an empty field.
QString jobText(const QString &field)
{
    const auto job = PrintedJobRow();
    return job ? job->text(field) : QString();
}

// A date field of the job row; nothing when there is no row or the field is empty.
std::optional<double> jobDate(const QString &field)
{
    const auto job = PrintedJobRow();
    if (!job || job->isNull(field))
        return std::nullopt;
    return job->number(field);
}

QString technicianText(const std::optional<RowView> &technician, const QString &field)
{
    return technician ? technician->text(field) : QString();
}

QString kiloFormat(int watts)
{
    // Dividing by 1000.0 keeps the fraction: 1500 W becomes 1.5 and is shown with two decimals,
    // where whole-number division would leave 1.
    return FormatFloat(u"### ##0.00"_s, watts / 1000.0) + u" kW"_s;
}

// ---- Blocks of the title page -----------------------------------------------------------------

void paintPageValue(BlockWriter &w)
{
    // Black instead of the window's data colour, and centred on the whole box instead of on a row.
    w.canvas().setFont({ CourierNew, 9, {}, Qt::black });
    const BlockRect &b = w.block();
    w.canvas().DrawTextCenteredMiddle(w.context().value, b.left + b.width / 2, b.top + b.height / 2);
}

// Uses three rows when Firma is empty and six otherwise, and the rows divide whatever height the
// block was given. The caller's choice of height, and of adding block 11, therefore has to follow
// the same test.
void paintTechnician(BlockWriter &w)
{
    const auto technician = PrintedJobTechnician();
    auto field = [&technician](const QString &name) { return technicianText(technician, name); };
    // With an empty PSC the two joining spaces would stand before the town and indent it, hence
    // the trimming.
    const QString town = TrimLeadingSpaces(field(u"PSC"_s) + u"  "_s + field(u"Mesto"_s));
    w.dataFont();
    if (field(u"Firma"_s).isEmpty()) {
        // The caller places block 11 below for the two numbers.
        const std::array<QString, 3> rows = { field(u"Jmeno"_s), field(u"Ulice"_s), town };
        for (int r = 0; r < 3; ++r)
            w.left(rows[r], 1.5, r + 1, 3);
        return;
    }
    const QString licence = field(u"OpravneniCislo"_s);
    const QString licenceLine = licence.isEmpty() ? QString() : u"Opr.č. "_s + licence;
    const std::array<QString, 6> rows = { field(u"Jmeno"_s), field(u"Firma"_s), field(u"Ulice"_s), town,
        u"Ev.č.  "_s + field(u"EvidencniCislo"_s), licenceLine };
    for (int r = 0; r < 6; ++r) {
        // The smaller font starts at row 5 and stays for row 6, so both numbers match in size. The
        // prefix has 7 characters, so the limit of 34 is reached by a licence of 27, the same
        // limit as in paintTechnicianNumbers.
        if (r == 4 && licenceLine.size() >= 34)
            w.dataFont(10);
        w.left(rows[r], 1.5, r + 1, 6);
    }
}

void paintTechnicianNumbers(BlockWriter &w)
{
    const auto technician = PrintedJobTechnician();
    const QString licence = technicianText(technician, u"OpravneniCislo"_s);
    // The length of the licence number sets the font for both rows, which keeps the two numbers in
    // line under each other.
    w.dataFont(licence.size() >= 27 ? 10 : DataSizePt);
    w.left(u"Ev.č.  "_s + technicianText(technician, u"EvidencniCislo"_s), 1.5, 1, 2);
    w.left(u"Opr.č. "_s + licence, 1.5, 2, 2);
}

void paintSupplies(BlockWriter &w)
{
    const QString s = JobSettingsSection::Zdroje;
    const std::array<QString, 3> texts = { u"ZdrojVlastni"_s, u"ZdrojCizi"_s, u"ZdrojJiny"_s };
    const std::array<QString, 3> powers = { u"ZdrojGenerator"_s, u"ZdrojTransformator"_s, u"Zdroj3"_s };
    w.dataFont();
    for (int r = 0; r < 3; ++r) {
        w.left(w.setting(s, texts[r]), 16, r + 1, 3);
        // A missing key reads as 0, and a zero power is left out instead of being printed as 0.00
        // kVA.
        const double kva = w.settingFloat(s, powers[r]);
        if (kva != 0)
            w.rightAt(FormatFloat(u"0.00"_s, kva) + u" kVA"_s, w.right(2), r + 1, 3);
    }
    w.labelFont();
    const std::array<QString, 3> labels = { u"vlastní"_s, u"cizí"_s, u"jiné"_s };
    for (int r = 0; r < 3; ++r)
        w.left(labels[r], 2, r + 1, 3);
    // 131.5 is the middle of the second band that PaintBlockDecorations draws from 121 to 142 mm.
    // That band ends below row 2, so row 3 has no such label.
    w.centred(u"generátor"_s, 131.5, 1, 3);
    w.centred(u"transformátor"_s, 131.5, 2, 3);
}

void paintProtection(BlockWriter &w)
{
    w.dataFont();
    for (int r = 1; r <= 3; ++r) {
        QString text = w.setting(JobSettingsSection::Ochrana, QString::number(r));
        // A text of 48 characters is kept whole; one of 49 or more becomes its first 47 and a full
        // stop, again 48.
        if (text.size() >= 49)
            text = text.left(47) + u'.';
        w.left(text, 1.5, r, 3);
    }
}

void paintNetwork(BlockWriter &w)
{
    w.dataFont();
    for (int r = 1; r <= 3; ++r) {
        // Each row joins two keys made of its number and a letter: row 2 shows 2d at the left and
        // 2n at 17 mm.
        w.left(w.setting(JobSettingsSection::Sit, QString::number(r) + u'd'), 1.5, r, 3);
        w.left(w.setting(JobSettingsSection::Sit, QString::number(r) + u'n'), 17, r, 3);
    }
}

// Counts end at 12 mm, left of the band that starts at 15 mm and carries the labels. Keys that are
// not stored print as 0 and zero kilowatts, so all four rows are filled.
void paintAppliances(BlockWriter &w)
{
    const QString s = JobSettingsSection::Spotrebice;
    w.dataFont();
    for (int r = 1; r <= 4; ++r) {
        w.rightAt(QString::number(w.settingInt(s, u"Pocet"_s + QString::number(r))), w.x(12), r, 4);
        w.rightAt(kiloFormat(w.settingInt(s, u"Vykon"_s + QString::number(r))), w.right(2), r, 4);
    }
    w.labelFont();
    const std::array<QString, 4> labels = { u"motorů, svářeček apod."_s, u"tepelných spotřebičů (i přenosných)"_s,
        u"svítidel (žárovkových, zářivkových, výbojkových)"_s, u"jiných spotřebičů a zařízení"_s };
    for (int r = 0; r < 4; ++r)
        w.left(labels[r], 17, r + 1, 4);
}

// Adds the same keys that paintAppliances prints, and uses its offsets so the columns line up when
// both blocks share left edge and width. The sum is taken in whole watts and rounded once: four
// rows of 1004 W show 1.00 kW each, but the total shows 4.02 kW.
void paintApplianceTotals(BlockWriter &w)
{
    const QString s = JobSettingsSection::Spotrebice;
    int count = 0;
    int watts = 0;
    for (int r = 1; r <= 4; ++r) {
        count += w.settingInt(s, u"Pocet"_s + QString::number(r));
        watts += w.settingInt(s, u"Vykon"_s + QString::number(r));
    }
    w.dataFont();
    w.rightAt(QString::number(count), w.x(12), 1, 1);
    w.rightAt(kiloFormat(watts), w.right(2), 1, 1);
    w.labelFont();
    w.left(u"celkem"_s, 17, 1, 1);
}

void paintDates(BlockWriter &w)
{
    const QString &word = w.context().wording;
    w.dataFont();
    // A date that is not set leaves its place empty while the label is still drawn below.
    if (const auto from = jobDate(u"DatVykonanoOd"_s))
        w.rightAt(dateText(*from), w.right(2), 1, 4);
    if (const auto to = jobDate(u"DatVykonanoDo"_s))
        w.rightAt(dateText(*to), w.right(2), 2, 4);
    // New jobs store a day that stands for "no previous inspection" as well as the empty date.
    if (const auto previous = jobDate(u"DatPredchoziTessora"_s); previous && !IsNoDate(*previous))
        w.rightAt(dateText(*previous), w.right(2), 3, 4);
    // Without a stored date, or without a settings file, the day of printing is used, so the same
    // report can show another date when it is printed later.
    double issued = w.settingFloat(JobSettingsSection::Datum, u"Vyhotoveni"_s, EmptyDate);
    if (IsNoDate(issued))
        issued = Today();
    w.rightAt(dateText(issued), w.right(2), 4, 4);

    w.labelFont();
    // The default wording gives "tessora provedena od" and "tessora ukončena dne"; any other word
    // is followed by "provedeno" and "ukončeno".
    const QString e = PickWordingEnding(word, u"o"_s, u"a"_s);
    w.left(PickForTypesNOPU(word + u" proveden"_s + e + u" od"_s, u"měření provedeno od"_s), 2, 1, 4);
    w.left(PickForTypesNOPU(word + u" ukončen"_s + e + u" dne"_s, u"měření ukončeno dne"_s), 2, 2, 4);
    w.left(PickForTypesNOPU(u"předchozí "_s + word, u"předchozí měření"_s), 2, 3, 4);
    w.left(u"vyhotovení zprávy"_s, 2, 4, 4);
}

// Builds the date from as many parts as are given. Day 5, month 6 and year 2030 give 5.6.2030;
// without a day it is 6/2030, and without day and month just 2030. The day comes from the settings
// file, month and year from the job row.
void paintNextInspection(BlockWriter &w)
{
    const QString day = w.setting(JobSettingsSection::Datum, u"PristiDen"_s);
    // Spaces are removed before the test below, so a month made of blanks counts as not given.
    const QString month = RemoveSpaces(jobText(u"DatPristiMesic"_s));
    const QString year = RemoveSpaces(jobText(u"DatPristiRok"_s));
    QString next = year;
    if (!day.isEmpty())
        next = day + u'.' + month + u'.' + year;
    else if (!month.isEmpty())
        next = month + u'/' + year;
    w.dataFont();
    w.rightAt(next, w.right(2), 1, 1);
    w.labelFont();
    const QString &word = w.context().wording;
    w.left(PickForTypesNOPU(u"doporučen"_s + PickWordingEnding(word, u"é"_s, u"á"_s) + u" příští "_s + word,
               u"doporučené příští měření"_s),
        2, 1, 1);
}

void paintInstruments(BlockWriter &w)
{
    const QString s = JobSettingsSection::MerPrist;
    // The register is used only for captions, so a missing main form or a closed dataset costs no
    // more than the fallback caption.
    const ClientDataSet *instruments = FormMain ? FormMain->cdsMerPrist : nullptr;
    for (int slot = 1; slot <= 6; ++slot) {
        const QString kind = InstrumentKindOfJob(slot);
        // The row number is the slot number, so a slot without an instrument leaves its row blank
        // and the later ones do not move up.
        if (kind.isEmpty())
            continue;
        // Set anew for each slot because the label at the end of the previous pass switched to the
        // caption font.
        w.dataFont(9);
        w.left(w.setting(s, kind + u"-N"_s), 29, slot, 6);
        w.left(w.setting(s, kind + u"-C"_s), 69, slot, 6);
        w.left(w.setting(s, kind + u"-D"_s), 94, slot, 6);
        // A caption the user emptied stays empty; the register's caption stands in only for one
        // never stored.
        QString label;
        if (w.settingExists(s, kind + u"-P"_s))
            label = w.setting(s, kind + u"-P"_s);
        else if (instruments && instruments->active())
            label = instruments->Lookup(u"Kod"_s, kind, u"PopisScr"_s).toString();
        w.labelFont();
        w.left(label, 2, slot, 6);
    }
}

void paintCounts(BlockWriter &w)
{
    const QString s = JobSettingsSection::Pocty;
    w.dataFont();
    // PageCount must hold the final number of pages before this block is painted, since it is
    // printed as it stands.
    w.left(QString::number(w.context().window.PageCount), 19, 1, 6);
    w.left(w.setting(s, u"PocetPriloh"_s, u"0"_s), 19, 2, 6);
    w.left(w.setting(s, u"PocetVyhotoveni"_s, u"0"_s), 19, 3, 6);
    // The counts are kept because they are needed again in the second loop, which runs in the
    // smaller font.
    std::array<QString, 3> counts;
    for (int i = 1; i <= 3; ++i) {
        counts[i - 1] = w.setting(s, u"Rozdelovnik%1poc"_s.arg(i), u"0"_s);
        // Compared as text: a count of exactly "0", also the default, hides the number and its
        // "x", but the recipient's text is still drawn.
        if (counts[i - 1] != u"0"_s)
            w.left(counts[i - 1], 19, 3 + i, 6);
    }
    w.dataFont(9);
    for (int i = 1; i <= 3; ++i) {
        if (counts[i - 1] != u"0"_s)
            w.left(u"x"_s, 22.5, 3 + i, 6);
        w.left(w.setting(s, u"Rozdelovnik%1txt"_s.arg(i)).left(19), 26, 3 + i, 6);
    }
    w.labelFont();
    // The fourth label stands for rows 4 to 6 together, which hold the three entries of the
    // distribution list.
    const std::array<QString, 4> labels = { u"počet stran"_s, u"počet příloh"_s, u"vyhotovení"_s, u"rozdělovník"_s };
    for (int r = 0; r < 4; ++r)
        w.left(labels[r], 2, r + 1, 6);
}

void paintBuildings(BlockWriter &w)
{
    ClientDataSet *objects = FormDB ? FormDB->cdsMer1 : nullptr;
    const int count = objects && objects->active() ? objects->RecordCount() : 0;
    // Up to seven objects fill the seven rows. From eight on, six are listed and row 7 holds the
    // note with the total, so 8 objects show six names and "(8)".
    const bool more = count >= 8;
    const int listed = more ? 6 : count;
    w.dataFont();
    // Reading moves the dataset's own cursor, which ends on the last listed record. A count above
    // zero also proves that the pointer is set.
    if (listed > 0)
        objects->First();
    for (int k = 1; k <= listed; ++k) {
        // Stepping before the read, and not after it, keeps the cursor from moving past the last
        // listed record.
        if (k > 1)
            objects->Next();
        QString name = objects->FieldByName(u"NazevObjektu"_s).asString();
        // A name of 22 characters still fits whole; from 23 on it becomes 19 characters and three
        // dots, again 22.
        if (name.size() >= 23)
            name = name.left(19) + u"..."_s;
        w.left(name, 9, k, 7);
    }
    if (more) {
        w.dataFont(7);
        w.left(u"> další objekty v kapitole měření"_s, 9, 7, 7);
    }
    w.labelFont();
    for (int k = 1; k <= listed; ++k)
        w.centred(QString::number(k), 4, k, 7);
    if (more)
        w.centred(u"("_s + QString::number(count) + u')', 4, 7, 7);
}

void paintLpsClass(BlockWriter &w)
{
    const BlockRect &b = w.block();
    const double middle = b.top + b.height / 2;
    const int lpsClass = w.settingInt(JobSettingsSection::TridaLPS, u"Trida"_s);
    // Any other number, including the 0 of a missing key, leaves all four numerals without a ring.
    if (lpsClass >= 1 && lpsClass <= 4) {
        // Must follow the same 24 + 10 mm steps as the numerals below: class 3 gives 44 mm, where
        // "III" is centred.
        const double centre = w.x(24 + 10 * (lpsClass - 1));
        w.canvas().setPen({ w.context().window.DataColor, 0.35, PenStyle::Solid });
        w.canvas().setBrushStyle(BrushStyle::Clear);
        w.canvas().drawEllipse(centre - 3, middle - 2, centre + 3, middle + 2);
    }
    w.labelFont();
    w.canvas().DrawTextMiddle(u"třída LPS"_s, w.x(2), middle);
    const std::array<QString, 4> numerals = { u"I"_s, u"II"_s, u"III"_s, u"IV"_s };
    for (int i = 0; i < 4; ++i)
        w.canvas().DrawTextCenteredMiddle(numerals[i], w.x(24 + 10 * i), middle);
}

void paintMachine(BlockWriter &w)
{
    const std::array<QString, 6> keys
        = { u"NazevStroje"_s, u"Typ"_s, u"Vyrobce"_s, u"VyrobniCislo"_s, u"RokVyroby"_s, u"Poznamka"_s };
    w.dataFont();
    for (int r = 0; r < 6; ++r)
        w.left(w.setting(JobSettingsSection::Udaje, keys[r]), 24, r + 1, 6);
    w.labelFont();
    // The block's value is not printed; it only switches the first label, "název stroje" when
    // empty and "název" otherwise.
    const std::array<QString, 6> labels = { w.context().value.isEmpty() ? u"název stroje"_s : u"název"_s, u"typ"_s,
        u"výrobce"_s, u"výrobní číslo"_s, u"rok výroby"_s, u"poznámka"_s };
    for (int r = 0; r < 6; ++r)
        w.left(labels[r], 2, r + 1, 6);
}

// Labels, values and units all come from the settings file. Values end at 69 mm and units start at
// 71 mm, so they read as one column. The block has eight rows, of which the last stays blank.
void paintMachineTechnicalData(BlockWriter &w)
{
    const QString s = JobSettingsSection::Specifikace;
    for (int r = 1; r <= 7; ++r) {
        const QString n = QString::number(r);
        w.dataFont();
        w.rightAt(w.setting(s, u"Hodnota"_s + n), w.x(69), r, 8);
        w.left(w.setting(s, u"Jednotka"_s + n), 71, r, 8);
        w.labelFont();
        w.left(w.setting(s, u"Nazev"_s + n), 2, r, 8);
    }
}

void paintMachineFurther(BlockWriter &w)
{
    // Keys and labels are paired by position, so a change in one array needs the same change in
    // the other. Seven entries stand in a grid of eight rows.
    const std::array<QString, 7> keys = { u"Provozovatel"_s, u"Umisteni"_s, u"EvidencniCislo"_s, u"VnejsiVlivy"_s,
        u"TridaOchrany"_s, u"Ochrana"_s, u"Kryti"_s };
    w.dataFont();
    for (int r = 0; r < 7; ++r)
        w.left(w.setting(JobSettingsSection::Udaje, keys[r]), 24, r + 1, 8);
    w.labelFont();
    const std::array<QString, 7> labels = { u"provozovatel"_s, u"umístění"_s, u"evidenční číslo"_s, u"vnější vlivy"_s,
        u"třída ochrany"_s, u"ochrana"_s, u"krytí"_s };
    for (int r = 0; r < 7; ++r)
        w.left(labels[r], 2, r + 1, 8);
}

// PaintBlockDecorations calls this before any content is drawn, so a value that is no whole
// number, the empty default included, stops the block when only its frame is on the page.
int bandWidthOf(const QString &value)
{
    return int(StrToInt(value));
}

void paintTechnicalData(BlockWriter &w)
{
    // Values start 2 mm right of the band, so the width the caller passes moves the shading and
    // the values together.
    const int band = bandWidthOf(w.context().value);
    const QString s = w.context().id == 81 ? JobSettingsSection::Specifikace : JobSettingsSection::Specifikace2;
    w.dataFont();
    for (int r = 1; r <= 8; ++r)
        w.left(w.setting(s, u"Hodnota"_s + QString::number(r)), band + 2, r, 8);
    w.labelFont();
    // Names are stored for the first seven rows only, although eight values are read.
    for (int r = 1; r <= 7; ++r)
        w.left(w.setting(s, u"Nazev"_s + QString::number(r)), 2, r, 8);
    if (w.context().id == 82)
        w.left(PickForTypesNOPU(QString(), u"8"_s), 2, 8, 8);
}

// ---- Blocks of the register's printouts -------------------------------------------------------

void paintRegisterSubject(BlockWriter &w)
{
    const RegisterPrintContext *context = w.context().window.RegisterContext;
    if (!context)
        return;
    w.dataFont();
    // Lines after the sixth are dropped, and fewer lines leave the remaining rows blank.
    for (int r = 0; r < std::min<qsizetype>(6, context->subjectLines.size()); ++r)
        w.left(context->subjectLines[r], 1.5, r + 1, 6);
}

// Without a register context the labels are still drawn, only the numbers are missing. The total
// is the context's own count and is not added up here from the two rows above it.
void paintRegisterSummary(BlockWriter &w)
{
    if (const RegisterPrintContext *context = w.context().window.RegisterContext) {
        w.dataFont();
        w.rightAt(QString::number(context->PrintCountCompliant), w.x(32.5), 1, 3);
        w.rightAt(QString::number(context->PrintCountDefective), w.x(32.5), 2, 3);
        w.dataFont(DataSizePt, fsBold);
        w.rightAt(QString::number(context->PrintCountShown), w.x(32.5), 3, 3);
    }
    w.labelFont();
    w.left(u"vyhovujících"_s, 2, 1, 3);
    w.left(u"nevyhovujících"_s, 2, 2, 3);
    w.labelFont(fsBold);
    w.left(u"celkem"_s, 2, 3, 3);
}

void paintRegisterInstrument(BlockWriter &w)
{
    if (const RegisterPrintContext *context = w.context().window.RegisterContext) {
        w.dataFont();
        w.centred(context->PrintInstrumentName, 46, 1, 3);
        w.centred(context->PrintInstrumentNumber, 46, 2, 3);
        w.centred(context->PrintInstrumentCalibration, 46, 3, 3);
    }
    w.labelFont();
    w.left(u"název"_s, 2, 1, 3);
    w.left(u"výrobní číslo"_s, 2, 2, 3);
    w.left(u"datum kalibrace"_s, 2, 3, 3);
}

void paintRegisterDates(BlockWriter &w)
{
    if (const RegisterPrintContext *context = w.context().window.RegisterContext) {
        w.dataFont();
        w.rightAt(dateText(context->PrintFirstDate), w.right(3), 1, 3);
        w.rightAt(dateText(context->PrintLastDate), w.right(3), 2, 3);
        w.rightAt(dateText(Today()), w.right(3), 3, 3);
    }
    // The word comes from the global roles and not from the block's wording, so the wording
    // argument has no effect on this block, and the endings are fixed.
    const QString &word = Globals.Roles.InspectionWord;
    w.labelFont();
    w.left(word + u" provedena od"_s, 2, 1, 3);
    w.left(word + u" ukončena dne"_s, 2, 2, 3);
    w.left(u"vyhotovení zprávy"_s, 2, 3, 3);
}

// Block 74 takes the row count of the first page, block 75 that of the other pages. Zero without a
// context means no separators.
int registerRows(const TitleBlockContext &c)
{
    const RegisterPrintContext *context = c.window.RegisterContext;
    if (!context)
        return 0;
    return c.id == 74 ? context->PrintFirstPageRows : context->PrintRowsPerPage;
}

// Band limits are millimetres from the block's left edge. Block 16 is shaded from 15 to 81 mm, a
// square band 66 mm wide, while a band that starts at 0 follows the rounded corners.
struct Decoration
{
    int id;
    double bandFrom;
    double bandTo; // bandTo <= bandFrom: no band
    int rows; // 0: no separators
};

// An id that is not listed gets neither band nor separators. Keep each id unique, since the search
// does not stop at the first match, and adjust the array size when adding an entry.
const std::array<Decoration, 17> decorations = { {
    { 13, 0, 14, 3 },
    { 14, 0, 0, 3 },
    { 15, 0, 0, 3 },
    { 16, 15, 81, 4 },
    { 17, 0, 33, 4 },
    { 18, 15, 81, 0 },
    { 19, 0, 33, 0 },
    { 21, 0, 26, 6 },
    { 22, 0, 18, 6 },
    { 33, 0, 8, 7 },
    { 34, 0, 18, 0 },
    { 40, 0, 22, 6 },
    { 41, 0, 47, 8 },
    { 42, 0, 22, 8 },
    { 71, 0, 23, 3 },
    { 72, 0, 24, 3 },
    { 73, 0, 31, 3 },
} };

} // namespace

void PaintBlockDecorations(const TitleBlockContext &c)
{
    Canvas &canvas = c.canvas;
    const QColor &pale = c.window.PaleShadeColor;
    if (c.id == 74 || c.id == 75) {
        FillBlockBand(canvas, c.block, pale, 0, 8);
        DrawBlockRowSeparators(canvas, c.block, registerRows(c));
        return;
    }
    if (c.id == 81 || c.id == 82) {
        FillBlockBand(canvas, c.block, pale, 0, bandWidthOf(c.value));
        DrawBlockRowSeparators(canvas, c.block, 8);
        return;
    }
    for (const Decoration &d : decorations) {
        if (d.id != c.id)
            continue;
        // Bands come before separators: each band redraws the frame in the current pen, which the
        // separators replace by a thin grey one.
        if (d.bandTo > d.bandFrom)
            FillBlockBand(canvas, c.block, pale, d.bandFrom, d.bandTo - d.bandFrom);
        // The negative height gives a page position: with top 50 and height 19 the second
        // separator lies at 62.5, so the band runs from 50 to 62.5.
        if (c.id == 13) // the power column's heading band reaches down to the second separator
            FillBlockBand(canvas, c.block, pale, 121, 21, -BlockRowLineY(c.block, 2, 3));
        DrawBlockRowSeparators(canvas, c.block, d.rows);
    }
}

// Has to run after PaintBlockDecorations, whose solid bands would otherwise cover the labels.
void PaintBlockContent(const TitleBlockContext &c)
{
    BlockWriter w(c);
    switch (c.id) {
    case 1:
    case 2:
    case 3:
    case 4:
        paintPageValue(w);
        break;
    case 10:
        paintTechnician(w);
        break;
    case 11:
        paintTechnicianNumbers(w);
        break;
    case 12:
        // Row count and pixel width of the wrapped blocks are fixed here and not derived from the
        // rectangle, so a caller that resizes such a block has to adjust them too.
        w.wrappedLines(w.setting(JobSettingsSection::PredmetTessora, u"Text"_s), 6, 290);
        break;
    case 13:
        paintSupplies(w);
        break;
    case 14:
        paintProtection(w);
        break;
    case 15:
        paintNetwork(w);
        break;
    case 16:
        paintAppliances(w);
        break;
    case 17:
        paintDates(w);
        break;
    case 18:
        paintApplianceTotals(w);
        break;
    case 19:
        paintNextInspection(w);
        break;
    case 20:
        w.wrappedLines(w.setting(JobSettingsSection::CelkovyPosudek, u"Text"_s), 4, 557);
        break;
    case 21:
        paintInstruments(w);
        break;
    case 22:
        paintCounts(w);
        break;
    case 30:
        w.wrappedLines(w.setting(JobSettingsSection::Pocasi, u"Text"_s), 3, 315);
        break;
    case 31:
        w.wrappedLines(w.setting(JobSettingsSection::Puda, u"Text"_s), 3, 315);
        break;
    case 32:
        w.wrappedLines(w.setting(JobSettingsSection::Poznamky, u"Text"_s), 5, 315);
        break;
    case 33:
        paintBuildings(w);
        break;
    case 34:
        paintLpsClass(w);
        break;
    case 40:
        paintMachine(w);
        break;
    case 41:
        paintMachineTechnicalData(w);
        break;
    case 42:
        paintMachineFurther(w);
        break;
    case 70:
        paintRegisterSubject(w);
        break;
    case 71:
        paintRegisterSummary(w);
        break;
    case 72:
        paintRegisterInstrument(w);
        break;
    case 73:
        paintRegisterDates(w);
        break;
    case 81:
    case 82:
        paintTechnicalData(w);
        break;
    default: // 0, 50 to 52, 74, 75 and unknown ids show nothing inside
        break;
    }
}
