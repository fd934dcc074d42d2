/*
 * Checks the window placement code on two levels. The plain tests pass rectangles and numbers to
 * functions that compute a colour or a rectangle, so their expected values are fixed. The fixture
 * tests build real widgets, call the placement functions on them and read back position, size and
 * window state; where the screen matters, they derive the expected values from its work area.
 * Owners and forms are plain stack widgets, mostly never shown, so their geometry is what the test
 * set or the placement function wrote.
 */
#include "core/WindowPlacement.h"
#include "support/TessoraTest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Read from the primary screen at each call, so expectations built on it hold for whatever display
// runs the tests. The origin need not be 0,0 where a panel takes the top or left edge, which is
// why callers add left() and top().
QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class WindowPlacementTest : public TessoraTest
{
};

TEST(FromWindowsColorTest, ReadsBlueGreenRed)
{
    struct Case
    {
        // Red is in the lowest byte and blue in the third: 16773360 is 0xFFF0F0, so blue is 255,
        // green 240 and red 240.
        int bgr;
        QColor color;
    };
    const std::vector<Case> cases {
        { 16773360, QColor(240, 240, 255) },
        { 15791348, QColor(244, 244, 240) },
        { 9211135, QColor(255, 140, 140) },
        { 0x0000FF, QColor(255, 0, 0) },
        { 0xFF0000, QColor(0, 0, 255) },
        { 0, QColor(0, 0, 0) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FromWindowsColor(c.bgr), c.color) << c.bgr;
}

TEST(CenteredFormRectTest, CentresAndKeepsInsideTheWorkArea)
{
    struct Case
    {
        const char *name;
        QRect workArea;
        QRect form;
        // Counts for maximised forms: a zero dimension falls back to 800 wide or 600 high, each on
        // its own, so { 800, 0 } gives 800x600.
        QSize minimum;
        // When set, the expected place comes from the work area and the minimum size; the owner
        // and the form's own rectangle have no influence.
        bool maximized;
        QRect owner;
        QRect expected;
    };
    const QRect screen(0, 0, 1920, 1040);
    // The form is centred over the owner first, then moved in where it sticks out by more than 4
    // pixels. For the odd case, 10 + (300 - 303) / 2 is 9, as integer division drops the half
    // towards zero. The bottom limit leaves out the work area's top: 1010 - 400 gives 610,
    // although 640 would end exactly at the lower edge. On the small screen, centring gives
    // 798,528, and the limits 1024 - 614 and 768 - 568 bring it to 410,200.
    const std::vector<Case> cases {
        { "larger than its owner at the corner", screen, { 700, 500, 500, 400 }, {}, false, { 0, 0, 300, 200 },
            { 0, 0, 500, 400 } },
        { "centred over the owner", screen, { 0, 0, 400, 300 }, {}, false, { 100, 100, 800, 600 },
            { 300, 250, 400, 300 } },
        { "odd difference rounds towards zero", screen, { 0, 0, 303, 203 }, {}, false, { 10, 10, 300, 200 },
            { 9, 9, 303, 203 } },
        { "left 4 pixels out is tolerated", screen, { 0, 0, 500, 400 }, {}, false, { -4, -4, 500, 400 },
            { -4, -4, 500, 400 } },
        { "left 5 pixels out moves in", screen, { 0, 0, 500, 400 }, {}, false, { -5, -5, 500, 400 },
            { 0, 0, 500, 400 } },
        { "right 4 pixels out is tolerated", screen, { 0, 0, 500, 400 }, {}, false, { 1424, 644, 500, 400 },
            { 1424, 644, 500, 400 } },
        { "right 5 pixels out moves in", screen, { 0, 0, 500, 400 }, {}, false, { 1425, 645, 500, 400 },
            { 1420, 640, 500, 400 } },
        { "bottom limit is the work area's height", { 0, 30, 1920, 1010 }, { 0, 0, 400, 400 }, {}, false,
            { 0, 640, 400, 400 }, { 0, 610, 400, 400 } },
        { "top limit is the work area's top", { 0, 30, 1920, 1010 }, { 0, 0, 400, 400 }, {}, false, { 0, 0, 400, 200 },
            { 0, 30, 400, 400 } },
        { "maximised without constraints", screen, { 0, 0, 1920, 1040 }, { 0, 0 }, true, { 5, 5, 100, 100 },
            { 560, 220, 800, 600 } },
        { "maximised with its minimum size", screen, { 0, 0, 1920, 1040 }, { 1024, 700 }, true, { 5, 5, 100, 100 },
            { 448, 170, 1024, 700 } },
        { "maximised on an offset work area", { 100, 50, 1820, 990 }, { 0, 0, 1820, 990 }, { 800, 0 }, true,
            { 5, 5, 100, 100 }, { 610, 245, 800, 600 } },
        // The letter editor over a plan moved half off a small screen's right bottom corner.
        { "small screen, owner off its corner", { 0, 0, 1024, 768 }, { 0, 0, 614, 568 }, {}, false,
            { 700, 500, 810, 625 }, { 410, 200, 614, 568 } },
        { "small screen, owner off its top left", { 0, 0, 1024, 768 }, { 0, 0, 614, 568 }, {}, false,
            { -600, -500, 810, 625 }, { 0, 0, 614, 568 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CenteredFormRect(c.workArea, c.form, c.minimum, c.maximized, c.owner), c.expected) << c.name;
}

TEST(SizeLimitedMaximizeRectTest, GrowsToFullHeightThenBackToMinimum)
{
    const QRect screen(0, 0, 1920, 1040);
    struct Case
    {
        const char *name;
        QRect form;
        int minimumHeight;
        QRect expected;
    };
    // Growing puts the form at the work area's top left and keeps its width. Shrinking centres it
    // across the work area but vertically about its own middle: in the last case x is (1920 - 801)
    // / 2 = 559 and y is 10 + (1100 - 501) / 2 = 309.
    const std::vector<Case> cases {
        { "shorter grows to full height", { 300, 200, 800, 600 }, 400, { 0, 0, 800, 1040 } },
        { "one pixel short still grows", { 300, 0, 800, 1039 }, 400, { 0, 0, 800, 1040 } },
        { "full height shrinks to its minimum, centred", { 0, 0, 800, 1040 }, 400, { 560, 320, 800, 400 } },
        { "taller shrinks about its middle", { 100, 10, 801, 1100 }, 501, { 559, 309, 801, 501 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SizeLimitedMaximizeRect(screen, c.form, c.minimumHeight), c.expected) << c.name;
}

TEST_F(WindowPlacementTest, CenterFormMovesOverTheOwner)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    QWidget form;
    form.resize(200, 100);
    CenterForm(form, &owner);
    // Both coordinates come to 200: 100 + (400 - 200) / 2 across and 100 + (300 - 100) / 2 down.
    EXPECT_EQ(form.pos(), QPoint(200, 200));
    EXPECT_EQ(form.size(), QSize(200, 100));

    // Without an owner the form is centred in the work area.
    CenterForm(form, nullptr);
    EXPECT_EQ(
        form.pos(), workArea().topLeft() + QPoint((workArea().width() - 200) / 2, (workArea().height() - 100) / 2));
}

// A window taller and wider than the screen's work area (a small screen) is made no larger than
// the work area, so that the placement can keep it wholly inside.
TEST_F(WindowPlacementTest, CenterFormKeepsAFormLargerThanTheWorkAreaInsideIt)
{
    QWidget owner;
    owner.setGeometry(workArea().adjusted(50, 50, -50, -50));
    QWidget form;
    form.resize(workArea().size() + QSize(300, 200));
    CenterForm(form, &owner);
    EXPECT_TRUE(workArea().contains(QRect(form.pos(), form.size())))
        << form.x() << "," << form.y() << " " << form.width() << "x" << form.height();

    // Not below its minimum size: the user's window is never cut smaller than it can be.
    QWidget fixed;
    // Ten pixels wider than the work area, so the minimum size and the fit cannot both be met; the
    // minimum wins.
    fixed.setMinimumSize(workArea().width() + 10, 100);
    fixed.resize(fixed.minimumSize());
    CenterForm(fixed, &owner);
    EXPECT_EQ(fixed.size(), fixed.minimumSize());
}

TEST_F(WindowPlacementTest, MaximisedFormStaysMaximisedAndHidden)
{
    QWidget owner;
    owner.setGeometry(0, 0, 100, 100);
    QWidget form;
    form.setMinimumSize(300, 200);
    form.setWindowState(Qt::WindowMaximized);
    CenterForm(form, &owner);
    EXPECT_TRUE(form.isMaximized());
    EXPECT_FALSE(form.isVisible());
    const QRect area = workArea();
    // The rectangle the form would return to when restored: its minimum size centred in the work
    // area, not over the small owner at 0,0.
    EXPECT_EQ(form.normalGeometry(),
        QRect(area.left() + (area.width() - 300) / 2, area.top() + (area.height() - 200) / 2, 300, 200));
}

TEST_F(WindowPlacementTest, OnlySizeableFormsTakeTheOwnersHeight)
{
    QWidget owner;
    owner.setGeometry(0, 0, 600, 500);

    QWidget sizeable;
    // Limits the width alone, so the height is still free to follow the owner's 500.
    sizeable.setMaximumWidth(400);
    sizeable.resize(400, 200);
    MatchHeightAndCenter(sizeable, &owner);
    EXPECT_EQ(sizeable.geometry(), QRect(100, 0, 400, 500));

    QWidget fixed;
    fixed.setFixedSize(200, 100);
    MatchHeightAndCenter(fixed, &owner);
    EXPECT_EQ(fixed.geometry(), QRect(200, 200, 200, 100));
}

TEST_F(WindowPlacementTest, PagesHandedOnFromWindowToWindowKeepTheirHeight)
{
    // A new window takes the height of the shown one before it is shown itself, then hands it
    // on to the next: the frame must not be added on every hand-over.
    QWidget first;
    first.setGeometry(100, 100, 400, 500);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    // Taken after the window is exposed, because the frame belongs to the window manager and is
    // not known before.
    const int frameHeight = first.frameGeometry().height();
    std::unique_ptr<QWidget> shown = std::make_unique<QWidget>();
    MatchHeightAndCenter(*shown, &first);
    shown->show();
    // Several rounds make an error add up: a frame counted once too often would grow the window at
    // each move.
    for (int move = 0; move < 5; ++move) {
        auto next = std::make_unique<QWidget>();
        MatchHeightAndCenter(*next, shown.get());
        next->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(next.get()));
        EXPECT_EQ(next->frameGeometry().height(), frameHeight) << "move " << move;
        // Destroys the previous window, which must live until the next one has taken its height
        // from it.
        shown = std::move(next);
    }
}

TEST_F(WindowPlacementTest, MaximiseOfWidthLimitedWindowTogglesItsHeight)
{
    const QRect area = workArea();
    QWidget form;
    form.setMaximumWidth(300);
    form.setMinimumHeight(100);
    form.setGeometry(area.left() + 20, area.top() + 20, 300, 150);

    // The window's frame fills the work area's height; the client keeps its width.
    form.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(HandleSizeLimitedMaximize(form));
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.frameGeometry().topLeft(), area.topLeft());
    EXPECT_EQ(form.frameGeometry().height(), area.height());
    EXPECT_EQ(form.width(), 300);

    // A second maximise shrinks it to its minimum height about its middle.
    form.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(HandleSizeLimitedMaximize(form));
    EXPECT_FALSE(form.isMaximized());
    const QRect frame = form.frameGeometry();
    EXPECT_EQ(form.size(), QSize(300, 100));
    // The grown frame filled the work area's height, so its middle is also the work area's middle.
    EXPECT_EQ(
        frame.topLeft(), QPoint((area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2));

    // Without a maximum width the function declines by returning false and must leave the geometry
    // alone.
    QWidget unlimited;
    unlimited.setGeometry(10, 10, 300, 150);
    EXPECT_FALSE(HandleSizeLimitedMaximize(unlimited));
    EXPECT_EQ(unlimited.geometry(), QRect(10, 10, 300, 150));
}

TEST_F(WindowPlacementTest, MinimiseTakesEveryWindowDown)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    // Gets just the first window, yet the second must go down too.
    HandleMinimize(first);
    EXPECT_TRUE(first.isMinimized());
    EXPECT_TRUE(second.isMinimized());
}

TEST_F(WindowPlacementTest, NumLockKeepsTheStateAskedFor)
{
    // Off comes before on, so at least one call has to change the state, whatever it was at the
    // start.
    SetNumLock(false);
    EXPECT_FALSE(IsNumLockOn());
    SetNumLock(true);
    EXPECT_TRUE(IsNumLockOn());
}
