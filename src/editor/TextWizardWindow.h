#pragma once

#include "core/AppGlobals.h"

#include <QDialog>
#include <QStringList>

class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class StyledMemo;

// What the three wizard windows of the text pages share: the caption "Přednastavené texty", the
// buttons "Vložit" (result 1), "Vložit místo zadaného textu" and "Zpět" (Esc, result 2), and the
// page text they append to. The wizards of pages I and II keep their system text in a hidden
// editor `pmText` laid out 560 pixels wide, and read it by its display lines.
class TextWizardWindow : public QDialog
{
    Q_OBJECT

public:
    // `pageText` is the editor of the text page; the wizard appends to its lines.
    TextWizardWindow(const QString &objectName, StyledMemo &pageText, const JobContext &job, QWidget *parent);
    ~TextWizardWindow() override;

    QPushButton *nxbVlozit = nullptr; // "Vložit", the default button
    QPushButton *nxbVlozitDel = nullptr; // "Vložit místo zadaného textu"
    QPushButton *nxbZpet = nullptr; // "Zpět"
    StyledMemo *pmText = nullptr; // the system text (pages I and II), hidden

    // The check box of a grid cell is ticked; setTicked leaves a cell without a box alone.
    static bool isTicked(const QTableWidget &grid, int row, int column);
    static void setTicked(QTableWidget &grid, int row, int column, bool ticked);

    // Appends the wizard's blocks and closes with 1.
    void nxbVlozitClick();
    // Empties the page text, then "Vložit".
    void nxbVlozitDelClick();

public slots:
    // "Zpět", Esc and the close box: result 2, the page text unchanged.
    void reject() override;

protected:
    // The lines the wizard appends to a page that holds lines already, or not.
    virtual QStringList wizardLines(bool pageHasLines) = 0;

    // A grid of the wizard: no headers, one row selected at a time, nothing edited in place.
    QTableWidget *makeGrid(const QString &name, int columns, QWidget *parent);
    // The space bar on the grid toggles the box of the current row in column 0.
    void tickWithSpace(QTableWidget *grid);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The window's content goes above the row of buttons.
    QVBoxLayout *contentLayout() const { return m_content; }
    QHBoxLayout *buttonLayout() const { return m_buttons; }

    const JobContext &job() const { return m_job; }
    bool pageHasLines() const;
    // Enables "Vložit místo zadaného textu" when the page holds lines.
    void updateReplaceButton();

    // Loads the library paragraph of that name (looked up among all paragraphs) into pmText;
    // false, with pmText empty, when the paragraph or its file is missing. A file that cannot be
    // read is reported.
    bool loadSystemText(const QString &paragraphName);
    // The display lines of pmText as stored (marks kept), and with the marks removed.
    QStringList systemLines() const;
    static QStringList plainLines(const QStringList &lines);

private:
    StyledMemo &m_pageText;
    const JobContext m_job;
    QVBoxLayout *m_content = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QTableWidget *m_spaceGrid = nullptr;
};

// Makes "Magic" and F9 on the pages I, II and V of an electrical job open their wizards, shown
// modally over the text page. Called once when the program starts.
void InstallTextWizards();
