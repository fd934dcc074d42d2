#pragma once

#include <QString>

// The program's own name and the version of this build, as its printouts and the application
// object name it.
inline const QString ProgramName = QStringLiteral("xw Tessora");

// The version the build was made as (the project version of the build files), e.g. "0.1".
QString ProgramVersion();

// The program's name and version in one line: "xw Tessora 0.1".
QString ProgramNameAndVersion();
