// Feeds random bytes, as a picture file the technician picks for the stamp could hold them, with
// a kind picked by the first byte, through the stamp's intake and the print's loading, and checks
// what the print relies on: a picture that was taken is stored byte for byte and loads again as
// a picture, its place on the page stays within its band and is centred; a picture that was not
// taken is told once and leaves the stamp as it was.

#include "FuzzSupport.h"

#include "core/AppGlobals.h"
#include "core/DataLayout.h"
#include "core/Technician.h"
#include "platform/Dialogs.h"
#include "print/FormTisk.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <QtGlobal>

#include <cmath>

using namespace Qt::StringLiterals;
using Fuzz::require;

namespace {

// Counts the message boxes; there are no other dialogs on this path.
class CountingDialogs : public DialogHandler
{
public:
    int boxes = 0;
    int messageBox(const MessageBoxRequest &) override
    {
        ++boxes;
        return mrOk;
    }
    int showModal(QDialog &) override
    {
        require(false, "a window opened");
        return mrCancel;
    }
    QString chooseFile(const FileDialogRequest &) override
    {
        require(false, "a file chooser opened");
        return {};
    }
};

void checkPlace(const QSize &size)
{
    for (const double height : { 20.0, 27.0, 50.0 }) {
        const QRectF area = StampRect(size, 100, 200, height);
        require(std::isfinite(area.left()) && std::isfinite(area.right()), "a place that is not finite");
        require(area.top() == 201 && area.bottom() == 200 + height - 1, "a stamp outside its band");
        require(area.width() >= 0 && std::abs(area.left() + area.right() - 200) <= 2, "a stamp not centred");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static CountingDialogs dialogs;
    setDialogHandler(&dialogs);
    // The JPEG plugin's library keeps thread-local data. Loaded at the first JPEG input, after
    // other libraries, its block can confuse the leak checker at exit ("Tracer caught signal 11");
    // loaded first, at a fixed point, it does not.
    {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&buffer, "JPG");
        require(!QImage::fromData(jpeg, "JPG").isNull(), "no JPEG support");
    }
    // The picture readers warn about every damaged picture; the checks say what matters.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const QString extensions[] = { u".png"_s, u".jpg"_s, u".jpeg"_s, u".bmp"_s, u".ico"_s, u".gif"_s };
    const QString extension = extensions[data[0] % std::size(extensions)];
    const QByteArray bytes = Fuzz::bytesOf(data + 1, size - 1);

    const QString dataDir = Fuzz::folder() + u"Data/"_s;
    QDir(dataDir).removeRecursively();
    require(QDir().mkpath(dataDir), "no data folder");
    Globals.DataDir = dataDir;
    const QString chosen = Fuzz::writeInput(u"podpis"_s + extension, bytes);

    auto &dialogs = static_cast<CountingDialogs &>(dialogHandler());
    dialogs.boxes = 0;
    if (!StoreStampPicture(chosen)) {
        require(dialogs.boxes == 1, "a refused picture not told once");
        require(!QFile::exists(dataDir + DataLayout::StampFileBase + extension), "a refused picture stored");
        require(StampExtension() == u".jpg"_s, "a refused picture changed the stamp's kind");
        return 0;
    }
    require(dialogs.boxes == 0, "a message for a picture taken");
    require(StampExtension() == extension, "the stamp's kind not kept");
    QFile stored(StampFilePath());
    require(stored.open(QIODevice::ReadOnly) && stored.readAll() == bytes, "the picture not stored byte for byte");
    const QImage picture = LoadStampPicture();
    require(!picture.isNull(), "a picture taken that the print cannot load");
    checkPlace(picture.size());
    return 0;
}
