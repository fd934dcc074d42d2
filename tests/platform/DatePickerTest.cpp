#include "platform/DatePicker.h"

#include "support/TessoraTest.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// How the user starts typing into the picker, whose focus came by Tab.
enum class Start {
    Entered, // right after the focus came
    AllSelected, // Ctrl+A
    ShiftedDigits, // the digits of a Czech keyboard, with Shift
    Home, // the caret moved to the start
    ClickedOnYear, // a click into the year
    DaySelected, // the day selected by Shift+Right from the start
    ArrowsBack, // Right across the date and Left back to the start
};

struct EntryCase
{
    QString format;
    Start start;
    QString typed;
    QDate expected;
};

// With the names of the day and the month.
const QString LongFormat = u"dddd d. MMMM yyyy"_s;

// The picker shown, active, focused and holding 16. 12. 2026.
void preparePicker(DatePicker &picker, const QString &format)
{
    picker.setDisplayFormat(format);
    picker.setDate(QDate(2026, 12, 16));
    picker.show();
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    picker.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker.hasFocus());
}

} // namespace

// A whole date typed into the picker is taken whole, however the picker was entered, wherever
// the caret stood and whatever the separators; on a Czech keyboard the digits come with Shift.
TEST(DatePickerTest, AWholeDateTypedIntoThePickerIsTakenWhole)
{
    const EntryCase cases[] = {
        { u"dd. MM. yyyy"_s, Start::AllSelected, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { u"dd. MM. yyyy"_s, Start::Entered, u"1.2.2024"_s, QDate(2024, 2, 1) },
        { u"dd. MM. yyyy"_s, Start::ShiftedDigits, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { u"dd.MM.yyyy"_s, Start::Entered, u"5,3,2025"_s, QDate(2025, 3, 5) },
        { u"d. M. yyyy"_s, Start::AllSelected, u"31/1/2025"_s, QDate(2025, 1, 31) },
        { u"dd. MM. yyyy"_s, Start::Home, u"14.11.2025"_s, QDate(2025, 11, 14) },
        { u"dd.MM.yyyy"_s, Start::Home, u"3.4.2025"_s, QDate(2025, 4, 3) },
        { u"dd. MM. yyyy"_s, Start::ClickedOnYear, u"14.11.2025"_s, QDate(2025, 11, 14) },
        { u"dd. MM. yyyy"_s, Start::DaySelected, u"14.11.2025"_s, QDate(2025, 11, 14) },
        { u"dd.MM.yyyy"_s, Start::ArrowsBack, u"14.11.2025"_s, QDate(2025, 11, 14) },
        // A long format takes the date in digits too.
        { LongFormat, Start::AllSelected, u"24.12.2026"_s, QDate(2026, 12, 24) },
        { LongFormat, Start::Entered, u"1.2.2024"_s, QDate(2024, 2, 1) },
        { LongFormat, Start::ShiftedDigits, u"10.11.2023"_s, QDate(2023, 11, 10) },
        { LongFormat, Start::Home, u"14.11.2025"_s, QDate(2025, 11, 14) },
        { LongFormat, Start::ClickedOnYear, u"3/4/2025"_s, QDate(2025, 4, 3) },
        { LongFormat, Start::ArrowsBack, u"5,3,2025"_s, QDate(2025, 3, 5) },
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.format.toStdString() << " " << int(c.start) << " " << c.typed.toStdString());
        DatePicker picker;
        preparePicker(picker, c.format);
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        switch (c.start) {
        case Start::Entered:
            break;
        case Start::AllSelected:
            QTest::keyClick(&picker, Qt::Key_A, Qt::ControlModifier);
            break;
        case Start::ShiftedDigits:
            QTest::keyPress(&picker, Qt::Key_Shift);
            modifiers = Qt::ShiftModifier;
            break;
        case Start::Home:
            QTest::keyClick(&picker, Qt::Key_Home);
            break;
        case Start::ClickedOnYear: {
            QLineEdit *edit = picker.findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            // Between the year's second and third digit.
            const int inYear = int(edit->text().indexOf(u"2026"_s)) + 2;
            int x = 0;
            while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) < inYear)
                ++x;
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
            break;
        }
        case Start::DaySelected:
            QTest::keyClick(&picker, Qt::Key_Home);
            QTest::keyClick(&picker, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(&picker, Qt::Key_Right, Qt::ShiftModifier);
            break;
        case Start::ArrowsBack:
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(&picker, Qt::Key_Right);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(&picker, Qt::Key_Left);
            break;
        }
        QTest::keyClicks(&picker, c.typed, modifiers);
        EXPECT_EQ(picker.date(), c.expected) << picker.text().toStdString();
    }
}

