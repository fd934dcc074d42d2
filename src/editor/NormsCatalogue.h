#pragma once

#include "platform/ClientDataSet.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The program-wide catalogue of norms and, for each norm, its typical defects with the article
// they break and a ready text. One catalogue serves every job of every type; the category flags
// t1 to t8 of a norm tell for which report types it is offered (flag tN holds N when category N
// is on and N + 10 when it is off; 1 electrical installations, 2 lightning protection,
// 3 machines).
//
// The store owns the two tables and their files in the data folder, "zavady.xw1" (norms) and
// "zavady.xw2" (defects). Besides the defects page, readers that only need the data (the upload
// of the catalogue to the web application) create a store of their own, Load it and read the
// tables; nothing is written unless Save is called.
//
// Views: the norms can be restricted to a report type and to the norms that hold defects found
// by a search; the defects always show those of the current norm (none when there is no current
// norm) that pass the search. A freshly loaded catalogue has neither a type filter nor a search,
// so walking the norms from the first and reading the defects shown for each reaches every norm
// and every defect.
class NormsCatalogue : public QObject
{
    Q_OBJECT

public:
    explicit NormsCatalogue(QObject *parent = nullptr);
    ~NormsCatalogue() override;

    // Field lists in stored order. Norms are indexed on Norma, defects on Sort (their order
    // within their norm).
    static QList<FieldDef> NormFields();
    static QList<FieldDef> DefectFields();
    // The files in a data folder given with its trailing "/".
    static QString NormsFile(const QString &dataDir);
    static QString DefectsFile(const QString &dataDir);

    // Loads both files of the data folder (with its trailing "/"); a missing file leaves its table
    // empty. Returns the Czech messages, each naming its file, of the files that exist but cannot
    // be read: such a table stays empty and is never written back (nor the defects when the norms
    // could not be read, as their norm numbers would mean other norms). The views start without a
    // type filter and without a search.
    QStringList Load(const QString &dataDir);
    bool normsUnreadable() const { return m_normsUnreadable; }
    bool defectsUnreadable() const { return m_defectsUnreadable; }

    // Writes the tables into the data folder they were loaded from, creating it when missing. Both
    // files are written first and swapped in only when both were written, so a failure leaves the
    // stored catalogue as it was; false then, with a Czech message in *error. Tables that could
    // not be read are skipped (see Load). Saving before any Load writes nothing and succeeds.
    bool Save(QString *error = nullptr);

    // Norms of the report type: category 1 for "E", 2 for "H", 3 for "S", every norm for any
    // other letter ("X" stands for all). The letter is remembered; the defects follow the norm
    // that is current afterwards.
    void FilterNormsByReportType(const QString &letter);
    const QString &reportTypeLetter() const { return m_reportType; }

    // Shows the defects of the current norm that pass the search, from the first one; none when
    // the norm view has no current row (it is empty or a new norm is being added).
    void FilterDefectsByNorm();

    // Searches the text and the short description (Popis) of every defect, over all norms (also
    // those the type filter hides), regardless of letter case; the typed text is matched
    // literally. With matches the norms are restricted to those holding matching defects, the
    // first of them becomes current and shows its matching defects; the result is true. Without
    // a match the search is turned off and the result false. An empty text ends a search (true).
    // Either way the norm view is filtered anew and starts on its first norm.
    bool SearchCatalogue(const QString &text);
    // The upper-cased search text; empty while no search is on.
    const QString &searchKey() const { return m_searchKey; }
    // The number of defects over all norms that passed the last search: every defect after an
    // empty text, 0 after a search without a match.
    int searchMatchCount() const { return m_matchCount; }

    ClientDataSet *cdsZav1 = nullptr; // norms
    ClientDataSet *cdsZav2 = nullptr; // defects of the current norm

private:
    bool normPasses(const RowView &row) const;
    bool defectMatchesSearch(const RowView &row) const;
    void setDefectFilter(bool ofCurrentNorm);

    QString m_dataDir;
    bool m_loaded = false;
    bool m_normsUnreadable = false;
    bool m_defectsUnreadable = false;

    int m_normKeyOfNorm = -1; // field indexes
    int m_normKeyOfDefect = -1;
    int m_defectText = -1;
    int m_defectPopis = -1;

    QString m_reportType = QStringLiteral("X");
    int m_typeFlag = -1; // field index of the type's flag, -1 for all norms
    int m_typeValue = 0;
    QString m_searchKey;
    QSet<qint64> m_matchingNorms;
    int m_matchCount = 0;
};
