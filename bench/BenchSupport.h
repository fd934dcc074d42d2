#pragma once

// What the benchmark programs share: a program folder that lives as long as the program, page
// tables of the open job written with as many rows as a benchmark needs, the answer to the PDF
// file chooser, and the process's resident memory.

#include "core/AppGlobals.h"
#include "core/PageTables.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>

#include <malloc.h>

namespace BenchSupport {

inline QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The row key of row r, in the form the tables sort by.
inline QString sortKey(int r)
{
    return QStringLiteral("%1").arg(r, 15, 10, QChar(u'0'));
}

// Writes `rows` rows of the page table into the current job's folders, `fill` giving each row
// its values.
inline void writePageTable(PageTables::Table table, int rows, const std::function<void(ClientDataSet &, int)> &fill)
{
    ClientDataSet data;
    data.setFieldDefs(PageTables::Fields(table));
    data.CreateDataSet();
    for (int r = 0; r < rows; ++r) {
        data.Append();
        data.FieldByName(QStringLiteral("Sort")).setAsString(sortKey(r));
        fill(data, r);
        data.Post();
    }
    data.SaveToFile(PageTables::FilePath(table, Globals.DataDir, Globals.Job));
}

// Answers the save-file chooser of the PDF target with a fixed path; no other dialog is expected.
class PdfFileAnswer : public DialogHandler
{
public:
    explicit PdfFileAnswer(QString path) : m_path(std::move(path)) { setDialogHandler(this); }
    ~PdfFileAnswer() override { setDialogHandler(nullptr); }
    PdfFileAnswer(const PdfFileAnswer &) = delete;
    PdfFileAnswer &operator=(const PdfFileAnswer &) = delete;

    int messageBox(const MessageBoxRequest &request) override
    {
        qFatal("unexpected message box: %s", qPrintable(request.text));
    }
    int showModal(QDialog &) override { return mrCancel; }
    QString chooseFile(const FileDialogRequest &) override { return m_path; }

private:
    QString m_path;
};

// Kilobytes from a line of /proc/self/status ("VmHWM:", "VmRSS:").
inline double statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Hands the heap's free pages back and sets the peak to the present resident size, so that the
// next peak belongs to what runs next and is not hidden by memory freed earlier.
inline bool resetPeakRss()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// A message box or modal window would stop the timed loop for good: each is answered at once
// and counted, and a benchmark that saw one reports it as an error instead of a figure.
class AnsweringDialogs : public DialogHandler
{
public:
    int messageBox(const MessageBoxRequest &request) override
    {
        ++m_count;
        m_lastText = request.text;
        return request.buttons.testFlag(mbOK) ? mrOk : mrNo;
    }
    int showModal(QDialog &) override
    {
        ++m_count;
        m_lastText = QStringLiteral("(modal window)");
        return mrCancel;
    }
    QString chooseFile(const FileDialogRequest &) override { return {}; }

    int count() const { return m_count; }
    const QString &lastText() const { return m_lastText; }

private:
    int m_count = 0;
    QString m_lastText;
};

} // namespace BenchSupport
