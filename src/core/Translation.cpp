#include "core/Translation.h"

QString TranslateUiText(const QString &text)
{
    return text;
}
