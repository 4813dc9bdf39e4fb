// The instrument's settings menu as the program's device model reads it: a walk of the whole menu
// through the menu commands, range and level refusals, items that other settings rename or add,
// products, the full scale following the display decimals, the printer's string test and ticket
// preview, defaults and the state file.

#include <set>
#include <tuple>

#include <QJsonArray>
#include <gtest/gtest.h>

#include "sim/simloadcell.h"
#include "sim/simmenu.h"
#include "simrequests.h"

namespace {

// Wire constants, restated.
constexpr int kType = 0x01, kMin = 0x02, kMax = 0x03, kFormatted = 0x05, kOptionText = 0x0D, kPermission = 0x0F;
constexpr int kExecute = 0x10, kRead = 0x11, kWrite = 0x12, kChildList = 0x14, kHeader = 0x15;
constexpr quint32 kBadParameter = 0x0040, kIllegalOperation = 0x0100, kIllegalValue = 0x0200;
constexpr quint32 kOverRange = 0x0400, kUnderRange = 0x0800, kAccessDenied = 0x1000;
constexpr int kSetupMenu = 0x0011, kOperatorMenus = 0x001F, kProducts = 0xB100;

QString Hex(quint32 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// A request text as the device model builds it: "20", command, register, ":", data.
QString Request(int command, int reg, const QString& data = {})
{
    return QStringLiteral("20") + Hex(command, 2) + Hex(reg, 4) + u':' + data;
}

struct MenuEntry
{
    int reg = 0;
    int instance = 0;
    int type = 0;
    int permission = 0;
    QString name;
    QString raw;
    QString value;
    QString path; // names of the menus above, joined by "/"
};

class SimMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        menu = sim.Module<SimMenu>();
        if (!menu)
            menu = sim.Add<SimMenu>();
    }

    Tcommsobj Send(int command, int reg, const QString& data = {}) { return Ask(sim, Request(command, reg, data)); }
    QString Data(int command, int reg, const QString& data = {}) { return DataOf(sim, Request(command, reg, data)); }
    quint32 Error(int command, int reg, const QString& data = {}) { return ErrorOf(sim, Request(command, reg, data)); }

    // The delivered passcodes: safe 1111, full 1234.
    void OpenFull() { ASSERT_EQ(Error(kWrite, 0x0019, QStringLiteral("4D2")), 0u); }
    void OpenSafe() { ASSERT_EQ(Error(kWrite, 0x001A, QStringLiteral("457")), 0u); }

    // The children of a menu as (register, instance) pairs, as the child list reply gives them.
    std::vector<std::pair<int, int>> Children(int reg, int instance = 0)
    {
        const QString list = Data(kChildList, reg, Hex(instance, 4));
        EXPECT_EQ(list.size() % 8, 0) << list.toStdString();
        std::vector<std::pair<int, int>> children;
        for (qsizetype i = 0; i + 8 <= list.size(); i += 8)
            children.emplace_back(list.mid(i, 4).toInt(nullptr, 16), list.mid(i + 4, 4).toInt(nullptr, 16));
        return children;
    }

    QString NameOf(int reg, int instance = 0) { return Data(kHeader, reg, Hex(instance, 4)).mid(4); }

    // Reads a menu the way the device model does when it reads the entire menu: child list, then
    // for each child its header and, for value items, permission, raw and formatted value.
    void Walk(int reg, int instance, const QString& path, std::vector<MenuEntry>& out)
    {
        for (const auto& [childReg, childInstance] : Children(reg, instance)) {
            const QString header = Data(kHeader, childReg, Hex(childInstance, 4));
            MenuEntry e;
            e.reg = childReg;
            e.instance = childInstance;
            e.type = header.left(2).toInt(nullptr, 16);
            e.name = header.mid(4);
            e.path = path;
            EXPECT_EQ(Data(kType, childReg).toInt(nullptr, 16), e.type) << e.name.toStdString();
            if (e.type == 8) {
                out.push_back(e);
                Walk(childReg, childInstance, path + u'/' + e.name, out);
                continue;
            }
            if (e.type != 11 && e.type != 15) {
                e.permission = Data(kPermission, childReg).toInt(nullptr, 16);
                e.raw = Data(kRead, childReg);
                e.value = Data(kFormatted, childReg);
            }
            out.push_back(e);
        }
    }