// Digits typed after the caret was moved into a part, or after a digit of it was deleted, change
// that part alone, as they do in any edit.
TEST(DatePickerTest, APartEditedByTheCaretChangesThatPartAlone)
{
    struct Case
    {
        QList<Qt::Key> keys; // before the digits
        QString typed;
        QDate expected;
    };
    const Case cases[] = {
        // The last digit of the year deleted and typed anew.
        { { Qt::Key_End, Qt::Key_Backspace }, u"5"_s, QDate(2025, 12, 16) },
        // The month reached by the arrows and typed over.
        { { Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right }, u"03"_s, QDate(2026, 3, 16) },
        // The day's second digit deleted and typed anew.
        { { Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Backspace }, u"4"_s, QDate(2026, 12, 14) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed.toStdString() << " " << c.expected.toString().toStdString());
        DatePicker picker;
        preparePicker(picker, u"dd.MM.yyyy"_s);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(&picker, key);
        QTest::keyClicks(&picker, c.typed);
        EXPECT_EQ(picker.date(), c.expected) << picker.text().toStdString();
    }
}

// A date typed in digits into a long format shows in digits while it is typed; leaving the
// picker, or Enter, shows it in the long format again.
TEST(DatePickerTest, ALongFormatComesBackWhenTheTypedDateIsLeft)
{
    for (const bool byEnter : { false, true }) {
        SCOPED_TRACE(byEnter ? "Enter" : "focus left");
        QWidget window;
        auto *picker = new DatePicker(&window);
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        window.show();
        preparePicker(*picker, LongFormat);
        QTest::keyClicks(picker, u"24.12"_s);
        EXPECT_EQ(picker->text(), u"24. 12. 2026"_s);
        if (byEnter)
            QTest::keyClick(picker, Qt::Key_Return);
        else
            next->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(picker->displayFormat(), LongFormat);
        EXPECT_EQ(picker->date(), QDate(2026, 12, 24));
        EXPECT_EQ(picker->text(), QLocale().toString(QDate(2026, 12, 24), LongFormat));
    }
}

namespace {

class DatePickerRefusalTest : public TessoraTest
{
};

} // namespace

