#include "editor/EditorPages.h"

#include "core/PageFactory.h"
#include "editor/Form0titul.h"
#include "editor/Form1txt.h"

using namespace Qt::StringLiterals;

void RegisterEditorPages()
{
    RegisterPageWindow(u"TForm0titul"_s, CreateTitlePage);
    RegisterPageWindow(u"TForm1txt"_s, CreateTextPage);
}
