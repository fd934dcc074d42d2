#include "editor/Form6zav.h"
#include "editor/NormsCatalogue.h"
#include "exchange/UploadFiles.h"

using namespace Qt::StringLiterals;

bool ExportCatalogueFromDefectsPage(QLabel *status, QString *error)
{
    // The page loads the catalogue when it is made; it only lends it here and saves nothing.
    TForm6zav page;
    page.NoSave = true;
    if (page.catalogue().normsUnreadable() || page.catalogue().defectsUnreadable()) {
        if (error)
            *error = u"Katalog norem a závad nelze odeslat: jeho soubor se nepodařilo přečíst."_s;
        return false;
    }
    return ExportCatalogueDump({ *page.cdsZav1, *page.cdsZav2 }, status, error);
}
