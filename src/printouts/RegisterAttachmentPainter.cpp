// The attachment pages of a register's report (print mode 17): the annex text the technician
// wrote from the register window, laid out in the print stream, each page under a small head of
// the date, the word "PŘÍLOHA" and the report number, with the common footer line.

#include "printouts/RegisterPainters.h"

#include "platform/DateTime.h"
#include "print/Canvas.h"
#include "print/FormTisk.h"
#include "print/FormTiskD.h"
#include "printouts/RegisterPainterParts.h"
#include "printouts/ReportPainter.h"
#include "printouts/TitleBlock.h"
#include "register/Form9SpNar.h"

using namespace Qt::StringLiterals;

void PaintRegisterAttachment(TFormTisk &window, int page, bool printing)
{
    window.SetJobTitle(u"xw Tessora - Příloha"_s);
    TForm9SpNar *reg = PrintedRegister(window);
    if (!reg)
        return;
    BeginRegisterPage(window, printing);

    PaintTitleBlock(window, 1, {}, 13, 13, 21, 5, FormatDateTime(u"dd.mm.yyyy"_s, reg->PrintContext.PrintLastDate));
    PaintTitleBlock(window, 3, {}, 101, 13, 18, 5, u"PŘÍLOHA"_s);
    PaintNumberBlock(window, 198, 13, RegisterReportNumber(*reg));

    // The rows set their own size and style and keep the face.
    window.canvas().setFontName(u"Courier New"_s);
    // Page 1 of the stream is the report's title page: attachment page p is stream page p + 1,
    // and its first row stands one row higher than on a report page (at 30.5 mm).
    if (const TFormTiskD *data = window.FormTiskD.get()) {
        const int first = data->FirstRow(page + 1);
        const int last = data->LastRow(page + 1);
        if (first > 0) {
            for (int row = first; row <= last; ++row)
                PaintStreamRow(window, row - first - 1, row);
        }
    }
    PaintPageFooter(window);
}
