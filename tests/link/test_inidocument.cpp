/*
 * Checks IniDocument against byte-exact round trips, lookups that ignore case, in-place edits and
 * saving to disk. Bytes read with FromBytes or Load must come back unchanged from ToBytes until
 * SetValue stores a different value. Each edit then rewrites only that value's bytes or inserts
 * one new line. Lookups ignore case in section and key names, return values as written, and take
 * the first duplicate key and the first block of a repeated section. The file's encoding is kept
 * on write unless a new value needs UTF-8, and a failed Save must leave the old file and no
 * temporary behind.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/testfiles.h"
#include "link/inidocument.h"

#ifdef Q_OS_LINUX
#include "common/filesizelimit.h"
#endif

namespace {

// A hand-edited file: comments of both kinds, odd spacing and case, CRLF, an unknown section,
// a duplicate key, a value holding ";" and "=", a stray line without "=", and no final line break.
const QByteArray kCrlfFixture = "; written by hand\r\n"
                                "\r\n"
                                "[connection]\r\n"
                                "  SerialPort =  /dev/ttyUSB0  \r\n"
                                "baudrate=19200\r\n"
                                "BAUDRATE=4800\r\n"
                                "# a comment = not a key\r\n"
                                "\r\n"
                                "[Vendor Extras]\r\n"
                                "Anything=a;b=c\r\n"
                                "just some words\r\n"
                                "[About]\r\n"
                                "ViewerName=";

} // namespace

TEST(IniDocument, RoundTripKeepsEveryByte)
{
    // Besides the hand-edited fixture, the cases cover a UTF-8 BOM, bytes invalid in both
    // encodings, a lone CR at the very end, trailing blank lines and the empty input.
    const QByteArray cases[] = {
        kCrlfFixture,
        "[A]\nx=1\n\n\n",
        "\xEF\xBB\xBF[A]\r\nx=1\r\n",                    // UTF-8 with BOM
        "[Sprache]\nName=W\xE4gezelle \x80 \x81\n",      // Windows-1252, including an unassigned byte
        "no section=here\n[A]\r\nmixed=endings\nlast\r", // mixed line ends, lone CR at the end
        "",
    };
    for (const QByteArray& bytes : cases) {
        const IniDocument doc = IniDocument::FromBytes(bytes);
        // Reading alone must neither alter a byte nor mark the document modified.
        EXPECT_EQ(doc.ToBytes(), bytes);
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(IniDocument, LooksUpNamesWithoutCaseAndKeepsValuesAsWritten)
{
    const IniDocument doc = IniDocument::FromBytes(kCrlfFixture);
    EXPECT_EQ(doc.Value("CONNECTION", "serialport"), "/dev/ttyUSB0");
    EXPECT_EQ(doc.Value("Connection", "BaudRate"), "19200"); // the first of duplicates wins
    EXPECT_EQ(doc.Value("vendor extras", "anything"), "a;b=c");
    // A line starting with # is a comment even though it holds '=', so no key is made from it.
    EXPECT_FALSE(doc.HasKey("Connection", "# a comment"));
    EXPECT_TRUE(doc.HasKey("About", "ViewerName"));
    EXPECT_EQ(doc.Value("About", "ViewerName", "fallback"), ""); // present but empty
    EXPECT_EQ(doc.Value("About", "Missing", "fallback"), "fallback");
    EXPECT_EQ(doc.Value("Nowhere", "SerialPort", "fallback"), "fallback");
    // Names keep the case they were first written in and come in file order; the duplicate
    // BAUDRATE adds no second key.
    EXPECT_EQ(doc.Sections(), QStringList({"connection", "Vendor Extras", "About"}));
    EXPECT_EQ(doc.Keys("Connection"), QStringList({"SerialPort", "baudrate"}));
}

TEST(IniDocument, RepeatedSectionBlocksReadAsOne)
{
    // [a] matches [A] regardless of case, so its lines join A: x stays 1 from the first block, y=4
    // comes from the later one, and A is listed once.
    const IniDocument doc = IniDocument::FromBytes("[A]\nx=1\n[B]\nx=2\n[a]\nx=3\ny=4\n");
    EXPECT_EQ(doc.Value("A", "x"), "1");
    EXPECT_EQ(doc.Value("A", "y"), "4");
    EXPECT_EQ(doc.Sections(), QStringList({"A", "B"}));
}

TEST(IniDocument, ReadsUtf8OrWindows1252)
{
    // The first text is valid UTF-8 and is read as such; the second is not, so it is read as
    // Windows-1252, whose mapping yields the expected €, “ and ”.
    EXPECT_EQ(IniDocument::FromBytes("[L]\nk=Gr\xC3\xB6\xC3\x9F"
                                     "e \xE2\x82\xAC\n")
                  .Value("L", "k"),
              QString::fromUtf8("Größe €"));
    EXPECT_EQ(IniDocument::FromBytes("[L]\nk=Gr\xF6\xDF"
                                     "e \x80 \x93x\x94\n")
                  .Value("L", "k"),
              QString::fromUtf8("Größe € “x”"));
    // A BOM does not hide the first section.
    EXPECT_EQ(IniDocument::FromBytes("\xEF\xBB\xBF[L]\nk=v\n").Value("L", "k"), "v");
}

TEST(IniDocument, SetValueReplacesInPlaceKeepingTheLineAround)
{
    IniDocument doc = IniDocument::FromBytes(kCrlfFixture);
    // Names in another case still find the existing lines, and only the value bytes change: the
    // spaces around '=' and every CRLF stay in place.
    doc.SetValue("CONNECTION", "SERIALPORT", "/dev/ttyS1");
    doc.SetValue("connection", "BaudRate", "9600");
    QByteArray expected = kCrlfFixture;
    expected.replace("/dev/ttyUSB0", "/dev/ttyS1").replace("19200", "9600");
    EXPECT_EQ(doc.ToBytes(), expected);
    EXPECT_TRUE(doc.IsModified());
}

TEST(IniDocument, SettingTheSameValueIsNoChange)
{
    IniDocument doc = IniDocument::FromBytes(kCrlfFixture);
    // Storing values equal to the current ones, the empty ViewerName included, counts as no
    // change.
    doc.SetValue("Connection", "SerialPort", "/dev/ttyUSB0");
    doc.SetValue("About", "ViewerName", "");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.ToBytes(), kCrlfFixture);
}

TEST(IniDocument, NewKeysGoAfterTheSectionsLastKey)
{
    struct Case
    {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"before trailing blanks and the next section's comment", "[A]\nx=1\n\n; about B\n[B]\ny=2\n",
         "[A]\nx=1\nNew=v\n\n; about B\n[B]\ny=2\n"},
        {"section without keys", "[A]\n\n[B]\n", "[A]\nNew=v\n\n[B]\n"},
        {"keeps CRLF", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\nNew=v\r\n"},
        {"file without a final line break", "[A]\nx=1", "[A]\nx=1\nNew=v"},
        {"missing section goes at the end", "[B]\ny=2\n", "[B]\ny=2\n\n[A]\nNew=v\n"},
        {"empty document", "", "[A]\nNew=v\n"},
        {"first block of a repeated section", "[a]\nx=1\n[B]\n[A]\nz=3\n", "[a]\nx=1\nNew=v\n[B]\n[A]\nz=3\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::FromBytes(c.before);
        // Every case also reads the new key back under other case, so the inserted line is parsed
        // like any other.
        doc.SetValue("A", "New", "v");
        EXPECT_EQ(doc.ToBytes(), c.after) << c.name;
        EXPECT_EQ(doc.Value("a", "new"), "v") << c.name;
    }
}

TEST(IniDocument, ValueWithLineBreaksCannotAddLines)
{
    IniDocument doc = IniDocument::FromBytes("[A]\nx=1\n");
    // CR and LF are each written as a space: "\r\n" becomes two spaces and "\n" one, so the whole
    // value stays on the x line.
    doc.SetValue("A", "x", "evil\r\n[B]\ny=2");
    EXPECT_EQ(doc.ToBytes(), "[A]\nx=evil  [B] y=2\n");
    EXPECT_FALSE(doc.HasKey("B", "y"));
}

TEST(IniDocument, Windows1252DocumentKeepsItsEncodingWhileItCan)
{
    const QByteArray bytes = "; Gew\xE4hr\n[L]\nk=a\n";
    IniDocument doc = IniDocument::FromBytes(bytes);
    // ä has a Windows-1252 byte, so the file stays in that encoding and both the old comment and
    // the new value use single bytes.
    doc.SetValue("L", "k", QString::fromUtf8("Wägung"));
    EXPECT_EQ(doc.ToBytes(), "; Gew\xE4hr\n[L]\nk=W\xE4gung\n");

    // A text Windows-1252 cannot hold turns the whole file into UTF-8, never a mixture.
    doc.SetValue("L", "k", QString::fromUtf8("Ω"));
    // The comment line's ä is re-encoded as the two UTF-8 bytes C3 A4, and reading the result back
    // gives Ω again.
    EXPECT_EQ(doc.ToBytes(), "; Gew\xC3\xA4hr\n[L]\nk=\xCE\xA9\n");
    EXPECT_EQ(IniDocument::FromBytes(doc.ToBytes()).Value("L", "k"), QString::fromUtf8("Ω"));
}

TEST(IniDocument, SaveAndLoadThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    IniDocument missing;
    // A path that does not exist fails to load and leaves the document empty.
    EXPECT_FALSE(missing.Load(path));
    EXPECT_TRUE(missing.Sections().isEmpty());

    WriteFile(path, kCrlfFixture);
    IniDocument doc;
    ASSERT_TRUE(doc.Load(path));
    doc.SetValue("About", "ViewerName", "Bench 3");
    QString error;
    ASSERT_TRUE(doc.Save(path, &error)) << error.toStdString();
    // The fixture ends in "ViewerName=" with no line break, so the new value is appended right
    // after '=' and still no break follows.
    EXPECT_EQ(ReadFile(path), kCrlfFixture + "Bench 3");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList("config.ini")); // no temporary left
}

TEST(IniDocument, LoadRefusesFilesBeyondTheSizeBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ini");
    // The bound is inclusive: a file of exactly kMaxFileBytes loads, and one byte more is refused.
    for (const qint64 size : {IniDocument::kMaxFileBytes, IniDocument::kMaxFileBytes + 1}) {
        WriteSparseFile(path, "[A]\nx=1\n;", size); // a comment line of NULs up to the size
        IniDocument doc;
        QString error;
        const bool loaded = doc.Load(path, &error);
        EXPECT_EQ(loaded, size == IniDocument::kMaxFileBytes) << size;
        EXPECT_EQ(doc.Value("A", "x"), loaded ? "1" : "") << size;
        EXPECT_EQ(error.contains(path), !loaded) << error.toStdString();
        // For both sizes SizeError must give exactly what Load reported, which is empty when the
        // file fits.
        EXPECT_EQ(IniDocument::SizeError(path), error);
    }
}

TEST(IniDocument, FailedSaveReportsAndLeavesThePathAlone)
{
    QTemporaryDir dir;
    const IniDocument doc = IniDocument::FromBytes("[A]\nx=1\n");

    // The target is a folder: the rename at the end fails.
    QDir(dir.path()).mkdir("taken");
    WriteFile(dir.filePath("taken/inside.txt"), "keep");
    QString error;
    // Renaming onto a folder that holds a file fails, so Save must report it and leave the
    // folder's content as it was.
    EXPECT_FALSE(doc.Save(dir.filePath("taken"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(dir.filePath("taken/inside.txt")), "keep");

    // The folder is a file: nothing can be created.
    WriteFile(dir.filePath("plain"), "keep");
    error.clear();
    // With a plain file where the parent folder should be, nothing can be created; the listing
    // below shows nothing else was left in the directory.
    EXPECT_FALSE(doc.Save(dir.filePath("plain/config.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(dir.filePath("plain")), "keep");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"plain", "taken"}));
}

#ifdef Q_OS_LINUX
// A disk that fills up half way through the write: the old file must stay whole.
TEST(IniDocument, WriteCutShortKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    WriteFile(path, "[A]\nx=old\n");
    IniDocument doc;
    ASSERT_TRUE(doc.Load(path));
    // 100000 characters far exceed the 4096-byte limit, so the write is cut short.
    doc.SetValue("A", "x", QString(100000, QLatin1Char('n')));

    QString error;
    bool written = false;
    {
        const FileSizeLimit fullDisk(4096);
        // Save runs only while fullDisk exists; the checks after the block read the file without
        // it.
        written = doc.Save(path, &error);
    }

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    // The old content must survive whole, and the listing below must show no temporary.
    EXPECT_EQ(ReadFile(path), "[A]\nx=old\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList("config.ini"));
}
#endif
