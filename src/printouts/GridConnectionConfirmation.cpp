/*
 * Draws a one-page confirmation form at fixed millimetre positions on an A4 sheet, mixing printed
 * Czech wording with values read from the open form, the job settings and the technician's record.
 * The entry function builds a short-lived painter, which starts the page, lays down the coloured
 * bands, writes the distributor and customer sections over them, places the stamp and ends with
 * the technician's block. The steps share the canvas with its current pen, brush and font, so
 * their order matters: bands come before the texts on them, and a section caption selects the font
 * for the labels below it.
 */
#include "documents/FormPripojC.h"
#include "documents/GridConnection.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/GridConnectionDrawing.h"
#include "printouts/GridConnectionPainters.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace GridConnectionDrawing;

// The ČEZ Distribuce "POTVRZENÍ o vydání zprávy o revizi elektrické instalace" from FormPripojC.

namespace {

// Full-width rules run from 23 to 23 + 165 = 188 mm, and 188 is also where the right-aligned units
// of the right-hand column end. Changing the length therefore means moving those units too.
constexpr double RuleLeft = 23;
constexpr double RuleLength = 165;
constexpr double CaptionX = 24;
// The company's customer line as its form prints it; the PRIPOJENI setting replaces it when the
// company changes the number.
const QString CustomerLine = u"800 850 860"_s;

// Holds references only, so the window and the form must outlive it. The entry function meets this
// by using a temporary for a single call.
class ConfirmationPainter
{
public:
    ConfirmationPainter(TFormTisk &window, const TFormPripojC &form)
        : m_window(window), m_canvas(window.canvas()), m_form(form)
    {
    }

    void paint(bool printing);

private:
    // Both font helpers set face, size, style and colour together, so they also undo a red or
    // white text colour left by an earlier step.
    void SetFormBoldFont() { m_canvas.setFont({ ArialCE, 8, fsBold, Qt::black }); }
    void SetFormTextFont() { m_canvas.setFont({ ArialCE, 7, {}, Qt::black }); }

    void DrawFormRule(double y) { DrawRule(m_canvas, RuleLeft, y, RuleLeft + RuleLength, y); }
    // Takes a length, not an end position: x 23 with length 156 ends at 179. DrawRule puts the
    // thin black pen back afterwards, so no red pen leaks into later drawing.
    void DrawFormRedRule(double x, double y, double length) { DrawRule(m_canvas, x, y, x + length, y, FormRed, 0.3); }
    void redRule(double y) { DrawFormRedRule(RuleLeft, y, RuleLength); }
    // Leaves the 7 pt text font selected on purpose: body() does not choose a font itself and
    // relies on its first caption for that. Labels moved above a caption would take whatever font
    // was current.
    void caption(const QString &text, double y)
    {
        SetFormBoldFont();
        m_canvas.DrawTextAt(text, CaptionX, y);
        SetFormTextFont();
    }
    void label(const QString &text, double x, double y) { m_canvas.DrawTextAt(text, x, y); }
    // The value's position comes from valueX alone, not from the measured label, so a longer label
    // needs a larger valueX. The colour goes back to black, not to an earlier colour.
    void DrawLabelValue(const QString &labelText, const QString &value, double labelX, double y, double valueX)
    {
        m_canvas.DrawTextAt(labelText, labelX, y);
        m_canvas.setFontColor(FormBlue);
        m_canvas.DrawTextAt(value, valueX, y);
        m_canvas.setFontColor(Qt::black);
    }
    // Unit and value are both right-aligned, the value 6 mm further left, so numbers line up in a
    // column. With rightX 188 the value ends at 182 and the unit at 188.
    void DrawLabelValueUnit(
        const QString &labelText, const QString &value, const QString &unit, double labelX, double y, double rightX)
    {
        m_canvas.DrawTextAt(labelText, labelX, y);
        m_canvas.setFontColor(FormBlue);
        m_canvas.DrawTextRight(value, rightX - 6, y);
        m_canvas.setFontColor(Qt::black);
        m_canvas.DrawTextRight(unit, rightX, y);
    }

    void heading();
    void distributor();
    void body();
    void confirmation(const ConnectionHeader &header);

