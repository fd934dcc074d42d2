#include "app/ProgramWindows.h"
#include "core/ProgramEntry.h"
#include "platform/TestProbe.h"

#include <QApplication>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

int main(int argc, char *argv[])
{
#if defined(__SANITIZE_ADDRESS__)
    // The JPEG library keeps thread-local data; loaded by the JPEG plugin after the X platform's
    // event thread started, the leak checker of the sanitized build trips over it at exit.
    // Loaded before any thread starts, every thread has its block.
    dlopen("libjpeg.so.62", RTLD_NOW | RTLD_GLOBAL);
#endif
    QApplication app(argc, argv);
    // The end-to-end tests ask it where to click; it stays off unless their environment names it.
    TestProbe probe;
    probe.startFromEnvironment();
    SetUpApplication();
    RegisterProgramWindows();
    return RunProgram(QApplication::arguments());
}
