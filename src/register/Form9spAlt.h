#pragma once

#include "register/RegisterTables.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The built-in lists of the heading and norm picker, used while the type folder has no list file
// of its own. The pairs are lines in blocks of four: name, heading, norm, an empty line.
const QStringList &BuiltInAltHeadings();
const QStringList &BuiltInAltNorms();
const QStringList &BuiltInAltPairLines();

// The pair names of a pair list (its lines 1, 5, 9 …), and the heading and norm of the pair with
// that number from 1 (its block's second and third line; empty where the list ends before them).
QStringList AltPairNames(const QStringList &pairLines);
std::pair<QString, QString> AltPairTexts(const QStringList &pairLines, int pair);

// "xw Tessora - Alternativní nadpisy a normy": the alternative heading and norm that the
// register's printouts print instead of their defaults, picked from the lists of the type folder
// ("AltNadpisy.ini", "AltNormy.ini" and the pairs of "AltNadpisyNormy.ini", each written by the
// user and only read here) or typed, and saved into section 1153 of the job settings file. It is
// placed over its owner, which it hides while it shows.
class TForm9spAlt : public QDialog
{
    Q_OBJECT

public:
    TForm9spAlt(const RegisterJob &job, QWidget *owner);

    // What happens once the window shows: 0 nothing, 1 the caret at the end of the heading,
    // 2 at the end of the norm, -1 both texts saved empty at once (the owner stays shown).
    int PickerMode = 0;
    void SetPickerMode(int mode);

    QLabel *Label30 = nullptr;
    QComboBox *cbAltNadpis = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label31 = nullptr;
    QComboBox *cbAltNorma = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbAltNaN = nullptr;
    // The pair list, one line per line of its file.
    QPlainTextEdit *mAltPom = nullptr;
    QPushButton *nxbUlozit = nullptr;
    QPushButton *nxbZpet = nullptr;
    QTimer *Timer1 = nullptr;

public slots:
    void Timer1Timer();
    void cbAltNaNSelect(int index);
    void cbAltNadpisChange();
    void cbAltNormaChange();
    void nxbUlozitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildWindow();
    void FormCreate();
    void FormActivate();
    void FormClose();
    // The lines of a list file of the type folder, or the built-in list when there is none.
    QStringList listOf(const QString &fileName, const QStringList &builtIn);
    QStringList pairLines() const;

    RegisterJob m_job;
    QPointer<QWidget> m_owner;
    bool m_ownerHidden = false;
};