    TFormTisk &m_window;
    Canvas &m_canvas;
    const TFormPripojC &m_form;
};

// BeginPage has to come first because it sets the job title and the pen and clear brush the later
// steps start from. The report header is read last, just before the block that prints it.
void ConfirmationPainter::paint(bool printing)
{
    BeginPage(m_window, u"xw Tessora - Připojení"_s, printing);
    heading();
    distributor();
    body();
    // Placed before the confirmation block, so that block's texts are painted over the stamp
    // wherever the two overlap.
    m_window.DrawStamp(160, 251, 27);
    confirmation(ReadHeaderOnWindow(m_window, m_form.job()));
}

void ConfirmationPainter::heading()
{
    // The outline pen is switched off while areas are filled, so that they get no border. It must
    // be solid again before any rule is drawn, which is done at the end of the fills.
    m_canvas.setPenStyle(PenStyle::Clear);
    m_canvas.setBrushColor(QColor(128, 128, 128));
    // The mark is built from a 9 mm grey square and white bars 1.2 mm thick: three horizontal ones
    // and one vertical. The middle bar starts at 26.9, leaving a 0.8 mm gap to the vertical bar
    // that ends at 26.1. The grey square must be filled first or it would cover the bars.
    m_canvas.fillRect(23, 16, 32, 25);
    m_canvas.setBrushColor(Qt::white);
    m_canvas.fillRect(24.9, 17.9, 30.1, 19.1);
    m_canvas.fillRect(26.9, 19.9, 30.1, 21.1);
    m_canvas.fillRect(24.9, 21.9, 30.1, 23.1);
    m_canvas.fillRect(24.9, 17.9, 26.1, 23.1);
    m_canvas.setBrushColor(QColor(240, 240, 240));
    // Background of the distributor section. Its top and bottom, 34 and 49.5, are the heights of
    // the two red rules drawn in distributor(), so they have to move together.
    m_canvas.fillRect(23, 34, 207, 49.5);
    m_canvas.setBrushColor(FormRed);
    m_canvas.fillRect(3, 287, 207, 294);
    // With a filling brush left on, the texts that follow could cover the bands with their own
    // background.
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setPenStyle(PenStyle::Solid);

    // The lines below change just the size or the colour, so the bold face set here holds for the
    // whole heading, including the white texts on the red band at the foot.
    m_canvas.setFont({ ArialCE, 17, fsBold, FormRed });
    m_canvas.DrawTextAt(u"DISTRIBUCE"_s, 37, 17);
    m_canvas.DrawTextRight(u"POTVRZENÍ"_s, 188, 17);
    m_canvas.setFontSize(10);
    m_canvas.DrawTextRight(u"o vydání zprávy o revizi elektrické instalace"_s, 188, 24);
    m_canvas.setFontColor(Qt::white);
    m_canvas.DrawTextAt(u"SKUPINA ČEZ"_s, 23, 288);
    // An empty setting falls back to the built-in number, so the footer does not end after the
    // word "Linka".
    const QString phone = ConnectionContactText(ConnectionContact::CezPhone);
    m_canvas.DrawTextRight(u"Linka "_s + (phone.isEmpty() ? CustomerLine : phone), 188, 288);
    m_canvas.setFontColor(Qt::black);
}

// Writes over the pale band that heading() filled, so it must run after it; in the other order the
// band would hide these texts.
void ConfirmationPainter::distributor()
{
    DrawFormRedRule(23, 34, 156);
    SetFormBoldFont();
    m_canvas.DrawTextAt(u"PROVOZOVATEL DISTRIBUČNÍ SOUSTAVY (dále jen PDS)"_s, 24, 35.5);
    // Name and address share the line at 39.5 but differ in style and colour, so they are two
    // separate texts, and the address starts at a fixed x of 51 to clear the bold name.
    m_canvas.setFont({ ArialCE, 7, fsBold, FormRed });
    m_canvas.DrawTextAt(u"ČEZ DISTRIBUCE, a.s."_s, 24, 39.5);
    SetFormTextFont();
    m_canvas.DrawTextAt(
        u"Děčín, Děčín IV - Podmokly, Teplická 874/8, PSČ 405 02 | IČ 24729035 | DIČ CZ24729035 | zapsána v obchodním"_s,
        51, 39.5);
    m_canvas.DrawTextAt(
        u"rejstříku vedeném Krajským soudem v Ústí nad Labem, sp. zn. B 2145 | licence na distribuci elektřiny č. 121015583 |"_s,
        51, 42.5);
    QString third = u"regitrační číslo u OTE: 715 | "_s;
    // Each contact brings its own trailing separator, so an empty one leaves no doubled bar. With
    // both empty the line simply ends after the registration number.
    for (const QString &key : { ConnectionContact::CezEmail, ConnectionContact::CezWeb }) {
        const QString contact = ConnectionContactText(key);
        if (!contact.isEmpty())
            third += contact + u" | "_s;
    }
    m_canvas.DrawTextAt(third, 51, 45.5);
    DrawFormRedRule(23, 49.5, 156);
    m_canvas.setFont({ ArialCE, 30, fsBold, Qt::white });
    m_canvas.DrawTextRight(u"D"_s, 201, 35.5);
    m_canvas.setFontColor(Qt::black);
}

// Every position is fixed: a long or empty value moves nothing else on the page. Values are taken
// from the edits at the moment of painting, so the page shows what the form holds now.
void ConfirmationPainter::body()
{
    const TFormPripojC &f = m_form;
    auto text = [](const QLineEdit *edit) { return edit->text(); };

    redRule(52.8);
    caption(u"ZÁKAZNÍK"_s, 54.5);
    DrawLabelValue(u"JMÉNO PŘÍJMENÍ / OBCHODNÍ FIRMA"_s, text(f.nxezJmeno), 24, 60.5, 80);
    DrawFormRule(65);
    DrawLabelValue(u"DATUM NAROZENÍ / IČ / DIČ"_s, text(f.nxezDatNar), 24, 66.5, 80);
    DrawFormRule(71);
    DrawLabelValue(u"TELEFON"_s, text(f.nxezTel), 24, 72.5, 40);
    DrawLabelValue(u"MOBIL"_s, text(f.nxezMobil), 68, 72.5, 80);
    DrawLabelValue(u"E-MAIL"_s, text(f.nxezEmail), 105, 72.5, 125);
    redRule(77);

    caption(u"SPECIFIKACE ODBĚRNÉHO POPŘ. PŘEDÁVACÍHO MÍSTA (dále jen OPM)"_s, 79);
    DrawLabelValue(u"EAN"_s, text(f.nxesEAN), 24, 85, 40);
    DrawLabelValue(u"ČÍSLO OPM"_s, text(f.nxesCisOPM), 105, 85, 125);
    DrawFormRule(89);
    label(u"ADRESA OPM (pokud je odlišná od adresy sídla)"_s, 24, 90.5);
    DrawLabelValue(u"ULICE"_s, text(f.nxesUlice), 24, 96, 40);
    DrawLabelValue(u"Č.P./Č.O."_s, text(f.nxesCP), 105, 96, 125);
    DrawLabelValue(u"PSČ"_s, text(f.nxesPSC), 160, 96, 170);
    DrawLabelValue(u"OBEC"_s, text(f.nxesObec), 24, 101.5, 40);
    DrawLabelValue(u"MÍSTNÍ ČÁST"_s, text(f.nxesMistCast), 105, 101.5, 125);
    DrawFormRule(105.5);
    DrawLabelValue(u"ČÍSLO PARCELNÍ (u novostavby)"_s, text(f.nxesParcela), 24, 107, 70);
    DrawLabelValue(u"KATASTRÁLNÍ ÚZEMÍ (u novostavby)"_s, text(f.nxesKatUz), 105, 107, 150);
    DrawFormRule(111);
    DrawLabelValue(u"PATRO"_s, text(f.nxesPatro), 24, 112.5, 40);
    DrawLabelValue(u"ČÍSLO BYTU"_s, text(f.nxesByt), 70, 112.5, 90);
    DrawFormRule(116.5);
    DrawLabelValue(u"UPŘESNĚNÍ MÍSTA ODBĚRU (kancelář, drobná výroba apod.)"_s, text(f.nxesUpresneni), 24, 118, 105);
    DrawFormRule(122);
    label(u"ZPŮSOB PŘIPOJENÍ K DISTRIBUČNÍ SOUSTAVĚ NA HLADINĚ NÍZKÉHO NAPĚTÍ"_s, 24, 123.5);
    // Both ticks are copied from the form as they are; nothing here makes them exclude each other.
    // The boxes leave a 0.25 mm pen behind, which does no harm because the rules below set their
    // own pen.
    DrawFormCheckBox(m_canvas, f.cbPripoj1f->isChecked(), u"1-FÁZOVÉ"_s, 24, 129);
    DrawFormCheckBox(m_canvas, f.cbPripoj3f->isChecked(), u"3-FÁZOVÉ"_s, 70, 129);
    DrawLabelValueUnit(u"HODNOTA JISTIČE PŘED ELEKTROMĚREM"_s, text(f.nxesJistic), u"A"_s, 105, 129, 188);
    DrawFormRule(133);
    DrawLabelValueUnit(u"PŘEVOD MĚŘÍCÍCH TRANSFORMÁTORŮ PROUDU (MTP)"_s, text(f.nxesPrevod), u"A"_s, 24, 134.5, 188);
    label(u"(vyplňte, jsou-li nainstalovány a doložte protokol o provedení ověření MTP)"_s, 24, 140);
    redRule(147);

    caption(u"PŘIPOJOVANÉ ELEKTRICKÉ SPOTŘEBIČE"_s, 149);
    DrawFormRule(153);
    label(u"PŘÍKON SPOTŘEBIČŮ PRO PŘIZNÁNÍ DVOUTARIFOVÉ DISTRIBUČNÍ SAZBY"_s, 24, 155);
    DrawFormRule(159);
    DrawLabelValueUnit(u"Ohřev vody (TUV) - akumulační"_s, text(f.nxepTUV), u"kW"_s, 24, 161, 98);
    DrawLabelValueUnit(
        u"Přímotopné topení (nevzathuje se na přenosné přímotopy)"_s, text(f.nxepPrimTop), u"kW"_s, 105, 161, 188);
    DrawFormRule(165);
    DrawLabelValueUnit(u"Akumulační topení"_s, text(f.nxepAkuTop), u"kW"_s, 24, 167, 98);
    DrawLabelValueUnit(u"Tepelné čerpadlo (příkon pohonu)"_s, text(f.nxepTepCerp), u"kW"_s, 105, 167, 188);
    DrawFormRule(171);
    DrawLabelValue(u"Jiné (uvěďte)"_s, text(f.nxepJinePopis), 24, 173, 45);
    // The empty label keeps the number in the same right-hand column as the rows above (value
    // ending at 182, unit at 188), while the description it belongs to stands in the left half.
    DrawLabelValueUnit({}, text(f.nxepJinePrikon), u"kW"_s, 105, 173, 188);
    redRule(178.5);
    label(u"TEPELNÉ ČERPADLO - specifikace (uveďte, je-li instalováno)"_s, 24, 180.5);
    DrawLabelValueUnit(u"Jmenovitý elektrický příkon"_s, text(f.nxetPrikon), u"kW"_s, 105, 180.5, 188);
    DrawFormRule(184.5);
    DrawLabelValueUnit(u"Jmenovité napětí"_s, text(f.nxetNapeti), u"V"_s, 24, 186.5, 98);
    DrawLabelValueUnit(u"Tepelný výkon čerpadla"_s, text(f.nxetVykon), u"kW"_s, 105, 186.5, 188);
    DrawFormRule(191);
    DrawLabelValueUnit(u"Ustálený proud"_s, text(f.nxetUstProud), u"A"_s, 24, 192.5, 98);
    DrawLabelValueUnit(u"Rozběhový proud"_s, text(f.nxetRozProud), u"A"_s, 105, 192.5, 188);
    redRule(198);

    caption(u"UPOZORNĚNÍ"_s, 200);
    const QString warning[] = {
        u"V případě, že je součtový příkon přímotopových nebo hybridních elektrických spotřebičů nebo systému vytápění s tepelným čerpadlem nižší"_s,
        u"než je požadovaná procentuální hranice příkonu odpovídajícího hodnotě hlavního jističe před elektroměrem v souladu s platným cenovým"_s,
        u"rozhodnutím ERÚ, PDS přizná požadovanou distribuční sazbu pouze v případě, pokud odběratelprokáže, že výkon těchto elektrických"_s,
        u"spotřebičů odpovídá tepelným ztrátám vytápěného objektu."_s,
    };
    double y = 204;
    for (const QString &line : warning) {
        label(line, 24, y);
        y += 3;
    }
    DrawLabelValueUnit(
        u"Celkové teplné ztráty objektu (včetně doložení povinné přílohy Výpočet tepelných ztrát objektu)"_s,
        text(f.nxeuZtraty), u"kW"_s, 24, 217, 188);
    DrawLabelValueUnit(u"Výkon topných elektrických spotřebičů"_s, text(f.nxeuVykon), u"kW"_s, 24, 221, 188);
    label(
        u"Odběratel musí zajistit technické blokování topných elektrických spotřebičů (jsou-li instalovány) v dobách platnosti vysokého tarifu, kromě"_s,
        24, 225);
    label(u"pohonu kompresoru tepelného čerpadla."_s, 24, 228);
    redRule(233);
    // This caption heads the block drawn by confirmation(). It is painted here, before the stamp,
    // while the contents follow after it.
    caption(u"POTVRZENÍ O VYDÁNÍ ZPRÁVY O REVIZI ELEKTRICKÉ INSTALACE (pokud není přiložena samostatně)"_s, 235);
}

// The technician is looked up once for the form's job, and each value is then picked from that
// record by its field name. The report number and issue date come from the header passed in.
void ConfirmationPainter::confirmation(const ConnectionHeader &header)
{
    const auto technician = ConnectionTechnician(m_form.job());
    auto field = [&technician](const QString &name) { return TechnicianField(technician, name); };
    // Selected again because the stamp was drawn since the last caption, so the current font is
    // not taken for granted.
    SetFormTextFont();
    label(
        u"Podepsaný revizní technik potvrzuje, že zařízení odpovídá připojovacím podmínkám příslušného PDS a je v souladu s technickými normami"_s,
        24, 239);
    label(u"a právními předpisy."_s, 24, 242);
    DrawLabelValue(u"JMÉNO A PŘÍJMENÍ REVIZNÍHO TECHNIKA"_s, field(u"Jmeno"_s), 24, 248, 80);
    DrawFormRule(252);
    DrawLabelValue(
        u"TELEFON (MOBIL)*"_s, PhoneWithMobileInBrackets(field(u"Telefon"_s), field(u"Mobil"_s)), 24, 254, 65);
    DrawLabelValue(u"E-MAIL*"_s, field(u"EMail"_s), 105, 254, 117);
    DrawFormRule(258);
    DrawLabelValue(u"EVIDENČNÍ ČÍSLO OSVĚDČENÍ"_s, field(u"EvidencniCislo"_s), 24, 260, 65);
    DrawLabelValue(u"IČ*"_s, field(u"ICO"_s), 105, 260, 117);
    DrawFormRule(264);
    DrawLabelValue(u"REVIZNÍ ZPRÁVA ZE DNE"_s, header.issueDate, 24, 266, 65);
    DrawLabelValue(u"ČÍSLO*"_s, header.reportNumber, 105, 266, 117);
    // The date and signature labels get no value from the form or the job; the space beside and
    // below them stays free down to the red rule at 277.
    label(u"DATUM POTVRZENÍ"_s, 24, 273);
    label(u"PODPIS (RAZÍTKO*)"_s, 105, 273);
    redRule(277);
    label(u"* nepovinný údaj"_s, 24, 278);
}

} // namespace

// The page number is ignored, as the form has a single page.
void PaintGridConnectionConfirmation(TFormTisk &window, int, bool printing)
{
    // Without an open form there is nothing to read, so the page gets its title, pen and preview
    // outline but no content.
    if (!FormPripojC) {
        BeginPage(window, u"xw Tessora - Připojení"_s, printing);
        return;
    }
    ConfirmationPainter(window, *FormPripojC).paint(printing);
}
