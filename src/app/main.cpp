#include "app/ProgramWindows.h"
#include "core/ProgramEntry.h"
#include "platform/TestProbe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The end-to-end tests ask it where to click; it stays off unless their environment names it.
    TestProbe probe;
    probe.startFromEnvironment();
    SetUpApplication();
    RegisterProgramWindows();
    return RunProgram(QApplication::arguments());
}
