#include <QApplication>
#include <gtest/gtest.h>

#include <dlfcn.h>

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
    // The JPEG library keeps thread-local data. Loaded late (by the JPEG plugin, at the first
    // picture), after the X platform has started its event thread, that thread has no block for
    // it, and the leak checker of the sanitizer builds trips over it at exit ("Tracer caught
    // signal 11"). Loaded before the application starts a thread, every thread has its block.
    dlopen("libjpeg.so.62", RTLD_NOW | RTLD_GLOBAL);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xw Tessora"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
