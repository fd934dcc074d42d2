#include "core/NewJob.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/FormAkceCp.h"
#include "core/FormMain.h"
#include "core/FormNovaAkce.h"
#include "core/JobFiles.h"
#include "core/JobTypes.h"
#include "core/RowOperations.h"
#include "core/Translation.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/WaitCursor.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString JobKey = u"CisloAkce"_s;
const QString CustomerKey = u"CisloOdberatele"_s;
const QString ActiveState = u"A"_s;
const QString ArchivedState = u"N"_s;
const QString CopiedWithoutMarksSection = u"DUPL"_s;
constexpr int PeriodicInspection = 1;
// Results of the type chooser up to this are no type (Cancel and the other plain modal results).
constexpr int LastPlainModalResult = 10;
constexpr int ChooserLeftOffset = 325;
constexpr int ChooserBottomGap = 73;
constexpr const char *InstalledProperty = "tessoraJobCreationInstalled";

bool isJobType(qint64 typAkce)
{
    return typAkce >= 1 && typAkce <= JobTypeLetters.size();
}

QString settingsPath()
{
    return Globals.DataDir + DataLayout::SettingsFile;
}

// What CopyJob needs to know of the source job before the copy changes the cursor.
struct SourceJob
{
    qint64 number = 0;
    qint64 customer = 0;
    QString letter;
    QString name;
    QString state;
};

// The options the user chose; without the dialog everything is copied for the same customer.
struct CopyChoice
{
    bool toEnd = true;
    bool copyDefects = true;
    bool copyDefectMarks = true;
    qint64 customer = 0;
};

bool askCopyChoice(TFormMain &window, const SourceJob &source, CopyChoice &choice)
{
    TFormAkceCp dialog(*window.cdsOdber, source.customer, source.letter, TFormAkceCp::Use::Copy, &window);
    (choice.toEnd ? dialog.rbDolu : dialog.rbZa)->setChecked(true);
    if (ShowModal(dialog) != mrOk)
        return false;
    choice.toEnd = dialog.rbDolu->isChecked();
    choice.copyDefects = dialog.cbZavadySeznam->isChecked();
    choice.copyDefectMarks = dialog.cbZavadyCB->isChecked();
    choice.customer = dialog.SelectedCustomer();
    return choice.customer >= 0;
}

// Hands the copy to its new customer. A fresh row key puts it last in that customer's list,
// whatever place it had in the old one and whatever filter or column order the list shows.
void moveCopyToCustomer(TFormMain &window, qint64 copyNumber, qint64 customer)
{
    ClientDataSet &jobs = *window.cdsAkce;
    window.JobListUpdateLocked = true;
    jobs.Edit();
    jobs.FieldByName(CustomerKey).setAsInteger(customer);
    jobs.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    jobs.Post();
    window.JobListUpdateLocked = false;
    window.cdsOdber->Locate(CustomerKey, customer);
    jobs.Locate(JobKey, copyNumber);
}

void reportIncompleteCopy(const SourceJob &source, qint64 copyNumber, const QString &error)
{
    ShowMessageBox(u"Soubory akce \"%1\" [%2] se nepodařilo zkopírovat celé:\r\n%3\r\n\r\n"
                   u"Kopie [%4] zůstala v seznamu akcí, její soubory jsou ale neúplné."_s.arg(
                       source.name, JobNumberText(source.number), error, JobNumberText(copyNumber)),
        mkError, mbOK);
}

// The copy's defect marks are cleared when it is first opened.
void rememberCopyWithoutMarks(qint64 copyNumber)
{
    IniFile settings(settingsPath());
    if (!settings.WriteInteger(CopiedWithoutMarksSection, JobNumberText(copyNumber), 1))
        ShowMessageBox(settings.lastError(), mkError, mbOK);
}

// The series goes on with the copy: the source job is archived, the copy stays selected.
void archiveSeriesSource(TFormMain &window, const SourceJob &source, qint64 copyNumber, qint64 customer)
{
    window.cdsOdber->Locate(CustomerKey, source.customer);
    if (window.cdsAkce->Locate(JobKey, source.number))
        window.SetJobState(ArchivedState);
    window.cdsOdber->Locate(CustomerKey, customer);
    window.cdsAkce->Locate(JobKey, copyNumber);
}

