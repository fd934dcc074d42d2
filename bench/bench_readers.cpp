// The readers of files that can come from elsewhere, fed files far larger than any the program
// writes: a page text of up to 5 MB (read, laid out for print, shown in the text editor) and up
// to 20 MB for the embedded tables, the ini files, the instrument-software import, the print
// layouter and the norm files. Each must read such a file within a few seconds or refuse it, with
// memory that grows with the file and not faster. Each is fed two shapes: many ordinary lines,
// and one line of the whole size (the layouter also one word without a blank). Arguments: the
// shape and the size in kilobytes. Counters: the input in MB, the seconds of one read, the growth
// of the peak resident memory in MB, that growth per MB of input, and the time per kB ("per_kB").
//
// The files that come from outside have limits of their size (FileLimits): the switchboard
// transfer file, a job transfer folder's transfer file, a page text and the stamp picture are
// each read one byte under their limit and at four times it, where they are refused before they
// are read. Arguments: the kind of file and the size in percent of the limit (a smoke run takes
// 1 %). The post window takes a reply of line feeds of 256 kB, 1 MB and 4 MB (one byte under the
// reply limit) and is shown with it; the argument is the size in kB. The two transfer files are
// also read made of millions of tiny sections or keys, up to 63 MB (BM_FileOfTinyPieces).

#include "core/AppGlobals.h"
#include "core/JobTransfer.h"
#include "core/PageTables.h"
#include "core/Technician.h"
#include "editor/SwitchboardTransfer.h"
#include "exchange/FormPost.h"
#include "platform/FileLimits.h"
#include "platform/WebPost.h"
#include "support/TestWebServer.h"
#include "core/EmbeddedTables.h"
#include "core/PageTextFiles.h"
#include "core/StyledText.h"
#include "editor/NormFiles.h"
#include "editor/NormsCatalogue.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePages.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SpreadsheetReader.h"
#include "platform/StyledMemo.h"
#include "register/InstrumentImport.h"
#include "register/RegisterTables.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

enum Shape { ManyLines, OneLine, OneWord };

// Base sizes in kilobytes: BenchSizes gives 1x, 4x and 16x, so the largest runs are 5 MB and 20 MB.
constexpr std::int64_t PageTextBaseKb = 320;
constexpr std::int64_t ReaderBaseKb = 1280;

const QString Words = u"Ochrana samočinným odpojením od zdroje v síti TN-C-S, průřez vodiče 2,5 mm2 Cu, "_s
                      u"impedance smyčky vyhovuje, proudový chránič 30 mA vybavil za 18 ms. "_s;

// Czech text of about `bytes` bytes in Windows-1250: lines of about 90 characters with a style
// mark now and then, one line of it all, or one word without a blank.
QByteArray styledText(qint64 bytes, Shape shape)
{
    QByteArray out;
    out.reserve(bytes + 256);
    const QByteArray words = EncodeCp1250(Words);
    const QByteArray word = EncodeCp1250(u"žluťoučkýkůň"_s);
    for (int n = 0; out.size() < bytes; ++n) {
        if (shape == OneWord) {
            out += word;
            continue;
        }
        out += (n % 7 == 0 ? QByteArray("\x02") + words + "\x02" : words);
        if (shape == ManyLines)
            out += "\r\n";
    }
    return out;
}

// An ini text of about `bytes` bytes: sections of twenty keys, or one key holding a value of the
// whole size.
QByteArray iniText(qint64 bytes, Shape shape)
{
    QByteArray out = "[Hlavni]\r\nVerze=1\r\n";
    if (shape != ManyLines)
        return out + "Hodnota=" + styledText(bytes, OneLine) + "\r\n";
    const QByteArray value = EncodeCp1250(Words.left(60));
    for (int section = 0; out.size() < bytes; ++section) {
        out += "[Oddil" + QByteArray::number(section) + "]\r\n";
        for (int key = 0; key < 20; ++key)
            out += "Klic" + QByteArray::number(key) + "=" + value + "\r\n";
    }
    return out;
}

