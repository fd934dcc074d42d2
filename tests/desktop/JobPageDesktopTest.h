#pragma once

#include "editor/TablePageFixture.h"
#include "support/DesktopInput.h"

// A job opened from the program's job list, its pages driven by real keys and clicks through the
// X server; skipped without the tools that send them.
class JobPageDesktopTest : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        if (const QString reason = DesktopTestSkipReason({ QStringLiteral("xdotool") }); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    void TearDown() override
    {
        WaitForStartedXdotool();
        TablePageTest::TearDown();
    }
};
