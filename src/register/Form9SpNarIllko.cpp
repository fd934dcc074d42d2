/*
 * Exchanges the register's measurements with Illko Studio: one handler writes a CSV file, the
 * other opens a modal form that works on a chosen file. Both refuse a register that did not load,
 * ask for a path, remember its folder and post the card's pending edits before the tables are
 * used. The export makes its lines in memory first and writes the file afterwards, so the target
 * stays untouched while lines are being made. During that work the window is quiet and the export
 * button counts down the remaining rows.
 */
#include "register/Form9SpNar.h"

#include "core/TextHelpers.h"
#include "core/WindowPlacement.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "platform/WaitCursor.h"
#include "register/FormImpSpotIllko.h"
#include "register/InstrumentCsv.h"
#include "register/RegisterCsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

void TForm9SpNar::nxbExportIllkoClick()
{
    if (!m_loaded.ok()) {
        ShowMessageBox(unreadableRegisterText(u"exportovat"_s), mkError, mbOK);
        return;
    }
    // The overwrite question is the window's own, below.
    const QString path = GetSaveFileName(u"Export pro Illko Studio"_s,
        InstrumentExchangeFolder() + u"Illko-"_s + m_job.jobNumber + u".csv"_s, u"CSV pro Illko Studio (*.csv)"_s,
        false);
    if (path.isEmpty())
        return;
    RememberInstrumentExchangeFolder(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)
        && ShowMessageBox(u"Soubor "_s + shown + u" již existuje. Přepsat?"_s, mkConfirmation, mbYes | mbNo | mbCancel)
            != mrYes)
        return;

    // Declared outside the block because the lines outlive the wait cursor: by the time a message
    // box can appear, the normal cursor is back.
    QStringList lines;
    {
        const WaitCursor cursor;
        postCardEdits();
        const QString caption = nxbExportIllko->text();
        // Also when the lines cannot be made: the window's filters, controls and caption.
        const auto restore = qScopeGuard([&] {
            ApplyMeasurementFilter();
            nxbExportIllko->setText(caption);
        });
        // Declared after the guard and so destroyed before it: the filter and the caption are
        // restored when the window is no longer quiet, but still under the wait cursor.
        const Quiet quiet(*this);
        lines = InstrumentCsvLines(*cdsMist, *cdsSpot, *cdsMer, [&](int remaining) {
            nxbExportIllko->setText(QString::number(remaining));
            // Only painting: clicks and keys wait until the export has ended.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    QString error;
    if (!WriteFileAtomically(EnsureFolderFor(path), RegisterCsvBytes(lines), &error)) {
        ShowMessageBox(error, mkError, mbOK);
        return;
    }
    ShowMessageBox(u"Export byl dokončen.\r\n\r\nSoubor můžete naimportovat\r\ndo Illko Studia a z něj do měřícího "
                   u"přístroje.\r\n\r\n("_s
            + shown + u')',
        mkInformation, mbOK);
}

void TForm9SpNar::nxbImportIllkoClick()
{
    if (!m_loaded.ok()) {
        ShowMessageBox(unreadableRegisterText(u"doplnit importem"_s), mkError, mbOK);
        return;
    }
    const QString folder = InstrumentExchangeFolder();
    const QString file
        = GetOpenFileName(u"Import dat z Illko Studio"_s, folder.isEmpty() ? QString() : folder + u"data.csv"_s,
            u"Data exportovaná z Illko Studio (*.xls *.xlsx *.csv);;všechny soubory (*)"_s);
    if (file.isEmpty())
        return;
    RememberInstrumentExchangeFolder(file);
    postCardEdits();
    TFormImpSpotIllko form(*this, file, this);
    CenterForm(form, this);
    ShowModal(form);
}
