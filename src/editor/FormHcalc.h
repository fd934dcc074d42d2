#pragma once

#include "editor/CalculatorWindow.h"

// The separation-distance calculator of a lightning-protection report: the sufficient separation
// distance s = ki x kc / km x l from the LPS class, the number of down conductors, the material
// and the length from the air-termination system. The inputs are kept in section eKalk of the
// job's settings file; the result shows only after an input was changed.
class TFormHcalc : public CalculatorWindow
{
    Q_OBJECT

public:
    TFormHcalc(const QString &settingsFile, QWidget *parent);
    ~TFormHcalc() override;

protected:
    QString computeResult(const std::array<QString, 4> &inputs) const override;
};

// The window while one is shown.
extern TFormHcalc *FormHcalc;
