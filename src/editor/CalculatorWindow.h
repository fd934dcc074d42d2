#pragma once

#include "editor/Calculators.h"

#include <QDialog>
#include <QString>

#include <array>

class QPushButton;
class QTableWidget;

// The frame both calculators share: a grid `ng` of five rows (four inputs, the result) and three
// columns (label, value, unit), the cancel button "Zpět" outside the visible area that serves Esc,
// and the inputs read from a section of the job settings file at creation and written back when
// the window is freed, whichever way it was closed. Only the values of the four inputs can be
// selected and edited; every change of one computes the result again.
class CalculatorWindow : public QDialog
{
    Q_OBJECT

public:
    // The settings file is the chapter-0 file of the job the opening page shows.
    CalculatorWindow(const QString &objectName, const CalculatorLayout &layout, const QString &settingsFile,
        QSize clientSize, QWidget *parent);
    // Writes the inputs back (SaveCalculatorValues).
    ~CalculatorWindow() override;

    // The four inputs as the grid holds them, and the result cell.
    std::array<QString, 4> inputs() const;
    QString result() const;

    void LoadCalculatorValues();
    // False (after an error box) when the settings file could not be written.
    bool SaveCalculatorValues();

    QTableWidget *ng = nullptr;
    QPushButton *nxbZpet = nullptr;

    static constexpr int ValueColumn = 1;
    static constexpr int ResultRow = 4;

protected:
    // The result of the inputs, as its cell shows it.
    virtual QString computeResult(const std::array<QString, 4> &inputs) const = 0;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    // Only the values of the input rows take the selection.
    static bool ngBeforeSelect(int row, int column);
    void ngChange(int row, int column);
    // Runs once, when the window is first shown: the value column becomes the selected one.
    void FormActivate();

private:
    void buildGrid();
    void keepSelectionOnInputs(int row, int column, int previousRow);

    const CalculatorLayout &m_layout;
    QString m_settingsFile;
    bool m_saved = false;
    bool m_activated = false;
    bool m_loading = false;
};
