/*
 * Fills the print window's single JobSettingsFile for the lifetime of a scope, so two scopes on
 * one window must not overlap.
 */
#include "printouts/JobSettingsScope.h"

#include "core/TextHelpers.h"
#include "platform/IniFile.h"
#include "print/FormTisk.h"

JobSettingsScope::JobSettingsScope(TFormTisk &window, const QString &path) : m_window(window)
{
    m_window.JobSettingsFile = std::make_unique<IniFile>(EnsureFolderFor(path));
}

JobSettingsScope::~JobSettingsScope()
{
    m_window.JobSettingsFile.reset();
}

const IniFile &JobSettingsScope::ini() const
{
    return *m_window.JobSettingsFile;
}
