/*
 * Checks the light yellow background that editors take while they hold the focus. Focus changes
 * are sent to the widgets as events, so no window has to be shown or active. The base colour of
 * the palette is compared before, during and after the focus.
 */
#include "core/EditColor.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void sendFocus(QWidget &target, QEvent::Type type)
{
    // sendEvent delivers before it returns, so the palette can be checked on the next line of the
    // test.
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&target, &event);
}

} // namespace

TEST(EditColorTest, IsTheLightYellowOfTheEditors)
{
    EXPECT_EQ(EditColor(), QColor(0xFF, 0xFF, 0xCA));
}

TEST(EditColorTest, EditorsAreYellowOnlyWhileFocused)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
        // The widget that really receives the focus.
        std::function<QWidget &(QWidget &)> focusTarget;
    };
    const auto self = [](QWidget &w) -> QWidget & { return w; };
    const std::vector<Case> cases {
        { "line edit", [] { return std::make_unique<QLineEdit>(); }, self },
        { "memo", [] { return std::make_unique<QPlainTextEdit>(); }, self },
        { "editable box through its line edit",
            [] {
                // The box hands its focus to the inner line edit, so the events go there, yet the
                // palette checked below is that of the box itself.
                auto box = std::make_unique<QComboBox>();
                box->setEditable(true);
                return box;
            },
            [](QWidget &w) -> QWidget & { return *static_cast<QComboBox &>(w).lineEdit(); } },
        { "plain box", [] { return std::make_unique<QComboBox>(); }, self },
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> editor = c.make();
        // Read before the hook is installed, for this widget's class, because classes may differ
        // in their base colour.
        const QColor base = QApplication::palette(editor.get()).color(QPalette::Base);
        UseEditColorWhileFocused(*editor);
        EXPECT_EQ(editor->palette().color(QPalette::Base), base) << c.name;
        sendFocus(c.focusTarget(*editor), QEvent::FocusIn);
        EXPECT_EQ(editor->palette().color(QPalette::Base), EditColor()) << c.name;
        sendFocus(c.focusTarget(*editor), QEvent::FocusOut);
        EXPECT_EQ(editor->palette().color(QPalette::Base), base) << c.name;
    }
}
