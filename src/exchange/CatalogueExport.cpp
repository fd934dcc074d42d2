#include "exchange/UploadFiles.h"

using namespace Qt::StringLiterals;

bool ExportCatalogueFromDefectsPage(QLabel *, QString *error)
{
    // The defects page that loads the catalogue is not part of this program yet.
    if (error)
        *error = u"Katalog norem a závad zatím nelze odeslat."_s;
    return false;
}
