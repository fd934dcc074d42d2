#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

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

// What the preset list editor is opened with.
struct PresetEditorRequest
{
    QString title; // shown above the list
    int memoWidth = 208; // the list's width in pixels; the window grows with it
    bool tipVisible = false; // the tip on "=" items
    int presetCode = 0; // the list's code: its built-in items, or 500 and above a caller's own list
    QString defaultItems; // a caller's own list (500 and above): its built-in items, each followed by ";"
    bool sortingAllowed = true;
};

// Opens the preset list editor on the lines and, on OK, leaves the edited lines there and returns
// true. The editor window belongs to the report editor, which sets this when the program starts;
// while it is empty nothing opens and the answer is false.
extern std::function<bool(const PresetEditorRequest &request, QStringList &lines)> PresetEditor;

// Opens the preset editor on a preset list file and writes the lines back on OK (each ended by
// CR LF, in Windows-1250). True when the edited list was written. A file that cannot be read is
// not opened and one that cannot be written stays as it was; the user is told either way.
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
    // Lays the dialog out for the mode and, in modes 1 and 2, shows the E/H/S toggles; the prompt
    // and the maximum length are set before, so that the prompt gets the room it needs.
    void PrepareMode(int mode);
    // Sets the dialog up as InputText shows it: caption, prompt, limit, text, then the mode.
    void Prepare(const QString &caption, const QString &prompt, const QString &text, int mode, int maxLength);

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
    int CounterWidth() const;
    void FitPrompt();
    std::array<QLabel *, 3> TypePictures() const { return { i1, i2, i3 }; }

    int m_maxLength = 0;
    int m_promptGrowth = 0; // how far the rows below the prompt moved down
};
