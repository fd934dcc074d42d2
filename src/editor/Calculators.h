#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The arithmetic of the two small calculators of the report editor: the highest permissible loop
// impedance of a circuit (switchboards page) and the sufficient separation distance of a
// lightning-protection system (text page of an H job). The inputs are texts as typed; the result
// is the text its cell shows, with two decimals and the program's decimal separator, or empty
// when it cannot be computed (a missing or zero divisor, a result that is no finite number).

// The typed text with the other decimal separator ("," or ".") replaced by the program's, so both
// are accepted.
QString CalculatorNumberText(const QString &typed);

// Zmax = U / k / I / c, divided in this order. Empty when any of the four texts is no number or
// the result is not finite (a divisor of 0 included).
QString ImpedanceResult(const std::array<QString, 4> &inputs);

// The coefficient of the LPS class: 0.04 for IV and III, 0.06 for II, 0.08 for I (tested in this
// order, by the text's number or its Roman numeral), else 0.
double LightningClassCoefficient(const QString &lps);
// The material coefficient: 1.0 for "vzduch", 0.5 for "beton" and "cihla", else 0.
double MaterialCoefficient(const QString &material);
// s = ki x (1 / down conductors) / km x length. A number that cannot be read counts as 0, so no
// down conductors or an unknown material (km 0) leave the result empty.
QString SeparationDistanceResult(
    const QString &lps, const QString &downConductors, const QString &material, const QString &length);

// One input row of a calculator: its label, its unit, the key it is stored under in its section
// of the job settings file, and the items its drop-down offers (none: a plain edit).
struct CalculatorRow
{
    QString label;
    QString unit;
    QString key;
    QStringList items;
};

// Four input rows and the result row.
struct CalculatorLayout
{
    QString section;
    std::array<CalculatorRow, 4> inputs;
    QString resultLabel;
    QString resultUnit;
    int unitWidth = 40;
};

const CalculatorLayout &ImpedanceCalculatorLayout();
const CalculatorLayout &SeparationCalculatorLayout();

// The four inputs from the section of the settings file, missing keys empty.
std::array<QString, 4> ReadCalculatorInputs(const QString &settingsFile, const CalculatorLayout &layout);
// Writes the four inputs in one write, the folder made first; false (with a Czech message in
// *error) when the file could not be written.
bool WriteCalculatorInputs(
    const QString &settingsFile, const CalculatorLayout &layout, const std::array<QString, 4> &inputs, QString *error);
