#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

// One-time allocations of the system libraries that live until the process ends, left out of the
// leak report of the sanitizer builds (the X and D-Bus clients of the desktop tests among them).
// Only libraries that never call back into the program are named: a library that runs the
// program's code (Qt, the GLib event loop) would hide the program's own leaks behind its name.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libxcb\n"
           "leak:libX11\n"
           "leak:libxkbcommon\n";
}

// Windows are created for real in the tests, on the offscreen platform unless told otherwise.
// Tests that ask for the X display fall back to offscreen where there is none (and skip).
int main(int argc, char **argv)
{
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || (qgetenv("QT_QPA_PLATFORM") == "xcb" && noDisplay))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The JPEG plugin's library keeps thread-local data. Loaded late, after other libraries, its
    // block can confuse the leak checker of the sanitizer builds at exit ("Tracer caught signal
    // 11"); loaded first, at a fixed point, it does not.
    {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&buffer, "JPG");
        QImage::fromData(jpeg, "JPG");
    }
    QApplication::setApplicationName(QStringLiteral("xw Tessora"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
