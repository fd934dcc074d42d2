#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

// The application object before the first window: its name, and Qt's own texts (file dialogs,
// the context menus of edits, standard buttons) in Czech. Window titles are the program's own:
// no application name is added to them. The program ends only with its main window. The wheel
// scrolls over fields that do not have the focus instead of changing them.
void SetUpApplication();

// Loads Qt's Czech translation (Debian package qt6-translations-l10n) into the application;
// returns it (owned by the application), or nullptr when it is not installed.
QTranslator *InstallQtTranslation();

// The program's way up and down: folders, the single-instance lock, the main window and its
// message loop, the lock removed, and the restart after a switch of the interface language.
int RunProgram(const QStringList &arguments);

// The technician profile of the command line becomes part of a file name, so it must be safe as
// one file-name component: letters (with diacritics), digits, ".", "-", "_" and other printable
// characters, blanks inside. Refused: path separators and the other characters that file names
// do not take, control characters, "..", a leading dot and blanks at either end. Returns the
// profile, or empty (and sets *rejected) for a refused one.
QString ProfileFromArguments(const QStringList &arguments, bool *rejected = nullptr);

// The profile to start with: that of the command line, or, for a refused one, after a warning
// that names it, no profile when the user agrees to start for the default technician. False when
// the program must end instead.
bool ChooseProfile(const QStringList &arguments, QString *profile);
