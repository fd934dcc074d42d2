/*
 * Joins the program name with the version the build defines as TESSORA_VERSION.
 */
#include "core/ProgramVersion.h"

#ifndef TESSORA_VERSION
#error "TESSORA_VERSION comes from the build files (CMakeLists.txt)"
#endif

QString ProgramVersion()
{
    return QStringLiteral(TESSORA_VERSION);
}

QString ProgramNameAndVersion()
{
    return ProgramName + u' ' + ProgramVersion();
}
