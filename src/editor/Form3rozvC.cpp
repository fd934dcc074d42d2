#include "editor/Form3rozvC.h"

#include <QTableWidget>

using namespace Qt::StringLiterals;

TForm3rozvC *Form3rozvC = nullptr;

TForm3rozvC::TForm3rozvC(const QString &settingsFile, QWidget *parent)
    : CalculatorWindow(u"Form3rozvC"_s, ImpedanceCalculatorLayout(), settingsFile, QSize(259, 124), parent)
{
    Form3rozvC = this;
    // Stored inputs give their result at once, so the technician need not retype one to see it.
    ng->item(ResultRow, ValueColumn)->setText(ImpedanceResult(inputs()));
}

TForm3rozvC::~TForm3rozvC()
{
    if (Form3rozvC == this)
        Form3rozvC = nullptr;
}

QString TForm3rozvC::computeResult(const std::array<QString, 4> &values) const
{
    return ImpedanceResult(values);
}
