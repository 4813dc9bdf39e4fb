// The shipped language file against the program's windows: every named control, menu item and
// caption that the translation reaches has its English and German text, and so do the texts the
// program reads by key. A control added without texts would stay English in a German program.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

#include "app/Debug.h"
#include "app/comdialog.h"
#include "app/dmViewer.h"
#include "app/main.h"
#include "app/option.h"
#include "app/sessiondialogs.h"
#include "app/trafficdlg.h"
#include "common/programfiles.h"
#include "common/qtprinters.h"
#include "common/scriptedprompts.h"
#include "common/testfiles.h"
#include "lang/LumsLang.h"
#include "link/inidocument.h"
#include "link/linkengine.h"
#include "link/trafficsender.h"

namespace {

const QStringList kLanguages{"English", "German"};

// Labels whose text the program writes itself (a model name, a reading, the traffic).
const QStringList kProgramTexts{"lblName",        "lblDebug",         "StatusSent",
                                "StatusReceived", "StatusInstrument", "LblDateTime"};

QString ShippedLanguageFile()
{
    return QDir(qEnvironmentVariable("N7_BIN_DIR")).filePath("n7viewer.lang");
}

bool ShowsText(QWidget* widget)
{
    auto* tabs = widget->parentWidget() ? qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(widget) >= 0)
        return true;
    if (auto* tool = qobject_cast<QToolButton*>(widget); tool && tool->defaultAction())
        return false; // its action carries the text
    return qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
           qobject_cast<QGroupBox*>(widget) || qobject_cast<QMenu*>(widget);
}

bool IsSeparateWindow(const QWidget* widget)
{
    return widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog;
}

// The keys (before the language name) that a window's texts need: its caption, its named
// controls and menu items, and a hint wherever one was set.
QStringList NeededKeys(QWidget* window, bool caption)
{
    QStringList keys;
    if (caption)
        keys << QString::fromLatin1(window->metaObject()->className());
    std::function<void(QObject*)> walk = [&](QObject* parent) {
        for (QObject* child : parent->children()) {
            const QString name = child->objectName();
            const bool named = !name.isEmpty() && !name.startsWith("qt_") && !kProgramTexts.contains(name);
            if (auto* action = qobject_cast<QAction*>(child)) {
                if (named && !action->text().isEmpty())
                    keys << name;
                if (named && action->toolTip() != QString(action->text()).remove('&'))
                    keys << name + "|Hint";
                continue;
            }
            auto* widget = qobject_cast<QWidget*>(child);
            // A tab bar's scroll buttons are Qt's own.
            if (!widget || IsSeparateWindow(widget) || qobject_cast<QTabBar*>(widget))
                continue;
            if (named && ShowsText(widget)) {
                keys << name;
                if (!widget->toolTip().isEmpty())
                    keys << name + "|Hint";
            }
            walk(widget);
        }
    };
    walk(window);
    keys.removeDuplicates();
    return keys;
}

// The keys, spelt as the file spells them, that the shipped file lacks in either language.
QStringList Missing(const QString& section, const QStringList& keys)
{
    IniDocument doc;
    EXPECT_TRUE(doc.Load(ShippedLanguageFile()));
    QStringList missing;
    for (const QString& key : keys) {
        const QStringList parts = key.split('|'); // name, then "Hint" for a hint
        for (const QString& language : kLanguages) {
            const QString fileKey = parts[0] + language + parts.value(1);
            if (doc.Value(section, fileKey, TLumsLanguageComp::kMissing) == TLumsLanguageComp::kMissing)
                missing << section + "/" + fileKey;
        }
    }
    return missing;
}

QStringList MissingFor(QWidget* window, bool caption = true)
{
    return Missing(QString::fromLatin1(window->metaObject()->className()), NeededKeys(window, caption));
}

class LanguageTexts : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedPrompts prompts;
};

TEST_F(LanguageTexts, MainWindowHasEveryTextInBothLanguages)
{
    WriteFile(dir.filePath("config.ini"), "[Options]\nFirstRun=0\n");
    CopyPanelFiles(dir.path());
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    // The caption is the configured name of the viewer.
    EXPECT_EQ(MissingFor(&window, false), QStringList{});
}

TEST_F(LanguageTexts, DialogsHaveEveryTextInBothLanguages)
{
    TLinkEngine link(prompts);
    TTrafficSender sender(prompts, [](const QString&) {});
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new TFrmComDialog({"ttyS0"}, prompts));
    windows.emplace_back(new TfrmOptions(prompts));
    windows.emplace_back(new TFrmTraffic(sender));
    windows.emplace_back(new TFrmPasscode(nullptr));
    windows.emplace_back(new TFrmReadSettings(nullptr));
    windows.emplace_back(new TFrmSetClock(link, nullptr));
    for (const auto& window : windows)
        EXPECT_EQ(MissingFor(window.get()), QStringList{});
    TFrmDebug debug;
    EXPECT_EQ(MissingFor(&debug, false), QStringList{}) << "the debug window keeps its name as caption";
}

// Texts the program sets itself, read by key: the connect button's caption and hint by state, the
// names of the menus offered at session start.
TEST_F(LanguageTexts, TextsReadByKeyAreThereInBothLanguages)
{
    EXPECT_EQ(Missing("TFrmMain", {"ToolButton4Con", "ToolButton4ConHint", "ToolButton4DC", "ToolButton4DCHint"}),
              QStringList{});
    EXPECT_EQ(Missing("TFrmReadSettings", {"SafeMenu", "FullMenu", "OperMenu"}), QStringList{});
}

// With the shipped file, the connect button keeps a hint in either language.
TEST_F(LanguageTexts, ConnectButtonHasItsHintInBothLanguages)
{
    WriteFile(dir.filePath("config.ini"), "[Options]\nFirstRun=0\n");
    CopyPanelFiles(dir.path());
    ASSERT_TRUE(QFile::copy(ShippedLanguageFile(), dir.filePath("test_langtexts.lang")));
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    auto* connect = window.findChild<QAction*>("ToolButton4");
    QStringList hints;
    for (int toggle = 0; toggle < 2; ++toggle) {
        window.tbLangClick();
        hints << connect->toolTip();
    }
    EXPECT_FALSE(hints[0].isEmpty());
    EXPECT_FALSE(hints[1].isEmpty());
    EXPECT_NE(hints[0], hints[1]) << "one hint for each language";
}

} // namespace
