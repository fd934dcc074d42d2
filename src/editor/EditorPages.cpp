#include "editor/EditorPages.h"

#include "core/PageFactory.h"
#include "editor/Form0titul.h"
#include "editor/Form1txt.h"
#include "editor/Form6zav.h"
#include "editor/Form8stroj.h"
#include "editor/Form3rozv.h"
#include "editor/Form4mist.h"
#include "editor/Form7mer.h"
#include "editor/FormPrednas.h"

using namespace Qt::StringLiterals;

void RegisterEditorPages()
{
    RegisterPageWindow(u"TForm0titul"_s, CreateTitlePage);
    RegisterPageWindow(u"TForm1txt"_s, CreateTextPage);
    // The table pages of the electrical and lightning-protection reports.
    RegisterPageWindow(u"TForm3rozv"_s, CreateSwitchboardPage);
    RegisterPageWindow(u"TForm4mist"_s, CreateRoomsPage);
    RegisterPageWindow(u"TForm7mer"_s, CreateLightningPage);
    // Defects and machine pages.
    RegisterPageWindow(u"TForm6zav"_s, CreateDefectsPage);
    RegisterPageWindow(u"TForm8stroj"_s, CreateMachinePage);
    // The preset lists of every page and of the register are edited in the one preset editor.
    InstallPresetEditor();
}
