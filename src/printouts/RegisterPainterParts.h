#pragma once

#include <QString>

#include <optional>

class Canvas;
class ClientDataSet;
class IniFile;
class TForm9SpNar;
class TFormTisk;

// What the register's painters share.

// The register window the print window was opened over (the open register's window otherwise);
// nullptr when there is none.
TForm9SpNar *PrintedRegister(const TFormTisk &window);

// The alternative heading and norm line of the register's report (section 1153 of the job
// settings file); empty when not set.
struct AlternativeTitle
{
    QString heading;
    QString norm;
};
AlternativeTitle ReadAlternativeTitle(const IniFile &settings);

// The report number as the register window shows it, without surrounding blanks.
QString RegisterReportNumber(const TForm9SpNar &window);

// Whether the technician of the printed job has a firm: his block then holds his numbers too.
bool PrintedTechnicianHasFirm();

// A day of the current measurement that can be printed as a date: neither empty nor the
// register's empty date; nothing without a current measurement.
std::optional<double> ReadableMeasurementDay(ClientDataSet &measurements, const QString &field);

// Black 0.1 mm pen and white brush; in the preview the outline of the sheet.
void BeginRegisterPage(TFormTisk &window, bool printing);

// A page's top block 1, 3 or 4 holding a text in "Courier New" 9 pt; block 4 is as wide as its
// text and ends at `right`.
void PaintNumberBlock(TFormTisk &window, double right, double top, const QString &text);
