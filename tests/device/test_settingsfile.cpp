// Settings files: the lines a tree is saved as, reading a file back, the preview rebuilt from it,
// the comparison with the instrument and the list of lines that goes to the instrument.
// Line formats are restated here as they stand in the files.

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/device.h"
#include "device/session.h"
#include "device/settingsfile.h"
#include "device/settingspreview.h"
#include "device/settingswriter.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/qtprinters.h"
#include "tests/common/testfiles.h"
#include "tests/device/menutreebuilder.h"
#include "tests/device/scriptedinstrument.h"

namespace {

// Expected as the last entry of every list that LinesToSend returns in these tests, after the
// lines that come from the file itself.
const QString kProductsRestored = "201000ED:00";

// Joins the lines with CR LF and ends the last one with CR LF too, the same bytes Save writes:
// {"1: OLD", "20120101:0001"} becomes "1: OLD\r\n20120101:0001\r\n".
QByteArray CrLfText(const QStringList& lines)
{
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

// Fails the test with the parser's own message when the bytes are refused, but still returns an
// empty file so the rest of the test can run and report further failures.
TSettingsFile Parse(const QByteArray& bytes)
{
    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::FromBytes(bytes, "test.RIS", error);
    EXPECT_TRUE(file) << error.toStdString();
    return file ? std::move(*file) : TSettingsFile();
}

// One line per node: two blanks of indent per level below the top.
QStringList TreeTexts(const TMenuTree& tree)
{
    QStringList texts;
    // The root is at depth 1 and so gets no indent, the same as the top rows in ModelTexts at
    // level 0, so a tree and a preview model can be compared list to list.
    tree.ForEachNode([&](TMenuNode* node) { texts << QString(2 * (node->Depth() - 1), u' ') + node->Text(); });
    return texts;
}

// Walks the model depth first in column 0, each row before its children, which is the order
// ForEachNode visits the tree in.
void AddModelTexts(const QAbstractItemModel& model, const QModelIndex& parent, int level, QStringList& texts)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        texts << QString(2 * level, u' ') + index.data().toString();
        AddModelTexts(model, index, level + 1, texts);
    }
}

QStringList ModelTexts(const QAbstractItemModel& model)
{
    QStringList texts;
    AddModelTexts(model, {}, 0, texts);
    return texts;
}

// Gives the first row in depth-first order whose text matches in full, including the value after
// the colon, or an invalid index when nothing matches; "TARGET   : 5" therefore finds the APPLES
// target, not the PEARS one.
QModelIndex FindNode(const QAbstractItemModel& model, const QString& text, const QModelIndex& parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        if (const QModelIndex found = FindNode(model, text, index); found.isValid())
            return found;
    }
    return {};
}

// A root with a product list: "ALL", the product APPLES (instance 2) and PEARS (instance 3), each
// product with its own TARGET.
void BuildProducts(TMenuTree& tree)
{
    MenuTreeBuilder b(tree);
    TMenuNode* root = b.Root("SETUP");
    TMenuNode* list = b.Menu(root, "PRODUCTS", "B100", "0000");
    b.Function(b.Menu(list, "ALL", "B100", "0001"), "TOTAL", "B01A");
    b.Value(b.Menu(list, "APPLES", "B100", "0002"), "TARGET", "B014", "0005", "5", "03");
    b.Value(b.Menu(list, "PEARS", "B100", "0003"), "TARGET", "B014", "000A", "10", "03");
}

// APPLES and PEARS are written differently: APPLES with a B010 line and then a B012 line carrying
// its name, PEARS with one B001 line carrying its name; ALL and its function get display lines
// only.
const QStringList kProductFile{
    "1: SETUP",      "2: PRODUCTS", "2010B002:",      "2010B005:",        "3: ALL",
    "4: TOTAL",      "3: APPLES",   "2012B010:1",     "2010B012:APPLES",  "4: TARGET   : 5",
    "2012B014:0005", "3: PEARS",    "2010B001:PEARS", "4: TARGET   : 10", "2012B014:000A",
};

// ---------------------------------------------------------------- saving