    std::vector<MenuEntry> WalkSetup()
    {
        std::vector<MenuEntry> entries;
        Walk(kSetupMenu, 0, QStringLiteral("SETUP"), entries);
        return entries;
    }

    SimInstrument sim{7};
    SimMenu* menu = nullptr;
};

const MenuEntry* Find(const std::vector<MenuEntry>& entries, const QString& name)
{
    for (const MenuEntry& e : entries) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

TEST_F(SimMenuTest, WalkOfTheWholeMenuReachesEveryItemTypeAndPermission)
{
    OpenFull(); // a full setup session reads level 3 items too
    const std::vector<MenuEntry> entries = WalkSetup();
    EXPECT_GE(entries.size(), 60u);

    std::set<int> types;
    std::set<int> levels;
    bool alone = false;
    for (const MenuEntry& e : entries) {
        types.insert(e.type);
        if (e.type != 8 && e.type != 11 && e.type != 15) {
            levels.insert(e.permission & 0x03);
            alone = alone || (e.permission & 0x80) != 0;
            EXPECT_FALSE(e.value.isEmpty() && e.type != 6) << e.name.toStdString() << " shows no value";
        }
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 15, 17}));
    EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(alone);

    // The two print formats keep their leading blanks in a raw read.
    const MenuEntry* button = Find(entries, QStringLiteral("BUT.PRN"));
    const MenuEntry* total = Find(entries, QStringLiteral("TOT.PRN"));
    ASSERT_TRUE(button && total);
    EXPECT_EQ(button->reg, 0xA304);
    EXPECT_EQ(total->reg, 0xA31E);
    EXPECT_TRUE(button->raw.startsWith(QStringLiteral("   \\")));
    EXPECT_TRUE(total->raw.startsWith(QStringLiteral("  \\")));
    EXPECT_EQ(Data(kMax, 0xA304), QStringLiteral("005A")); // capacity in stored characters

    // The passcode settings are items of the menu; their values come from the access part.
    for (const auto& [name, reg, level] :
         {std::tuple{"FULL.PC", 0x00D0, 2}, {"SAFE.PC", 0x00D1, 1}, {"OPER.PC", 0x00D2, 0}}) {
        const MenuEntry* pc = Find(entries, QString::fromLatin1(name));
        ASSERT_TRUE(pc) << name;
        EXPECT_EQ(pc->reg, reg);
        EXPECT_EQ(pc->type, 5);
        EXPECT_EQ(pc->permission & 0x03, level);
    }
    EXPECT_EQ(Find(entries, QStringLiteral("FULL.PC"))->value, QStringLiteral("1234"));

    // Products are menus of one register with an instance each: the list, "ALL", then products.
    const MenuEntry* products = Find(entries, QStringLiteral("PRODUCTS"));
    ASSERT_TRUE(products);
    EXPECT_EQ(products->reg, kProducts);
    EXPECT_EQ(Children(kProducts, 0),
              (std::vector<std::pair<int, int>>{{kProducts, 1}, {kProducts, 2}, {kProducts, 3}}));
    EXPECT_EQ(NameOf(kProducts, 2), QStringLiteral("GRAVEL"));

    // The operator menus are menus of their own, over settings of the setup menu.
    std::vector<MenuEntry> operatorMenus;
    Walk(kOperatorMenus, 0, QStringLiteral("OPERATOR"), operatorMenus);
    QStringList top;
    for (const auto& [reg, instance] : Children(kOperatorMenus))
        top << NameOf(reg, instance);
    EXPECT_EQ(top, (QStringList{"FILLING", "PRODUCT", "TICKET"}));
    EXPECT_TRUE(Find(operatorMenus, QStringLiteral("SP1.VAL")));
}

