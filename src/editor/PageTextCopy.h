#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The copy of a page text from another job: the text comes with the embedded tables its
// placeholders stand for. Each table gets a number that is free in the page it goes to, and its
// placeholder line takes that number, so no table of the page is replaced or shown twice.
struct PageTextCopy
{
    QStringList lines; // the text to insert, placeholders renumbered
    QList<std::pair<QString, QString>> tables; // table file of the other job, new table file of the page
};

// Plans the copy of the lines of sourceTextFile into the page of targetTextFile whose editor holds
// targetLines. A number is free when no placeholder of targetLines, no table file of the target
// page and no table copied before it has it; placeholders of one table share its new number.
// None when the page has no free numbers left for the tables (a page holds 99).
std::optional<PageTextCopy> PlanPageTextCopy(const QStringList &sourceLines, const QString &sourceTextFile,
    const QStringList &targetLines, const QString &targetTextFile);

// The placeholder line with another table number.
QString RenumberTablePlaceholder(const QString &line, int tableNumber);

// Copies the planned tables (a table file the other job lacks is skipped). On a failure the
// tables copied so far are removed again; false then, with a Czech message in *error.
bool CopyPageTables(const PageTextCopy &copy, QString *error = nullptr);
