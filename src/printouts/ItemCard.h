#pragma once

#include "printouts/CardCells.h"
#include "printouts/RegisterPainterParts.h"

#include <QString>

class Canvas;
class ClientDataSet;
class TForm9SpNar;
class TFormTisk;

// What the A4 protocol card and the record card of a register item share: the register window
// positioned on the item (GotoPrintRow), the item's verdict, the card's cells and the cells both
// cards show alike.
class ItemCard
{
protected:
    ItemCard(TFormTisk &window, TForm9SpNar &reg, const AlternativeTitle &title, const CardStyle &style);

    QString item(const QString &field);
    QString roomName();
    // A field of the technician of the job.
    static QString technician(const QString &field);

    // The left and right edges of the three sections of class, group and kind; voltage, power and
    // current; supply lead type, cross-section and length.
    struct TechnicalDataColumns
    {
        double technicalDataLeft, technicalDataRight;
        double parametersLeft, parametersRight;
        double leadLeft, leadRight;
    };
    // Their nine cells, three rows from the sections' top.
    void paintTechnicalDataCells(double top, const TechnicalDataColumns &columns);
    // The turned headers of the resistances of the protective conductor and of the insulation, in
    // the two columns from x0 to x1 and x1 to x2.
    void paintResistanceHeaders(double top, double bottom, double x0, double x1, double x2);

    TFormTisk &m_window;
    Canvas &m_canvas;
    TForm9SpNar &m_reg;
    ClientDataSet &m_items;
    ClientDataSet &m_measurements;
    const AlternativeTitle &m_title;
    // Failing when the item has measurements and its state is not compliant.
    const bool m_failing;
    CardCells m_cells;
};
