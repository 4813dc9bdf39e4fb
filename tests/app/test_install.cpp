// The programs as `cmake --install` lays them out: installed into a temporary prefix, the installed
// n7viewer runs from there with a fresh home folder, finds its shipped files, places config.ini in
// the user's folder and writes nothing into the prefix. The desktop entry, the AppStream file and
// the manual pages are checked on the installed copy.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "common/testfiles.h"

namespace {

struct Finished
{
    int exitCode = -1;
    QString output; // standard output and error
};

Finished RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, program + " did not finish: " + process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

// Every entry under `root` with its size and time of change, to see that a run left it alone.
QStringList Snapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QString("%1 %2 %3")
                       .arg(QDir(root).relativeFilePath(info.filePath()))
                       .arg(info.isDir() ? 0 : info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// Makes the tree read-only while alive (for an unprivileged user; root writes anyway, which the
// snapshot catches), and writable again so it can be removed.
class ReadOnlyTree
{
public:
    explicit ReadOnlyTree(QString root) : m_root(std::move(root)) { SetWritable(false); }
    ~ReadOnlyTree() { SetWritable(true); }

private:
    void SetWritable(bool writable)
    {
        QDirIterator it(m_root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        QStringList paths{m_root};
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths) {
            const auto write = QFileDevice::WriteOwner | QFileDevice::WriteUser;
            const auto permissions =
                QFile::permissions(path) & ~(write | QFileDevice::WriteGroup | QFileDevice::WriteOther);
            QFile::setPermissions(path, writable ? permissions | write : permissions);
        }
    }
    QString m_root;
};

// The switches a program's help lists: the words starting with "-" on its lines that start with one.
QStringList HelpSwitches(const QString& help)
{
    static const QRegularExpression switchWord(QStringLiteral("(?:^|[\\s,])(--?[A-Za-z][A-Za-z-]*)"));
    QStringList switches;
    for (const QString& line : help.split('\n')) {
        if (!line.trimmed().startsWith('-'))
            continue;
        const QString head = line.trimmed().section(QRegularExpression("\\s{2,}"), 0, 0); // the switches column
        for (auto match = switchWord.globalMatch(head); match.hasNext();)
            switches << match.next().captured(1);
    }
    switches.removeDuplicates();
    return switches;
}

// The switches of a manual page's OPTIONS section: the tags of its paragraphs, as the reader sees them.
QStringList ManPageSwitches(const QString& page)
{
    const QString text = QString(page).replace("\\-", "-");
    const qsizetype from = text.indexOf(".SH OPTIONS");
    const qsizetype to = text.indexOf(".SH ", from + 1);
    static const QRegularExpression switchLine(
        QStringLiteral("^\\.TP\\n\\.B[IR]? (--?[A-Za-z][A-Za-z-]*)(?:\\s*\"?,\\s*\"?\\s*(--?[A-Za-z-]+))?"),
        QRegularExpression::MultilineOption);
    QStringList switches;
    for (auto match = switchLine.globalMatch(text.mid(from, to - from)); match.hasNext();) {
        const auto m = match.next();
        switches << m.captured(1);
        if (!m.captured(2).isEmpty())
            switches << m.captured(2);
    }
    return switches;
}

class InstallTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_root = std::make_unique<QTemporaryDir>();
        const Finished install = RunProgram(N7_CMAKE_COMMAND, {"--install", N7_BUILD_DIR, "--prefix", Prefix()});
        s_installed = install.exitCode == 0;
        s_installLog = install.output;
    }
    static void TearDownTestSuite() { s_root.reset(); }
    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    static QString Prefix() { return s_root->filePath("prefix"); }
    static QString Installed(const QString& path) { return QDir(Prefix()).filePath(path); }
    // A home of its own, so the user's folders are made afresh.
    static QProcessEnvironment FreshHome(const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    static QStringList InstalledPrograms()
    {
        return QDir(Installed("bin")).entryList(QDir::Files | QDir::Executable, QDir::Name);
    }

    static inline std::unique_ptr<QTemporaryDir> s_root;
    static inline bool s_installed = false;
    static inline QString s_installLog;
};

} // namespace

TEST_F(InstallTest, TheInstalledProgramFindsItsFilesAndWritesOnlyIntoTheUsersFolders)
{
    EXPECT_TRUE(InstalledPrograms().contains("n7viewer") && InstalledPrograms().contains("n7sim"));
    const QString home = s_root->filePath("home");
    const QStringList before = Snapshot(Prefix());
    Finished check;
    {
        const ReadOnlyTree readOnly(Prefix());
        check = RunProgram(Installed("bin/n7viewer"), {"--check-files"}, FreshHome(home));
    }
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    const QString shared = Installed("share/n7viewer/");
    for (const QString& line :
         QStringList{"mode    installed " + shared, "found   config.ini " + home + "/.config/n7viewer/config.ini",
                     "found   data-folder " + home + "/.local/share/n7viewer/",
                     "found   panel-picture " + shared + "panel.jpg", "found   key-map " + shared + "p081_keys.kb2",
                     "found   language-file " + shared + "n7viewer.lang", "found   token-file " + shared})
        EXPECT_TRUE(check.output.contains(line)) << line.toStdString() << "\n" << check.output.toStdString();
    EXPECT_EQ(ReadFile(home + "/.config/n7viewer/config.ini"), ReadFile(shared + "config.ini"));
    EXPECT_EQ(Snapshot(Prefix()), before);
}

TEST_F(InstallTest, TheDesktopEntryAndTheAppStreamFileValidate)
{
    const QStringList desktop = QDir(Installed("share/applications")).entryList({"*.desktop"});
    const QStringList metainfo = QDir(Installed("share/metainfo")).entryList({"*.metainfo.xml"});
    ASSERT_EQ(desktop.size(), 1);
    ASSERT_EQ(metainfo.size(), 1);
    const Finished entry = RunProgram("desktop-file-validate", {Installed("share/applications/" + desktop[0])});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    const Finished appstream =
        RunProgram("appstreamcli", {"validate", "--no-net", Installed("share/metainfo/" + metainfo[0])});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString();
    // The entry's icon is the one installed under its name.
    const QString id = QFileInfo(desktop[0]).completeBaseName();
    EXPECT_TRUE(ReadFile(Installed("share/applications/" + desktop[0])).contains(("Icon=" + id).toUtf8()));
    EXPECT_TRUE(QFileInfo::exists(Installed("share/icons/hicolor/scalable/apps/" + id + ".svg")));
}

// Each program's --help and its manual page name the same switches.
TEST_F(InstallTest, ManualPagesAndHelpAgree)
{
    for (const QString& program : InstalledPrograms()) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_TRUE(QFileInfo::exists(Installed("share/man/man1/" + program + ".1.gz")));
        const Finished help = RunProgram(Installed("bin/" + program), {"--help"}, FreshHome(s_root->filePath("help")));
        EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
        QStringList fromHelp = HelpSwitches(help.output);
        QStringList fromPage = ManPageSwitches(QString::fromUtf8(ReadFile(N7_PACKAGING_DIR "/man/" + program + ".1")));
        fromHelp.sort();
        fromPage.sort();
        EXPECT_GE(fromHelp.size(), 2) << help.output.toStdString();
        EXPECT_EQ(fromHelp, fromPage);
    }
}
