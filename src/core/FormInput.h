#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Job types E, H and S as "1" (on) and "0" (off) in this order, padded with "0" to 8 characters.
// The input dialog's E/H/S toggles edit it in modes 1 and 2; it keeps its value between calls.
extern QString InputCategoryMask;

// The category filter of the text library of the open job document ("E", "H", "S" or "X" for all
// types), read by the input dialog in mode 1. Without a provider the filter is "X".
extern std::function<QString()> LibraryFilterProvider;

// Modes of the input dialog.
enum InputMode : int {
    imPlain = 0,
    imCategoriesFromLibrary = 1, // E/H/S toggles preset from the library's filter
    imCategories = 2, // E/H/S toggles preset from InputCategoryMask
    imDays = 3, // a short number followed by "dnů"
};

// "zbývají 3 znaky": the number between the two words, each word in the form the number asks
// for; an empty word is left out with its blank.
QString CountPhrase(const QString &before, int number, const QString &after);

// Asks for one line of text. A maximum length of 0 (or less) allows any length. On OK the edited
// text is written to `text` and true returned; Storno, Esc or the close box leave it unchanged.
bool InputText(const QString &caption, const QString &prompt, QString &text, int mode = imPlain, int maxLength = 0);

// Opens the preset editor on a file of preset lines and writes the lines back on OK. The preset
// editor is not part of the program yet: nothing is shown and the answer is false.
bool EditPresetFile(const QString &caption, const QString &presetCode, const QString &presetFile, int editorWidth,
    bool showEqualsHint, bool sortingAllowed);

// The one-line input dialog behind InputText.
class TFormInput : public QDialog
{
    Q_OBJECT

public:
    explicit TFormInput(QWidget *parent = nullptr);

    // Limits the edit and turns the counter label on; 0 (or less) means no limit and no label.
    void SetMaxLength(int maxLength);
    // Lays the dialog out for the mode and, in modes 1 and 2, shows the E/H/S toggles.
    void PrepareMode(int mode);

    QLabel *nxlPrompt = nullptr;
    QLabel *nxlMax = nullptr;
    QLineEdit *eMain = nullptr;
    QLabel *nxlDnu = nullptr;
    QPushButton *nxbStorno = nullptr;
    QPushButton *nxbOK = nullptr;
    QFrame *pSpec1 = nullptr;
    QLabel *i1 = nullptr;
    QLabel *i2 = nullptr;
    QLabel *i3 = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void FormActivate();
    void eMainChange();
    void nxbOKClick();
    void nxbStornoClick();

private:
    void CreateComponents();
    void TypePictureMouseDown(int tag, Qt::MouseButton button);
    void pSpec1MouseDown(Qt::MouseButton button);
    void DrawTypePictures();
    std::array<QLabel *, 3> TypePictures() const { return { i1, i2, i3 }; }

    int m_maxLength = 0;
};
