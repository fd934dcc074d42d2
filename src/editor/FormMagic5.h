#pragma once

#include "editor/TextWizardWindow.h"
#include "editor/TextWizards.h"

#include <array>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

// The wizard of page V: the protection measures against electric shock of the two editions of
// ČSN 33 2000-4-41 (2000 and 2007) with their articles. The measures ticked in the insert column
// are appended to the page under their headings; at most three ticked in the column "na
// 1.stranu:" go to the title page (section Ochrana of the job settings file). The list last used
// takes the focus the next time.
class TFormMagic5 : public TextWizardWindow
{
    Q_OBJECT

public:
    TFormMagic5(StyledMemo &pageText, const JobContext &job, QWidget *parent = nullptr);
    // Writes the list last used to "tessora.ini" when it changed.
    ~TFormMagic5() override;

    // Fills both lists and ticks the stored first-page measures (mode 5: the page-V wizard).
    void InitProtectionWizard(int mode);

    enum Column { ColInsert, ColText, ColArticle, ColFirstPage };
    QTableWidget *nxg1 = nullptr; // tag 1: the edition of 2000
    QTableWidget *nxg2 = nullptr; // tag 2: the edition of 2007
    QLabel *pNa1Strana1 = nullptr; // "na 1.stranu:" above each list
    QLabel *pNa1Strana2 = nullptr;

protected:
    QStringList wizardLines(bool pageHasLines) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *buildList(
        const QString &name, int tag, const QString &edition, const QString &iec, QLabel *&firstPage);
    void fillList(QTableWidget &grid, const QList<ProtectionRow> &rows);
    void tickStoredMeasures();
    void storeFirstPageMeasures();
    void itemChanged(QTableWidget &grid, QTableWidgetItem *item);
    int firstPageTicks() const;
    const QList<ProtectionRow> &rowsOf(const QTableWidget &grid) const;

    int m_tableRead = 2;
    int m_tableUsed = 2;
    bool m_filling = false;
    bool m_firstPageShown = false;
};