// Whether the job table may take a new row now; says why not when it may not.
bool mayAddJob(TFormMain &window)
{
    if (window.jobRowsLocked())
        return false;
    ClientDataSet &jobs = *window.cdsAkce;
    if (jobs.autoIncrementExhausted()) {
        ShowMessageBox(jobs.autoIncrementExhaustedMessage(), mkError, mbOK);
        return false;
    }
    window.ReserveJobNumbersOnDisk();
    return true;
}

} // namespace

bool AppendJob(TFormMain &window, int typAkce, int typTessora)
{
    if (!isJobType(typAkce) || !HasCurrentRow(*window.cdsOdber) || !mayAddJob(window))
        return false;
    const qint64 customer = window.cdsOdber->FieldByName(CustomerKey).asInteger();
    window.ResetJobFilters(typAkce);

    ClientDataSet &jobs = *window.cdsAkce;
    // The table numbers the row when it is posted; knowing the number beforehand lets the job
    // start its own series in the same post.
    const qint64 number = jobs.nextAutoIncrement();
    const double now = Now();
    jobs.Append();
    jobs.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    jobs.FieldByName(CustomerKey).setAsInteger(customer);
    jobs.FieldByName(u"RevizniTechnik"_s).setAsInteger(1);
    jobs.FieldByName(u"TypTessora"_s).setAsInteger(typTessora);
    jobs.FieldByName(u"TypAkce"_s).setAsInteger(typAkce);
    jobs.FieldByName(u"NazevAkce"_s).setAsString(u"(nová akce)"_s);
    jobs.FieldByName(u"DatVytvoreni"_s).setAsDateTime(now);
    jobs.FieldByName(u"DatVykonanoOd"_s).setAsDateTime(Today());
    jobs.FieldByName(u"DatVykonanoDo"_s).setAsDateTime(Today());
    jobs.FieldByName(u"DatVykonanoRok"_s).setAsInteger(DateOfDayNumber(now).year());
    jobs.FieldByName(u"DatPredchoziTessora"_s).setAsDateTime(NoPreviousInspectionDate);
    jobs.FieldByName(u"DatPristiMesic"_s).setAsString({});
    jobs.FieldByName(u"DatPristiRok"_s).setAsString({});
    jobs.FieldByName(u"TlacitkoCopy"_s).setAsInteger(0);
    jobs.FieldByName(u"Stav"_s).setAsString(ActiveState);
    jobs.FieldByName(u"Serie"_s).setAsInteger(number);
    jobs.Post();
    jobs.Locate(JobKey, number);
    window.AddToActiveJobCount(+1);
    return true;
}

void nxbAkceNewVychoziClick(TFormMain &window)
{
    if (window.jobRowsLocked())
        return;
    if (!HasCurrentRow(*window.cdsOdber)) {
        ShowMessageBox(u"Nejdříve zadejte odběratele."_s, mkInformation, mbOK);
        return;
    }
    int result = mrCancel;
    {
        TFormNovaAkce chooser(&window);
        // In client coordinates, which are known before the chooser has a frame; with frames of the
        // same size the offsets are those of the outer edges.
        const QRect main = window.geometry();
        chooser.setGeometry(main.left() + ChooserLeftOffset,
            main.top() + main.height() - chooser.height() - ChooserBottomGap, chooser.width(), chooser.height());
        result = ShowModal(chooser);
    }
    if (result <= LastPlainModalResult)
        return;
    if (!AppendJob(window, result % 100, result / 100))
        return;
    window.SaveJobLists();
    if (MainWindowServices::openJob)
        MainWindowServices::openJob(window);
}

