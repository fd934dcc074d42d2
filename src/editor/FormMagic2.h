#pragma once

#include "editor/TextWizardWindow.h"

class QCheckBox;
class QTableWidget;

// The wizard of page II: the sections of the system text "Systém - Popis" to tick. "Vložit"
// appends each ticked section's title in bold and, with "Vložit včetně přednastavených textů",
// the section's preset text below it.
class TFormMagic2 : public TextWizardWindow
{
    Q_OBJECT

public:
    TFormMagic2(StyledMemo &pageText, const JobContext &job, QWidget *parent = nullptr);
    ~TFormMagic2() override;

    // Fills the grid from the system text. False, with the grid empty, when the system text is
    // missing or has no section: there is nothing to offer.
    bool LoadWizardSections();

    enum Column { ColCheck, ColText, ColLine };
    QTableWidget *nxg = nullptr;
    QCheckBox *cbVcetne = nullptr; // "Vložit včetně přednastavených textů"

protected:
    QStringList wizardLines(bool pageHasLines) override;

private:
    QStringList m_lines;
    QList<int> m_headerLines;
};
