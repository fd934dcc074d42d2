#include "core/WindowPlacement.h"

#include "support/DesktopInput.h"
#include "support/TessoraTest.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

// NumLock on the X display is the keyboard's own: the program reads the state the user's key
// gave it and switches the keyboard itself, so the keys of the number pad type what it expects.
TEST(NumLockDesktopTest, IsTheKeyboardsStateReadAndSwitchedOnTheDisplay)
{
    if (const QString reason = DesktopTestSkipReason({ u"xdotool"_s, u"xset"_s }); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const auto offAgain = qScopeGuard([] { SwitchDisplayNumLockByKey(false); });
    for (const bool pressedOn : { true, false }) {
        SCOPED_TRACE(pressedOn);
        ASSERT_TRUE(SwitchDisplayNumLockByKey(pressedOn));
        EXPECT_EQ(IsNumLockOn(), pressedOn);

        SetNumLock(!pressedOn);
        EXPECT_EQ(DisplayNumLock(), !pressedOn);
        EXPECT_EQ(IsNumLockOn(), !pressedOn);
        // Asked for the state it has, the keyboard stays as it is.
        SetNumLock(!pressedOn);
        EXPECT_EQ(DisplayNumLock(), !pressedOn);
    }
}