TEST_F(SimMenuTest, RangesOptionsAndLimitsAsTheEditorReadsThem)
{
    // A small number's minimum goes out in 16 bits, other signed minimums in 32.
    EXPECT_EQ(Data(kMin, 0x1108), QStringLiteral("FFEC")); // Z.LO: -20
    EXPECT_EQ(Data(kMax, 0x1108), QStringLiteral("0000"));
    EXPECT_EQ(Data(kMin, 0x1503), QStringLiteral("FFFFFFCE")); // TEMP.OFS: -50
    EXPECT_EQ(Data(kMax, 0x1504), QStringLiteral("FFFFFFFF")); // SCALE.ID: the whole unsigned range
    // An option list may start above 0; its texts are asked by index.
    EXPECT_EQ(Data(kMin, 0x1401), QStringLiteral("0001"));
    EXPECT_EQ(Data(kMax, 0x1401), QStringLiteral("0004"));
    EXPECT_EQ(Data(kOptionText, 0x1401, QStringLiteral("03")), QStringLiteral("3"));
    EXPECT_EQ(Error(kOptionText, 0x1401, QStringLiteral("05")), kBadParameter);
    EXPECT_EQ(Data(kOptionText, 0x1102, QStringLiteral("03")), QStringLiteral("lb"));
    // A negative value reads as its 32-bit pattern and shows signed.
    OpenFull();
    ASSERT_EQ(Error(kWrite, 0x1501, QStringLiteral("FFFFFF85")), 0u); // SPAN.ADJ -0.123
    EXPECT_EQ(Data(kRead, 0x1501), QStringLiteral("FFFFFF85"));
    EXPECT_EQ(Data(kFormatted, 0x1501), QStringLiteral("-0.123"));
    // Menus and panel functions have no value or range.
    EXPECT_EQ(Error(kRead, 0x1100), kIllegalOperation);
    EXPECT_EQ(Error(kMax, 0xA308), kIllegalOperation);
}

struct WriteCase
{
    const char* what;
    int openLevel; // -1: none open
    int command;
    int reg;
    const char* data;
    quint32 error; // 0: accepted
};

TEST_F(SimMenuTest, WritesAreCheckedForLevelRangeAndValue)
{
    const WriteCase cases[] = {
        {"full item, no level open", -1, kWrite, 0x1101, "0002", kAccessDenied},
        {"full item at the safe level", 1, kWrite, 0x1101, "0002", kAccessDenied},
        {"full item at the full level", 2, kWrite, 0x1101, "0002", 0},
        {"operator item with no level", -1, kWrite, 0x1203, "0002", 0},
        {"level 3 item read at the safe level", 1, kRead, 0x1503, "", kAccessDenied},
        {"level 3 item read at the full level", 2, kRead, 0x1503, "", 0},
        {"above the maximum", 2, kWrite, 0x1109, "0015", kOverRange},
        {"below a negative minimum", 2, kWrite, 0x1108, "FFFFFFEB", kUnderRange},
        {"negative minimum itself", 2, kWrite, 0x1108, "FFFFFFEC", 0},
        {"signed item with bit 31 set", 1, kWrite, 0x1304, "FFFFFFFF", kUnderRange},
        {"unsigned item with bit 31 set", 2, kWrite, 0x1504, "FFFFFFFF", 0},
        {"option beyond the list", 1, kWrite, 0x1401, "0005", kIllegalValue},
        {"option below a list starting at 1", 1, kWrite, 0x1401, "0000", kIllegalValue},
        {"number that is no number", 1, kWrite, 0x1304, "1G", kBadParameter},
        {"string over its capacity", 1, kWrite, 0xA303, "ABCDEFG", kOverRange},
        {"escape counts as one character", 1, kWrite, 0xA303, "\\C1ABCDE", 0},
        {"malformed escape", 1, kWrite, 0xA303, "\\G1", kIllegalValue},
        {"value of a menu", 2, kWrite, 0x1100, "0001", kIllegalOperation},
        {"execute of a setting", 2, kExecute, 0x1101, "", kIllegalOperation},
    };
    for (const WriteCase& c : cases) {
        sim.CloseLevels();
        if (c.openLevel == 1)
            OpenSafe();
        if (c.openLevel == 2)
            OpenFull();
        EXPECT_EQ(Error(c.command, c.reg, QString::fromLatin1(c.data)), c.error) << c.what;
    }

    // A refused write changes nothing; an accepted one is read back as written.
    OpenSafe();
    EXPECT_EQ(Data(kRead, 0xA303), QStringLiteral("\\C1ABCDE"));
    EXPECT_EQ(Error(kWrite, 0x1304, QStringLiteral("0020")), kOverRange);
    EXPECT_EQ(Data(kFormatted, 0x1304), QStringLiteral("1"));
}

