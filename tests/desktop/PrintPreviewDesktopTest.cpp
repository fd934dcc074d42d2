#include "print/FormTisk.h"
#include "print/PrintPainters.h"
#include "print/PrintRegistration.h"

#include "support/TessoraTest.h"

#include "desktop/FramedWindows.h"

#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// The print preview on the X display, drawn with the screen's own fonts at the few pixels a
// character that a page shown whole leaves them.

namespace {

constexpr int Mode = 2;
constexpr double LineTop = 35;

class PrintPreviewDesktopTest : public TessoraTest
{
protected:
    void SetUp() override
    {
        TessoraTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "no X display";
        ClearPrintPainters();
    }

    void TearDown() override
    {
        ClearPrintPainters();
        TessoraTest::TearDown();
    }

    // The band of the preview that holds a print text line drawn as the report draws its texts;
    // the page shown whole, or as wide as a window of the given width.
    QImage previewOf(const QString &line, int pageWidthZoomWindow)
    {
        RegisterPrintPainter(Mode, [line](TFormTisk &window, int, bool) {
            Canvas &canvas = window.canvas();
            canvas.setFont({ u"Courier New"_s, 9, {}, Qt::black });
            canvas.DrawFormattedLine(line, 29, LineTop, window.HighlightColor);
        });
        const std::unique_ptr<TFormTisk> window = CreatePrintWindow(Mode, nullptr);
        window->show();
        // Framed first: a busy window manager may still give the window its first size after
        // the test has given it another, and the page is then drawn at another zoom.
        WaitFramed(*window);
        if (pageWidthZoomWindow > 0) {
            window->resize(pageWidthZoomWindow, window->height());
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->width() == pageWidthZoomWindow; }, 2000));
            window->nxbSize2->click();
        }
        QTest::qWait(100);
        const QImage page = window->pb1->grab().toImage();
        const double pixelsPerMm = window->pb1->height() / 297.0;
        return page.copy(0, int(LineTop * pixelsPerMm) - 1, page.width(), int(5 * pixelsPerMm) + 2);
    }
};

bool inkIn(const QImage &band, int column)
{
    for (int y = 0; y < band.height(); ++y)
        if (qGray(band.pixel(column, y)) < 200)
            return true;
    return false;
}

bool sameColumn(const QImage &a, const QImage &b, int column)
{
    for (int y = 0; y < a.height(); ++y)
        if (a.pixel(column, y) != b.pixel(column, y))
            return false;
    return true;
}

// The first and last columns with ink.
std::optional<std::pair<int, int>> inkSpan(const QImage &band)
{
    std::optional<std::pair<int, int>> span;
    for (int x = 0; x < band.width(); ++x) {
        if (!inkIn(band, x))
            continue;
        if (!span)
            span = std::pair { x, x };
        span->second = x;
    }
    return span;
}

} // namespace

// A line of styled segments shows each segment whole, as the segment alone shows it: none is
// covered by the background of the next, and a blank between them stays a gap.
TEST_F(PrintPreviewDesktopTest, StyledSegmentsOfALineShowWholeSideBySide)
{
    const QChar bold(0x02);
    struct Case
    {
        QString first;
        QString second;
    };
    const Case cases[] = {
        { u"Revize elektrické instalace"_s, bold + u" a hromosvodu."_s + bold },
        { u"Popis je uveden na konci řádku. "_s, bold + u"Tučné"_s + bold },
        { u"Měření proběhlo dne 12.3. a bylo provedeno přístrojem, jenž je kalibrován, "_s, bold + u"výsledky"_s },
    };
    // The screen's font is drawn at whole pixels an em: narrower than the page measures it with
    // the page shown whole here, wider at the page width of a window 885 pixels wide.
    for (const int zoomWindow : { 0, 885, 1000 }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.first.toStdString() << ", zoom " << zoomWindow);
            const QImage both = previewOf(u"00000>"_s + c.first + c.second, zoomWindow);
            const QImage first = previewOf(u"00000>"_s + c.first, zoomWindow);
            // The second segment where the line puts it: after a blank for each character of the
            // first.
            const QImage second = previewOf(u"00000>"_s + QString(c.first.size(), u' ') + c.second, zoomWindow);
            const auto firstInk = inkSpan(first), secondInk = inkSpan(second);
            ASSERT_TRUE(firstInk && secondInk);
            EXPECT_LT(firstInk->second, secondInk->first) << "the segments run into each other";
            if (c.first.endsWith(u' ')) {
                EXPECT_GE(secondInk->first - firstInk->second, 3) << "the blank before the second segment";
            }
            QStringList covered;
            for (int x = 0; x < both.width(); ++x) {
                const bool whole = inkIn(first, x) ? sameColumn(both, first, x)
                    : inkIn(second, x)             ? sameColumn(both, second, x)
                                                   : true;
                if (!whole)
                    covered.append(QString::number(x));
            }
            EXPECT_TRUE(covered.isEmpty())
                << "columns drawn otherwise than in their segment alone: " << covered.join(u", "_s).toStdString();
        }
    }
}
