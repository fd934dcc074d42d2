#include "editor/EditorPages.h"

#include "core/PageFactory.h"
#include "editor/Form0titul.h"
#include "editor/Form1txt.h"
#include "editor/Form3rozv.h"

using namespace Qt::StringLiterals;

void RegisterEditorPages()
{
    RegisterPageWindow(u"TForm0titul"_s, CreateTitlePage);
    RegisterPageWindow(u"TForm1txt"_s, CreateTextPage);
    // The table pages of the electrical and lightning-protection reports.
    RegisterPageWindow(u"TForm3rozv"_s, CreateSwitchboardPage);
}
