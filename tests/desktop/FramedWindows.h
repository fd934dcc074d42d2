#pragma once

#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Windows as the window manager frames them, for the tests under a real window manager.

// The frame the window manager has put around the window, as the window system tells it
// (QWidget::frameGeometry() keeps the frame it saw last, and a window shown again in place
// reads as having none).
inline QRect RealFrame(const QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

// Waits until the window manager has framed the window and stopped moving it.
inline void WaitFramed(QWidget &window)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    (void)QTest::qWaitFor([&] { return RealFrame(window) != window.geometry(); }, 2000);
    QTest::qWait(300);
}

// The window shown and framed, then moved by the user with its frame to the place.
inline void ShowFramedAt(QWidget &window, const QPoint &place)
{
    window.show();
    WaitFramed(window);
    window.move(place);
    // Shown anew, a window may be moved before Qt knows its frame, which then lands off by the
    // frame's width and title bar: the frame is put right as a user dragging it would.
    for (int attempt = 0; attempt < 3 && !QTest::qWaitFor([&] { return RealFrame(window).topLeft() == place; }, 700);
         ++attempt)
        window.move(window.pos() + place - RealFrame(window).topLeft());
    EXPECT_EQ(RealFrame(window).topLeft(), place) << RealFrame(window).x() << "," << RealFrame(window).y();
}

// A window opened over another one, once the window manager has framed it: the other one is out
// of sight.
inline void ExpectInPlaceOf(QWidget &window, const QWidget &opener)
{
    WaitFramed(window);
    EXPECT_FALSE(opener.isVisible()) << window.objectName().toStdString();
}

// The window is shown again and framed; its frame then stands exactly where it stood before.
inline void ExpectBackAt(QWidget &window, const QRect &frame)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 2000));
    WaitFramed(window);
    (void)QTest::qWaitFor([&] { return RealFrame(window) == frame; }, 3000);
    EXPECT_EQ(RealFrame(window), frame);
}
