/*
 * Feeds the four input texts, in order, to the separation-distance formula; the rest of the window
 * comes from the base class and its layout.
 */
#include "editor/FormHcalc.h"

using namespace Qt::StringLiterals;

TFormHcalc *FormHcalc = nullptr;

TFormHcalc::TFormHcalc(const QString &settingsFile, QWidget *parent)
    : CalculatorWindow(u"FormHcalc"_s, SeparationCalculatorLayout(), settingsFile, QSize(264, 124), parent)
{
    FormHcalc = this;
}

TFormHcalc::~TFormHcalc()
{
    // A newer window may have taken over the pointer, which must then stay.
    if (FormHcalc == this)
        FormHcalc = nullptr;
}

QString TFormHcalc::computeResult(const std::array<QString, 4> &values) const
{
    return SeparationDistanceResult(values[0], values[1], values[2], values[3]);
}