TEST_F(SimMenuTest, SettingsRenameAndAddOtherItems)
{
    OpenFull();
    // The capacity is named after the unit.
    EXPECT_EQ(NameOf(0x002F), QStringLiteral("CAP.KG"));
    ASSERT_EQ(Error(kWrite, 0x1102, QStringLiteral("0003")), 0u);
    EXPECT_EQ(NameOf(0x002F), QStringLiteral("CAP.LB"));
    ASSERT_EQ(Error(kWrite, 0x1102, QStringLiteral("0005")), 0u);
    EXPECT_EQ(NameOf(0x002F), QStringLiteral("CAP"));

    // The setpoint count adds and removes the setpoints' items; changing either item is not
    // marked as changing nothing else.
    EXPECT_EQ(Data(kPermission, 0x1401).toInt(nullptr, 16) & 0x80, 0);
    EXPECT_EQ(Data(kPermission, 0x1102).toInt(nullptr, 16) & 0x80, 0);
    EXPECT_EQ(Children(0x1400).size(), 1u + 2 * 4);
    ASSERT_EQ(Error(kWrite, 0x1401, QStringLiteral("0004")), 0u);
    const auto four = Children(0x1400);
    EXPECT_EQ(four.size(), 1u + 4 * 4);
    EXPECT_EQ(NameOf(four.back().first), QStringLiteral("SP4.OUT"));
    ASSERT_EQ(Error(kWrite, 0x1401, QStringLiteral("0001")), 0u);
    EXPECT_EQ(Children(0x1400).size(), 1u + 4);

    // Without products the product menus leave the setup and operator menus.
    ASSERT_EQ(Error(kWrite, 0x1201, QStringLiteral("0000")), 0u);
    for (const auto& [reg, instance] : Children(kSetupMenu))
        EXPECT_NE(reg, kProducts);
    EXPECT_EQ(Children(kOperatorMenus).size(), 2u);
}

TEST_F(SimMenuTest, ProductsAreAddedRenamedAndDeleted)
{
    EXPECT_EQ(Error(kExecute, 0xB001, QStringLiteral("FLOUR")), kAccessDenied);
    OpenSafe();
    ASSERT_EQ(Error(kExecute, 0xB001, QStringLiteral("FLOUR")), 0u);
    const auto products = Children(kProducts, 0);
    ASSERT_EQ(products.size(), 4u);
    EXPECT_EQ(products.back(), (std::pair<int, int>{kProducts, 4}));
    EXPECT_EQ(NameOf(kProducts, 4), QStringLiteral("FLOUR"));

    // Each product keeps its own settings: the instance of the last header read addresses it.
    NameOf(0xB014, 4);
    ASSERT_EQ(Error(kWrite, 0xB014, QStringLiteral("0064")), 0u);
    NameOf(0xB014, 2);
    EXPECT_EQ(Data(kFormatted, 0xB014), QStringLiteral("0.0"));
    NameOf(0xB014, 4);
    EXPECT_EQ(Data(kFormatted, 0xB014), QStringLiteral("10.0"));

    // Renaming, as the product page does it: the name register gives the current name first.
    Children(kProducts, 4);
    EXPECT_EQ(Data(kMax, 0xB013), QStringLiteral("000C"));
    EXPECT_EQ(Data(kRead, 0xB013), QStringLiteral("FLOUR"));
    ASSERT_EQ(Error(kExecute, 0xB012, QStringLiteral("RYE FLOUR")), 0u);
    EXPECT_EQ(NameOf(kProducts, 4), QStringLiteral("RYE FLOUR"));
    EXPECT_EQ(Error(kExecute, 0xB012, QStringLiteral("A NAME TOO LONG")), kOverRange);
    EXPECT_EQ(Error(kExecute, 0xB012, QStringLiteral("   ")), kIllegalValue);

    // Deleting takes two steps; the list itself and "ALL" cannot be deleted.
    Children(kProducts, 3);
    ASSERT_EQ(Error(kExecute, 0xB002), 0u);
    ASSERT_EQ(Error(kExecute, 0xB011), 0u);
    EXPECT_EQ(Children(kProducts, 0),
              (std::vector<std::pair<int, int>>{{kProducts, 1}, {kProducts, 2}, {kProducts, 4}}));
    EXPECT_EQ(Error(kChildList, kProducts, QStringLiteral("0003")), kBadParameter);
    EXPECT_EQ(Error(kExecute, 0xB011), kIllegalOperation) << "a second step without a first";
    for (const int instance : {0, 1}) {
        Children(kProducts, instance);
        EXPECT_EQ(Error(kExecute, 0xB002), kIllegalOperation);
    }

    // A new product takes the lowest free instance.
    ASSERT_EQ(Error(kExecute, 0xB001, QStringLiteral("OATS")), 0u);
    EXPECT_EQ(NameOf(kProducts, 3), QStringLiteral("OATS"));
}

