/*
 * Exports the register of one job as CSV and takes register rows back in. An export gathers the
 * lines from the room, item and measurement tables first, then chooses the path, and writes last.
 * ExportOnly decides where the file goes, where progress shows and whether the user is asked
 * anything. The import buttons only pick a source and open a window; TakeImportedRegister then
 * swaps in the rows and refreshes the filters, card, combo and counts in that order.
 */
#include "register/Form9SpNar.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "platform/Dialogs.h"
#include "platform/ExportedFiles.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/WaitCursor.h"
#include "register/FormImpSpotWT.h"
#include "register/FormImpSpotTab.h"
#include "register/RegisterCsv.h"
#include "register/RegisterImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

using namespace Qt::StringLiterals;

// While this is empty, nxbImportClick does nothing.
std::function<void(TForm9SpNar &window, const QString &file)> RegisterImportWindowOpener;

namespace {

QString exportFileName(const QString &jobNumber)
{
    return u"Export-"_s + jobNumber + u".csv"_s;
}

} // namespace

// Returns false with a cleared error when the user declines to overwrite, so nxbExportClick stays
// silent then and reports only real failures.
bool TForm9SpNar::ExportRegisterCsv(QString *error)
{
    if (!m_loaded.ok()) {
        if (error)
            *error = unreadableRegisterText(u"exportovat"_s);
        return false;
    }
    QStringList lines;
    {
        const WaitCursor cursor;
        // The lines are read from the tables, so text still sitting in a card editor has to be
        // posted first.
        if (!ExportOnly)
            postCardEdits();
        // The progress goes to the web export's status label, or to the export button itself.
        QLabel *label = ExportOnly ? ExportProgressLabel : nullptr;
        const QString remembered = label ? label->text() : nxbExport->text();
        const auto show = [&](const QString &text) {
            if (label)
                label->setText(text);
            else if (!ExportOnly)
                nxbExport->setText(text);
        };
        {
            const Quiet quiet(*this);
            lines = RegisterCsvLines(m_job.kind, *cdsMist, *cdsSpot, *cdsMer, [&](int remaining) {
                show(QString::number(remaining));
                // Lets the new number paint; otherwise the loop would hold repainting back until
                // it ended.
                QCoreApplication::processEvents();
            });
        }
        ApplyMeasurementFilter();
        show(remembered);
    }

    QString path;
    if (ExportOnly) {
        path = EnsureFolderFor(Globals.UploadDir + u"9-"_s + m_job.jobNumber + u".csv"_s);
    } else {
        path = RegisterExportFolder() + exportFileName(m_job.jobNumber);
        // Only the interactive export asks before replacing a file; with ExportOnly an existing
        // one is replaced without a question.
        if (QFileInfo::exists(path)
            && ShowMessageBox(u"Soubor "_s + QDir::toNativeSeparators(path) + u" již existuje. Přepsat?"_s,
                   mkConfirmation, mbYes | mbNo | mbCancel)
                != mrYes) {
            if (error)
                error->clear();
            return false;
        }
    }
    if (!WriteFileAtomically(path, RegisterCsvBytes(lines), error))
        return false;
    if (!ExportOnly)
        OpenExportedFile(path);
    return true;
}

QString TForm9SpNar::unreadableRegisterText(const QString &action) const
{
    return u"Registr akce %1 nelze %2, jeho soubory se nepodařilo přečíst:\n\n"_s.arg(m_job.jobNumber, action)
        + m_loaded.errors.join(u"\n"_s);
}

void TForm9SpNar::nxbExportClick()
{
    QString error;
    if (!ExportRegisterCsv(&error) && !error.isEmpty())
        ShowMessageBox(error, mkError, mbOK);
}

void TForm9SpNar::nxbImportClick()
{
    if (!RegisterImportWindowOpener)
        return;
    const QString file = GetOpenFileName(u"Import registru"_s, RegisterExportFolder() + exportFileName(m_job.jobNumber),
        u"Excel, CSV (*.xls *.xlsx *.csv);;všechny soubory (*)"_s);
    if (!file.isEmpty())
        RegisterImportWindowOpener(*this, file);
}

void TForm9SpNar::nxbImportWTClick()
{
    // The folder and file chosen last time, remembered in the program's settings.
    const QString section = u"WINTESSORA"_s;
    IniFile settings(Globals.DataDir + DataLayout::SettingsFile);
    // Only a missing key falls back to the export folder. A stored empty value stays empty and
    // gives the dialog an empty start path.
    const QString folder = settings.ValueExists(section, u"InitialDir"_s)
        ? settings.ReadString(section, u"InitialDir"_s, {})
        : RegisterExportFolder();
    const QString name = settings.ReadString(section, u"InitialFileName"_s, u"data.csv"_s);
    const QString start = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    const QString file = GetOpenFileName(
        u"Import registru"_s, start, u"Data exportovaná z WinTessora (*.xls *.xlsx *.csv);;všechny soubory (*)"_s);
    if (file.isEmpty())
        return;
    const QFileInfo chosen(file);
    // Stored before the import window opens, so the choice is remembered even if that import is
    // abandoned. C:/data/a.csv is kept as "C:/data/" and "a.csv".
    settings.WriteString(section, u"InitialDir"_s, chosen.absolutePath() + u'/');
    settings.WriteString(section, u"InitialFileName"_s, chosen.fileName());
    TFormImpSpotWT form(*this, file, this);
    CenterForm(form, this);
    ShowModal(form);
}

void TForm9SpNar::nxbTabImpClick()
{
    TFormImpSpotTab form(*this, this);
    CenterForm(form, this);
    ShowModal(form);
}

void TForm9SpNar::TakeImportedRegister(const RegisterTables &imported)
{
    // Must come before the rows change, or the pending text would be written to whichever item is
    // current afterwards.
    postCardEdits();
    closeListEditors();
    {
        const Quiet quiet(*this);
        MoveRegisterRows(imported, { *cdsMist, *cdsSpot, *cdsMer });
        cdsMist->First();
    }
    // The filters as chosen, over the new rows; then what the window shows of its current rows.
    dbeMistPomCisloChange();
    // dbeMistPomCisloChange filters the items only while the room filter is on; this call covers
    // the other case.
    ApplyItemFilter();
    {
        const Quiet quiet(*this);
        cdsSpot->First();
    }
    dbeSpotPomCisloChange();
    // Taken after the measurements were narrowed to the current item, so it lands on that item's
    // last one.
    cdsMer->Last();
    dbeMerPomCisloChange();
    FillRoomCombo();
    CountItems();
}
