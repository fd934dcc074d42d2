#pragma once

#include "editor/CalculatorWindow.h"

// The impedance calculator of the switchboards page: the highest permissible loop impedance
// Zmax = U / k / I / c of a circuit from the source voltage, a coefficient, the rated current of
// the protective device and a constant. The inputs are kept in section eRozvKalk of the job's
// settings file; the result shows as soon as the window opens with stored inputs.
class TForm3rozvC : public CalculatorWindow
{
    Q_OBJECT

public:
    TForm3rozvC(const QString &settingsFile, QWidget *parent);
    ~TForm3rozvC() override;

protected:
    QString computeResult(const std::array<QString, 4> &inputs) const override;
};

// The window while one is shown.
extern TForm3rozvC *Form3rozvC;
