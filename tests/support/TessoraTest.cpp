#include "support/TessoraTest.h"

#include "core/AppGlobals.h"
#include "core/JobFiles.h"
#include "core/RowOperations.h"
#include "core/xwMax.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TessoraTest::TessoraTest() = default;
TessoraTest::~TessoraTest() = default;

void TessoraTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Data")));
    Clock::reset();
    FormatSettings::reset();
    WriteFaults::clear();
    ResetGlobals();
    InitFolders(programDir());
    ResetSortKeys();
    ClearAllowedDeletionFolders();
    setDialogHandler(&m_dialogs);
    m_inputLimiter = std::make_unique<TxwMax>();
    InputLimiter = m_inputLimiter.get();
}

void TessoraTest::TearDown()
{
    setDialogHandler(nullptr);
    m_dialogs.verifyAllConsumed();
    m_inputLimiter.reset();
    Clock::reset();
    FormatSettings::reset();
    WriteFaults::clear();
    ResetGlobals();
}

QString TessoraTest::programDir() const
{
    return m_dir.path();
}

QString TessoraTest::dataDir() const
{
    return m_dir.path() + QStringLiteral("/Data");
}

QString TessoraTest::dataPath(const QString &relative) const
{
    return dataDir() + u'/' + relative;
}

void TessoraTest::writeFile(const QString &path, const QByteArray &bytes) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray TessoraTest::readFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
