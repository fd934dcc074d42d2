/*
 * Builds the customer and job tables of a data folder from short lists, so that a test can start
 * the program on known data. WriteJobTables() passes the same jobs to both writers: WriteJobs()
 * stores them and WriteCustomers() counts them, which keeps the counts in step with the rows.
 * AppendRow() adds single rows to a table that is already open.
 */
#include "support/JobFixtures.h"

#include "core/DataLayout.h"
#include "core/JobLists.h"
#include "core/RowOperations.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void WriteCustomers(const QString &file, const QStringList &customers, const std::vector<JobRow> &jobs)
{
    ClientDataSet odber;
    DefineCustomerFields(odber);
    odber.CreateDataSet();
    for (int c = 0; c < customers.size(); ++c) {
        int active = 0;
        // Customers are numbered from 1 while c counts from 0. With two jobs "A" and one "N" for
        // customer 2, the row at c = 1 gets 2.
        for (const JobRow &job : jobs)
            active += job.customer == c + 1 && job.state == u"A"_s;
        odber.Append();
        odber.FieldByName(u"Firma"_s).setAsString(customers[c]);
        odber.FieldByName(u"PocetAkci"_s).setAsInteger(active);
        odber.Post();
    }
    // ASSERT_TRUE leaves only this function, so WriteJobTables() still goes on to the job table
    // after a failure here.
    ASSERT_TRUE(odber.SaveToFile(file)) << file.toStdString();
}

void WriteJobs(const QString &file, const std::vector<JobRow> &jobs)
{
    ClientDataSet akce;
    DefineJobFields(akce);
    akce.CreateDataSet();
    int n = 0;
    for (const JobRow &job : jobs) {
        ++n;
        akce.Append();
        // Padded with zeros to 15 digits so that the order as text is the order as numbers:
        // without it "10" would sort before "2".
        akce.FieldByName(u"Sort"_s).setAsString(u"%1"_s.arg(n, 15, 10, QChar(u'0')));
        akce.FieldByName(u"CisloOdberatele"_s).setAsInteger(job.customer);
        akce.FieldByName(u"NazevAkce"_s).setAsString(job.name);
        akce.FieldByName(u"TypAkce"_s).setAsInteger(job.type);
        akce.FieldByName(u"TypTessora"_s).setAsInteger(job.kind);
        akce.FieldByName(u"DatVykonanoRok"_s).setAsInteger(job.year);
        akce.FieldByName(u"Stav"_s).setAsString(job.state);
        // The third job with series and edited left at 0 gets series 3 and the date 40003.
        akce.FieldByName(u"Serie"_s).setAsInteger(job.series ? job.series : n);
        akce.FieldByName(u"DatEditace"_s).setAsDateTime(job.edited ? job.edited : 40000 + n);
        akce.Post();
    }
    ASSERT_TRUE(akce.SaveToFile(file)) << file.toStdString();
}

} // namespace

void WriteJobTables(const QString &dataDir, const QStringList &customers, const std::vector<JobRow> &jobs)
{
    WriteCustomers(dataDir + u'/' + DataLayout::CustomersFile, customers, jobs);
    WriteJobs(dataDir + u'/' + DataLayout::JobsFile, jobs);
}

void SkipIntroductionWindow(const QString &dataDir)
{
    IniFile(dataDir + u'/' + DataLayout::SettingsFile).WriteBool(u"INIT"_s, u"Tip"_s, false);
}

void AppendRow(ClientDataSet &table, const std::map<QString, QVariant> &values)
{
    table.Append();
    // Set before the given values, so a test that passes its own "Sort" replaces the new key.
    if (table.fieldIndex(u"Sort"_s) >= 0)
        table.FieldByName(u"Sort"_s).setAsString(NewSortKey());
    for (const auto &[field, value] : values)
        table.FieldByName(field).setValue(value);
    table.Post();
}
