/*
 * Lets the user pick one daily copy and leaves a note of the choice in the settings file; the
 * tables themselves are not touched here. The constructor fills a dataset from the daily copy
 * folder, the grid shows it, and the restore button works on the record the dataset stands on.
 * After a check of the copy and a confirmation, the file name is written and the dialog ends with
 * mrYes. ShowRestoreDialog answers that result by closing the main window, and any other result by
 * bringing it back.
 */
#include "core/FormObnov.h"

#include "core/AppGlobals.h"
#include "core/DailyCopies.h"
#include "core/DataLayout.h"
#include "core/FormMain.h"
#include "core/WindowPlacement.h"
#include "platform/ClientDataSet.h"
#include "platform/DataGrid.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormObnov::TFormObnov(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormObnov"_s);
    setWindowTitle(u"Obnovení databázových souborů"_s);

    cdsObnov = new ClientDataSet(this);
    cdsObnov->setObjectName(u"cdsObnov"_s);
    cdsObnov->setFieldDefs({
        { u"zaloha"_s, FieldType::DateTime, 0 },
        { u"soubor"_s, FieldType::Text, 255 },
    });
    cdsObnov->CreateDataSet();

    auto *layout = new QVBoxLayout(this);
    lText = new QLabel(u"Vyberte, které záložní soubory si přejete obnovit:"_s, this);
    lText->setObjectName(u"lText"_s);
    layout->addWidget(lText);
    nxgObnov = new DataGrid(this);
    nxgObnov->setObjectName(u"nxgObnov"_s);
    nxgObnov->addColumn({ .kind = DataGridColumn::Kind::Date,
        .fieldName = u"zaloha"_s,
        .caption = u"záloha z"_s,
        .width = 220,
        .mask = u"ddd dd.mm.yyyy hh:nn "_s });
    nxgObnov->addColumn(
        { .kind = DataGridColumn::Kind::Text, .fieldName = u"soubor"_s, .caption = u"soubor"_s, .visible = false });
    nxgObnov->setRowSelect(true);
    nxgObnov->setMinimumHeight(160);
    layout->addWidget(nxgObnov);

    nxbObnovit = new QPushButton(u"!!! OBNOVIT OZNAČENOU ZÁLOHU !!! "_s, this);
    nxbObnovit->setObjectName(u"nxbObnovit"_s);
    nxbObnovit->setAutoDefault(false);
    layout->addWidget(nxbObnovit);
    nxbZpet = new QPushButton(u"ZPĚT"_s, this);
    nxbZpet->setObjectName(u"nxbZpet"_s);
    nxbZpet->setAutoDefault(false);
    layout->addWidget(nxbZpet);

    connect(nxbObnovit, &QPushButton::clicked, this, &TFormObnov::nxbObnovitClick);
    connect(nxbZpet, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // The list is filled before the grid and the afterScroll handler are attached, so filling it
    // cannot call updateRestoreButton.
    FillRestoreList();
    nxgObnov->setDataSet(cdsObnov);
    connect(cdsObnov, &ClientDataSet::afterScroll, this, &TFormObnov::updateRestoreButton);
    if (!cdsObnov->IsEmpty()) {
        // RecNo counts from 1 and grid rows from 0: with five copies, Last gives record 5 and row
        // 4 is selected.
        cdsObnov->Last();
        nxgObnov->selectCell(cdsObnov->RecNo() - 1, 0);
    }
    // With no copies the block above is skipped, so this call is what disables the button then.
    updateRestoreButton();
}

void TFormObnov::FillRestoreList()
{
    const QString dir = DailyCopiesDir();
    for (const QString &name : DailyCopyNames()) {
        cdsObnov->Append();
        // The time shown is the file's last modification; it is not read from the name.
        cdsObnov->FieldByName(u"zaloha"_s).setAsFloat(DayNumber(QFileInfo(dir + name).lastModified()));
        cdsObnov->FieldByName(u"soubor"_s).setAsString(name);
        cdsObnov->Post();
    }
    // The order is by file name, not by the time shown, so the row preselected by the constructor
    // is the one with the greatest name.
    cdsObnov->setIndexFieldNames(u"soubor"_s);
}

void TFormObnov::updateRestoreButton()
{
    nxbObnovit->setEnabled(nxgObnov->currentCell().row >= 0 && !cdsObnov->IsEmpty());
}

void TFormObnov::nxbObnovitClick()
{
    if (cdsObnov->IsEmpty() || nxgObnov->currentCell().row < 0)
        return;
    // A pair that cannot be loaded is refused now, while the current files are still in use.
    const QString copy = cdsObnov->FieldByName(u"soubor"_s).asString();
    if (const DailyCopyPairCheck check = CheckDailyCopyPair(copy); check.status != DailyCopyPairCheck::Whole) {
        ShowMessageBox(
            u"Zálohu nelze obnovit.\r\n\r\n"_s + check.reason + u"\r\n\r\nAktuální soubory zůstaly beze změny."_s,
            mkError, mbOK);
        nxgObnov->setFocus();
        return;
    }
    // No and Cancel are treated alike: the dialog stays open and nothing is written.
    const int answer = ShowMessageBox(
        u"Skutečně si přejete nenávratně smazat aktuální soubory a nahradit je záložní verzí ??\r\n\r\n"
        u"(Pokud stisknete ano, bude program ukončen a při dalším spuštění se načtou záložní soubory.)"_s,
        mkWarning, mbYes | mbNo | mbCancel);
    if (answer != mrYes) {
        nxgObnov->setFocus();
        return;
    }
    // The name is stored without its folder. mrYes is given only after a successful write;
    // otherwise the program would end with no choice noted for the next start.
    IniFile settings(Globals.DataDir + DataLayout::SettingsFile);
    if (!settings.WriteString(u"OBNOVENI"_s, u"Soubor"_s, copy)) {
        ShowMessageBox(settings.lastError(), mkError, mbOK);
        return;
    }
    done(mrYes);
}

void ShowRestoreDialog(TFormMain &window)
{
    TFormObnov dialog(&window);
    CenterForm(dialog, &window);
    HideOpener(window);
    if (ShowModal(dialog) == mrYes) {
        // The normal exit saves the tables; the next start loads the chosen copy.
        window.close();
        return;
    }
    ShowOpenerAgain(window);
    window.show();
}
