/*
 * Draws a one-page extract of an inspection report at fixed millimetre positions, filling printed
 * Czech wording with the open form's texts, ticks and appliance table, the report number and date,
 * and the technician's record. The entry function builds a painter for one call; the painter reads
 * the report header first, because the page title contains the number, and then works down the
 * sheet section by section. All sections share the canvas state: a section title leaves a red bold
 * font behind, so the next text has to choose its own, and field values inherit the weight of the
 * font around them.
 */
#include "core/TextHelpers.h"
#include "documents/FormPripoj.h"
#include "documents/GridConnection.h"
#include "editor/TitlePageGrid.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "printouts/GridConnectionDrawing.h"
#include "printouts/GridConnectionPainters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;
using namespace GridConnectionDrawing;

// The EG.D attachment No. 2 "Výpis z revizní zprávy" from FormPripoj.

namespace {

// Common left edge of titles and texts, 2 mm inside the corner mark at 25.
constexpr double Left = 27;

// Keeps references to the window, its canvas and the form without owning them; all three must live
// as long as the painter.
class ExtractPainter
{
public:
    ExtractPainter(TFormTisk &window, const TFormPripoj &form)
        : m_window(window), m_canvas(window.canvas()), m_form(form)
    {
    }

    void paint(bool printing);

private:
    // The fonts of the form; each text is black unless its colour is named.
    void SetFormTitleFont() { m_canvas.setFont({ ArialCE, 8, fsBold, FormRed }); }
    // Each font helper sets the complete font, colour included, so calling one is enough to leave
    // the red of a title or the blue of a value.
    void SetFormBoldFont() { m_canvas.setFont({ ArialCE, 8, fsBold, Qt::black }); }
    void SetFormTextFont() { m_canvas.setFont({ ArialCE, 7, {}, Qt::black }); }
    void SetFormTextBoldFont() { m_canvas.setFont({ ArialCE, 7, fsBold, Qt::black }); }

    // The red 8 pt font stays selected afterwards. Callers pick a new font right after a title,
    // otherwise their text would come out red and bold.
    void title(const QString &text, double y)
    {
        SetFormTitleFont();
        m_canvas.DrawTextAt(text, Left, y);
    }
    void DrawFormField(const QString &value, const QString &caption, double x, double y, double width);
    // The leading "@" is an instruction to DrawFormField to centre the value; it is taken off
    // before printing. An empty value becomes a bare "@" and prints as empty text.
    void centredField(const QString &value, double x, double y, double width)
    {
        DrawFormField(u'@' + value, {}, x, y, width);
    }
    void box(const QCheckBox *box, const QString &label, double x, double y)
    {
        DrawFormCheckBox(m_canvas, box->isChecked(), label, x, y);
    }

    void upperPart();
    void connectionRows();
    void meterCabinet();
    void applianceTable();
    void applianceBlock(
        double nameLeft, double nameRight, double powerLeft, double powerRight, int firstRow, int lastRow);
    void reportAndTechnician(const ConnectionHeader &header);

