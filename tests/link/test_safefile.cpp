// The one file writer: what it writes arrives whole, and a write that fails leaves the old file, or
// its absence, exactly as it was.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/testfiles.h"
#include "link/safefile.h"

#ifdef Q_OS_LINUX
#include "common/filesizelimit.h"
#endif

namespace {

QStringList Entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(SafeFile, WritesAndReplacesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    for (const QByteArray& bytes : {QByteArray("first\n"), QByteArray(100000, 'x'), QByteArray()}) {
        EXPECT_EQ(SafeFile::Write(path, bytes), "");
        EXPECT_EQ(ReadFile(path), bytes);
    }
    EXPECT_EQ(Entries(dir), QStringList("settings.ini")); // no temporary file left behind
}

#ifdef Q_OS_LINUX
TEST(SafeFile, DiskFillingUpKeepsTheOldFile)
{
    const struct
    {
        const char* what;
        const char* old; // the file before, or none
        rlim_t room;     // bytes that still fit on the disk
        qsizetype size;  // bytes to write
    } cases[] = {
        {"no room at all", "old\n", 0, 300},
        {"a small write cut short: it fits any write buffer, so the failure comes late", "old\n", 100, 300},
        {"a large write cut short", "old\n", 4096, 200000},
        {"a new file", nullptr, 100, 300},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        if (c.old)
            WriteFile(path, c.old);
        QString error;
        {
            const FileSizeLimit fullDisk(c.room);
            error = SafeFile::Write(path, QByteArray(c.size, 'n'));
        }
        EXPECT_TRUE(error.contains(path) && error.contains("File too large")) << c.what << ": " << error.toStdString();
        EXPECT_EQ(ReadFile(path), c.old ? QByteArray(c.old) : QByteArray("<unreadable>")) << c.what;
        EXPECT_EQ(Entries(dir), c.old ? QStringList("settings.ini") : QStringList()) << c.what;
    }
}
#endif

// Bounded reads: the file's bytes up to the limit, also when the file grew after it was opened or
// tells no size at all (a device).
TEST(SafeFile, ReadAtMostStopsAtTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    for (const qsizetype size : {0, 1, 99, 100, 101, 5000}) {
        WriteFile(path, QByteArray(size, 'a'));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(SafeFile::ReadAtMost(file, 100), QByteArray(std::min<qsizetype>(size, 100), 'a')) << size;
    }

    WriteFile(path, "12345");
    QFile grown(path);
    ASSERT_TRUE(grown.open(QIODevice::ReadOnly));
    {
        QFile writer(path);
        ASSERT_TRUE(writer.open(QIODevice::Append));
        writer.write(QByteArray(200, 'b'));
    }
    EXPECT_EQ(SafeFile::ReadAtMost(grown, 101), "12345" + QByteArray(96, 'b'));

#ifdef Q_OS_LINUX
    QFile zeros("/dev/zero"); // no size, no end
    ASSERT_TRUE(zeros.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(SafeFile::ReadAtMost(zeros, 4097), QByteArray(4097, '\0'));
#endif
}
