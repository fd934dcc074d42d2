#pragma once

#include "core/WindowPlacement.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class StyledMemo;

// The letter editor: the three parts of the letter to the customers (the top lines, the block
// left of the address window and the body), each in a styled memo as wide as it prints and
// limited to the lines its place on the sheet holds. "Uložit && Zpět" writes the three files;
// closing otherwise after a change asks first.
class TFormDopis : public QDialog
{
    Q_OBJECT

public:
    explicit TFormDopis(QWidget *parent = nullptr);
    ~TFormDopis() override;

    // Loads (false) or saves (true) the three parts; a save returns false when a file could not be
    // written (the user has been told).
    bool TransferLetterParts(bool save);

    bool LetterModified = false;

    StyledMemo *pm1 = nullptr;
    StyledMemo *pm2 = nullptr;
    StyledMemo *pm3 = nullptr;
    QLabel *pStylT = nullptr;
    QLabel *pStylK = nullptr;
    QLabel *pStylP = nullptr;
    QLabel *pStylZ = nullptr;
    QLabel *pStylDel = nullptr;
    QLabel *pClear = nullptr;
    QPushButton *nxbUlozit = nullptr;
    QPushButton *nxbZpet = nullptr;

    // The line limit of a memo (its tag).
    static int MemoLineLimit(const StyledMemo &memo);

public slots:
    void nxbUlozitClick();
    void nxbZpetClick();
    void pStylClick(int command);
    void pmXStyleChange();

public:
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void pmXChange(StyledMemo &memo);
    // FormCloseQuery: true when the window may close.
    bool mayClose();
    bool saveLetterParts();
    StyledMemo *focusedMemo() const;
    std::array<StyledMemo *, 3> memos() const { return { pm1, pm2, pm3 }; }

    // A part whose file could not be read is never written over.
    std::array<bool, 3> m_unreadable {};
    bool m_loading = false;
    // The plan, out of sight while the letter is edited.
    HiddenOpener m_hiddenPlan;
};

extern TFormDopis *FormDopis;