TEST_F(SimMenuTest, SettingsFileRebuildsTheProductList)
{
    // The lines a settings file sends for products at instances 0, 2 and 3, then its closing line.
    OpenSafe();
    Error(kExecute, 0xB002);
    ASSERT_EQ(Error(kExecute, 0xB005), 0u);
    ASSERT_EQ(Error(kWrite, 0xB010, QStringLiteral("1")), 0u);
    ASSERT_EQ(Error(kExecute, 0xB012, QStringLiteral("CEMENT")), 0u);
    ASSERT_EQ(Error(kWrite, 0xB014, QStringLiteral("00C8")), 0u); // its settings follow its lines
    ASSERT_EQ(Error(kExecute, 0xB001, QStringLiteral("LIME")), 0u);
    ASSERT_EQ(Error(kWrite, 0xB014, QStringLiteral("012C")), 0u);
    ASSERT_EQ(Error(kExecute, 0x00ED, QStringLiteral("00")), 0u);
    EXPECT_EQ(Data(kRead, 0xB010), QStringLiteral("0001")) << "weighing goes on with the first product";

    EXPECT_EQ(Children(kProducts, 0),
              (std::vector<std::pair<int, int>>{{kProducts, 1}, {kProducts, 2}, {kProducts, 3}}));
    EXPECT_EQ(NameOf(kProducts, 2), QStringLiteral("CEMENT"));
    EXPECT_EQ(NameOf(kProducts, 3), QStringLiteral("LIME"));
    NameOf(0xB014, 3);
    EXPECT_EQ(Data(kFormatted, 0xB014), QStringLiteral("30.0"));
    EXPECT_EQ(Error(kWrite, 0xB010, QStringLiteral("3")), kOverRange);
}

TEST_F(SimMenuTest, FullScaleAndWeightSettingsFollowTheDisplayDecimals)
{
    OpenFull();
    EXPECT_EQ(Data(kFormatted, 0x002F), QStringLiteral("3000.0"));
    EXPECT_EQ(Data(kFormatted, 0x1411), QStringLiteral("100.0"));
    const QString raw = Data(kRead, 0x002F);

    // More decimals keep every weight: the raw values grow, the texts gain a digit.
    ASSERT_EQ(Error(kWrite, 0x1101, QStringLiteral("0002")), 0u);
    EXPECT_EQ(Data(kFormatted, 0x002F), QStringLiteral("3000.00"));
    EXPECT_NE(Data(kRead, 0x002F), raw);
    EXPECT_EQ(Data(kFormatted, 0x1411), QStringLiteral("100.00"));
    EXPECT_EQ(Data(kFormatted, 0x110B), QStringLiteral("9.7960")) << "fixed decimals stay";

    // Fewer round to the new last digit, within each item's range.
    ASSERT_EQ(Error(kWrite, 0x1411, QStringLiteral("2719")), 0u); // 100.09
    ASSERT_EQ(Error(kWrite, 0x1101, QStringLiteral("0000")), 0u);
    EXPECT_EQ(Data(kFormatted, 0x1411), QStringLiteral("100"));
    EXPECT_EQ(Data(kFormatted, 0x002F), QStringLiteral("3000"));
    ASSERT_EQ(Error(kWrite, 0x1101, QStringLiteral("0004")), 0u);
    EXPECT_EQ(Data(kFormatted, 0x002F), QStringLiteral("99.9999")) << "six digits are all a display has";

    // The weighing itself follows: its formatted weight shows the new decimals.
    EXPECT_EQ(sim.Module<SimLoadCell>()->Setup().decimals, 4);
}

