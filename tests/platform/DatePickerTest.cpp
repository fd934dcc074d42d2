#include "platform/DatePicker.h"

#include "support/TessoraTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A date typed over the picker is taken whole, however the picker was entered and whatever the
// separators; on a Czech keyboard the digits come with Shift.
TEST(DatePickerTest, ADateTypedOverThePickerIsTakenWhole)
{
    enum class Start { Entered, AllSelected, ShiftedDigits };
    struct Case
    {
        QString format;
        Start start;
        QString typed;
        QDate expected;
    };
    const Case cases[] = {
        { u"dd. MM. yyyy"_s, Start::AllSelected, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { u"dd. MM. yyyy"_s, Start::Entered, u"1.2.2024"_s, QDate(2024, 2, 1) },
        { u"dd. MM. yyyy"_s, Start::ShiftedDigits, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { u"dd.MM.yyyy"_s, Start::Entered, u"5,3,2025"_s, QDate(2025, 3, 5) },
        { u"d. M. yyyy"_s, Start::AllSelected, u"31/1/2025"_s, QDate(2025, 1, 31) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.format.toStdString() << " " << int(c.start) << " " << c.typed.toStdString());
        DatePicker picker;
        picker.setDisplayFormat(c.format);
        picker.setDate(QDate(2026, 12, 16));
        picker.show();
        picker.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        picker.setFocus();
        ASSERT_TRUE(picker.hasFocus());
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        if (c.start == Start::AllSelected)
            QTest::keyClick(&picker, Qt::Key_A, Qt::ControlModifier);
        if (c.start == Start::ShiftedDigits) {
            QTest::keyPress(&picker, Qt::Key_Shift);
            modifiers = Qt::ShiftModifier;
        }
        QTest::keyClicks(&picker, c.typed, modifiers);
        EXPECT_EQ(picker.date(), c.expected) << picker.text().toStdString();
    }
}