// A page table of about `bytes` bytes: 20 columns of as many rows as it takes (a reader keeps at
// most 9999), or one cell of the whole size.
QByteArray tableText(qint64 bytes, Shape shape)
{
    const int columns = shape == ManyLines ? 20 : 1;
    const QByteArray cell = shape == ManyLines ? EncodeCp1250(Words.left(90)) : styledText(bytes, OneLine);
    const qint64 rows = std::clamp<qint64>(bytes / columns / (cell.size() + 10), 3, MaxTableRows);
    QByteArray out = "[TABULKA]\r\nVerze=1\r\nNazev=>Tabulka\r\nPocRadku=" + QByteArray::number(rows)
        + "\r\nNeprRadku=" + QByteArray::number(rows) + "\r\nPocSloupcu=" + QByteArray::number(columns)
        + "\r\nPozn=>\r\nEnterRight=1\r\n";
    for (int c = 1; c <= columns; ++c) {
        out += "[sloupec" + QByteArray::number(c) + "]\r\nHeader=- text -\r\nWidth=80\r\nTag=100\r\n"
            + "Alignment=LeftJistify\r\nTextAfter=>\r\n";
        for (qint64 r = 1; r <= rows; ++r)
            out += "Row" + QByteArray::number(r) + "=>" + (shape == ManyLines || r == 3 ? cell : QByteArray()) + "\r\n";
    }
    return out;
}

// The export of the instrument software, one appliance a line, with the columns the import
// needs; or the heading and one line of the whole size.
QByteArray instrumentCsv(qint64 bytes, Shape shape)
{
    const QByteArray heading = "IdText;Name;SerialNumber;Inventory;Category;EquipType;MeasClass;MeasGroup;LastRev;"
                               "NextRev;Interval;Result;Tree1;Tree3;Date;ResultTotal;Rpe;RisoM_PE\r\n";
    if (shape != ManyLines)
        return heading + "1;" + styledText(bytes, OneLine).replace(';', ',') + ";SN;1\r\n";
    QString lines;
    lines.reserve(bytes);
    for (int n = 1; lines.size() < bytes; ++n) {
        const QString number = QString::number(n);
        lines += number + u";vrtačka Bosch "_s + number + u";SN-"_s + number + u";INV-"_s + number
            + u";Spotřebiče;Držené v ruce;I;B;20.05.2024;20.05.2025;6;Passed;Dílna "_s + QString::number(n % 50)
            + u";;20.05.2024;Passed;0,12;250\r\n"_s;
    }
    return heading + EncodeCp1250(lines);
}

// A norm file with as many defects as it takes, or one defect whose text has the whole size.
QByteArray normFile(qint64 bytes, Shape shape)
{
    QByteArray out = EncodeCp1250(u"[Norma]\r\nNorma=ČSN 33 2000-7-701\r\nPopis=Koupelny\r\nPlatiOd=2007\r\nt1=1\r\n"_s);
    QByteArray defects;
    int count = 0;
    const QByteArray text = shape == ManyLines ? EncodeCp1250(Words) : styledText(bytes, OneLine);
    while (count == 0 || (shape == ManyLines && out.size() + defects.size() < bytes)) {
        ++count;
        defects += "[" + QByteArray::number(count) + "]\r\nPopis=" + EncodeCp1250(u"zásuvka"_s) + " "
            + QByteArray::number(count) + "\r\nText=" + text + "\r\nClanek=701.512\r\nSort=\r\n";
    }
    return out + "[Sys]\r\nPocet=" + QByteArray::number(count) + "\r\n" + defects;
}

