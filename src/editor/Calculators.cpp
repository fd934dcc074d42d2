/*
 * Computes the results of two small calculators and moves their inputs to and from a section of a
 * settings file. The inputs stay texts all the way: they are stored as typed and become numbers
 * only inside the result functions, through one shared conversion that accepts both decimal
 * separators. Each layout ties the four input positions to their captions, units and storage keys,
 * so reading, writing and the impedance formula depend on the same order of the four.
 */
#include "editor/Calculators.h"

#include "core/TextHelpers.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

std::optional<double> readNumber(const QString &typed)
{
    return TryStrToFloat(CalculatorNumberText(typed));
}

QString formatResult(double value)
{
    // Infinity and NaN become an empty text here, so callers need not test their quotient before
    // formatting it.
    if (!std::isfinite(value))
        return {};
    return FormatFloat(u"0.00"_s, value);
}

QStringList numberItems(int last)
{
    QStringList items;
    for (int i = 1; i <= last; ++i)
        items << QString::number(i);
    return items;
}

} // namespace

QString CalculatorNumberText(const QString &typed)
{
    const QChar local = FormatSettings::current().decimalSeparator;
    QString text = typed;
    // With a program separator of "," the text "2.5" becomes "2,5"; with "." the text "2,5"
    // becomes "2.5".
    if (local == u'.')
        text.replace(u',', u'.');
    else
        text.replace(u'.', local);
    return text;
}

QString ImpedanceResult(const std::array<QString, 4> &inputs)
{
    std::array<double, 4> values {};
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::optional<double> value = readNumber(inputs[i]);
        if (!value)
            return {};
        values[i] = *value;
    }
    // values[0] is the dividend and may be 0, which gives a result of zero; only the three
    // divisors are tested.
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] == 0)
            return {};
    // For example 230, 1, 10 and 5 give 230 / 1 / 10 / 5 = 4.6, shown with two decimals.
    return formatResult(values[0] / values[1] / values[2] / values[3]);
}

double LightningClassCoefficient(const QString &lps)
{
    const double number = readNumber(lps).value_or(0);
    // The order of the tests matters because the numerals contain one another: "LPS IV" and "LPS
    // III" both contain "I", and "LPS III" also contains "II". Testing "I" first would give 0.08
    // for every class.
    if (number == 4 || lps.contains(u"IV"_s))
        return 0.04;
    if (number == 3 || lps.contains(u"III"_s))
        return 0.04;
    if (number == 2 || lps.contains(u"II"_s))
        return 0.06;
    if (number == 1 || lps.contains(u"I"_s))
        return 0.08;
    return 0;
}

double MaterialCoefficient(const QString &material)
{
    if (material.contains(u"vzduch"_s))
        return 1.0;
    if (material.contains(u"beton"_s) || material.contains(u"cihla"_s))
        return 0.5;
    return 0;
}

QString SeparationDistanceResult(
    const QString &lps, const QString &downConductors, const QString &material, const QString &length)
{
    const double conductors = readNumber(downConductors).value_or(0);
    const double km = MaterialCoefficient(material);
    if (conductors == 0 || km == 0)
        return {};
    const long double kc = 1.0L / conductors;
    // For example LPS III, 2 conductors, "beton" and 10 m give 0.04 x 0.5 / 0.5 x 10 = 0.4. An
    // unknown class makes the product 0, which is shown as a number, not as an empty text.
    const long double s = LightningClassCoefficient(lps) * kc / km * readNumber(length).value_or(0);
    return formatResult(double(s));
}

const CalculatorLayout &ImpedanceCalculatorLayout()
{
    // Built at the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const CalculatorLayout layout {
        .section = u"eRozvKalk"_s,
        .inputs = { {
            { u"zdroj napětí"_s, u" V"_s, u"ZdrojNapeti"_s, {} },
            { u"koeficient"_s, u" "_s, u"Koeficient"_s, {} },
            { u"jištění"_s, u" A"_s, u"Jisteni"_s, {} },
            { u"konstanta"_s, u" "_s, u"Konstanta"_s, {} },
        } },
        .resultLabel = u"max.impedance"_s,
        .resultUnit = u"Ohm"_s,
        .unitWidth = 40,
    };
    return layout;
}

const CalculatorLayout &SeparationCalculatorLayout()
{
    static const CalculatorLayout layout {
        .section = u"eKalk"_s,
        .inputs = { {
            { u"LPS"_s, u" "_s, u"LPS"_s, { u"LPS I"_s, u"LPS II"_s, u"LPS III"_s, u"LPS IV"_s } },
            { u"počet svodů"_s, u" "_s, u"Svodu"_s, numberItems(20) },
            { u"materiál"_s, u" "_s, u"Material"_s, { u"vzduch"_s, u"beton"_s, u"cihla"_s } },
            { u"od jímací soustavy"_s, u" m"_s, u"Vzdalenost"_s, numberItems(20) },
        } },
        .resultLabel = u"dostatečná vzd."_s,
        .resultUnit = u" m,cm"_s,
        .unitWidth = 45,
    };
    return layout;
}

std::array<QString, 4> ReadCalculatorInputs(const QString &settingsFile, const CalculatorLayout &layout)
{
    const IniFile ini(settingsFile);
    std::array<QString, 4> inputs;
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = ini.ReadString(layout.section, layout.inputs[i].key, QString());
    return inputs;
}

bool WriteCalculatorInputs(
    const QString &settingsFile, const CalculatorLayout &layout, const std::array<QString, 4> &inputs, QString *error)
{
    IniFile ini(EnsureFolderFor(settingsFile));
    // The batch gathers the four writes, and its flush decides whether the whole call succeeded.
    IniFile::Batch batch(ini);
    for (size_t i = 0; i < inputs.size(); ++i)
        ini.WriteString(layout.section, layout.inputs[i].key, inputs[i]);
    if (batch.flush())
        return true;
    if (error)
        *error = ini.lastError();
    return false;
}