// A date that cannot be, or digits the picker cannot take, are refused when Enter is pressed or
// the picker is left: the message says how a date is typed, the picker keeps the typed text and
// the focus, and its date stays the one it held. Leaving again takes the date shown, or refuses it
// again while it cannot be, until it is put right; a date that can be is taken without a word,
// whatever month the picker showed while its day was typed.
TEST_F(DatePickerRefusalTest, AnImpossibleDateIsRefusedWithAMessageAndNothingIsTaken)
{
    enum class Leave { Enter, Tab };
    struct Case
    {
        QString typed;
        Leave leave;
        bool refused;
        QString shown; // the text after the refusal
        QDate takenAfter; // by Enter once more, after the correction
        QString correction = {}; // typed after Home, before that Enter
        QDate before = QDate(2026, 12, 16);
    };
    const Case cases[] = {
        // The day stays as typed when the month that lacks it is typed.
        { u"31.02.2026"_s, Leave::Enter, true, u"31.02.2026"_s, QDate(2026, 2, 28), u"28"_s },
        { u"31022026"_s, Leave::Tab, true, u"31.02.2026"_s, QDate(2026, 2, 27), u"27"_s },
        { u"99999999"_s, Leave::Enter, true, u"09.09.9999"_s, QDate(9999, 9, 9) },
        { u"1.2.2026"_s, Leave::Tab, false, u"01.02.2026"_s, QDate(2026, 2, 1) },
        { u"010226"_s, Leave::Enter, false, u"01.02.2026"_s, QDate(2026, 2, 1) },
        // A day that the month shown lacks, typed before the month that has it.
        { u"30.03.2026"_s, Leave::Enter, false, u"30.03.2026"_s, QDate(2026, 3, 30), {}, QDate(2026, 2, 15) },
        { u"31122025"_s, Leave::Tab, false, u"31.12.2025"_s, QDate(2025, 12, 31), {}, QDate(2026, 2, 15) },
        { u"29.02.2024"_s, Leave::Enter, false, u"29.02.2024"_s, QDate(2024, 2, 29), {}, QDate(2026, 4, 15) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QWidget window;
        auto *picker = new DatePicker(&window);
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        picker->setDisplayFormat(u"dd.MM.yyyy"_s);
        picker->setDate(c.before);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->setFocus(Qt::TabFocusReason);
        const QDate valid = c.takenAfter;
        QTest::keyClicks(picker, c.typed);
        if (c.refused)
            dialogs().expectMessage(u"Neplatné datum. Zadejte datum ve tvaru d.m.rrrr."_s, mrOk);
        if (c.leave == Leave::Enter)
            QTest::keyClick(picker, Qt::Key_Return);
        else
            next->setFocus(Qt::TabFocusReason);
        QTest::qWait(1);
        QCoreApplication::processEvents();
        dialogs().verifyAllConsumed();
        EXPECT_EQ(picker->text(), c.shown);
        if (!c.refused) {
            EXPECT_EQ(picker->date(), valid);
            continue;
        }
        EXPECT_EQ(picker->date(), c.before);
        EXPECT_TRUE(picker->hasFocus());
        if (!c.correction.isEmpty()) {
            // Still a date that cannot be: refused again, the text kept for its correction.
            dialogs().expectMessage(u"Neplatné datum. Zadejte datum ve tvaru d.m.rrrr."_s, mrOk);
            QTest::keyClick(picker, Qt::Key_Return);
            dialogs().verifyAllConsumed();
            EXPECT_EQ(picker->text(), c.shown);
            EXPECT_EQ(picker->date(), c.before);
            QTest::keyClick(picker, Qt::Key_Home);
            QTest::keyClicks(picker, c.correction);
        }
        // Enter once more takes what is shown when it is a date.
        QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_EQ(picker->date(), valid);
    }
}

// A date is entered when it is set, stepped by an arrow key, or typed and ended by Enter or by
// leaving the picker; the dates on the way while it is typed, and a typing refused, enter nothing.
TEST_F(DatePickerRefusalTest, OnlyADateTakenWholeIsEntered)
{
    QWidget window;
    auto *picker = new DatePicker(&window);
    auto *next = new QLineEdit(&window);
    next->move(0, 40);
    picker->setDisplayFormat(u"dd.MM.yyyy"_s);
    picker->setDate(QDate(2026, 12, 16));
    QList<QDate> entered;
    QObject::connect(picker, &DatePicker::dateEntered, picker, [&](QDate date) { entered.append(date); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    picker->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(entered, QList<QDate>({ QDate(2026, 3, 1) }));
    entered.clear();

    // Typed: the days on the way ("03.03.2026", ...) are no entries; Enter enters the date once.
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(picker, u"31.12.2025"_s);
    EXPECT_EQ(picker->date(), QDate(2025, 12, 31));
    EXPECT_TRUE(entered.isEmpty());
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(entered, QList<QDate>({ QDate(2025, 12, 31) }));
    entered.clear();

    // An arrow key on the focused picker steps the date and enters it.
    QTest::keyClick(picker, Qt::Key_Home);
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(entered, QList<QDate>({ QDate(2025, 12, 30) }));
    entered.clear();

    // Refused: nothing is entered, neither on the way nor when the date goes back.
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(picker, u"31.02.2026"_s);
    dialogs().expectMessage(u"Neplatné datum. Zadejte datum ve tvaru d.m.rrrr."_s, mrOk);
    next->setFocus(Qt::TabFocusReason);
    QTest::qWait(1);
    QCoreApplication::processEvents();
    dialogs().verifyAllConsumed();
    EXPECT_EQ(picker->date(), QDate(2025, 12, 30));
    EXPECT_TRUE(entered.isEmpty()) << entered.size();

    // Put right and left: the corrected date is entered.
    QTest::keyClick(picker, Qt::Key_Home);
    QTest::keyClicks(picker, u"14"_s);
    next->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(entered, QList<QDate>({ QDate(2026, 2, 14) }));
}