bool CopyJob(TFormMain &window, bool toEnd, bool withoutDialog, bool series)
{
    ClientDataSet &jobs = *window.cdsAkce;
    if (!HasCurrentRow(jobs) || !mayAddJob(window))
        return false;
    const qint64 typAkce = jobs.FieldByName(u"TypAkce"_s).asInteger();
    // A row without a valid type has no files to copy and no folder for them.
    if (!isJobType(typAkce))
        return false;
    const SourceJob source { .number = jobs.FieldByName(JobKey).asInteger(),
        .customer = jobs.FieldByName(CustomerKey).asInteger(),
        .letter = JobTypeLetter(int(typAkce)),
        .name = jobs.FieldByName(u"NazevAkce"_s).asString(),
        .state = jobs.FieldByName(u"Stav"_s).asString() };
    CopyChoice choice { .toEnd = toEnd, .customer = source.customer };
    if (!withoutDialog && !askCopyChoice(window, source, choice))
        return false;

    const WaitCursor wait;
    const qint64 copyNumber = jobs.nextAutoIncrement();
    if (!CopyRow(jobs, u"DatVytvoreni"_s, Now(), choice.toEnd) || !jobs.Locate(JobKey, copyNumber))
        return false;
    jobs.Edit();
    if (series)
        jobs.FieldByName(u"TypTessora"_s).setAsInteger(PeriodicInspection); // stays in the source's series
    else
        jobs.FieldByName(u"Serie"_s).setAsInteger(copyNumber);
    jobs.Post();

    if (choice.customer != source.customer)
        moveCopyToCustomer(window, copyNumber, choice.customer);
    if (source.state == ActiveState)
        window.AddToActiveJobCount(+1);

    QString error;
    const bool filesCopied = CopyJobFiles({ .sourceRoot = Globals.DataDir,
                                              .targetRoot = Globals.DataDir,
                                              .typeLetter = source.letter,
                                              .copyDefects = choice.copyDefects,
                                              .oldNumber = JobFileNumber(source.number),
                                              .newNumber = JobFileNumber(copyNumber) },
        &error);
    // Also a partial copy must not show marks the user chose not to take over.
    if (!choice.copyDefectMarks)
        rememberCopyWithoutMarks(copyNumber);
    if (!filesCopied) {
        // The source of an incomplete follow-up stays active: the user decides what to keep.
        reportIncompleteCopy(source, copyNumber, error);
        return true;
    }
    if (series)
        archiveSeriesSource(window, source, copyNumber, choice.customer);
    return true;
}

void nxbSerieClick(TFormMain &window)
{
    if (!HasCurrentRow(*window.cdsAkce)) {
        ShowMessageBox(u"Nejdříve označte akci, na kterou si přejete navázat další."_s, mkInformation, mbOK);
        return;
    }
    if (ShowMessageBox(u"Nyní dojde k vytvoření navazující zprávy k právě označené zprávě.\r\n"
                       u"Označená zpráva se přesune do archivu a vytvoří se podle ní nová pravidelná.\r\n\r\n"
                       u"Pokračovat?"_s,
            mkConfirmation, mbYes | mbNo | mbCancel)
        != mrYes)
        return;
    CopyJob(window, true, true, true);
}

int ChooseJobCustomer(TFormMain &window, int currentCustomer)
{
    ClientDataSet &jobs = *window.cdsAkce;
    const qint64 typAkce = HasCurrentRow(jobs) ? jobs.FieldByName(u"TypAkce"_s).asInteger() : 0;
    const QString letter = isJobType(typAkce) ? JobTypeLetter(int(typAkce)) : u"X"_s;
    TFormAkceCp dialog(*window.cdsOdber, currentCustomer, letter, TFormAkceCp::Use::ChangeCustomer, &window);
    if (ShowModal(dialog) != mrOk)
        return -1;
    return int(dialog.SelectedCustomer());
}

void InstallJobCreation(TFormMain &window)
{
    if (window.property(InstalledProperty).toBool())
        return;
    window.setProperty(InstalledProperty, true);

    window.nxbSerie->setText(TranslateUiText(u"Nová-navázat"_s));
    window.nxbAkceNewVychozi->setText(TranslateUiText(u"Nová akce"_s));
    window.nxbAkceNewVychozi->setStyleSheet(u"QPushButton { color: blue; font-weight: bold; }"_s);
    QObject::connect(
        window.nxbAkceNewVychozi, &QPushButton::clicked, &window, [&window] { nxbAkceNewVychoziClick(window); });
    QObject::connect(window.nxbSerie, &QPushButton::clicked, &window, [&window] { nxbSerieClick(window); });

    MainWindowServices::copyJob = [](TFormMain &w, bool toEnd) { CopyJob(w, toEnd, false, false); };
    MainWindowServices::chooseCustomer = ChooseJobCustomer;
}
