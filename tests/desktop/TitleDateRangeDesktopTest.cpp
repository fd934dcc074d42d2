#include "editor/Form0titul.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include "desktop/JobPageDesktopTest.h"

#include <QScrollArea>

using namespace Qt::StringLiterals;

// The title page's range of dates, "Datum provedení od" and "do", typed with real keys through the
// X server into a job opened from the job list, and stored in the jobs file when the job is closed.

namespace {

class TitleDateRangeDesktopTest : public JobPageDesktopTest
{
};

const QString BadDate = u"Neplatné datum. Zadejte datum ve tvaru d.m.rrrr."_s;

} // namespace

// An impossible date typed into one end of the range is refused with a message and moves the other
// end nowhere; the day put right then is entered, stored, and keeps the range in order as a date
// entered does ("od" after "do" takes "do" along). Nothing else asks for a message.
TEST_F(TitleDateRangeDesktopTest, AnImpossibleDateMovesNeitherEndAndTheCorrectedOneIsStored)
{
    openJob(1);
    auto *page = qobject_cast<TForm0titul *>(navigator().PageForm());
    ASSERT_NE(page, nullptr);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    if (auto *scroll = page->findChild<QScrollArea *>(u"sbMain"_s))
        scroll->ensureWidgetVisible(page->dtpDatOd);
    QTest::qWait(100);
    page->dtpDatOd->setDate(QDate(2023, 11, 10));
    page->dtpDatDo->setDate(QDate(2023, 11, 20));

    struct Case
    {
        TitleDatePicker *TForm0titul::*typedInto;
        QDate doBefore; // set before the typing, "od" staying
        QString correctedDay; // typed after Home over the refused text
        QDate od; // after the correction is entered
        QDate to;
    };
    const Case cases[] = {
        // The corrected "od" lies after "do", which follows it.
        { &TForm0titul::dtpDatOd, QDate(2023, 11, 20), u"14"_s, QDate(2026, 2, 14), QDate(2026, 2, 14) },
        // The days typed on the way to "31" lie before "od".
        { &TForm0titul::dtpDatDo, QDate(2026, 2, 20), u"28"_s, QDate(2026, 2, 14), QDate(2026, 2, 28) },
    };
    for (const Case &c : cases) {
        TitleDatePicker &picker = *(page->*c.typedInto);
        SCOPED_TRACE(picker.objectName().toStdString());
        page->dtpDatDo->setDate(c.doBefore);
        const QDate odBefore = page->dtpDatOd->date();
        ClickOnDisplay(picker, QPoint(picker.width() / 3, picker.height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.hasFocus(); }, 2000));
        PressKeysOnDisplay({ u"ctrl+a"_s });
        TypeOnDisplay(u"31.02.2026"_s, 100);
        dialogs().expectMessage(BadDate, mrOk);
        const qsizetype shown = dialogs().shownMessages().size();
        PressKeysOnDisplay({ u"Tab"_s });
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs().shownMessages().size() > shown; }, 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.hasFocus(); }, 2000));
        QTest::qWait(100);
        dialogs().verifyAllConsumed();
        EXPECT_EQ(picker.text(), u"31. 02. 2026"_s);
        EXPECT_EQ(page->dtpDatOd->date().toString(Qt::ISODate), odBefore.toString(Qt::ISODate));
        EXPECT_EQ(page->dtpDatDo->date().toString(Qt::ISODate), c.doBefore.toString(Qt::ISODate));

        // Enter takes the corrected date (Tab would go on to the month).
        PressKeysOnDisplay({ u"Home"_s });
        TypeOnDisplay(c.correctedDay, 100);
        PressKeysOnDisplay({ u"Return"_s });
        QTest::qWait(200);
        EXPECT_EQ(picker.text(), c.correctedDay + u". 02. 2026"_s);
        EXPECT_EQ(page->dtpDatOd->date().toString(Qt::ISODate), c.od.toString(Qt::ISODate));
        EXPECT_EQ(page->dtpDatDo->date().toString(Qt::ISODate), c.to.toString(Qt::ISODate));
    }

    page->nxbAkce->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator().jobOpen(); }, 3000));
    ClientDataSet stored;
    ASSERT_TRUE(stored.LoadFromFile(dataPath(u"akce.xw"_s)).ok());
    const auto storedDate = [&](const QString &field) {
        return DateOfDayNumber(stored.Lookup(u"CisloAkce"_s, 1, field).toDouble()).toString(Qt::ISODate);
    };
    EXPECT_EQ(storedDate(u"DatVykonanoOd"_s), u"2026-02-14"_s);
    EXPECT_EQ(storedDate(u"DatVykonanoDo"_s), u"2026-02-28"_s);
}
