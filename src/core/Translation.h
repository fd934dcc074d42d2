#pragma once

#include <QString>

// Texts of the main window, the page navigation, chapter captions, report headings and window
// captions pass through here, so that the interface can be shown in Slovak. The Slovak table
// is not loaded yet: every text comes back as it is.
QString TranslateUiText(const QString &text);
