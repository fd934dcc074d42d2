#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Dates and times are kept as day numbers: whole days since 30.12.1899 (day 0) plus the time of
// day as a fraction. The value 2 (1.1.1900) stands for "no date".
constexpr double EmptyDate = 2.0;

double DayNumber(const QDate &date);
double DayNumber(const QDateTime &moment);
QDate DateOfDayNumber(double day);
// Local date and time of a day number, rounded to the millisecond.
QDateTime DateTimeOfDayNumber(double day);

// Clock::now() and its date, as day numbers.
double Now();
double Today();

// Formats a moment with a pattern of d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn,
// s, ss, z, zzz, "/" (date separator), ":" (time separator) and quoted literals. Day and month
// names are Czech ("pondělí", "březen").
QString FormatDateTime(const QString &pattern, double day);
QString FormatDateTime(const QString &pattern, const QDateTime &moment);

// The short date format of FormatSettings ("d.m.yy" unless switched).
QString DateToStr(double day);
// Short date, and the time when the moment has one.
QString DateTimeToStr(double day);

// Reads a date typed as day, month and year in the order of the short format, separated by the
// date separator ("5.3.24", "05.03.2024"; a missing year is this year). Throws ConvertError.
double StrToDate(const QString &text);
std::optional<double> TryStrToDate(const QString &text);
// A date, optionally followed by a time "h:nn[:ss]". Throws ConvertError.
double StrToDateTime(const QString &text);
std::optional<double> TryStrToDateTime(const QString &text);

// Czech names; dayOfWeek 1 = Monday, month 1 = January.
QString CzechDayName(int dayOfWeek, bool longForm = true);
QString CzechMonthName(int month, bool longForm = true);
