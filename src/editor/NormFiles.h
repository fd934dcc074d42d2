#pragma once

#include <QString>
#include <QStringList>

class NormsCatalogue;

// Norm files (".xwz"): ini files that each bring one norm with its defects into the catalogue.
// They wait in the import folder of the data folder and are merged when the catalogue window
// opens. Section Norma holds the norm (Norma, Popis, PlatiOd, Stav, the category flags t1 to t8),
// section Sys the number of defects (Pocet), and the sections "1" to Pocet one defect each (Popis,
// Text, Clanek, Sort).

// The norm files of the import folder (DataDir + "import/"): regular files ending in ".xwz" in any
// letter case, symbolic links left out, in the order of their names.
QStringList PendingNormFiles(const QString &dataDir);

struct NormFileMerge
{
    enum Status {
        Merged, // the norm and its defects were added
        AlreadyPresent, // a norm of that designation is in the catalogue: nothing was added
        Failed, // nothing was added; error says why
    };
    Status status = Failed;
    QString error;
};

// Merges one norm file into the catalogue, compared with every norm whatever the catalogue's
// views show (the caller switches the norms' filter off). The norm is added with Aktivni 1,
// Editovano "X" and a new row key; its flags t1 to t8 are the file's, n when missing, each made n
// (on, below 10) or n + 10 (off). Its defects come from the sections present up to Pocet, in
// their order, with every category on; a defect's row key is the file's unless that is empty or
// taken, when it gets a new one. Line breaks of the texts are stored as 0x01 0x02 or, in older
// files, as "#xwSpec#". All or nothing: when a row cannot be added, what was added is removed.
// The file itself is left where it is.
NormFileMerge MergeNormFile(NormsCatalogue &catalogue, const QString &path);
