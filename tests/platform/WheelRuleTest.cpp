#include "platform/WheelRule.h"
#include "platform/DatePicker.h"

#include "support/TessoraTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A page taller than its scroll area, with a combo box, a spin box and a date picker on it.
struct ScrolledPage
{
    QScrollArea area;
    QWidget *page = new QWidget;
    QLineEdit *other = new QLineEdit(page);
    QComboBox *combo = new QComboBox(page);
    QSpinBox *spin = new QSpinBox(page);
    DatePicker *picker = new DatePicker(page);

    ScrolledPage()
    {
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(other);
        layout->addWidget(combo);
        layout->addWidget(spin);
        layout->addWidget(picker);
        layout->addSpacing(2000);
        combo->addItems({ u"TN-C"_s, u"TN-S"_s, u"TT"_s });
        combo->setCurrentIndex(1);
        spin->setValue(5);
        picker->setDate(QDate(2026, 2, 10));
        area.setWidget(page);
        area.resize(300, 200);
        area.show();
    }
};

// One notch of the wheel towards the user over the middle of the widget.
void turnWheelOver(QWidget &widget)
{
    const QPointF local = QRectF(widget.rect()).center();
    QWheelEvent wheel(local, widget.mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

// One notch of the wheel over the middle of the widget as the window system delivers it: to the
// window first, which hands it to the widget under the pointer, and Qt gives the focus by it.
void turnWheelFromTheSystem(QWidget &widget, quint64 timestamp)
{
    QWidget &window = *widget.window();
    const QPointF local = QRectF(widget.rect()).center();
    const QPointF inWindow = widget.mapTo(&window, local);
    QWheelEvent wheel(inWindow, widget.mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    wheel.setTimestamp(timestamp);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify() keeps the event spontaneous, as sendEvent() would not.
    qApp->notify(window.windowHandle(), &wheel);
}

} // namespace

// A combo box that the wheel gave the focus stays as it was under any number of notches, while
// the page scrolls; entered by the keyboard, it steps its value by the wheel again.
TEST(WheelRuleTest, AComboBoxFocusedByTheWheelKeepsItsValueUntilEntered)
{
    InstallWheelRule();
    ScrolledPage p;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.area));
    p.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.area));
    p.other->setFocus();
    p.combo->setFocusPolicy(Qt::WheelFocus);
    quint64 timestamp = 1000;
    for (int notch = 0; notch < 4; ++notch) {
        SCOPED_TRACE(notch);
        p.area.verticalScrollBar()->setValue(0);
        turnWheelFromTheSystem(*p.combo, ++timestamp);
        EXPECT_EQ(p.combo->currentText(), u"TN-S"_s);
        EXPECT_GT(p.area.verticalScrollBar()->value(), 0);
    }
    EXPECT_TRUE(p.combo->hasFocus());

    p.other->setFocus(Qt::TabFocusReason);
    p.combo->setFocus(Qt::TabFocusReason);
    p.area.verticalScrollBar()->setValue(0);
    turnWheelFromTheSystem(*p.combo, ++timestamp);
    EXPECT_EQ(p.combo->currentText(), u"TT"_s);
}

// The wheel over a field without the focus scrolls the page and leaves the field as it was; over
// the field that has the focus it steps the field's value, as it always did.
TEST(WheelRuleTest, TheWheelScrollsOverFieldsWithoutTheFocusAndStepsTheFocusedOne)
{
    InstallWheelRule();
    InstallWheelRule();
    struct Case
    {
        const char *name;
        std::function<QWidget &(ScrolledPage &)> field;
        std::function<QString(ScrolledPage &)> value;
    };
    const Case cases[] = {
        { "combo box", [](ScrolledPage &p) -> QWidget & { return *p.combo; },
            [](ScrolledPage &p) { return p.combo->currentText(); } },
        { "spin box", [](ScrolledPage &p) -> QWidget & { return *p.spin; },
            [](ScrolledPage &p) { return p.spin->text(); } },
        { "date picker", [](ScrolledPage &p) -> QWidget & { return *p.picker; },
            [](ScrolledPage &p) { return p.picker->text(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrolledPage p;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.area));
        QWidget &field = c.field(p);
        const QString before = c.value(p);
        p.other->setFocus();

        turnWheelOver(field);
        EXPECT_EQ(c.value(p), before);
        EXPECT_GT(p.area.verticalScrollBar()->value(), 0);

        field.setFocus();
        turnWheelOver(field);
        EXPECT_NE(c.value(p), before);
    }
}

// With nothing around it to scroll, the wheel over a field without the focus changes nothing.
TEST(WheelRuleTest, AFieldOutsideAnyScrollAreaStaysAsItWas)
{
    InstallWheelRule();
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *combo = new QComboBox(&window);
    combo->move(0, 40);
    combo->addItems({ u"a"_s, u"b"_s });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    turnWheelOver(*combo);
    EXPECT_EQ(combo->currentText(), u"a"_s);
}
