#pragma once

#include "print/RecordingCanvas.h"
#include "support/TessoraTest.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TFormMain;
class TFormTisk;
class TForm9SpNar;

// A register job as its printouts see it: the rows of its three tables, written to the register
// files of the current job.

using FieldValues = std::map<QString, QVariant>;

struct RegisterContent
{
    // In list order; the tables number their rows 1, 2, … in this order (idMist, idSpot).
    std::vector<FieldValues> rooms;
    std::vector<FieldValues> items;
    std::vector<FieldValues> measurements;
};

// Day number of a date.
double Day(int year, int month, int dayOfMonth);

void WriteRegisterFiles(const RegisterContent &content);

// A new register window on the current job's register files in place of the one `window` holds,
// shown and painted.
TForm9SpNar &ShowNewRegisterWindow(std::unique_ptr<TForm9SpNar> &window);

// Two rooms and four appliances (today being 1.6.2024):
//  1 "počítač" (Dell OptiPlex, office) compliant, measured 20.5.2024 by a revision; eleven
//    yearly measurements, the last one with every value.
//  2 "konvice" (Bosch, office) defective, measured by a test on 25.5.2024: one failing
//    measurement whose finding starts with "<".
//  3 "vrtačka Bosch" (Bosch A1, workshop) compliant, measured 22.4.2024 (40 days ago): three
//    measurements.
//  4 "lampa" (workshop) never measured, no power input.
RegisterContent SampleRegister();

// Every page of a printout drawn on a recording canvas, as the print window would draw it.
struct PrintedPages
{
    int mode = 0;
    QString jobTitle;
    std::vector<std::vector<CanvasOp>> pages;
};

// An appliance job "Dílna" (number 1) of the customer "Dílna s.r.o." selected in the main window,
// with a certified technician, the register's painters registered and today 1.6.2024.
class RegisterPrintTest : public TessoraTest
{
protected:
    RegisterPrintTest();
    ~RegisterPrintTest() override;
    void SetUp() override;
    void TearDown() override;

    // The firm of the job's technician.
    void setTechnicianFirm(const QString &firm);

    // Writes the register and opens its window with the items of all rooms listed.
    TForm9SpNar &openRegister(const RegisterContent &content = SampleRegister());
    TForm9SpNar &reg() { return *m_register; }

    // Runs `use` on the print window PrintRegister opens for the print type (nothing runs when
    // it opens none).
    void withPrintWindow(int printType, bool oneItem, const std::function<void(TFormTisk &)> &use);
    // Every page of the printout PrintRegister opens, painted for the printer (or the preview).
    PrintedPages printPages(int printType, bool oneItem = false, bool printing = true);
    // Page 1 of the printout painted for the printer while the job counts as of the register kind.
    std::vector<CanvasOp> printFirstPageAsKind(int printType, const QString &kind);

private:
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<TForm9SpNar> m_register;
};

// ---- What was drawn ---------------------------------------------------------------------------

// The first text operation showing exactly this text, or nullptr.
const CanvasOp *FindText(const std::vector<CanvasOp> &ops, const QString &text);
// Every text drawn, in order.
QStringList TextsOf(const std::vector<CanvasOp> &ops);
// Where a text operation stands: its left, right and horizontal centre, and its vertical middle.
double RightOf(const CanvasOp &op);
double CentreOf(const CanvasOp &op);
double MiddleOf(const CanvasOp &op);

// One text a page must show: its place (the left, right or centre at x; its top or its middle
// at y, in mm) and its font.
struct DrawnText
{
    enum Anchor { Left, Right, Centre };
    enum Vertical { Top, Middle };

    QString text;
    Anchor anchor = Left;
    double x = 0;
    Vertical vertical = Top;
    double y = 0;
    QString font;
    double size = 0;
    bool bold = false;
};
// Each text found on the page where and how the table says (within a thousandth of a mm).
void ExpectDrawnTexts(const std::vector<CanvasOp> &ops, const std::vector<DrawnText> &expected);
