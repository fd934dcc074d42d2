#include "core/ProgramEntry.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xw Tessora"));
    QApplication::setApplicationDisplayName(QStringLiteral("xw Tessora"));
    return RunProgram(QApplication::arguments());
}
