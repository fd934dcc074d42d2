#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ClientDataSet;
class OldProgramFiles;
class TFormParadox;

// The customers and jobs of the older inspection program, as the import's chooser lists them:
// two tables kept between runs as "imp-odbr.xw" and "imp-akce.xw" in DataDir, reloaded from the
// older program's Paradox tables on request.

inline const QString OldCustomersFile = QStringLiteral("imp-odbr.xw");
inline const QString OldJobsFile = QStringLiteral("imp-akce.xw");

// CisloOdberatele, Sort, Firma, FirmaPoznamka; ordered by CisloOdberatele.
void DefineOldCustomerFields(ClientDataSet &customers);
// CisloOdberatele, CisloAkce, Sort, NazevAkce, TypTessora (1 periodic, 2 initial), Datum,
// TypAkce (1 electrical, 2 lightning protection); ordered by Datum.
void DefineOldJobFields(ClientDataSet &jobs);

// A job name from the address lines of a job: the first line trimmed, then ";" and each further
// line, trimmed, that is not empty.
QString OldJobName(const QStringList &addressLines);

// Empties both lists and fills them again from the older program's tables: its customers, the
// jobs of its two kind tables, and the jobs of its index whose text report exists, completed from
// each job's common data. A missing table skips its step. `progress` is told what is read (the
// number of the record) and gives the window the chance to repaint; the jobs' views stay frozen
// meanwhile. The job list is left unfiltered and ordered by Datum.
void LoadOldProgramLists(TFormParadox &paradox, OldProgramFiles &files, ClientDataSet &customers, ClientDataSet &jobs,
    const std::function<void(const QString &)> &progress);