QString writeInput(const QString &name, const QByteArray &bytes)
{
    const QString path = BenchSupport::programFolder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Times `read` on the file and reports the figures; `read` returns a Czech error to fail on.
void measure(benchmark::State &state, const QString &name, const QByteArray &input,
    const std::function<QString(const QString &path)> &read)
{
    const QString path = writeInput(name, input);
    if (path.isEmpty()) {
        state.SkipWithError("the input file could not be written");
        return;
    }
    double growthKb = 0;
    double total = 0;
    for (auto _ : state) {
        QString error;
        const BenchSupport::MeasuredRun run = BenchSupport::measureRun([&] {
            try {
                error = read(path);
            } catch (const TessoraError &failure) {
                error = failure.message();
            }
        });
        total += run.seconds;
        growthKb = std::max(growthKb, run.growthKb);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    const double megabytes = double(input.size()) / (1024.0 * 1024.0);
    state.counters["MB"] = megabytes;
    state.counters["s"] = total / double(state.iterations());
    state.counters["peak_MB"] = growthKb / 1024.0;
    state.counters["peak_per_MB"] = growthKb / 1024.0 / megabytes;
    BenchSupport::ReportTimePerItem(state, double(input.size()) / 1024.0, "per_kB");
    QFile::remove(path);
}

Shape shapeOf(const benchmark::State &state)
{
    return Shape(state.range(0));
}

qint64 bytesOf(const benchmark::State &state)
{
    return state.range(1) * 1024;
}

// Read as the text page opens it: the file, its lines, the print layout and the text editor.
void BM_PageText(benchmark::State &state)
{
    measure(state, u"2-000001.txd"_s, styledText(bytesOf(state), shapeOf(state)), [](const QString &path) {
        const QStringList lines = ReadPageText(path).lines();
        const QStringList print = LoadPrintText(path, 616);
        StyledMemo editor;
        editor.setLayoutWidth(616);
        editor.setLines(lines);
        if (print.isEmpty() || editor.lines() != lines)
            return u"the page text did not come back whole"_s;
        return QString();
    });
}

void BM_EmbeddedTable(benchmark::State &state)
{
    measure(state, u"2-000001.t01"_s, tableText(bytesOf(state), shapeOf(state)), [](const QString &path) {
        QString error;
        for (const auto reader : { EmbeddedTable::Reader::Print, EmbeddedTable::Reader::Editor }) {
            const auto table = EmbeddedTable::load(path, &error, reader);
            if (!table || table->columns.empty() || table->columns.front().rows.size() < 3)
                return error.isEmpty() ? u"the table was not read"_s : error;
        }
        return QString();
    });
}

// Opened, read and written once, as a window keeps its settings.
void BM_IniFile(benchmark::State &state)
{
    measure(state, u"tessora.ini"_s, iniText(bytesOf(state), shapeOf(state)), [](const QString &path) {
        IniFile ini(path);
        if (ini.ReadString(u"Hlavni"_s, u"Verze"_s, {}) != u"1"_s || ini.ReadSections().isEmpty())
            return ini.lastError().isEmpty() ? u"the ini file was not read"_s : ini.lastError();
        if (!ini.WriteString(u"Hlavni"_s, u"Zapsano"_s, u"ano"_s))
            return ini.lastError();
        return QString();
    });
}

// As the import window takes it: the file, the matching against the register and the merge of
// every appliance as a new one.
void BM_InstrumentImport(benchmark::State &state)
{
    measure(state, u"export.csv"_s, instrumentCsv(bytesOf(state), shapeOf(state)), [](const QString &path) {
        SpreadsheetContent sheet;
        QString error;
        if (!ReadSpreadsheetFile(path, &sheet, &error))
            return error;
        InstrumentImportGrid grid(std::move(sheet));
        const InstrumentColumns columns(grid);
        FreshRegisterTables tables;
        const InstrumentMatchCounts counts = MatchIllkoRows(grid, columns, tables.view());
        const InstrumentImportResult result = ImportIllkoRows(grid, columns, tables.view(), u"s"_s, true);
        if (counts.newItems != grid.rowCount() - 1 || result.addedItems != counts.newItems)
            return u"not every appliance was imported"_s;
        return QString();
    });
}

void BM_Layouter(benchmark::State &state)
{
    const QByteArray bytes = styledText(bytesOf(state), shapeOf(state));
    measure(state, u"layout.txd"_s, bytes, [](const QString &path) {
        const QString text = ReadPageText(path).text();
        for (const int width : { 616, 560, 273 })
            if (PrintTextLines(text, width).isEmpty())
                return u"no lines laid out"_s;
        return QString();
    });
}

void BM_NormFile(benchmark::State &state)
{
    measure(state, u"norma.xwz"_s, normFile(bytesOf(state), shapeOf(state)), [](const QString &path) {
        NormsCatalogue catalogue;
        const NormFileMerge merge = MergeNormFile(catalogue, path);
        if (merge.status != NormFileMerge::Merged)
            return merge.error.isEmpty() ? u"the norm was not merged"_s : merge.error;
        return QString();
    });
}

// ---- Files at and past their size limits ---------------------------------------------------------

enum BoundedFile { SwitchboardTransfer, JobTransferList, PageTextFile, StampPicture };

qint64 limitOf(BoundedFile kind)
{
    return kind == StampPicture ? FileLimits::StampPicture : FileLimits::TextFile;
}

// A file of `bytes` bytes in the form its reader takes: the switchboard and job transfer files as
// ini text of many sections, the page text as lines, the stamp as a small JPEG picture padded
// with zero bytes (a picture reader stops at its end).
QByteArray boundedInput(BoundedFile kind, qint64 bytes)
{
    QByteArray out;
    switch (kind) {
    case SwitchboardTransfer: {
        out = "[ID]\r\nCislo=000001\r\n[Poc]\r\ncdsRozv1=0\r\ncdsRozv2=0\r\n";
        const QByteArray row = "CisloMista=1\r\nSort=000000000000001\r\nMistoMereni=R1\r\nPopis="
            + EncodeCp1250(Words.left(60)) + "\r\nZavada=0\r\nTlacitkoCopy=1\r\n";
        for (int n = 1; out.size() + row.size() < bytes; ++n)
            out += "[x-" + QByteArray::number(n) + "]\r\n" + row;
        break;
    }
    case JobTransferList:
        out = "[RUZNE]\r\nExpVerze=1\r\nCasExportu=45432.5\r\nComputerName=PC\r\nSysUserName=technik\r\n[AKCE]\r\n"
              "TypAkce=1\r\nNazevAkce=Rozvodna\r\n"
            + iniText(bytes, ManyLines);
        break;
    case PageTextFile:
        out = styledText(bytes, ManyLines);
        break;
    case StampPicture: {
        QImage picture(200, 80, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
        break;
    }
    }
    out.resize(std::max<qint64>(out.size(), bytes), '\0');
    out.truncate(bytes);
    return out;
}

// Reads the file as the program does; an error for a file within the limit that was not read.
// *taken tells whether the file was read.
QString readBounded(BoundedFile kind, const QString &path, bool refused, bool *taken)
{
    QString error;
    bool read = false;
    switch (kind) {
    case SwitchboardTransfer: {
        ClientDataSet boards;
        ClientDataSet circuits;
        for (auto [table, kind] : { std::pair { &boards, PageTables::Table::Rozv1 },
                 std::pair { &circuits, PageTables::Table::Rozv2 } }) {
            table->setFieldDefs(PageTables::Fields(kind));
            table->CreateDataSet();
        }
        read = ReadSwitchboardTransferFile(path, boards, circuits, &error).has_value();
        break;
    }
    case JobTransferList: {
        const QList<TransferListEntry> entries = ListTransferFiles(QFileInfo(path).path());
        read = entries.size() == 1 && entries.front().name == u"Rozvodna"_s;
        break;
    }
    case PageTextFile:
        try {
            read = !ReadPageText(path).lines().isEmpty();
        } catch (const TessoraError &failure) {
            error = failure.message();
        }
        break;
    case StampPicture: {
        BenchSupport::AnsweringDialogs dialogs;
        setDialogHandler(&dialogs);
        read = StoreStampPicture(path);
        setDialogHandler(nullptr);
        error = dialogs.lastText();
        break;
    }
    }
    *taken = read;
    if (read || refused)
        return {};
    return u"the file was not read: "_s + error;
}

void BM_FileAtItsLimit(benchmark::State &state)
{
    const auto kind = BoundedFile(state.range(0));
    const qint64 percent = state.range(1);
    const qint64 bytes = limitOf(kind) * percent / 100;
    const bool refused = percent > 100;
    // A job transfer file lies in its transfer folder under the name the list looks for.
    const QString name = kind == SwitchboardTransfer ? u"Elektro/rozv.exp"_s
        : kind == JobTransferList                    ? u"xwt-exp/A-000001.xwi"_s
        : kind == PageTextFile                       ? u"2-000001.txd"_s
                                                     : u"razitko-nove.jpg"_s;
    QDir().mkpath(BenchSupport::programFolder().filePath(u"xwt-exp"_s));
    QDir().mkpath(BenchSupport::programFolder().filePath(u"Elektro"_s));
    // One byte under the limit is the largest file taken.
    bool taken = false;
    measure(state, name, boundedInput(kind, refused ? bytes : bytes - 1),
        [&](const QString &path) { return readBounded(kind, path, refused, &taken); });
    state.SetLabel(taken ? "read" : "refused");
}

// ---- Files of millions of tiny pieces ------------------------------------------------------------

// The switchboard transfer file and a job transfer folder's transfer file made of millions of
// lines of a few bytes each, the largest just under their size limit: sections of one name without
// keys, sections of one name with one key, sections of names all different, and one section of
// keys all different without values. Each must be read or refused within seconds and a few times
// its size of memory. Arguments: the file, the shape and the size in kilobytes.
enum TinyPieces { SameEmptySections, SameOneKeySections, DistinctSections, DistinctEmptyKeys };

// 16 times this is 63 MB, one MB under the limit of text files.
constexpr std::int64_t TinyPiecesBaseKb = 4032;

QByteArray tinyPieces(BoundedFile kind, TinyPieces shape, qint64 bytes)
{
    QByteArray out = kind == SwitchboardTransfer
        ? QByteArray("[ID]\nCislo=000001\n[Poc]\ncdsRozv1=1\ncdsRozv2=0\n")
        : QByteArray("[RUZNE]\nExpVerze=1\nCasExportu=45432.5\n[AKCE]\nTypAkce=1\nNazevAkce=Rozvodna\n");
    out.reserve(bytes + 32);
    if (shape == DistinctEmptyKeys)
        out += "[cdsRozv1-1]\nCisloMista=1\n";
    for (qint64 n = 1; out.size() < bytes; ++n) {
        switch (shape) {
        case SameEmptySections:
            out += "[a1]\n";
            break;
        case SameOneKeySections:
            out += "[x]\nk=v\n";
            break;
        case DistinctSections:
            out += "[a" + QByteArray::number(n) + "]\n";
            break;
        case DistinctEmptyKeys:
            out += "k" + QByteArray::number(n) + "=\n";
            break;
        }
    }
    out.truncate(bytes);
    return out;
}

void BM_FileOfTinyPieces(benchmark::State &state)
{
    const auto kind = BoundedFile(state.range(0));
    const auto shape = TinyPieces(state.range(1));
    const qint64 bytes = std::min<qint64>(state.range(2) * 1024, FileLimits::TextFile - 1);
    const QString name = kind == SwitchboardTransfer ? u"Elektro/rozv.exp"_s : u"xwt-exp/A-000001.xwi"_s;
    QDir().mkpath(BenchSupport::programFolder().filePath(u"xwt-exp"_s));
    QDir().mkpath(BenchSupport::programFolder().filePath(u"Elektro"_s));
    bool taken = false;
    // Refused or read, both are answers; only the time and the memory count.
    measure(state, name, tinyPieces(kind, shape, bytes), [&](const QString &path) {
        readBounded(kind, path, true, &taken);
        return QString();
    });
    state.SetLabel(taken ? "read" : "refused");
}

// The post window given a reply of line feeds of the size: the post, the reply taken and the
// window painted with it. The largest lies one byte under the reply limit.
void BM_PostReplyOfLineFeeds(benchmark::State &state)
{
    const qint64 bytes = std::min<qint64>(state.range(0) * 1024, FileLimits::WebReply - 1);
    TestWebServer server;
    server.setDefaultReply(TestWebServer::Reply::json(QByteArray(bytes, '\n')));
    const TestWebSetup setup(server, BenchSupport::programFolder().path(), 60'000);
    double growthKb = 0;
    double total = 0;
    for (auto _ : state) {
        TFormPost post;
        post.PostRequestKind = prTabletList;
        post.show();
        QCoreApplication::processEvents();
        const BenchSupport::MeasuredRun run = BenchSupport::measureRun([&] {
            post.RequestTabletExportList();
            // What the user sees of it, laid out and painted.
            post.grab();
        });
        total += run.seconds;
        growthKb = std::max(growthKb, run.growthKb);
        if (!post.PostFailure().isEmpty()) {
            state.SkipWithError(post.PostFailure().toStdString().c_str());
            return;
        }
    }
    const double megabytes = double(bytes) / double(FileLimits::MB);
    state.counters["MB"] = megabytes;
    state.counters["s"] = total / double(state.iterations());
    state.counters["peak_MB"] = growthKb / 1024.0;
    state.counters["peak_per_MB"] = growthKb / 1024.0 / megabytes;
}

void registerAll()
{
    const auto add = [](const char *name, void (*function)(benchmark::State &), std::vector<std::int64_t> shapes,
                         std::int64_t baseKb) {
        benchmark::RegisterBenchmark(name, function)
            ->ArgsProduct({ shapes, BenchSupport::BenchSizes(baseKb) })
            ->ArgNames({ "shape", "kB" })
            ->Iterations(BenchSupport::Iterations(1))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("BM_PageText", BM_PageText, { ManyLines, OneLine }, PageTextBaseKb);
    add("BM_EmbeddedTable", BM_EmbeddedTable, { ManyLines, OneLine }, ReaderBaseKb);
    add("BM_IniFile", BM_IniFile, { ManyLines, OneLine }, ReaderBaseKb);
    add("BM_InstrumentImport", BM_InstrumentImport, { ManyLines, OneLine }, ReaderBaseKb);
    add("BM_Layouter", BM_Layouter, { ManyLines, OneLine, OneWord }, ReaderBaseKb);
    add("BM_NormFile", BM_NormFile, { ManyLines, OneLine }, ReaderBaseKb);

    const std::vector<std::int64_t> percents
        = BenchSupport::SmokeRun() ? std::vector<std::int64_t> { 1 } : std::vector<std::int64_t> { 100, 400 };
    benchmark::RegisterBenchmark("BM_FileAtItsLimit", BM_FileAtItsLimit)
        ->ArgsProduct({ { SwitchboardTransfer, JobTransferList, PageTextFile, StampPicture }, percents })
        ->ArgNames({ "file", "percent" })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_FileOfTinyPieces", BM_FileOfTinyPieces)
        ->ArgsProduct({ { SwitchboardTransfer, JobTransferList },
            { SameEmptySections, SameOneKeySections, DistinctSections, DistinctEmptyKeys },
            BenchSupport::SmokeRun() ? std::vector<std::int64_t> { 640 } : BenchSupport::BenchSizes(TinyPiecesBaseKb) })
        ->ArgNames({ "file", "shape", "kB" })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_PostReplyOfLineFeeds", BM_PostReplyOfLineFeeds)
        ->ArgsProduct({ BenchSupport::BenchSizes(256) })
        ->ArgNames({ "kB" })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreenUnlessNamed();
    QApplication app(argc, argv);
    InitFolders(BenchSupport::programFolder().path());
    WebPost::setTrustedTestCertificates({ TestWebServer::certificate() });
    registerAll();
    return BenchSupport::RunBenchmarks(argc, argv);
}
