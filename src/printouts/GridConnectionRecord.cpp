/*
 * Draws one page of a printed form at fixed millimetre positions, reading the entries straight
 * from the widgets of the open form at the moment of painting. A RecordPainter serves a single
 * call: paint lays down the background common to both pages first, then adds the content of page 1
 * or of page 2. The page methods place everything through a few small Draw routines, most of which
 * choose their own font and pen. The running row, its step and the circle columns are not passed
 * along but kept as members, so a page method sets them before it draws rows that depend on them.
 */
#include "documents/FormPripojG.h"
#include "documents/GridConnection.h"
#include "editor/TitlePageGrid.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "printouts/GridConnectionDrawing.h"
#include "printouts/GridConnectionPainters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace GridConnectionDrawing;

// The two pages of the EG.D form 0121-D9 "Výpis z revizní zprávy / záznam o dílčí kontrole EZ pro
// měření na hladině NN" from FormPripojG.

namespace {

// Used for the band at the top, ticked circles, the table header and the outline of the signature
// boxes.
const QColor FillColour(53, 95, 181);
const QColor Navy(0, 0, 128);
const QColor Silver(192, 192, 192);
const QColor Grey(128, 128, 128);

// Left edge of the content in millimetres. Many entry lines and the table repeat the value as a
// plain 24, so changing this constant alone would move the headings and option rows away from
// them.
constexpr double Left = 24;
// Distance between the left edges of neighbouring comb cells. A cell is 3.5 wide, which leaves a
// gap of 0.65 between two cells.
constexpr double CombPitch = 4.15;

// The dashes along the left edge of page 1, read upwards: an upper-case letter is 1.2 mm, a
// lower-case one 0.5 mm; "C" and "c" are black, "M" and "m" empty.
const QString EdgeMarkPattern = u"cMcmCmCmcmcmcmCMcmCmcmcMCmCmcmcmCMcmCmcmcmcMCmCmcmCmCMcmcmcmcMcmCmCmc"_s;

// Takes the common base class so that check boxes and radio buttons can both be passed. The
// pointer is dereferenced without a test, so rows that have no buttons must be sorted out by the
// caller.
bool checked(const QAbstractButton *button)
{
    return button->isChecked();
}

// Holds references only, to the window, its canvas and the form, so it must not outlive them; it
// is created as a temporary for one page.
class RecordPainter
{
public:
    RecordPainter(TFormTisk &window, const TFormPripojG &form)
        : m_window(window), m_canvas(window.canvas()), m_form(form)
    {
    }

    void paint(int page, bool printing);

private:
    void DrawFormHeading(const QString &heading, const QString &subCaption, double x, double y);
    void DrawCombCell(int cell, const QString &text, bool black, double x, double y);
    void DrawEntryLine(const QString &caption, const QString &value, double x, double y, double length);
    void DrawRadioCircle(bool ticked, const QString &label, double x);
    void DrawOptionRow(const QString &label, bool tickedA, const QString &labelA, double x, double y, bool tickedB,
        const QString &labelB);
    void DrawInfoLine(const QString &text);
    void DrawEdgeMarks(const QString &pattern);
    void DrawSignatureBox(int kind, double top, double height);

    // The values are the x positions of the circle centres for the rows that follow. Zero means
    // that the column gets no circle and no circle label.
    void setOptionColumns(double a, double b)
    {
        m_columnA = a;
        m_columnB = b;
    }
    // An option row with no circles.
    void optionLabel(const QString &label, double x, double y)
    {
        // The columns are saved and put back, so a plain label can stand between rows with circles
        // without the caller setting the columns again.
        const double a = m_columnA;
        const double b = m_columnB;
        setOptionColumns(0, 0);
        DrawOptionRow(label, false, {}, x, y, false, {});
        setOptionColumns(a, b);
    }
    // Cells count from 1. The first blackCells characters are printed black and the rest navy;
    // characters beyond the last cell are not drawn.
    void comb(const QString &text, int cells, int blackCells, double x, double y)
    {
        for (int i = 1; i <= cells; ++i)
            DrawCombCell(i, text, i <= blackCells, x, y);
    }

    void bothPages(int page, bool printing);
    void page1();
    void page1Entries();
    void page1Activities();
    void page1MeterCabinet();
    void page1Information();
    void page2();
    void page2Table();
    void page2Measurements();

