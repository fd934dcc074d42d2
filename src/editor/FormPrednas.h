#pragma once

#include "core/FormInput.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The preset list editor: one list of a page's drop-down as plain lines, one item a line. It can
// sort the lines and put back the list's built-in items; the switchboard description blocks are
// checked for their layout before they are saved. The caller fills the memo, shows the window
// modally and, on OK, stores the memo's lines.
class TFormPrednas : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPrednas(QWidget *parent = nullptr);
    ~TFormPrednas() override;

    // Prepares the window before it is shown: the title, the memo's width (the window grows with
    // it), the tip on "=" items, the preset code (the list "původní" restores), the built-in
    // items of a caller's own list (each followed by ";") and whether "seřadit" is offered.
    void SetupPresetEditor(const QString &caption, int memoWidth, bool tipShown, int presetCode,
        const QString &defaultItems, bool sortAllowed);

    // The memo as list lines; a last line end closes the last line. An empty memo has none.
    QStringList lines() const;
    void setLines(const QStringList &lines);

    QComboBox *cb = nullptr; // the list's title, disabled
    QPlainTextEdit *m = nullptr; // the list
    QLabel *lTip = nullptr;
    QPushButton *nxbZpet = nullptr; // "ZPĚT"
    QPushButton *nxbObnovit = nullptr; // "původní": its tag holds the preset code
    QPushButton *nxbSort = nullptr; // "seřadit"
    QPushButton *nxbUlozit = nullptr; // "ULOŽIT"
    QListWidget *lb = nullptr; // hidden, keeps its items sorted for "seřadit"
    QString DefaultItems;

public slots:
    // "ZPĚT", Esc and the close box leave the list as it was.
    void reject() override;
    void nxbObnovitClick();
    void nxbSortClick();
    void nxbUlozitClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    int presetCode() const;
};

// The editor while it is shown, else nullptr.
extern TFormPrednas *FormPrednas;

// Makes the editor the program's preset editor (PresetEditor of the core): EditPresetFile and the
// register's drop-downs open it from then on. Called once when the program starts.
void InstallPresetEditor();

// Creates the editor over the active window, prepares it with the request, shows it modally on
// the lines and, on OK, leaves the edited lines there and returns true.
bool ShowPresetEditorWindow(const PresetEditorRequest &request, QStringList &lines);
