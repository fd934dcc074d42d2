#pragma once

#include "editor/TextWizardWindow.h"

class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

// The wizard of page I: the sections of the system text "Systém - Vymezení" to tick, and the
// submitted documents with their counts. "Vložit" appends the ticked sections' texts and the list
// of the ticked documents to the page.
class TFormMagic1 : public TextWizardWindow
{
    Q_OBJECT

public:
    // typTessora: the job's kind of inspection; a periodic one (1) starts with the second section
    // ticked, any other with the first.
    TFormMagic1(StyledMemo &pageText, const JobContext &job, qint64 typTessora, QWidget *parent = nullptr);
    ~TFormMagic1() override;

    // Fills the grid from the system text. False, with the grid empty, when the system text is
    // missing or has no section: there is nothing to offer.
    bool LoadWizardSections();

    enum Column { ColCheck, ColText, ColCount, ColLine };
    QTableWidget *nxg = nullptr;

    // The number of rows up to and including the title of the documents (S).
    int sectionRows() const { return m_sectionRows; }
    // The count of a document row; nullptr for another row.
    QSpinBox *countBox(int row) const;

protected:
    QStringList wizardLines(bool pageHasLines) override;

private:
    void addRow(const QString &text, int line, bool checkable, bool bold);
    void addDocumentRow(const QString &text);
    void nxgItemChanged(QTableWidgetItem *item);
    void countChanged(int row, int count);

    qint64 m_typTessora;
    QStringList m_lines;
    int m_sectionRows = 0;
};