    TFormTisk &m_window;
    Canvas &m_canvas;
    const TFormPripoj &m_form;
};

// Here y is the height of the field's line, not the top of the text: the value starts 4 mm above
// it and the caption 0.3 mm below. The line has a short, heavier tick 0.8 mm high at each end, and
// the pen is left at 0.1 mm.
void ExtractPainter::DrawFormField(const QString &value, const QString &caption, double x, double y, double width)
{
    m_canvas.setPen({ Qt::black, 0.35, PenStyle::Solid });
    m_canvas.drawLine(x, y - 0.8, x, y);
    m_canvas.setPenWidth(0.1);
    m_canvas.drawLine(x, y, x + width, y);
    m_canvas.setPenWidth(0.35);
    m_canvas.drawLine(x + width, y, x + width, y - 0.8);
    m_canvas.setPenWidth(0.1);
    if (!caption.isEmpty())
        m_canvas.DrawTextAt(caption, x, y + 0.3);
    // Just the size is saved, so a caller can go on writing labels after the field; the colour
    // simply becomes black. Weight is not touched, which means a field drawn while a bold font is
    // current shows a bold value.
    const double size = m_canvas.font().size;
    m_canvas.setFontSize(9);
    m_canvas.setFontColor(FormBlue);
    // The marker is skipped and at most 199 characters after it are printed, centred on the middle
    // of the line. Without the marker the value starts 1 mm inside the left tick.
    if (value.startsWith(u'@'))
        m_canvas.DrawTextCentered(value.mid(1, 199), x + width / 2, y - 4);
    else
        m_canvas.DrawTextAt(value, x + 1, y - 4);
    m_canvas.setFontSize(size);
    m_canvas.setFontColor(Qt::black);
}

void ExtractPainter::paint(bool printing)
{
    // Has to come before BeginPage, which needs the report number for the job title. The same
    // header is passed on to the last section, so the settings file is read once.
    const ConnectionHeader header = ReadHeaderOnWindow(m_window, m_form.job());
    BeginPage(m_window, u"xw Tessora - příloha č. 2 - "_s + header.reportNumber, printing);
    // Two corner marks with 5 mm arms, at (25, 10) and (197, 10), in a heavier pen. The width goes
    // back to 0.1 mm before the sections start.
    m_canvas.setPen({ Qt::black, 0.3, PenStyle::Solid });
    m_canvas.drawLine(25, 15, 25, 10);
    m_canvas.drawLine(25, 10, 30, 10);
    m_canvas.drawLine(197, 15, 197, 10);
    m_canvas.drawLine(197, 10, 192, 10);
    m_canvas.setPenWidth(0.1);

    upperPart();
    connectionRows();
    meterCabinet();
    applianceTable();
    reportAndTechnician(header);
}

void ExtractPainter::upperPart()
{
    title(u"Příloha č. 2: Výpis z revizní zprávy"_s, 12);
    SetFormTextFont();
    const QString bullets[] = {
        u"•    Pokud se vaše odběrné místo nachází na distribučním území EG.D, může tento výpis nahradit Revizní zprávu."_s,
        u"•    Pokud máte uzavřenou Smlouvu o připojení se svým distributorem a vaše odběrné místo je připravené, vyplňte prosím všechny údaje v této příloze."_s,
        u"•    Pokud nemáte uzavřenou Smlouvu o připojení, vyplňte v této příloze jen tabulku s názvem „Spotřebiče využívané na odběrném místě“."_s,
        u"•    Pokud žádáte o novou smlouvu z důvodu změny dodavatele, tuto přílohu nevyplňujte."_s,
    };
    double y = 16;
    for (const QString &line : bullets) {
        m_canvas.DrawTextAt(line, Left, y);
        y += 3.5;
    }

    title(u"Popis odběrného místa"_s, 33);
    SetFormBoldFont();
    m_canvas.DrawTextAt(u"Kód EAN"_s, Left, 42.5);
    constexpr double combLeft = 65;
    // The frame from 65 to 149 is 84 mm wide and is divided into 18 cells of about 4.67 mm, which
    // takes 17 inner lines. The right edge 149 is written out below, so it must change along with
    // the cell count or width.
    constexpr double cell = 84.0 / 18;
    m_canvas.setPen({ Qt::black, 0.1, PenStyle::Solid });
    m_canvas.drawRectangle(combLeft, 41, 149, 47.2);
    for (int i = 1; i <= 17; ++i)
        m_canvas.drawLine(combLeft + i * cell, 41, combLeft + i * cell, 47.2);
    // The code is joined from the form's fixed label and the part typed by the user, then dealt
    // out one character to a cell.
    const QString ean = m_form.lEAN->text() + m_form.nxeEAN->text();
    // A short code leaves the last cells empty and characters after the 18th are not printed. The
    // centre of cell i is i - 0.5 widths from the left edge: the first character stands at about
    // 67.33.
    for (int i = 1; i <= std::min<int>(18, int(ean.size())); ++i) {
        // The black part is counted by position, not taken from the length of the label's text, so
        // a label of another length would need this 7 changed.
        m_canvas.setFontColor(i <= 7 ? QColor(Qt::black) : FormBlue);
        m_canvas.DrawTextCentered(ean.at(i - 1), combLeft + (i - 0.5) * cell, 42.3);
    }

    SetFormTextBoldFont();
    m_canvas.DrawTextAt(u"Adresa odběrného místa"_s, Left, 51);
    SetFormTextFont();
    m_canvas.DrawTextAt(u"nebo číslo parcely:"_s, Left, 54);
    DrawFormField(m_form.nxeAdresaOM->text(),
        u"(ulice, číslo popisné/orientační, PSČ, město / katastrální území, parcela)"_s, 65, 54, 130);

    title(u"Způsob připojení k distribuční síti"_s, 61);
    SetFormTextFont();
    m_canvas.DrawTextAt(u"Vyplňte, pokud žádáte o nový odběr."_s, Left, 65);
}

// Six rows of the same layout are described in a table and drawn by one loop, so a change in
// column positions applies to all of them.
void ExtractPainter::connectionRows()
{
    // Two null pointers steer the drawing: without `first` the text is a plain question with no
    // box before it, and without `section` the cross-section field and its unit are left out. The
    // pointers a and b must be set, because the loop uses them unchecked.
    struct Row
    {
        double y;
        const QCheckBox *first; // nullptr: a question at x 27
        QString text;
        const QCheckBox *a;
        QString labelA;
        const QCheckBox *b;
        QString labelB;
        const QLineEdit *section; // cross-section, or nullptr
        bool bold;
    };
    const TFormPripoj &f = m_form;
    // Go by the labels, not the names, when pairing boxes: cbPripoj3 is the "ano" box of its row,
    // while cbPripoj4 is the "ne" box of the next one.
    const Row rows[] = {
        { 70, f.cbPripoj1, u"kabelovým vedením"_s, f.cbPripoj1a, u"hliník"_s, f.cbPripoj1c, u"měď"_s, f.nxePripoj1,
            false },
        { 77, f.cbPripoj2, u"závěsným nebo zemním kabelem z venkovního vedení"_s, f.cbPripoj2a, u"hliník"_s,
            f.cbPripoj2c, u"měď"_s, f.nxePripoj2, false },
        { 84, nullptr, u"Přípojka je připojena k distribuční soustavě EG.D"_s, f.cbPripoj3, u"ano"_s, f.cbPripoj3ne,
            u"ne"_s, nullptr, false },
        { 91, nullptr, u"Požaduji osadit pojistkovou skříň pojistkami"_s, f.cbPripoj4ano, u"ano"_s, f.cbPripoj4,
            u"ne"_s, nullptr, false },
        { 98, nullptr, u"Požaduji připojení kabelu HDV v přípojkové skříni"_s, f.cbPripoj5ano, u"ano"_s, f.cbPripoj5ne,
            u"ne"_s, nullptr, true },
        { 105, nullptr, u"Provedení hlavního domovního vedení (HDV) kabelem"_s, f.cbPripoj6a, u"hliník"_s, f.cbPripoj6c,
            u"měď"_s, f.nxePripoj6, false },
    };
    for (const Row &row : rows) {
        // Chosen anew for each row, since a bold row would otherwise carry over into the next. The
        // choice covers the row's question as well as its box labels.
        if (row.bold)
            SetFormTextBoldFont();
        else
            SetFormTextFont();
        if (row.first)
            box(row.first, row.text, Left, row.y);
        else
            m_canvas.DrawTextAt(row.text, Left, row.y);
        box(row.a, row.labelA, 111, row.y);
        box(row.b, row.labelB, 140, row.y);
        if (row.section) {
            m_canvas.DrawTextAt(u"průřez"_s, 160, row.y);
            // The field's line lies 3 mm below the top of the row text: for the row at 70 the line
            // is at 73 and the value starts at 69. The line ends at 184, just before the unit at
            // 185.
            centredField(row.section->text(), 169, row.y + 3, 15);
            m_canvas.DrawTextAt(u"mm2"_s, 185, row.y);
        }
    }
}

void ExtractPainter::meterCabinet()
{
    const TFormPripoj &f = m_form;
    // Goes back to the normal text font after each box, so the sentences between the boxes need no
    // font call of their own.
    auto boldBox = [this](const QCheckBox *b, const QString &label, double x, double y) {
        SetFormTextBoldFont();
        box(b, label, x, y);
        SetFormTextFont();
    };
    title(u"Údaje o elektroměrovém rozvaděči"_s, 114);
    SetFormTextFont();
    m_canvas.DrawTextAt(u"Všechny položky o elektroměrovém rozvaděči jsou povinné."_s, Left, 118);
    m_canvas.DrawTextAt(
        u"Rozvaděč a odběrné místo jsou připraveny pro požadovanou sazbu a zapojeny v souladu s připojovacími podmínkami EG.D.:"_s,
        Left, 123);
    boldBox(f.cbSplnAno, u"ano"_s, 171, 123);
    boldBox(f.cbSplnNe, u"ne"_s, 187, 123);
    m_canvas.DrawTextAt(u"Je provedeno blokování spotřebičů podle podmínek požadované sazby distribuce:"_s, Left, 130);
    boldBox(f.cbBlokAno, u"ano"_s, 140, 130);
    boldBox(f.cbBlokNe, u"ne"_s, 171, 130);
    m_canvas.DrawTextAt(u"Hodnota hlavního jističe před elektroměrem:"_s, Left, 137);
    boldBox(f.cb1faz, u"1fázový"_s, 111, 137);
    boldBox(f.cb3faz, u"3fázový"_s, 140, 137);
    // The field runs from 82 to 102 and its value is centred at 92. The unit drawn next ends at
    // 100, inside the field's right end, so the field leaves room for short values only.
    centredField(f.nxeHlavniJistic->text(), 82, 140, 20);
    SetFormBoldFont();
    m_canvas.DrawTextRight(u"A"_s, 100, 136.3);
    SetFormTextFont();
    m_canvas.DrawTextAt(u"Vypínací charakteristika:"_s, Left, 144);
    centredField(f.nxeVypinani->text(), 82, 147, 20);
    // Still current when the field below is drawn, so the requested tariff is printed bold as well
    // as its label.
    SetFormTextBoldFont();
    m_canvas.DrawTextAt(u"Distribuční sazba, kterou zákazník požaduje:"_s, 111, 144);
    centredField(f.nxeSazba->text(), 169, 147, 15);
}

// Splits the grid between two side-by-side blocks. With the explained rows 2 and 5 taking double
// height, the left block is 7 row heights with its header and the right one 8: 158 + 8 × 5.625 =
// 203, which just clears the title at 207.
void ExtractPainter::applianceTable()
{
    title(u"Spotřebiče využívané na odběrném místě"_s, 153);
    SetFormTextFont();
    applianceBlock(27, 89, 90, 108, 0, 4);
    applianceBlock(116, 178, 179, 197, 5, 10);
}

// Draws one block of two columns, name and power, for the grid rows firstRow to lastRow, both
// included. Row heights vary, so y is carried down from row to row instead of being computed from
// the row number.
void ExtractPainter::applianceBlock(
    double nameLeft, double nameRight, double powerLeft, double powerRight, int firstRow, int lastRow)
{
    constexpr double rowHeight = 5.625;
    constexpr double top = 158;
    const QTableWidget *grid = m_form.nxg;
    // Right edge shared by the column heading and the numbers below it, 6 mm right of the column's
    // middle: (90 + 108) / 2 + 6 = 105 for the left block and 194 for the right one.
    const double powerX = (powerLeft + powerRight) / 2 + 6;
    // Two separate strokes keep the 1 mm gap between the name and power columns open.
    auto rule = [this, nameLeft, nameRight, powerLeft, powerRight](double y, double width) {
        m_canvas.setPen({ Qt::black, width, PenStyle::Solid });
        m_canvas.drawLine(nameLeft, y, nameRight, y);
        m_canvas.drawLine(powerLeft, y, powerRight, y);
    };

    m_canvas.setBrushColor(QColor(240, 240, 240));
    m_canvas.fillRect(nameLeft, top, nameRight, top + rowHeight);
    m_canvas.fillRect(powerLeft, top, powerRight, top + rowHeight);
    // The header's grey brush is switched off before any text is written.
    m_canvas.setBrushStyle(BrushStyle::Clear);
    rule(top, 0.3);
    SetFormTextBoldFont();
    m_canvas.DrawTextRight(u"Příkon [kW]"_s, powerX, top + 1.5);

    double y = top + rowHeight;
    // Declared outside the loop because the closing rule under the block reuses the weight chosen
    // for its last row.
    double pen = 0.3;
    for (int row = firstRow; row <= lastRow; ++row) {
        // The first appliance row, and a row the table does not have, are ruled heavier.
        const bool exists = row < grid->rowCount();
        pen = row == firstRow || !exists ? 0.3 : 0.1;
        rule(y, pen);
        // Bold follows the end of the grid, not the end of the block: with eleven grid rows it is
        // row 10, in the right-hand block.
        if (row == grid->rowCount() - 1)
            SetFormTextBoldFont();
        else
            SetFormTextFont();
        const QString name = CellText(grid, row, 0);
        // Tracks where the last printed piece of the name ends, so that the free text of row 9 can
        // follow it.
        double nameEnd = nameLeft + 2;
        // The line on which the power stands. In a two-line row it moves to the second line, so
        // the number sits beside the explanation.
        double lastLine = y + 1.5;
        double height = rowHeight;
        // The heating and the air conditioning rows carry an explanation on a second line.
        const qsizetype dash = row == 2 || row == 5 ? name.indexOf(u" - "_s) : -1;
        if (dash >= 0) {
            // The dash stays at the end of the first line and the space after it is dropped. For
            // "ABC - def" dash is 3, so the lines are "ABC -" and "def". A row without " - " stays
            // on one line at normal height.
            const QString first = name.left(dash + 2);
            const QString second = name.mid(dash + 3);
            m_canvas.DrawTextAt(first, nameLeft + 2, y + 2.3);
            lastLine = y + rowHeight + 0.7;
            m_canvas.DrawTextAt(second, nameLeft + 2, lastLine);
            nameEnd += m_canvas.TextWidth(second);
            height = 2 * rowHeight;
        } else {
            m_canvas.DrawTextAt(name, nameLeft + 2, lastLine);
            nameEnd += m_canvas.TextWidth(name);
        }
        // Saved so that blue is limited to the values typed by the user; the next row's name
        // returns to the earlier colour.
        const QColor nameColour = m_canvas.font().color;
        m_canvas.setFontColor(FormBlue);
        if (row == 9)
            m_canvas.DrawTextAt(m_form.nxeOstatniSpot->text(), nameEnd + 1, lastLine);
        // The unit is taken out of the cell and added again in one uniform form, so "3,5" and "3,5
        // kW" print alike. A cell holding nothing but the unit counts as empty and prints no
        // power.
        QString power = TrimTrailingSpaces(ReplaceText(CellText(grid, row, 1), u"kW"_s, {}));
        if (!power.isEmpty())
            m_canvas.DrawTextRight(power + u"  kW "_s, powerX, lastLine);
        m_canvas.setFontColor(nameColour);
        y += height;
    }
    // The loop rules the top of each row, so the bottom edge of the last one is still to be drawn
    // here.
    rule(y, pen);
    m_canvas.setPenWidth(0.1);
}

// Report number and issue date come from the header read at the start of painting; the
// technician's details are looked up here once and then taken by field name.
void ExtractPainter::reportAndTechnician(const ConnectionHeader &header)
{
    const auto technician = ConnectionTechnician(m_form.job());
    auto field = [&technician](const QString &name) { return TechnicianField(technician, name); };

    title(u"Informace o revizní zprávě"_s, 207);
    SetFormTextFont();
    m_canvas.DrawTextAt(u"Revizní zpráva číslo:"_s, Left, 213.5);
    centredField(header.reportNumber, 55, 216.5, 56);
    SetFormBoldFont();
    m_canvas.DrawTextAt(u"Revizní technik"_s, Left, 224);
    SetFormTextFont();
    m_canvas.DrawTextAt(u"Jméno a příjmení:"_s, Left, 230.5);
    centredField(field(u"Jmeno"_s), 55, 233.5, 56);
    m_canvas.DrawTextAt(u"Evidenční číslo osvědčení:"_s, 117, 230.5);
    centredField(field(u"EvidencniCislo"_s), 150, 233.5, 45);
    m_canvas.DrawTextAt(u"Adresa:"_s, Left, 237);
    // Address, phone and e-mail are passed without the "@" marker and so start at the left end of
    // their line, unlike the centred number and name above.
    DrawFormField(field(u"Ulice"_s) + u", "_s + field(u"PSC"_s) + u' ' + field(u"Mesto"_s), {}, 40, 240, 155);
    m_canvas.DrawTextAt(u"Telefon:"_s, Left, 243.5);
    DrawFormField(PhoneCommaMobile(field(u"Telefon"_s), field(u"Mobil"_s)), {}, 40, 246.5, 71);
    m_canvas.DrawTextAt(u"E-mail:"_s, 115, 243.5);
    DrawFormField(field(u"EMail"_s), {}, 124, 246.5, 71);

    // Comes before the declaration and the signature line, so these are drawn over the stamp where
    // they meet.
    m_window.DrawStamp(174, 250, 27);
    m_canvas.DrawTextAt(
        u"Revizní technik prohlašuje, že odběrné elektrické zařízení odpovídá technickým normám."_s, Left, 250);
    m_canvas.DrawTextAt(
        u"Z hlediska bezpečnosti je schopné provozu a technické údaje o odběrném místě uvedené v tomto formuláři jsou správné a pravdivé."_s,
        Left, 253.5);
    SetFormTextBoldFont();
    m_canvas.DrawTextAt(u"Datum"_s, Left, 277.8);
    m_canvas.DrawTextAt(u"Podpis revizního technika / razítko"_s, 115, 277.8);
    m_canvas.setFont({ ArialCE, 9, {}, FormBlue });
    // Centred over the date line below: (27 + 108) / 2 = 67.5. The second line, from 115 to 195,
    // gets no text above it and is left for the signature.
    m_canvas.DrawTextCentered(header.issueDate, 67.5, 272);
    m_canvas.setPen({ FormRed, 0.4, PenStyle::Solid });
    m_canvas.drawLine(27, 277, 108, 277);
    m_canvas.drawLine(115, 277, 195, 277);
}

} // namespace

// Ignores the page number, since the extract is one page long.
void PaintGridConnectionExtract(TFormTisk &window, int, bool printing)
{
    // With no form open the report number cannot be looked up either, so the blank page gets the
    // title without it.
    if (!FormPripoj) {
        BeginPage(window, u"xw Tessora - příloha č. 2"_s, printing);
        return;
    }
    ExtractPainter(window, *FormPripoj).paint(printing);
}
