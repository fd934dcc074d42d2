#include "core/FormMain.h"

TFormMain *FormMain = nullptr;

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("xw Tessora"));
    setFixedWidth(800);
    setMinimumHeight(600);
}
