#include "app/ProgramWindows.h"
#include "core/ProgramEntry.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication();
    RegisterProgramWindows();
    return RunProgram(QApplication::arguments());
}
