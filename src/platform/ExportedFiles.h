#pragma once

#include <QString>

// Hands a file the program has just written (an exported workbook or list) to the desktop, which
// opens it in the program set for its type. Where the desktop has no way to open it, an
// information box says where the file was written, so the user can find it.
void OpenExportedFile(const QString &path);
