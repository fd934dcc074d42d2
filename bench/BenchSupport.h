#pragma once

// What the benchmark programs share: a program folder that lives as long as the program, and
// page tables of the open job written with as many rows as a benchmark needs.

#include "core/AppGlobals.h"
#include "core/PageTables.h"
#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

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
