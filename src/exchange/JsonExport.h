#pragma once

#include <QChar>
#include <QString>

class ClientDataSet;
class RowView;
struct FieldDef;

// The JSON files the web export puts into the upload folder for the web service: a table, or the
// record of one customer or job, as an array of objects; the job details file beside a job's
// record; the preset lists. Files are Windows-1250 text with CR LF line ends and the layout the
// service reads. The program never reads them back.

// The marker that stands for a line break in texts sent to the web application.
inline const QString WebLineBreak = QStringLiteral("<!xw-n!>");

// Creates the upload folder when missing and deletes every file in it.
void ClearWebExportFolder();

// A text for between double quotes: a backslash before every '"', '/' and '\'; every 0x01 0x02
// pair (the stored line break) as the line-break marker; every "!@#$! " removed; then every other
// character below 0x20 written as a JSON escape, so that each file is valid JSON.
QString EscapeJsonText(const QString &text);

// The value of a field of a row as it is written after the key: quoted and escaped texts (memo
// line breaks as the marker), bare numbers with "." as the decimal separator, true or false,
// "yyyy-mm-dd" dates and "yyyy-mm-ddThh:nn:ss.zzzZ" moments (year 1900, the empty date, as ""),
// null for a null field (but "" for a null text).
QString JsonFieldValue(const RowView &row, int field, const FieldDef &def);

// Writes a dataset JSON file into the upload folder: with an empty key the file is the table's
// name + ".json" with every record; with a key it is code + "-" + key + ".json", and the codes "O"
// (customers) and "A" (jobs) hold only the record of that number. The job table (named cdsAkce)
// gets its job details file "X-" + key + ".json" beside it. Every record is written whatever the
// table's filter shows; the table's filter, current row and views are as before afterwards.
//
// False, with a Czech message, when the record of the key is not in the table (nothing is
// written then) or a file cannot be written.
bool WriteDatasetJson(ClientDataSet &dataset, QChar code, const QString &key, QString *error = nullptr);

// Writes "prednas.json" with the preset list files found. False when it cannot be written.
bool WritePresetsJson(QString *error = nullptr);
