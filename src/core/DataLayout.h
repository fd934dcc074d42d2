#pragma once

#include <QString>

// Names of the folders and files of the data store, written once. Linux file names are
// case-sensitive, so every place uses these spellings.
namespace DataLayout {

inline const QString DataFolder = QStringLiteral("Data");
inline const QString NoJobTypeFolder = QStringLiteral("Err");
inline const QString UploadFolder = QStringLiteral("export/w");
inline const QString UploadStateFolder = QStringLiteral("export/ws");
inline const QString UploadArchiveFolder = QStringLiteral("export/wz");
inline const QString TextsFolder = QStringLiteral("Texty");
inline const QString InitFolder = QStringLiteral("x-Init");
inline const QString DailyCopiesFolder = QStringLiteral("zaloha");
inline const QString ImportFolder = QStringLiteral("import");
inline const QString TransferFolder = QStringLiteral("xwt-exp");
inline const QString AttachmentsFolder = QStringLiteral("P-Priloh");
// The grid-connection request forms of an electrical job: "P-Pripoj/P-" + job number + ".xwi".
inline const QString GridConnectionFolder = QStringLiteral("P-Pripoj");
inline const QString HelpFile = QStringLiteral("help/tessora.hlp");

inline const QString CustomersFile = QStringLiteral("odberatl.xw");
inline const QString JobsFile = QStringLiteral("akce.xw");
inline const QString TechnicianFile = QStringLiteral("technici2.xw");
inline const QString OldTechnicianFile = QStringLiteral("technici.xw");
inline const QString InstrumentsFile = QStringLiteral("MerPrist.xw");
inline const QString VerdictsFile = QStringLiteral("posudky.xw");
inline const QString SettingsFile = QStringLiteral("tessora.ini");
inline const QString InstanceLockFile = QStringLiteral("spusteno.xw");
inline const QString SlovakSwitchFile = QStringLiteral("sk.ini");
inline const QString SlovakTranslationFile = QStringLiteral("Překlad - sk.csv");
inline const QString TextLibraryChapters = QStringLiteral("Texty/!texty.xw1");
inline const QString TextLibraryParagraphs = QStringLiteral("Texty/!texty.xw2");
inline const QString StampFileBase = QStringLiteral("x-Init/razitko");

// The register of the appliance and tool jobs: one table file per folder of the type folder, and
// the preset lists of its drop-downs (in the type folder, and program-wide in DataDir).
inline const QString RegisterRoomsFolder = QStringLiteral("1-Mist");
inline const QString RegisterItemsFolder = QStringLiteral("2-Spot");
inline const QString RegisterMeasurementsFolder = QStringLiteral("3-Mer");
inline const QString RegisterPresetsFile = QStringLiteral("xw.xwi");
inline const QString RegisterVoltagePresetsFile = QStringLiteral("x-Init/SpNar.xwi");

// The side documents of a job: its work statement and its invoice, each in a folder of the type
// folder named "V-" / "F-" + job number + ".xwi"; the statement template and the price list of
// the whole installation under DataDir.
inline const QString StatementFolder = QStringLiteral("V-VykazA");
inline const QString InvoiceFolder = QStringLiteral("F-Fa");
inline const QString StatementTemplateFile = QStringLiteral("x-Init/Vykazy/vykaz.xwi");
inline const QString PriceListFile = QStringLiteral("x-Init/Vykazy/ceny.xwi");

// The older inspection program's data, whose jobs can be imported.
inline const QString OldProgramFolder = QStringLiteral("/mnt/c/Tessora2/");

} // namespace DataLayout
