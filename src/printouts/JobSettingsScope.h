#pragma once

#include <QString>

class IniFile;
class TFormTisk;

// Opens the job settings file on the print window for the page being painted (its folder made
// first) and frees it when the page is done, as every painter that reads the file does.
class JobSettingsScope
{
public:
    JobSettingsScope(TFormTisk &window, const QString &path);
    ~JobSettingsScope();
    JobSettingsScope(const JobSettingsScope &) = delete;
    JobSettingsScope &operator=(const JobSettingsScope &) = delete;

    const IniFile &ini() const;

private:
    TFormTisk &m_window;
};
