#pragma once

#include <QMainWindow>

// The main window with the customer and job registers.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
};

// The one main window of the run.
extern TFormMain *FormMain;