TEST(SettingsWriter, RootWithTwoValuesSavesFiveLinesEndingInCrLf)
{
    TMenuTree tree;
    MenuTreeBuilder b(tree);
    TMenuNode* root = b.Root("FULL SETUP");
    b.Value(root, "ITEM1", "0101", "0005", "5");
    b.Value(root, "ITEM2", "0102", "00FF", "255");

    // Each node gives a "depth: text" line, and each value also gives "2012", its register and ":"
    // followed by its raw data.
    const QStringList expected{"1: FULL SETUP", "2: ITEM1    : 5", "20120101:0005", "2: ITEM2    : 255",
                               "20120102:00FF"};
    // An empty calibration record adds no 201200F8 line.
    EXPECT_EQ(SettingsWriter::Lines(tree, QString()), expected);

    QTemporaryDir dir;
    // An empty string means success; the chosen name has no extension, so ".RIS" is added to it.
    EXPECT_EQ(SettingsWriter::Save(dir.filePath("five"), tree, QString()), "");
    EXPECT_EQ(ReadFile(dir.filePath("five.RIS")), CrLfText(expected));
}

TEST(SettingsWriter, ThreeProductsRecreateTheListInTreeOrder)
{
    TMenuTree tree;
    BuildProducts(tree);
    EXPECT_EQ(SettingsWriter::Lines(tree, QString()), kProductFile);
    // The rename flag belongs to one save: the next save starts afresh.
    EXPECT_EQ(SettingsWriter::Lines(tree, QString()), kProductFile);
}

TEST(SettingsWriter, CalibrationDeniedItemsFunctionsAndPrintFormatBlanks)
{
    TMenuTree tree;
    MenuTreeBuilder b(tree);
    TMenuNode* root = b.Root("FULL SETUP");
    TMenuNode* print = b.Menu(root, "PRINT", "A300");
    // The last argument is a run of leading blanks: it appears both after the colon on the display
    // line and at the start of the data on the register line.
    b.Value(print, "BUT.PRN", "A304", "\\CC\\C1", "\\CC\\C1", "06", "   ");
    b.Function(print, "PRN.TEST", "A3FF");
    b.Denied(root, "DP", "0102");

    // The calibration record goes straight after the root line; the function and the denied item
    // get display lines only, and the denied one ends in ": " with no value.
    EXPECT_EQ(SettingsWriter::Lines(tree, "0123ABCD"),
              (QStringList{"1: FULL SETUP", "201200F8:0123ABCD", "2: PRINT", "3: BUT.PRN  :    \\CC\\C1",
                           "2012A304:   \\CC\\C1", "3: PRN.TEST", "2: DP       : "}));
}

TEST(SettingsWriter, AProductListNotReadWholeLeavesTheInstrumentsProducts)
{
    TMenuTree tree;
    MenuTreeBuilder b(tree);
    TMenuNode* root = b.Root("SETUP");
    TMenuNode* list = b.Menu(root, "PRODUCTS", "B100", "0000");
    b.Value(b.Menu(list, "APPLES", "B100", "0002"), "TARGET", "B014", "0005", "5", "03");
    b.Unread(b.Menu(list, "PEARS", "B100", "0003"));
    b.Value(root, "ITEM1", "0101", "0005", "5");

    // Because PEARS was never read, the whole product list is written as display lines only, so
    // even APPLES' TARGET gets no B014 line and there are no B002 or B005 lines; ITEM1, outside
    // the list, still gets its register line.
    EXPECT_EQ(SettingsWriter::Lines(tree, QString()),
              (QStringList{"1: SETUP", "2: PRODUCTS", "3: APPLES", "4: TARGET   : 5", "3: PEARS", "4: ...",
                           "2: ITEM1    : 5", "20120101:0005"}));
}

