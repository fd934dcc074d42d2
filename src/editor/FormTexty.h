#pragma once

#include "core/WindowPlacement.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class StyledMemo;

// The text library: chapters and paragraphs of ready-made report texts, each marked for the report
// categories it applies to, browsed and edited here and inserted into the text page. The tables
// live in FormDB while a job is open; each paragraph's text is its own file. In the system mode
// only the chapter "SYSTÉM" is shown, whose paragraphs the wizards of pages I and II start from.
// Library dumps waiting in the import folder are merged when the window is created.
class TFormTexty : public QDialog
{
    Q_OBJECT

public:
    // `target` is the text page's editor the insert writes to (none: the insert only closes).
    explicit TFormTexty(QWidget *parent = nullptr, StyledMemo *target = nullptr);
    ~TFormTexty() override;

    void SetLibraryMode(bool systemMode, bool chapterFound, bool paragraphFound);
    bool systemMode() const { return m_system; }

    // Merges every dump of the import folder; a dump is deleted once it is merged.
    void ImportPendingTextDumps();
    // Merges one dump and deletes it. False (after an error box) when it could not be read,
    // merged or deleted.
    bool ImportTextDump(const QString &file);

    void StartParagraphEdit();
    // Ends the edit, writing the text (after "Uložit text?" when asked). False (after an error
    // box) when the text could not be written: the edit then goes on, so nothing typed is lost.
    bool EndParagraphEdit(bool ask);
    bool editing() const { return m_editing; }
    // The current paragraph's text file, empty when there is none.
    const QString &paragraphFile() const { return m_path; }

    // Components.
    DataGrid *nxdbgKapitoly = nullptr;
    DataGrid *nxdbgOdstavce = nullptr;
    QPushButton *pKapitolaNew = nullptr; // "přidat"
    QPushButton *pKapitolaDel = nullptr; // "smazat"
    QPushButton *pKapitolaRename = nullptr; // "přejm."
    QPushButton *pOdstavecNew = nullptr;
    QPushButton *pOdstavecDel = nullptr;
    QPushButton *pOdstavecRename = nullptr;
    std::array<QPushButton *, 4> nxbPosun1 {}; // chapter moves, tags 1 to 4
    std::array<QPushButton *, 4> nxbPosun2 {}; // paragraph moves
    StyledMemo *pmText = nullptr;
    std::array<QLabel *, 6> pStyl {}; // "T", "K", "P", "Z", "X", "X": tags 1, 2, 3, 4, 10, 11
    QPushButton *nxbVlozit = nullptr; // "V L O Ž I T", 1
    QPushButton *nxbOpravit = nullptr; // "Opravit" / "ULOŽIT"
    QPushButton *nxbZpet = nullptr; // "Zpět", Esc, 2
    QPushButton *pDefault = nullptr; // "Obnovit původní text od výrobce"
    QWidget *pZobrazit = nullptr;
    std::array<QLabel *, 4> iX {}; // E, H, S, all
    QPushButton *iSet1 = nullptr; // shows the settings columns
    QPushButton *iSet2 = nullptr; // hides them
    QLabel *pSystem = nullptr; // "SYSTÉMOVÉ TEXTY"
    QWidget *pBackground = nullptr;
    QLineEdit *dbeFileName = nullptr; // hidden: CisloOdstavce of the current paragraph

    // Handlers.
    void dbeFileNameChange();
    void nxbOpravitUlozitClick();
    void pKapitolaNewClick();
    void pOdstavecNewClick();
    void pKapitolaDelClick();
    void pOdstavecDelClick();
    void pKapitolaRenameClick();
    void pOdstavecRenameClick();
    void pStylClick(int tag);
    void nxbVlozitClick();
    void pDefaultClick();
    // A mouse button released over a cell of a grid (the chapters or the paragraphs).
    void categoryCellMouseUp(DataGrid &grid, int row, int column, Qt::MouseButton button);
    void iSetXClick(bool show);
    void iXMouseUp(int tag);
    void nxbPosun1Click(int tag);
    void nxbPosun2Click(int tag);
    // The icons of the category filter as the filter letter says.
    void ShowCategoryFilterIcons();

public slots:
    void done(int result) override;
    // Esc and the close box: "Zpět".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildGridPanel(const QString &title, DataGrid *&grid, const QString &gridName, const QString &field,
        const QString &caption, std::array<QPushButton *, 3> buttons, std::array<QPushButton *, 4> &moves);
    QWidget *buildTextPanel();
    QWidget *buildFilterPanel();
    void followCurrentParagraph();
    void loadParagraph();
    bool askToStartEditing();
    void showStyles();
    void deleteCurrentParagraph();
    bool addRow(bool chapter);
    void renameRow(bool chapter);
    QString filterLetter() const;

    StyledMemo *m_target = nullptr;
    bool m_system = false;
    bool m_chapterFound = false;
    bool m_paragraphFound = false;
    bool m_editing = false;
    bool m_settingsShown = false;
    bool m_importing = false; // rows come and go: the text follows afterwards
    QString m_path;
    QString m_currentNumber;
    HiddenOpener m_hiddenOpener;
};

// The window while it is open, else nullptr.
extern TFormTexty *FormTexty;

// Makes the window the text page's library (TextPageServices::showTextLibrary) and gives the
// input dialog the library's category filter.
void InstallTextLibrary();
