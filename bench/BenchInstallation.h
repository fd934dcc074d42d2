#pragma once

// The data of a large installation, written into the program folder InitFolders set: 5,000
// customers and 30,000 jobs, 1,500 of them small appliance registers (six items of ten
// measurements) and one register of 5,000 items of ten measurements, each register saved as the
// register window saves it (scale 4); a quarter of that at scale 1. The plan's benchmark opens the
// plan over it, the desktop figures open it in the real program.

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/JobLists.h"
#include "core/JobTypes.h"
#include "core/TextHelpers.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"

#include <QDate>
#include <QString>

#include "BenchKeys.h"
#include "BenchRegister.h"

namespace BenchSupport {

constexpr int InstallationCustomers = 1'250;
constexpr int InstallationJobs = 7'500;
constexpr int InstallationSmallRegisters = 375;
constexpr int InstallationSmallRegisterItems = 6;
constexpr int InstallationLargestRegisterItems = 1'250;
// The largest register: the first register job, an appliance register (type 4), of customer 20.
constexpr int InstallationLargestRegisterJob = 19;
constexpr int InstallationLargestRegisterCustomer = 20;

// A register job's files as the register window saves them: rooms, items and their ten
// measurements, with the next dates and kinds the plan counts.
inline void writeInstallationRegister(int job, int typAkce, int items)
{
    SetJobContext(typAkce, job, QStringLiteral("Akce %1").arg(job));
    writeRegister(items, {}, [](ClientDataSet &t, int item, int yearsBack) {
        t.FieldByName(QStringLiteral("DatPristi")).setAsDateTime(t.FieldByName(QStringLiteral("DatMer")).asDateTime() + 365);
        t.FieldByName(QStringLiteral("ri2")).setAsInteger((item + yearsBack) % 4);
        t.FieldByName(QStringLiteral("OdporOV")).setAsFloat(0.12 + yearsBack / 100.0);
        t.FieldByName(QStringLiteral("IzolOdpor")).setAsFloat(250.5);
        t.FieldByName(QStringLiteral("RT")).setAsString(QStringLiteral("Jan Novák"));
    });
}

inline void writeInstallation(int scale)
{
    const int customerCount = InstallationCustomers * scale;
    const int jobCount = InstallationJobs * scale;
    // The small registers and the largest one.
    const int registerCount = InstallationSmallRegisters * scale + 1;
    ClientDataSet customers;
    DefineCustomerFields(customers);
    customers.CreateDataSet();
    for (int c = 1; c <= customerCount; ++c) {
        customers.Append();
        customers.FieldByName(QStringLiteral("CisloOdberatele")).setAsInteger(c);
        customers.FieldByName(QStringLiteral("Sort")).setAsString(sortKey(c));
        customers.FieldByName(QStringLiteral("Firma")).setAsString(QStringLiteral("Odběratel %1").arg(c));
        customers.FieldByName(QStringLiteral("Jmeno")).setAsString(QStringLiteral("Jan Novák"));
        customers.FieldByName(QStringLiteral("TelMobil")).setAsString(QStringLiteral("777 000 %1").arg(c));
        customers.FieldByName(QStringLiteral("PocetAkci")).setAsInteger(InstallationJobs / InstallationCustomers);
        customers.Post();
    }
    customers.SaveToFile(Globals.DataDir + DataLayout::CustomersFile);

    ClientDataSet jobs;
    DefineJobFields(jobs);
    jobs.CreateDataSet();
    int registers = 0;
    for (int j = 1; j <= jobCount; ++j) {
        // Every nineteenth job is a register, of the four register types in turn.
        const bool isRegister = j % 19 == 0 && registers < registerCount;
        const int type = isRegister ? 4 + registers % 4 : 1 + j % 3;
        jobs.Append();
        jobs.FieldByName(QStringLiteral("CisloAkce")).setAsInteger(j);
        jobs.FieldByName(QStringLiteral("Sort")).setAsString(sortKey(j));
        jobs.FieldByName(QStringLiteral("CisloOdberatele")).setAsInteger(1 + j % customerCount);
        jobs.FieldByName(QStringLiteral("NazevAkce")).setAsString(QStringLiteral("Akce %1").arg(j));
        jobs.FieldByName(QStringLiteral("TypAkce")).setAsInteger(type);
        jobs.FieldByName(QStringLiteral("Stav")).setAsString(j % 10 == 5 ? QStringLiteral("N") : QStringLiteral("A"));
        jobs.FieldByName(QStringLiteral("DatVykonanoOd")).setAsDateTime(DayNumber(QDate(2024, 1 + j % 12, 1)));
        jobs.FieldByName(QStringLiteral("DatPristiMesic")).setAsString(j % 50 == 0 ? QString() : ZeroPadNumber(2, 1 + j % 12));
        jobs.FieldByName(QStringLiteral("DatPristiRok")).setAsString(QString::number(2025 + j % 3));
        jobs.Post();
        if (isRegister) {
            writeInstallationRegister(
                j, type, registers == 0 ? InstallationLargestRegisterItems * scale : InstallationSmallRegisterItems);
            ++registers;
        }
    }
    jobs.SaveToFile(Globals.DataDir + DataLayout::JobsFile);
    SetNoJobContext();
}

} // namespace BenchSupport
