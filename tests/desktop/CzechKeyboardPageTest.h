#pragma once

#include "editor/TablePageFixture.h"
#include "support/DesktopInput.h"

#include <memory>

// The program's pages with the Czech keyboard layout on the X display: real keys typed there
// reach the page as a technician's keyboard sends them. Skips without the display's tools.
class CzechKeyboardPageTest : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        if (const QString reason = DesktopTestSkipReason(
                { QStringLiteral("xdotool"), QStringLiteral("setxkbmap"), QStringLiteral("xkbcomp") });
            !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        m_layout = std::make_unique<DisplayKeyboardLayout>(QStringLiteral("cz"));
        ASSERT_TRUE(m_layout->isSet());
    }

    void TearDown() override
    {
        WaitForStartedXdotool();
        m_layout.reset();
        TablePageTest::TearDown();
    }

private:
    std::unique_ptr<DisplayKeyboardLayout> m_layout;
};