    TFormTisk &m_window;
    Canvas &m_canvas;
    const TFormPripojG &m_form;
    // The row being drawn, its step, the columns of the option circles and the information column.
    double m_y = 0;
    // Added to m_y after each activity row and each information line.
    double m_step = 0;
    // Circle centres for the option rows. DrawEdgeMarks reads the same pair as the left and right
    // edges of its bars.
    double m_columnA = 0;
    double m_columnB = 0;
    double m_infoX = 0;
    // Middle height of the option row being drawn, handed from DrawOptionRow to DrawRadioCircle.
    // It is separate from m_y, so drawing an option row does not move the running position.
    double m_rowY = 0;
};

// ---- Routines -----------------------------------------------------------------------------------

void RecordPainter::DrawFormHeading(const QString &heading, const QString &subCaption, double x, double y)
{
    m_canvas.setFont({ ArialCE, 8, fsBold, Navy });
    m_canvas.DrawTextAt(heading, x, y);
    if (subCaption.isEmpty())
        return;
    // The width has to be measured while the bold heading font is still set; after the switch to
    // the small font the caption would start too far left and run into the heading.
    const double width = m_canvas.TextWidth(heading + u' ');
    m_canvas.setFont({ ArialCE, 6, {}, Qt::black });
    // The smaller text starts 0.7 lower, which brings its bottom closer to that of the heading.
    m_canvas.DrawTextAt(subCaption, x + width, y + 0.7);
}

void RecordPainter::DrawCombCell(int cell, const QString &text, bool black, double x, double y)
{
    // The first cell starts at x itself. With x = 39 the third cell starts at 39 + 2 * 4.15 =
    // 47.3.
    const double left = x + (cell - 1) * CombPitch;
    m_canvas.setFont({ ArialCE, 10, fsBold, black ? QColor(Qt::black) : Navy });
    if (cell <= text.size())
        m_canvas.DrawTextCentered(text.at(cell - 1), left + 1.7, y + 0.2);
    // The box is drawn after its character, so the brush must be clear or the rectangle would
    // cover the character. A text shorter than the comb leaves an empty box.
    m_canvas.setPen({ Navy, 0.2, PenStyle::Solid });
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.drawRectangle(left, y, left + 3.5, y + 4.8);
}

// Here y is the height of the ruled line: the caption goes just below it and the value above it. A
// leading $ makes the caption bold and navy and is not printed. The length applies to the line
// only; a long value is not shortened to fit. The font is left at size 10 navy, so text drawn
// afterwards needs its own font.
void RecordPainter::DrawEntryLine(const QString &caption, const QString &value, double x, double y, double length)
{
    m_canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    m_canvas.drawLine(x, y, x + length, y);
    if (caption.startsWith(u'$'))
        m_canvas.setFont({ ArialCE, 6, fsBold, Navy });
    else
        m_canvas.setFont({ ArialCE, 6, {}, Qt::black });
    m_canvas.DrawTextAt(caption.startsWith(u'$') ? caption.mid(1) : caption, x, y + 0.6);
    m_canvas.setFont({ ArialCE, 10, {}, Navy });
    m_canvas.DrawTextAt(value, x, y - 4.2);
}

// Expects x to be the centre of the circle and m_rowY to be set. Pen and font come from
// DrawOptionRow, which is why the circle labels are bold.
void RecordPainter::DrawRadioCircle(bool ticked, const QString &label, double x)
{
    constexpr double radius = 1.75;
    if (ticked)
        m_canvas.setBrushColor(FillColour);
    else
        m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.drawEllipse(x - radius, m_rowY - radius, x + radius, m_rowY + radius);
    // Ends the fill of a ticked circle before the label and later shapes are drawn.
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.DrawTextAt(label, x + 3.7, m_rowY - 1.5);
}

// Draws a label and up to two circles on one row, with y as the middle of the row, so the text
// starts 1.5 higher. A leading @ makes the label bold, a leading $ makes it bold and larger; the
// mark is removed before printing. With both columns at zero only the label appears.
void RecordPainter::DrawOptionRow(
    const QString &label, bool tickedA, const QString &labelA, double x, double y, bool tickedB, const QString &labelB)
{
    m_rowY = y;
    PrintFont font { ArialCE, 6, {}, Qt::black };
    QString text = label;
    if (text.startsWith(u'@')) {
        font.style = fsBold;
        text.remove(0, 1);
    } else if (text.startsWith(u'$')) {
        font.style = fsBold;
        font.size = 8;
        text.remove(0, 1);
    }
    m_canvas.setFont(font);
    m_canvas.DrawTextAt(text, x, y - 1.5);
    m_canvas.setPen({ Navy, 0.2, PenStyle::Solid });
    // Switches to bold for the circle labels after the row label is drawn, keeping its size. The
    // font stays this way on return, and page2 makes use of that.
    m_canvas.setFontStyle(fsBold);
    if (m_columnA != 0)
        DrawRadioCircle(tickedA, labelA, m_columnA);
    if (m_columnB != 0)
        DrawRadioCircle(tickedB, labelB, m_columnB);
}

// Prints one line of the information column and moves m_y down by m_step. A leading @ makes the
// line bold and is not printed. A line holding a single space therefore works as a blank line.
void RecordPainter::DrawInfoLine(const QString &text)
{
    const bool bold = text.startsWith(u'@');
    m_canvas.setFont({ ArialCE, 7, bold ? FontStyles(fsBold) : FontStyles(), Qt::black });
    m_canvas.DrawTextAt(bold ? text.mid(1) : text, m_infoX, m_y);
    m_y += m_step;
}

// Works upwards from m_y, taking each mark's height off as it goes, and leaves m_y at the top end.
// Starting at 287.5, the opening "cM" fills 287.0 to 287.5 and leaves 285.8 to 287.0 empty.
void RecordPainter::DrawEdgeMarks(const QString &pattern)
{
    m_canvas.setPenStyle(PenStyle::Clear);
    m_canvas.setBrushColor(Qt::black);
    for (const QChar mark : pattern) {
        const double height = mark.isUpper() ? 1.2 : 0.5;
        if (mark.toUpper() == u'C')
            m_canvas.fillRect(m_columnA, m_y - height, m_columnB, m_y);
        m_y -= height;
    }
    // Both settings are put back because a clear pen would hide lines drawn later with the current
    // pen.
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setPenStyle(PenStyle::Solid);
}

// Kind 1 is the box of the installation firm, kind 3 that of the inspection technician, and kind 2
// a bare frame without date, signature line or stamp.
void RecordPainter::DrawSignatureBox(int kind, double top, double height)
{
    // The firm's stamp depends on its check box, while the technician's is drawn without any
    // condition. The stamp comes first so that the frame and captions are drawn over it, and the
    // pen and brush are set again after it.
    if ((kind == 1 && checked(m_form.cbRazitkoMontazni)) || kind == 3)
        m_window.DrawStamp(137, top, 24);
    m_canvas.setPen({ FillColour, 0.27, PenStyle::Solid });
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.drawRoundRect(24, top, 168.5, top + height, 9, 9);
    if (kind == 2)
        return;
    const bool firm = kind == 1;
    DrawEntryLine(firm ? u"Datum"_s : u"Datum vystavení revizní zprávy"_s,
        firm ? m_form.nxeDatumMontaze->text() : m_form.nxemDatumRevizniZpravy->text(), 28, top + 18.5, 33);
    DrawEntryLine(firm ? u"Razítko a podpis elektromontážní firmy"_s : u"Razítko a podpis revizního technika"_s, {}, 65,
        top + 18.5, 100);
}

// ---- Pages --------------------------------------------------------------------------------------

void RecordPainter::paint(int page, bool printing)
{
    // The background has to come first: page 1 writes its white titles on the coloured band
    // painted here. Every page number other than 1 leads to page 2.
    bothPages(page, printing);
    if (page == 1)
        page1();
    else
        page2();
}

void RecordPainter::bothPages(int page, bool printing)
{
    BeginPage(m_window, u"xw Tessora - Připojení"_s, printing);
    m_canvas.setPenStyle(PenStyle::Clear);
    m_canvas.setBrushColor(FillColour);
    m_canvas.fillRect(3.5, 4, 208, 32);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setPen({ Qt::black, 0.2, PenStyle::Solid });
    // These four short lines form the two upper corner marks, with their corners at (20, 36) and
    // (202, 36).
    m_canvas.drawLine(20, 41, 20, 36);
    m_canvas.drawLine(20, 36, 25, 36);
    m_canvas.drawLine(202, 41, 202, 36);
    m_canvas.drawLine(202, 36, 197, 36);

    m_canvas.setFont({ ArialCE, 6, {}, Qt::black });
    // Each vertical selection is paired with a restore so that the text after it is upright again.
    // The colour is changed between the two pairs, on the restored font, and the vertical font is
    // then selected anew for the page number.
    m_canvas.SelectVerticalFont();
    m_canvas.DrawTextAt(u"0121-D9"_s, 10, 55);
    m_canvas.RestoreCanvasFont();
    m_canvas.setFontColor(Silver);
    m_canvas.SelectVerticalFont();
    m_canvas.DrawTextAt(u"strana "_s + QString::number(page), 10, 45);
    m_canvas.RestoreCanvasFont();
}

void RecordPainter::page1()
{
    m_canvas.setFont({ ArialCE, 34, fsBold, Qt::white });
    m_canvas.DrawTextAt(u"eg·d"_s, 20, 9);
    m_canvas.setFont({ ArialCE, 7, {}, Qt::white });
    m_canvas.DrawTextAt(u"ČLEN SKUPINY E.ON"_s, 20, 23);
    m_canvas.setFont({ ArialCE, 15, fsBold, Qt::white });
    m_canvas.DrawTextAt(u"Výpis z revizní zprávy / záznam"_s, 72, 10);
    m_canvas.DrawTextAt(u"o dílčí kontrole EZ pro měření"_s, 72, 15.5);
    m_canvas.DrawTextAt(u"na hladině NN"_s, 72, 21);
    m_canvas.setFont({ ArialCE, 10, fsBold, Qt::white });
    m_canvas.DrawTextAt(u"D9"_s, 172, 10.5);
    m_canvas.DrawTextAt(u"Elektřina"_s, 172, 14);

    DrawFormHeading(u"Kód EAN"_s, {}, Left, 39);
    DrawFormHeading(u"N"_s, {}, Left, 48);
    // The fixed prefix fills the nine black cells and the form's text follows in navy from cell
    // 10. The added spaces make the text long enough for all 18 cells: an entry of "123" takes
    // cells 10 to 12 and leaves 13 to 18 blank, and anything past nine characters is dropped.
    comb(u"859182400"_s + m_form.nxeEAN->text() + QString(9, u' '), 18, 9, 39, 38);
    // Ten cells with none black; the padding again covers a short or empty entry.
    comb(m_form.nxeVyrCisElektromeru->text() + QString(10, u' '), 10, 0, 31.5, 47);
    m_canvas.setFont({ ArialCE, 8, fsBold, Qt::black });
    m_canvas.DrawTextAt(u"Výrobní číslo elektroměru"_s, 31.5, 53.5);
    m_canvas.setFont({ ArialCE, 6, {}, Qt::black });
    m_canvas.DrawTextAt(u"(číslo začínající „N“ naleznete na elektroměru)"_s, 31.5, 57);

    page1Entries();
    page1Activities();
    page1MeterCabinet();
    page1Information();

    // The edge marks take over m_y and the two columns with other meanings, so they are drawn
    // after the rows and the information column have finished with them.
    m_y = 287.5;
    setOptionColumns(4, 18);
    DrawEdgeMarks(EdgeMarkPattern);
}

// The heights given are those of the ruled lines, 9.5 apart within a block, which leaves room for
// a caption below one line and the value above the next. The widths are chosen so that each row
// ends at x = 168: for example 98 + 70 and 135 + 33.
void RecordPainter::page1Entries()
{
    const TFormPripojG &f = m_form;
    auto text = [](const QLineEdit *edit) { return edit->text(); };
    DrawFormHeading(u"Zákazník (Část 1)"_s, {}, Left, 64);
    DrawEntryLine(u"Jméno, příjmení / název společnosti"_s, text(f.nxezJmeno), 24, 74, 144);
    DrawEntryLine(u"Telefon"_s, text(f.nxezTel), 24, 83.5, 70);
    DrawEntryLine(u"E-mail"_s, text(f.nxezEmail), 98, 83.5, 70);
    DrawFormHeading(u"Adresa odběrného místa"_s, {}, Left, 90.5);
    DrawEntryLine(u"Ulice"_s, text(f.nxeomUlice), 24, 100.5, 70);
    DrawEntryLine(u"Číslo popisné"_s, text(f.nxeomCP), 98, 100.5, 33);
    DrawEntryLine(u"Číslo orientační"_s, text(f.nxeomCO), 135, 100.5, 33);
    DrawEntryLine(u"Obec"_s, text(f.nxeomObec), 24, 110, 70);
    DrawEntryLine(u"PSČ"_s, text(f.nxeomPSC), 98, 110, 33);
    DrawEntryLine(u"Katastrální území"_s, text(f.nxeomKatUz), 24, 119.5, 70);
    DrawEntryLine(u"Parcelní číslo"_s, text(f.nxeomParcela), 98, 119.5, 70);
    DrawFormHeading(u"Elektromontážní firma / revizní technik (Část 2)"_s, {}, Left, 126);
    DrawEntryLine(u"Jméno / název firmy"_s, text(f.nxefJmeno), 24, 136, 100);
    DrawEntryLine(u"IČ / DIČ"_s, text(f.nxefIC), 128, 136, 40);
    DrawEntryLine(u"Adresa, obec"_s, text(f.nxefAdresa), 24, 145.5, 100);
    DrawEntryLine(u"PSČ"_s, text(f.nxefPSC), 128, 145.5, 40);
    DrawEntryLine(u"E-mail"_s, text(f.nxefEmail), 24, 155, 70);
    DrawEntryLine(u"Telefon"_s, text(f.nxefTelefon), 98, 155, 33);
    DrawEntryLine(u"Revizní technik - číslo osvědčení"_s, text(f.nxefosved), 135, 155, 33);
}

void RecordPainter::page1Activities()
{
    const TFormPripojG &f = m_form;
    DrawFormHeading(u"Činnost, prováděná na odběrném místě"_s, u"(Vyberte jednu nebo více možností.)"_s, Left, 162);
    const std::pair<QString, const QCheckBox *> activities[] = {
        { u"Připojení nového odběrného místa"_s, f.cbcPripojeniNovehoOM },
        { u"Zvýšení hodnoty hlavního jističe před elektroměrem"_s, f.cbcZvyseniJistice },
        { u"Úprava zapojení elektroměrového rozváděče (např. z důvodu změny distribuční sazby)"_s,
            f.cbcUpravaZapojeni },
        { u"Změna na přímé měření / změna na nepřímé měření"_s, f.cbcZmenaPrimeNeprime },
        { u"Výměna přívodního vedení k elektroměrovému rozváděči"_s, f.cbcVymenaVedeni },
        { u"Rekonstrukce / přemístění elektroměrového rozváděče"_s, f.cbcRekonstrukceER },
        { u"Tessora / kontrola stavu elektroměrového rozváděče"_s, f.cbcTessoraER },
        { u"Výměna MTP / změna hodnoty MTP"_s, f.cbcMTP },
        { u"Změna sazby bez úpravy zapojení rozváděče (Vyplňte jen Část 2)"_s, f.cbcZmenaSazby },
        { u"Snížení hodnoty hlavního jističe (Vyplňte jen Část 2)"_s, f.cbcSnizeniJistice },
    };
    // Only column A is in use, so each activity gets one circle without a label. As the activities
    // are check boxes, several can be ticked at once.
    setOptionColumns(130, 0);
    m_y = 170;
    // Nine steps spread the ten rows evenly from 170 to 226. One more row at this step would land
    // at about 232 and collide with the heading that follows at 231.
    m_step = 56.0 / 9;
    for (const auto &[label, box] : activities) {
        DrawOptionRow(label, checked(box), {}, Left, m_y, false, {});
        m_y += m_step;
    }
}

void RecordPainter::page1MeterCabinet()
{
    const TFormPripojG &f = m_form;
    DrawFormHeading(u"Údaje o elektroměrovém rozváděči"_s, {}, Left, 231);
    // These columns hold for all the option rows of this block, including those after the
    // optionLabel call in the middle.
    setOptionColumns(89, 130);
    DrawOptionRow(u"Elektroměrový rozváděč v nepřítomnosti zákazníka:"_s, checked(f.rberPristupny), u"přístupný"_s,
        Left, 239, checked(f.rberNepristupny), u"nepřístupný"_s);
    DrawOptionRow(
        u"@Typ měření:"_s, checked(f.rbMereniPrime), u"přímé"_s, Left, 244, checked(f.rbMereniNeprime), u"nepřímé"_s);
    // A label only, serving as the title of the entry lines below it.
    optionLabel(u"@Hlavní jistič"_s, Left, 249);
    DrawEntryLine(u"Počet fází a hodnota hlavního jističe"_s, f.nxeJistic->text(), 24, 255, 70);
    DrawEntryLine(u"Vypínací charakteristika"_s, f.nxeVypinaciChar->text(), 98, 255, 33);
    DrawEntryLine(u"Zkratová odolnost (kA)"_s, f.nxeZkratOdolnost->text(), 135, 255, 33);
    DrawEntryLine(u"$Převod MTP - u nepřímého měření (K formuláři přiložte kalibrační protokol od MTP.)"_s,
        f.nxePrevodMTP->text(), 24, 264, 107);
    DrawOptionRow(u"Rováděč je připojen k distribuční síti"_s, checked(f.rbRozvadecPripojenA), u"ano"_s, Left, 271,
        checked(f.rbRozvadecPripojenN), u"ne"_s);
    DrawOptionRow(u"@Požaduji připojit kabel HDV do pojistkové skříně"_s, checked(f.rbPripojitHDVa), u"ano"_s, Left,
        275.667, checked(f.rbPripojitHDVn), u"ne"_s);
    DrawOptionRow(u"Požaduji osadit pojistkovou skříň pojistkami"_s, checked(f.rbOsaditPojistkyA), u"ano"_s, Left,
        280.333, checked(f.rbOsaditPojistkyN), u"ne"_s);
    DrawOptionRow(u"Provedení hlavního domovního vedení kabelem"_s, checked(f.rbHDVCu), u"Cu"_s, Left, 285,
        checked(f.rbHDVAl), u"Al"_s);
    // Stands on the same height as the row above, to the right of its second circle, and so shares
    // that row.
    optionLabel(u"Průřez (mm2)"_s, 142, 285);
    // The caption is a lone space because the label is already to the left of the line. The value
    // is indented by three spaces on its short line.
    DrawEntryLine(u" "_s, u"   "_s + f.nxeHDVprurez->text(), 158, 286, 12);
}

void RecordPainter::page1Information()
{
    m_infoX = 171;
    // Sets the start for DrawInfoLine, which advances m_y by itself. At 3 per line the 26 lines
    // run from 37 down to 112, blank ones included.
    m_y = 37;
    m_step = 3;
    const QStringList lines = {
        u"@EG.D, a.s."_s,
        u"Lidická 1873/36"_s,
        u"Černá Pole"_s,
        u"602 00 Brno"_s,
        u" "_s,
        u"IČ: 28085400"_s,
        u"DIČ: CZ28085400"_s,
        u" "_s,
        u"Společnost je zapsána"_s,
        u"v obchodním rejstříku"_s,
        u"vedeném u Krajského soudu"_s,
        u"v Brně, oddíl B, vložka 8477."_s,
        u" "_s,
        u"Korespondenční adresa:"_s,
        u"@EG.D, a.s."_s,
        u"Středisko služeb zákazníkům"_s,
        u"Poštovní přihrádka 54"_s,
        u"656 54 Brno"_s,
        u" "_s,
        u"Informace získáte také na:"_s,
        ConnectionContactText(ConnectionContact::EgdWeb),
        ConnectionContactText(ConnectionContact::EgdEmail),
        ConnectionContactText(ConnectionContact::EgdPhone),
        u" "_s,
        u"Údaje vyplňte"_s,
        u"HŮLKOVÝM PÍSMEM."_s,
    };
    for (const QString &line : lines)
        DrawInfoLine(line);
}

void RecordPainter::page2()
{
    const TFormPripojG &f = m_form;
    DrawFormHeading(u"Údaje pro přiznání distribuční sazby"_s, {}, Left, 38);
    m_canvas.setFont({ ArialCE, 7, {}, Qt::black });
    m_canvas.DrawTextAt(u"(Vyplňte pouze u připojení nového odběru nebo při změně ditribuční sazby.)"_s, Left, 41.5);
    DrawEntryLine(u"Požadovaná distribuční sazba"_s, f.nxeDistribSazba->text(), 24, 51, 70);
    setOptionColumns(107, 126);
    DrawOptionRow(u"Je osazen jistič ovládání sazby"_s, checked(f.rbJisticOvladaniSazbyA), u"ano"_s, Left, 60,
        checked(f.rbJisticOvladaniSazbyN), u"ne"_s);
    // Drawn in the bold size 6 font that DrawOptionRow leaves behind, so it must directly follow
    // that call. The height 58.5 is the row's 60 less 1.5, which puts the note level with the
    // row's label.
    m_canvas.DrawTextAt(u"(1x2A, char. B, zkratová odolnost 10 kA)"_s, 54, 58.5);
    DrawFormHeading(u"Struktura odběru"_s, {}, Left, 64.5);
    page2Table();

    DrawSignatureBox(1, 113, 25);
    // The signature box leaves the entry font in force, so the small print sets its own. The box
    // ends at 113 + 25 = 138, just above this text.
    m_canvas.setFont({ ArialCE, 6, {}, Qt::black });
    m_canvas.DrawTextAt(
        u"Pracovník provádějící činnost potvrzuje, že elektroměrový rozváděč odpovídá připojovacím podmínkám."_s, Left,
        140);
    m_canvas.setFontStyle(fsBold);
    m_canvas.DrawTextAt(
        u"Dále potvrzuje, že technické údaje o odběrném místě uvedené na tomto formuláři jsou správné a pravdivé."_s,
        Left, 143);

    DrawFormHeading(u"Měření (Část 3 - vyplní revizní technik)"_s, {}, Left, 150);
    DrawEntryLine(u"Číslo revizní zprávy"_s, f.nxemCisloZpravy->text(), 24, 159.5, 70);
    page2Measurements();

    DrawSignatureBox(3, 226.5, 25);
    m_canvas.setFont({ ArialCE, 6, {}, Qt::black });
    m_canvas.DrawTextAt(
        u"Revizní technik potvrzuje, že elektroměrový rozváděč odpovídá technickým normám a připojovacím podmínkám a z hlediska bezpečnosti"_s,
        Left, 253.5);
    // Only the style changes here, so the closing statement keeps the size and colour of the line
    // before it.
    m_canvas.setFontStyle(fsBold);
    m_canvas.DrawTextAt(
        u"je schopný provozu. Dále potvrzuje, že technické údaje o odběrném místě uvedené na tomto formuláři jsou správné a pravdivé."_s,
        Left, 256.5);
}

void RecordPainter::page2Table()
{
    constexpr double top = 69;
    // The header and eight rows of this height take up 39, so a full table ends at 108, clear of
    // the signature box at 113.
    constexpr double height = 13.0 / 3;
    const QTableWidget *grid = m_form.nxg;
    m_canvas.setPenStyle(PenStyle::Clear);
    m_canvas.setBrushColor(FillColour);
    m_canvas.fillRect(24, top, 123.5, top + height);
    m_canvas.fillRect(124.5, top, 168.5, top + height);
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setFont({ ArialCE, 7, fsBold, Qt::white });
    m_canvas.DrawTextAt(u"Příkon [kW]"_s, 125.5, 69.6);

    // Rows beyond the eighth are not printed, and a shorter table gives fewer lines.
    const int rows = std::min(8, grid->rowCount());
    // Counting from 1 leaves the first strip for the header, hence q - 1 when reading the widget.
    for (int q = 1; q <= rows; ++q) {
        const double y = top + q * height + 0.8;
        const QString name = CellText(grid, q - 1, 0);
        m_canvas.setFont({ ArialCE, 7, q == 8 ? FontStyles(fsBold) : FontStyles(), Qt::black });
        m_canvas.DrawTextAt(name, 24, y);
        // Measured before the font changes, because the eighth name is bold and wider. In row 7 a
        // name ending at 40 puts the extra text at 55, while one ending at 60 pushes it to 61.
        const double nameEnd = 24 + m_canvas.TextWidth(name);
        m_canvas.setFont({ ArialCE, 7, {}, Navy });
        m_canvas.DrawTextRight(CellText(grid, q - 1, 1), 148.5, y);
        // The kind of the other appliances follows the row's name, never over it.
        if (q == 7)
            m_canvas.DrawTextAt(m_form.nxeOstatniSpot->text(), std::max(55.0, nameEnd + 1), y);
        // The line lies at the bottom of the row: for q = 1 at 69 + 2 * 13/3, about 77.67. The
        // eighth row gets a thicker one to close the table.
        const double rule = top + (q + 1) * height;
        m_canvas.setPen({ Grey, q == 8 ? 0.2 : 0.1, PenStyle::Solid });
        m_canvas.drawLine(24, rule, 123.5, rule);
        m_canvas.drawLine(124.5, rule, 168.5, rule);
    }
}

void RecordPainter::page2Measurements()
{
    const TFormPripojG &f = m_form;
    // One line of the measurement list. The buttons must be either both set or both nullptr, since
    // only the first is tested before both are read.
    struct Row
    {
        // May start with the @ or $ mark that DrawOptionRow understands.
        QString label;
        const QRadioButton *a; // nullptr: a row without circles
        const QRadioButton *b;
        // Chooses the circle labels: ano and ne when true, vyhovuje and nevyhovuje when false.
        bool yesNo;
    };
    const Row rows[] = {
        { u"1.  Měření izolačního stavu HDV"_s, f.rbMereniIzolStavuHDVv, f.rbMereniIzolStavuHDVn, false },
        { u"2.  Měření izolačního stavu elektroměrového rozváděče"_s, f.rbMereniIzolStavuERv, f.rbMereniIzolStavuERn,
            false },
        { u"3.  Měření přechodového odporu neživých částí elektroměrového rozváděče"_s, f.rbMereniPrechOdporuV,
            f.rbMereniPrechOdporuN, false },
        { u"@Měření rozváděče připojeného k distribuční síti (U nových nebo odpojených míst se neprovádí.)"_s, nullptr,
            nullptr, false },
        { u"4.  Měření impedance poruchové smyčky (na přívodu hlavního jističe)"_s, f.rbMereniImpPrivodV,
            f.rbMereniImpPrivodN, false },
        { u"5.  Měření impedance poruchové smyčky (na odvodu z elektroměru)"_s, f.rbMereniImpOdvodV,
            f.rbMereniImpOdvodN, false },
        { u"@Rozváděč je připraven pro požadovanou sazbu a zapojen v souladu s připojovacími podmínkami"_s,
            f.rbRozvadecPripravenA, f.rbRozvadecPripravenN, true },
    };
    setOptionColumns(126, 152);
    // The seven rows run from 168.5 to 206 in steps of 6.25, which keeps them above the framed
    // result that starts at 211.
    double y = 168.5;
    for (const Row &row : rows) {
        if (!row.a)
            optionLabel(row.label, Left, y);
        else
            DrawOptionRow(row.label, checked(row.a), row.yesNo ? u"ano"_s : u"vyhovuje"_s, Left, y, checked(row.b),
                row.yesNo ? u"ne"_s : u"nevyhovuje"_s);
        y += 6.25;
    }
    // Placed on the middle of the frame drawn next, 211 + 10.5 / 2 = 216.25. The frame has a clear
    // brush, so drawing it second does not cover the row.
    DrawOptionRow(u"$Elektrické zařízení je z hlediska bezpečnosti schopno provozu"_s, checked(f.rbSchopnoProvozuA),
        u"ano"_s, 28, 216.25, checked(f.rbSchopnoProvozuN), u"ne"_s);
    DrawSignatureBox(2, 211, 10.5);
}

} // namespace

// The form pointer is tested on each call, so the record is painted only while the form exists.
// The painter lives just for this one statement.
void PaintGridConnectionRecord(TFormTisk &window, int page, bool printing)
{
    if (!FormPripojG) {
        BeginPage(window, u"xw Tessora - Připojení"_s, printing);
        return;
    }
    RecordPainter(window, *FormPripojG).paint(page, printing);
}

void RegisterGridConnectionPainters()
{
    RegisterPrintPainter(7, &PaintGridConnectionExtract);
    RegisterPrintPainter(8, &PaintGridConnectionConfirmation);
    RegisterPrintPainter(9, &PaintGridConnectionRecord);
}
