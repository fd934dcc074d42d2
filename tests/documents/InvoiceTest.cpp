/*
 * Checks how invoice data is filled from a job's defaults, kept in an ini file and read back. The
 * fixture supplies one set of defaults with a fixed "today" and one file path, so the expected
 * texts can be written out literally. Values go through LoadInvoiceData and SaveInvoiceData, and a
 * newly built IniFile on the same path then shows what was really stored.
 */
#include "documents/Invoice.h"

#include "documents/PricingDocument.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include "support/TessoraTest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

double day(int y, int m, int d)
{
    return DayNumber(QDate(y, m, d));
}

class InvoiceTest : public TessoraTest
{
protected:
    InvoiceDefaults defaults(std::optional<double> from = day(2024, 3, 5)) const
    {
        InvoiceDefaults d;
        d.typeLetter = u"E"_s;
        d.jobNumber = u"001234"_s;
        d.datVykonanoOd = from;
        d.bank = u"Fio banka"_s;
        d.account = u"2900/2010"_s;
        // The 0.4 is a time of day. The expected texts still say 20.06.2024, so the fraction must
        // not shift a date.
        d.today = day(2024, 6, 20) + 0.4;
        return d;
    }

    QString file() const { return InvoiceFilePath(dataPath(u"Elektro/"_s), u"001234"_s); }
};

} // namespace

TEST_F(InvoiceTest, ANewInvoiceTakesTheJobsNumberTodayAndTheTechniciansBank)
{
    EXPECT_EQ(file(), dataPath(u"Elektro/F-Fa/F-001234.xwi"_s));
    const IniFile ini(file());
    const InvoiceData d = LoadInvoiceData(ini, defaults());
    // The year comes from the job's from-date and the last four digits from its number: 5 March
    // 2024 and 001234 give RE-24-1234 and the symbol 241234. The due date is 14 days after 20
    // June.
    EXPECT_EQ(d,
        (InvoiceData { u"RE-24-1234"_s, u"241234"_s, {}, u"převodním příkazem"_s, u"20.06.2024"_s, u"20.06.2024"_s,
            u"04.07.2024"_s, u"Fio banka"_s, u"2900/2010"_s, {} }));
}

TEST_F(InvoiceTest, AJobWithoutAFromDateStillGetsAnInvoiceNumber)
{
    // Without a date the year part is empty but both hyphens stay.
    EXPECT_EQ(PricingDefaultNumber(u"H"_s, u"000077"_s, std::nullopt), u"RH--0077"_s);
    EXPECT_EQ(PricingDefaultNumber(u"E"_s, u"001234"_s, day(2009, 1, 1)), u"RE-09-1234"_s);
    const IniFile ini(file());
    const InvoiceData d = LoadInvoiceData(ini, defaults(std::nullopt));
    EXPECT_EQ(d.CisFa, u"RE--1234"_s);
    EXPECT_EQ(d.VS, u"1234"_s);
}

TEST_F(InvoiceTest, WhatIsStoredComesBackAndClearedDatesTakeTheirDefaults)
{
    {
        IniFile ini(file());
        InvoiceData d = LoadInvoiceData(ini, defaults());
        d.CisFa = u"2024/017"_s;
        d.VS.clear();
        d.CisObj = u"OBJ-5"_s;
        d.Forma = u"hotově"_s;
        d.Vyst = u"01.07.2024"_s;
        d.Usk = u"30.06.2024"_s;
        d.Spl = u"15.07.2024"_s;
        d.Banka = u"ČSOB"_s;
        d.Ucet = u"1/0300"_s;
        d.Pozn = u"zaplaceno"_s;
        ASSERT_TRUE(SaveInvoiceData(ini, d));
        // Dates are stored as whole day numbers. The default of -1 tells a missing key from a
        // stored 0.
        EXPECT_EQ(ini.ReadInteger(u"Datum"_s, u"Vyst"_s, -1), int(day(2024, 7, 1)));
    }
    const IniFile reread(file());
    const InvoiceData d = LoadInvoiceData(reread, defaults());
    // A typed number keeps whatever variable symbol is stored: none here.
    EXPECT_EQ(d,
        (InvoiceData { u"2024/017"_s, {}, u"OBJ-5"_s, u"hotově"_s, u"01.07.2024"_s, u"30.06.2024"_s, u"15.07.2024"_s,
            u"ČSOB"_s, u"1/0300"_s, u"zaplaceno"_s }));

    // Cleared and impossible dates are stored as 0 and come back as their defaults.
    {
        IniFile ini(file());
        InvoiceData cleared = d;
        cleared.Vyst.clear();
        cleared.Usk = u"31.02.2024"_s;
        cleared.Spl = u"zítra"_s;
        ASSERT_TRUE(SaveInvoiceData(ini, cleared));
        EXPECT_EQ(ini.ReadInteger(u"Datum"_s, u"Vyst"_s, -1), 0);
        EXPECT_EQ(ini.ReadInteger(u"Datum"_s, u"Usk"_s, -1), 0);
    }
    const InvoiceData again = LoadInvoiceData(IniFile(file()), defaults());
    // The defaults come from the fixture's "today", not from the July dates stored earlier.
    EXPECT_EQ(again.Vyst, u"20.06.2024"_s);
    EXPECT_EQ(again.Usk, u"20.06.2024"_s);
    EXPECT_EQ(again.Spl, u"04.07.2024"_s);
}

TEST_F(InvoiceTest, AnInvoiceFileThatCannotBeReadIsNeverOverwritten)
{
    // A folder in place of the file.
    ASSERT_TRUE(QDir().mkpath(file()));
    IniFile ini(file());
    const InvoiceData d = LoadInvoiceData(ini, defaults());
    // Loading still returns usable data, so the error text is the only sign that the file was not
    // read.
    EXPECT_FALSE(ini.lastError().isEmpty());
    EXPECT_FALSE(SaveInvoiceData(ini, d));
    EXPECT_TRUE(ini.lastError().contains(u"F-001234.xwi"_s)) << ini.lastError().toStdString();
    EXPECT_TRUE(QFileInfo(file()).isDir());
}