TEST_F(SimMenuTest, StringTestPrintsTheTicketAndPreviewFillsItsFields)
{
    sim.Module<SimLoadCell>()->PlaceLoad(125 * kSimMicroPerUnit / 10);
    Wait(sim, 3000);

    // The string test prints the format as it stands, leading blanks and all.
    const QString printed = Data(kWrite, 0x004D, Data(kRead, 0xA304));
    const QStringList lines = printed.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.at(0), QStringLiteral("   N7 WEIGHING"));
    EXPECT_EQ(lines.at(1), QStringLiteral("01/01/2026 08:00"));
    EXPECT_EQ(lines.at(3), QStringLiteral("GROSS  12.5 kg"));
    EXPECT_EQ(lines.at(5), QStringLiteral("NET    12.5 kg"));
    EXPECT_TRUE(lines.contains(QStringLiteral("TICKET TK-000001")));
    EXPECT_TRUE(printed.endsWith(QStringLiteral("\r\n")));

    // A preview names the tokens of the page; format tokens keep their text, value tokens get
    // their field, and a group selector in front of a code chooses the code's group.
    EXPECT_EQ(Data(kWrite, 0x004D, QStringLiteral("\\AC|  \\96\\98| \\BF| \\B4\\D8| \\C8|@\\C1")),
              QStringLiteral("|  | 12.5 kg| 200.0| GRAVEL|@"));
    EXPECT_EQ(Data(kWrite, 0x004D, QStringLiteral("\\AC| \\E0|@\\C1")), QStringLiteral("| 0.0|@"));

    // A ticket printed from the panel counts into the product's totals and moves the number on.
    menu->RecordWeighing();
    EXPECT_EQ(Data(kWrite, 0x004D, QStringLiteral("\\AC| \\CA| \\CB| \\D0|@\\C1")),
              QStringLiteral("| 12.5 kg| 1| TK-000002|@"));
    EXPECT_EQ(Error(kRead, 0x004D), kIllegalOperation);
}

TEST_F(SimMenuTest, DefaultsAndStateFile)
{
    OpenFull();
    ASSERT_EQ(Error(kWrite, 0x1101, QStringLiteral("0002")), 0u);       // DP, full level
    ASSERT_EQ(Error(kWrite, 0x1106, QStringLiteral("0001")), 0u);       // FILTER, safe level
    ASSERT_EQ(Error(kWrite, 0xA304, QStringLiteral("  \\BF\\C1")), 0u); // BUT.PRN
    ASSERT_EQ(Error(kExecute, 0xB001, QStringLiteral("FLOUR")), 0u);

    // The state file brings every setting and product back.
    const QJsonObject state = sim.SaveState();
    SimInstrument other{7};
    SimMenu* otherMenu = other.Module<SimMenu>() ? other.Module<SimMenu>() : other.Add<SimMenu>();
    other.LoadState(state);
    EXPECT_EQ(otherMenu->DisplayDecimals(), 2);
    EXPECT_EQ(otherMenu->Setting(0x1106), 1u);
    EXPECT_EQ(DataOf(other, Request(kRead, 0xA304)), QStringLiteral("  \\BF\\C1"));
    EXPECT_EQ(DataOf(other, Request(kHeader, kProducts, QStringLiteral("0004"))).mid(4), QStringLiteral("FLOUR"));

    // A damaged state keeps the values it cannot use.
    QJsonObject damaged = state;
    QJsonObject menuState = damaged.value(QStringLiteral("menu")).toObject();
    QJsonObject settings = menuState.value(QStringLiteral("settings")).toObject();
    settings[QStringLiteral("1106")] = 99;
    settings[QStringLiteral("A304")] = QStringLiteral("\\ZZ");
    menuState[QStringLiteral("settings")] = settings;
    menuState[QStringLiteral("products")] = QJsonObject{{QStringLiteral("products"), QJsonArray{QStringLiteral("x")}}};
    damaged[QStringLiteral("menu")] = menuState;
    other.LoadState(damaged);
    EXPECT_EQ(otherMenu->Setting(0x1106), 1u);
    EXPECT_EQ(otherMenu->TextSetting(0xA304), QStringLiteral("  \\BF\\C1"));
    EXPECT_EQ(otherMenu->Products().List().size(), 3u);

    // Default settings leave the full level's settings and the products; factory settings do not.
    sim.RestoreDefaults(false);
    EXPECT_EQ(menu->DisplayDecimals(), 2);
    EXPECT_EQ(menu->Setting(0x1106), 3u);
    EXPECT_EQ(menu->Products().List().size(), 3u);
    EXPECT_EQ(Data(kFormatted, 0x1411), QStringLiteral("100.00")) << "default weights at the present decimals";
    sim.RestoreDefaults(true);
    EXPECT_EQ(menu->DisplayDecimals(), 1);
    EXPECT_EQ(menu->Products().List().size(), 2u);
    EXPECT_EQ(Data(kRead, 0xA304).left(4), QStringLiteral("   \\"));
}

} // namespace
