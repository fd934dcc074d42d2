#include "core/FormMain.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xw Tessora"));
    QApplication::setApplicationDisplayName(QStringLiteral("xw Tessora"));

    // The data live in Data/ beside the executable.
    QDir(QCoreApplication::applicationDirPath()).mkpath(QStringLiteral("Data"));

    TFormMain window;
    FormMain = &window;
    window.show();
    const int result = QApplication::exec();
    FormMain = nullptr;
    return result;
}