TEST(SettingsWriter, RisIsAppendedOnlyToANameWithoutExtension)
{
    // Only the last path component is checked for an extension: the dot in "v1.2" does not stop
    // ".RIS" being added, and "settings.txt" is kept as chosen.
    const std::pair<QString, QString> cases[] = {
        {"settings", "settings.RIS"},
        {"settings.RIS", "settings.RIS"},
        {"settings.txt", "settings.txt"},
        {"/tmp/v1.2/settings", "/tmp/v1.2/settings.RIS"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(SettingsWriter::FileName(chosen), saved) << chosen.toStdString();
}

TEST(SettingsWriter, NothingIsSavedWithoutATreeAndAFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    TMenuTree tree;
    // A tree without a root saves nothing and creates no file.
    EXPECT_EQ(SettingsWriter::Save(dir.filePath("empty"), tree, QString()), SettingsWriter::kNothingToSave);
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.RIS")));

    MenuTreeBuilder b(tree);
    TMenuNode* root = b.Root("FULL SETUP");
    for (int i = 0; i < 40; ++i)
        b.Value(root, QString("ITEM%1").arg(i), QString::asprintf("%04X", 0x100 + i), "0005", "5");
    const QString path = dir.filePath("old.RIS");
    const QByteArray old = CrLfText({"1: OLD", "20120101:0001"});
    WriteFile(path, old);

    QString error;
    {
        // The size limit holds only inside this block, so the checks after it can read the
        // directory freely.
        FileSizeLimit disk(200);
        error = SettingsWriter::Save(path, tree, QString());
    }
    EXPECT_TRUE(error.contains("old.RIS")) << error.toStdString();
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.RIS"}); // no temporary file left
}

// ---------------------------------------------------------------- reading

TEST(SettingsFileRead, LinesEndAtCrLfOrBothAndTheFirstColonTellsTheKind)
{
    using Kind = TSettingsLine::Kind;
    const TSettingsFile file = Parse("1: ROOT\r2: A        : 1\n20120101:0001\r\n\r\n  \n201200F8:REC\r\n"
                                     "2010B002:\n2012B010:1\n20100016:\n123: DEEP");
    const std::vector<TSettingsLine>& lines = file.Lines();
    ASSERT_EQ(lines.size(), 8u);
    // 2012 lines are values except register 00F8, which is the calibration line; the B002 and B010
    // lines are product lines, and a 2010 line for another register is Other.
    const std::tuple<int, Kind, int, QString> expected[] = {
        {1, Kind::Display, 1, "ROOT"}, {2, Kind::Display, 2, "A        : 1"},
        {3, Kind::Value, 0, ""},       {6, Kind::Calibration, 0, ""},
        {7, Kind::Product, 0, ""},     {8, Kind::Product, 0, ""},
        {9, Kind::Other, 0, ""},       {10, Kind::Display, 123, "DEEP"},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [number, kind, depth, text] = expected[i];
        EXPECT_EQ(lines[i].number, number) << i;
        EXPECT_EQ(lines[i].kind, kind) << i;
        if (kind == Kind::Display) {
            EXPECT_EQ(lines[i].depth, depth) << i;
            EXPECT_EQ(lines[i].DisplayText(), text) << i;
        }
    }
    // The register is parsed as hexadecimal while the data is kept as text, exactly as it was
    // written.
    EXPECT_EQ(lines[2].request.Register, 0x0101);
    EXPECT_EQ(lines[2].request.DataText, "0001");
}

TEST(SettingsFileRead, BadAndBinaryFilesGiveAClearError)
{
    // The binary bytes are given with an explicit length because they contain a NUL that would
    // otherwise end the literal early.
    const std::pair<const char*, QByteArray> cases[] = {
        {"binary", QByteArray("1: ROOT\r\n\x00\x01\x02\xFF", 13)},
        {"a line without a colon", "1: ROOT\r\nhello\r\n"},
        {"letters before the colon", "1: ROOT\r\nab: x\r\n"},
        {"depth 0", "0: ROOT\r\n"},
        {"a colon at position 5", "1: ROOT\r\n1234: x\r\n"},
        {"a short register line", "1: ROOT\r\n2012:01\r\n"},
        {"a register that is not hexadecimal", "1: ROOT\r\n2012XY01:5\r\n"},
        {"no lines", ""},
        {"blank lines only", "\r\n  \r\n\n"},
    };
    for (const auto& [what, bytes] : cases) {
        QString error;
        EXPECT_FALSE(TSettingsFile::FromBytes(bytes, "test.RIS", error)) << what;
        EXPECT_TRUE(error.startsWith("\"test.RIS\" is not a settings file")) << what << ": " << error.toStdString();
    }
    QString error;
    // The error also names the line at fault, counted from 1.
    TSettingsFile::FromBytes("1: ROOT\r\nhello\r\n", "test.RIS", error);
    EXPECT_TRUE(error.contains("line 2")) << error.toStdString();
}

TEST(SettingsFileRead, MissingAndOversizedFilesAreRefused)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(TSettingsFile::Load(dir.filePath("none.RIS"), error));
    EXPECT_TRUE(error.startsWith("Could not read")) << error.toStdString();

    // The sparse file is one byte over the limit and is refused on its size alone, before its text
    // is looked at.
    WriteSparseFile(dir.filePath("huge.RIS"), "1: ROOT\r\n", TSettingsFile::kMaxFileBytes + 1);
    EXPECT_FALSE(TSettingsFile::Load(dir.filePath("huge.RIS"), error));
    EXPECT_TRUE(error.contains("larger than 4 MB")) << error.toStdString();

    WriteFile(dir.filePath("good.RIS"), CrLfText(kProductFile));
    const std::optional<TSettingsFile> file = TSettingsFile::Load(dir.filePath("good.RIS"), error);
    ASSERT_TRUE(file);
    // The product file has no blank lines, so each of its lines becomes exactly one parsed line.
    EXPECT_EQ(file->Lines().size(), static_cast<size_t>(kProductFile.size()));
}

// ---------------------------------------------------------------- preview and the lines sent

TEST(SettingsPreview, ASavedTreeComesBackAsItWasShown)
{
    TMenuTree tree;
    MenuTreeBuilder b(tree);
    TMenuNode* root = b.Root("FULL SETUP");
    TMenuNode* build = b.Menu(root, "BUILD", "1100");
    b.Value(build, "DP", "1101", "0001", "0.0", "0C");
    b.Value(build, "HEADER1", "1102", "WEIGHBRIDGE NUMBER ONE", "WEIGHBRIDGE NUMBER ONE", "06");
    TMenuNode* deep = b.Menu(b.Menu(build, "SUB", "1110"), "SUBSUB", "1111");
    b.Value(deep, "Z.LO", "1112", "FFFE", "-2", "02");
    b.Unread(b.Menu(deep, "LATER", "1113"));
    TMenuNode* print = b.Menu(root, "PRINT", "A300");
    b.Value(print, "BUT.PRN", "A304", "\\CC", "\\CC", "06", "   ");
    b.Function(print, "PRN.TEST", "A3FF");
    TMenuNode* list = b.Menu(root, "PRODUCTS", "B100", "0000");
    b.Value(b.Menu(list, "APPLES", "B100", "0002"), "TARGET", "B014", "0005", "5", "03");

    TSettingsPreview preview;
    // The tester checks the model's consistency while Load fills it and stops the test at the
    // first inconsistency.
    QAbstractItemModelTester tester(&preview, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A full round trip: lines written from the tree, encoded to bytes, parsed and loaded must
    // show the same texts in the same nesting, including the unread menu, the function and the
    // blanks of the print format.
    preview.Load(Parse(SettingsWriter::Encode(SettingsWriter::Lines(tree, "REC"))));
    EXPECT_EQ(ModelTexts(preview), TreeTexts(tree));
    EXPECT_EQ(preview.RootText(), "FULL SETUP");
}

TEST(SettingsPreview, LevelJumpsAreClosedUpAndASecondRootIsShownAndSent)
{
    TSettingsPreview preview;
    preview.Load(Parse(CrLfText({"20120100:0001", "1: ROOT", "3: JUMPED", "20120101:0002", "2: A", "4: DEEPER", "3: B",
                                 "1: SECOND", "2: C", "20120103:0003"})));
    // A jump of more than one level is closed up to one level below the line before it: JUMPED at
    // 3 sits under ROOT, DEEPER at 4 sits under A, and B at 3 becomes DEEPER's sibling.
    EXPECT_EQ(ModelTexts(preview), (QStringList{"ROOT", "  JUMPED", "  A", "    DEEPER", "    B", "SECOND", "  C"}));
    // Every value line is sent in file order, including the one before the first root and the one
    // under the second root.
    EXPECT_EQ(preview.LinesToSend(false),
              (QStringList{"20120100:0001", "20120101:0002", "20120103:0003", kProductsRestored}));
}

TEST(SettingsPreview, TheCalibrationLineAsksForTheFullLevelAndIsSentOnlyWhenIncluded)
{
    TSettingsPreview preview;
    preview.Load(Parse(CrLfText({"1: FULL SETUP", "201200F8:0123ABCD", "2: ITEM1    : 5", "20120101:0005"})));
    EXPECT_TRUE(preview.File().HasCalibrationLine());
    EXPECT_EQ(preview.File().NeededAccessLevel(), TAccessLevel::Full);
    // When included, the calibration line goes first, in its file position; otherwise it is
    // dropped and the value lines are unchanged.
    EXPECT_EQ(preview.LinesToSend(true), (QStringList{"201200F8:0123ABCD", "20120101:0005", kProductsRestored}));
    EXPECT_EQ(preview.LinesToSend(false), (QStringList{"20120101:0005", kProductsRestored}));

    preview.Load(Parse(CrLfText({"1: SAFE SETUP", "2: ITEM1    : 5", "20120101:0005"})));
    EXPECT_FALSE(preview.File().HasCalibrationLine());
    EXPECT_EQ(preview.File().NeededAccessLevel(), TAccessLevel::Safe);
    // Without a calibration line, asking to include it adds nothing.
    EXPECT_EQ(preview.LinesToSend(true), (QStringList{"20120101:0005", kProductsRestored}));
}

TEST(SettingsPreview, OnlyAFileThatDeletesProductsClearsTotals)
{
    EXPECT_TRUE(Parse(CrLfText(kProductFile)).RecreatesProducts());
    // A string value that happens to read "10B002" deletes nothing.
    EXPECT_FALSE(Parse(CrLfText({"1: SETUP", "2: HEADER1  : 10B002", "2012A301:10B002"})).RecreatesProducts());
}

TEST(SettingsPreview, ThreeChangedValuesAreMarkedAndOneLeftOutIsNotSent)
{
    using State = TSettingsPreview::ValueState;
    TSettingsPreview preview;
    preview.Load(Parse(CrLfText({"1: SETUP", "2: SAME     : 1", "20120101:0001", "2: MENU", "3: CHANGED1 : 2",
                                 "20120102:0002", "3: CHANGED2 : 3", "20120103:0003", "2: CHANGED3 : 4",
                                 "20120104:0004", "2: UNREAD   : 5", "20120105:0005"})));
    EXPECT_FALSE(preview.Compared());
    // Each value register is listed once, in file order, before any comparison has been made.
    EXPECT_EQ(preview.RegistersToCompare(), (QList<int>{0x0101, 0x0102, 0x0103, 0x0104, 0x0105}));

    // 0x0105 is absent from the instrument's values, so UNREAD becomes Unread and has no
    // instrument value; the other three that differ count as changed.
    preview.Compare({{0x0101, "0001"}, {0x0102, "0007"}, {0x0103, "0008"}, {0x0104, "0009"}});
    EXPECT_TRUE(preview.Compared());
    EXPECT_EQ(preview.ChangedCount(), 3);
    const std::tuple<const char*, State, QVariant> expected[] = {
        {"SAME     : 1", State::Equal, "0001"},      {"CHANGED1 : 2", State::Changed, "0007"},
        {"CHANGED2 : 3", State::Changed, "0008"},    {"CHANGED3 : 4", State::Changed, "0009"},
        {"UNREAD   : 5", State::Unread, QVariant()},
    };
    for (const auto& [text, state, instrumentValue] : expected) {
        const QModelIndex index = FindNode(preview, text);
        ASSERT_TRUE(index.isValid()) << text;
        EXPECT_EQ(index.data(TSettingsPreview::ValueStateRole).toInt(), static_cast<int>(state)) << text;
        EXPECT_EQ(index.data(TSettingsPreview::InstrumentValueRole), instrumentValue) << text;
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Checked) << text;
    }
    EXPECT_FALSE(FindNode(preview, "MENU").data(Qt::CheckStateRole).isValid()); // a menu has no check box

    // Unchecking a changed value drops only its line; the equal and unread values stay checked and
    // are still sent.
    ASSERT_TRUE(preview.setData(FindNode(preview, "CHANGED2 : 3"), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(preview.LinesToSend(false),
              (QStringList{"20120101:0001", "20120102:0002", "20120104:0004", "20120105:0005", kProductsRestored}));

    QSortFilterProxyModel changesOnly;
    changesOnly.setSourceModel(&preview);
    TSettingsPreview::ShowChangesOnly(changesOnly, true);
    // The changes-only filter drops SAME but keeps the unread value and the menus that lead to the
    // changed ones.
    EXPECT_EQ(ModelTexts(changesOnly), (QStringList{"SETUP", "  MENU", "    CHANGED1 : 2", "    CHANGED2 : 3",
                                                    "  CHANGED3 : 4", "  UNREAD   : 5"}));
    TSettingsPreview::ShowChangesOnly(changesOnly, false);
    // With the filter off, all four rows under SETUP come back: SAME, MENU, CHANGED3 and UNREAD.
    EXPECT_EQ(changesOnly.rowCount(changesOnly.index(0, 0)), 4);
}

TEST(SettingsPreview, ProductSettingsAndLinesOutsideTheTreeAreAlwaysSent)
{
    TSettingsPreview preview;
    preview.Load(Parse(CrLfText(QStringList{"20120100:0009"} + kProductFile)));
    // Neither the value line before the root nor the product values are offered for comparison.
    EXPECT_TRUE(preview.RegistersToCompare().isEmpty());
    const QModelIndex target = FindNode(preview, "TARGET   : 5");
    // Product values have no check box and refuse to be unchecked.
    EXPECT_FALSE(preview.flags(target).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(preview.setData(target, Qt::Unchecked, Qt::CheckStateRole));
    // Unchecking every value and then reporting differing instrument values for the line before
    // the root and for B014 changes nothing: nothing counts as changed and every line is still
    // sent, in file order.
    for (int i = 0; i < static_cast<int>(preview.Values().size()); ++i)
        preview.SetChosen(i, false);

    preview.Compare({{0x0100, "0001"}, {0xB014, "0099"}});
    EXPECT_EQ(preview.ChangedCount(), 0);
    EXPECT_EQ(preview.LinesToSend(false),
              (QStringList{"20120100:0009", "2010B002:", "2010B005:", "2012B010:1", "2010B012:APPLES", "2012B014:0005",
                           "2010B001:PEARS", "2012B014:000A", kProductsRestored}));
}

// The root's text is the program's caption of the menu, the same on every model: the menus below
// it tell the model.
TEST(SettingsPreview, AFileOfAnotherModelIsToldByItsMenus)
{
    TSettingsPreview preview;
    preview.Load(Parse(CrLfText(
        {"1: FULL SETUP", "2: BUILD", "3: DP       : 1", "20121101:0001", "2: OPTION", "2: PRODUCTS", "2: SECURE"})));
    // Only the menus directly under the root are taken, in file order, and their values are left
    // out.
    EXPECT_EQ(preview.TopLevelTexts(), (QStringList{"BUILD", "OPTION", "PRODUCTS", "SECURE"}));
    EXPECT_FALSE(preview.FromOtherModel({"BUILD", "OPTION", "PRODUCTS", "SECURE"}));
    // An instrument lacking only PRODUCTS still counts as the same model.
    EXPECT_FALSE(preview.FromOtherModel({"BUILD", "OPTION", "SECURE"})); // products switched off
    EXPECT_TRUE(preview.FromOtherModel({"BUILD", "OPTION", "CONFIG", "NETWORK"}));
    // An empty list of instrument menus always counts as another model.
    EXPECT_TRUE(preview.FromOtherModel({}));
}

TEST(SettingsPreview, InstrumentValuesAreReadRawWithTheirLeadingBlanks)
{
    TDevice device;
    ScriptedInstrument instrument;
    instrument.On("11", "0101", "", "0005");
    instrument.On("11", "0102", "", "   \\CC\\C1");
    // An error reply leaves that register out of the result, but reading goes on to the next
    // register.
    instrument.OnError("11", "0103", "", "0004"); // refused: left out
    // 0104 gets no reply: the reads stop there.
    instrument.Attach(device);
    // The register is set before reading so the test can check below that the reads put it back.
    device.SetRegister("ABCD");

    const std::map<int, QString> values =
        TSettingsPreview::ReadInstrumentValues(device, {0x0101, 0x0102, 0x0103, 0x0104, 0x0105});
    EXPECT_EQ(values, (std::map<int, QString>{{0x0101, "0005"}, {0x0102, "   \\CC\\C1"}}));
    // 0104 got no reply, so reading stopped there: 0105 was never requested.
    EXPECT_EQ(instrument.requests, (QStringList{"20110101:", "20110102:", "20110103:", "20110104:"}));
    EXPECT_EQ(device.Register(), "ABCD");
}

} // namespace
