#pragma once

#include <QString>
#include <QStringList>

// The program's way up and down: folders, the single-instance lock, the main window and its
// message loop, the lock removed, and the restart after a switch of the interface language.
int RunProgram(const QStringList &arguments);

// The technician profile of the command line becomes part of a file name: only letters,
// digits, "-" and "_" are taken. Returns the profile, or empty (and sets *rejected) otherwise.
QString ProfileFromArguments(const QStringList &arguments, bool *rejected = nullptr);
