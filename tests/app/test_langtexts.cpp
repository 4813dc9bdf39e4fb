// The shipped language file against the program's windows: every named control, menu item and
// caption that the translation reaches has its English and German text, and so do the texts the
// program reads by key and every text written in the sources. A control or message added without
// its German would stay English in a German program.

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/Debug.h"
#include "app/about.h"
#include "app/comdialog.h"
#include "app/dialogprompts.h"
#include "app/newproduct.h"
#include "app/option.h"
#include "app/radiogroup.h"
#include "app/sendsettingsdlg.h"
#include "app/sessiondialogs.h"
#include "app/trafficdlg.h"
#include "calib/AbsCal.h"
#include "calib/ChartSetup.h"
#include "calib/logdialog.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "datastore/Progress.h"
#include "device/session.h"
#include "device/settingspreview.h"
#include "discovery/NetDevices.h"
#include "discovery/devicefinder.h"
#include "lang/LumsLang.h"
#include "lang/messagetexts.h"
#include "link/inidocument.h"
#include "link/linkengine.h"
#include "link/trafficsender.h"
#include "ticket/prntTicketDialog.h"
#include "ticket/ticketeditor.h"

namespace {

const QStringList kLanguages{"English", "German"};

// Labels whose text the program writes itself (a model name, a reading, the traffic).
const QStringList kProgramTexts{
    "lblName", "lblDebug", "StatusSent", "StatusReceived", "StatusInstrument", "LblDateTime", "LblNote",
    // the Settings page's editors: the item, its register, range or why it is locked
    "LblOptRegName", "lblOptRegID", "LblNumRegName", "lblNumRange", "lblNumRegID", "lblStringRegName", "lblStringRegID",
    "lblAccessDenied",
    // the calibration values, and the instrument's weight unit
    "LblZeroCal", "LblSpanCal", "lblCalWeightUnits",
    // the Log page's comment, read-out and signal names; the chart set-up's unit
    "LblLogComment", "LblCsrPos", "LblDig1", "LblDig2", "LblDig3", "LblDig4", "LblUnitMin", "LblUnitMax",
    // the progress window's lines
    "ProgressLine1", "ProgressLine2", "ProgressLine3",
    // the about box's configured texts and the version
    "lblViewerName", "lblversion", "lblCopyright", "lblcomment1", "lblcomment2", "lblcomment3", "lblcomment4",
    "lblcomment5", "lblcomment6", "Image2"};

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

// A control's tool tip; a page's is the tool tip of its tab.
QString HintOf(QWidget* widget)
{
    auto* tabs = widget->parentWidget() ? qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(widget) >= 0)
        return tabs->tabToolTip(tabs->indexOf(widget));
    return widget->toolTip();
}

bool IsSeparateWindow(const QWidget* widget)
{
    return widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog;
}

// The keys (before the language name) that a window's texts need: its caption, its named
// controls and menu items, a hint wherever one was set, and a name wherever one was set.
QStringList NeededKeys(QWidget* window, bool caption)
{
    QStringList keys;
    if (caption)
        keys << QString::fromLatin1(window->metaObject()->className());
    std::function<void(QObject*)> walk = [&](QObject* parent) {
        for (QObject* child : parent->children()) {
            const QString name = child->objectName();
            const bool ours = !name.isEmpty() && !name.startsWith("qt_");
            const bool named = ours && !kProgramTexts.contains(name);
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
            if (named && ShowsText(widget))
                keys << name;
            if (ours && !HintOf(widget).isEmpty())
                keys << name + "|Hint";
            // A group is announced by its title; other controls set a name where they show no caption.
            if (ours && !widget->accessibleName().isEmpty() && !qobject_cast<QGroupBox*>(widget))
                keys << name + "|Name";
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

using LanguageTexts = MainWindowTest;

TEST_F(LanguageTexts, MainWindowHasEveryTextInBothLanguages)
{
    Install("[Options]\nFirstRun=0\n");
    BuildWindow();
    // The caption is the configured name of the viewer.
    EXPECT_EQ(MissingFor(window.get(), false), QStringList{});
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
    windows.emplace_back(new TFrmNewProduct(nullptr));
    TSettingsPreview preview;
    windows.emplace_back(new TFrmSendSettings(preview, {}));
    windows.emplace_back(new TFrmAbsCal(prompts));
    windows.emplace_back(new TFrmLogDialog(nullptr));
    windows.emplace_back(new TFrmChartSetup(prompts, nullptr));
    TTicketEditor ticket(link, prompts, {}, [] { return 1; });
    windows.emplace_back(new TFrmPrintTicket(ticket));
    windows.emplace_back(new TFrmProgress(nullptr));
    TDeviceFinder finder(0);
    windows.emplace_back(new TfrmNetworkDevices(finder, true, prompts));
    for (const auto& window : windows)
        EXPECT_EQ(MissingFor(window.get()), QStringList{});
    TFrmDebug debug;
    EXPECT_EQ(MissingFor(&debug, false), QStringList{}) << "the debug window keeps its name as caption";
    TfrmAbout about(TAboutContent{"About N7", "N7", "N700-509-1.23", "(c)", {"one", "", "", "", "", ""}, {}});
    EXPECT_EQ(MissingFor(&about, false), QStringList{}) << "the about box's caption is the configured name";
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
    Install("[Options]\nFirstRun=0\n", kPanelFiles | kLanguageFile);
    BuildWindow();
    auto* connect = Action("ToolButton4");
    QStringList hints;
    for (int toggle = 0; toggle < 2; ++toggle) {
        window->tbLangClick();
        hints << connect->toolTip();
    }
    EXPECT_FALSE(hints[0].isEmpty());
    EXPECT_FALSE(hints[1].isEmpty());
    EXPECT_NE(hints[0], hints[1]) << "one hint for each language";
}

// ---------------------------------------------------------------- texts in the sources

// Prose in the sources that the user never reads.
const QStringList kNotShown{
    "Courier New",                                      // a font family
    "lineedit-password-character: 42",                  // a style sheet
    "V850 Viewer",                                      // the program's name when config.ini gives none
    "English / Deutsch",                                // the language button's hint, which the file replaces
    "SAFE SETUP",                                       // a menu name as the instrument sends it
    "FULL SETUP",                                       // a menu name as the instrument sends it
    "TransactMessage: not a register message:",         // a warning for developers
    "Received a line longer than any message: dropped", // the link's trace lines
    "Watching for the port to come back:",
    "Connected again on the port:",
    "%1 SN:%2 Version %3", // the printed settings' header, as on service sheets
    "..... setup OK",      // the Data Store page's trace line
    // the data store's record texts, the same in its files and extracts in every language
    "FILE TAMPER,",
    "TAMPER: FILE INCOMPLETE",
    "RECORD TAMPER,",
    "RECORD FORMAT,",
    "*****,TAMPER: END MARKER",
    // the upload's lines for the debug window
    "..... setup OK",
    "OK?:0x%1 clen:%2 seq:%3 ID:%4 YMD:%5 HMS:%6",
    "file opened and mapped OK: found %1 records", // data store trace lines for the debug window
    "the file ended early",
    "out of memory",
    // n7ctl's names of its commands, and a date format
    "datastore upload",
    "datastore verify",
    "datastore extract",
    "yyyy-MM-dd HH:mm:ss",
    "<info not available>", // the version record's marker: every build generates a record
    // n7viewer --help, in English as its manual page
    "Usage: n7viewer [-d] [-m BYTES] [-z] [--find] [--check-files] [--help]",
    "Companion program for N7 weighing indicators.",
    "-d             show the debug window with the data store's trace",
    "-m BYTES       largest data store file an upload writes (default 500000000)",
    "-z             store data store records without scrambling",
    "--find         open the device finder at start",
    "--check-files  print where the program's files are, and whether each is there; end with",
    "0 when all are, 1 otherwise",
    "--help         print this text and end",
};

struct SourceText
{
    QString where; // file:line
    QString text;
};

// The string literals of a C++ source, adjacent ones joined as the compiler joins them; comments
// and included file names left out.
QList<SourceText> Literals(const QString& file, const QString& source)
{
    QList<SourceText> found;
    bool joins = false; // only blanks and comments since the last literal
    int line = 1;
    auto skipTo = [&](qsizetype& at, const QString& end) {
        const qsizetype stop = source.indexOf(end, at);
        const qsizetype next = stop < 0 ? source.size() : stop + end.size();
        line += int(source.mid(at, next - at).count(QLatin1Char('\n')));
        at = next;
    };
    for (qsizetype at = 0; at < source.size();) {
        const QChar c = source.at(at);
        if (c == QLatin1Char('\n') || c.isSpace()) {
            line += c == QLatin1Char('\n');
            ++at;
        } else if (source.mid(at, 2) == "//") {
            skipTo(at, "\n");
            --at, --line; // the line break itself is read next
        } else if (source.mid(at, 2) == "/*") {
            skipTo(at, "*/");
        } else if (source.mid(at, 8) == "#include") {
            skipTo(at, "\n");
            --at, --line;
            joins = false;
        } else if (c == QLatin1Char('\'') && !(at > 0 && source.at(at - 1).isLetterOrNumber())) {
            for (++at; at < source.size() && source.at(at) != QLatin1Char('\''); ++at)
                at += source.at(at) == QLatin1Char('\\');
            ++at;
            joins = false;
        } else if (c == QLatin1Char('"')) {
            QString text;
            for (++at; at < source.size() && source.at(at) != QLatin1Char('"'); ++at) {
                QChar ch = source.at(at);
                if (ch == QLatin1Char('\\') && at + 1 < source.size()) {
                    ch = source.at(++at);
                    ch = ch == QLatin1Char('n') ? QChar('\n') : ch == QLatin1Char('r') ? QChar('\r') : ch;
                }
                text += ch;
            }
            ++at;
            if (joins)
                found.last().text += text;
            else
                found << SourceText{QString("%1:%2").arg(file).arg(line), text};
            joins = true;
        } else {
            ++at;
            joins = false;
        }
    }
    return found;
}

// A line that reads as words, as opposed to keys, names, formats and punctuation.
bool IsProse(const QString& line)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return line.contains(QLatin1Char(' ')) && line.count(word) >= 2;
}

// Every first-language text of the shipped file that has its German twin.
QSet<QString> TextsWithGerman()
{
    IniDocument doc;
    EXPECT_TRUE(doc.Load(ShippedLanguageFile()));
    QSet<QString> texts;
    for (const QString& section : doc.Sections())
        for (const QString& key : doc.Keys(section)) {
            if (!key.contains("English"))
                continue;
            const QString german = doc.Value(section, QString(key).replace("English", "German"));
            if (!german.isEmpty() && german != TLumsLanguageComp::kMissing)
                texts << doc.Value(section, key);
        }
    return texts;
}

// The English texts written in the program's sources (messages, captions, hints, list entries)
// each have a German text in the language file. To add one: see CONTRIBUTING.md.
TEST_F(LanguageTexts, EveryTextInTheSourcesHasItsGerman)
{
    const QSet<QString> known = TextsWithGerman();
    QStringList missing;
    int prose = 0;
    QDirIterator sources(N7_SOURCE_DIR, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString where = QDir(N7_SOURCE_DIR).relativeFilePath(path);
        for (const SourceText& literal : Literals(where, QString::fromUtf8(file.readAll())))
            for (QString line : literal.text.split(QLatin1Char('\n'))) {
                line = line.trimmed();
                if (!IsProse(line) || kNotShown.contains(line))
                    continue;
                ++prose;
                if (!known.contains(line))
                    missing << literal.where + ": " + line;
            }
    }
    EXPECT_GT(prose, 50);
    EXPECT_EQ(missing, QStringList{});
}

TEST(SourceTexts, LiteralsAreReadAsTheCompilerReadsThem)
{
    const QString source = "// \"not this\"\n"
                           "#include \"app/main.h\"\n"
                           "const char k[] = \"one \\\"two\\\" \" /* \"nor this\" */\n"
                           "    \"three\\r\\n\";\n"
                           "int n = 1'000 + sizeof('\"'); f(\"four\", \"five\");\n";
    QStringList seen;
    for (const SourceText& literal : Literals("x.cpp", source))
        seen << literal.where + "=" + literal.text;
    EXPECT_EQ(seen, (QStringList{"x.cpp:3=one \"two\" three\r\n", "x.cpp:5=four", "x.cpp:5=five"}));
}

// ---------------------------------------------------------------- the chosen language at run time

struct SeenBox
{
    QString text;
    QStringList buttons;
};

// The box the prompts show next, as the user sees it; the user then presses Escape.
void ReadNextBox(SeenBox& seen)
{
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.buttons.sort();
        QTest::keyClick(box, Qt::Key_Escape);
    });
}

// With German chosen, a box speaks German: Qt's own buttons through Qt's translations, the
// program's text through the language file. Back in English, so do the buttons.
TEST_F(LanguageTexts, MessageBoxesSpeakTheChosenLanguage)
{
    TLumsLanguageComp language(ShippedLanguageFile(), {}, kLanguages);
    language.SetLanguage(nullptr, 2);
    TDialogPrompts boxes;
    boxes.SetLanguage(&language);

    SeenBox question;
    ReadNextBox(question);
    EXPECT_EQ(boxes.Ask(TPromptKind::Plain, TInstrumentSession::kSendClockQuestion,
                        {TPromptAnswer::Ok, TPromptAnswer::Cancel}),
              TPromptAnswer::Cancel);
    EXPECT_EQ(question.text, QString::fromUtf8("Datum und Uhrzeit des PCs an das Gerät senden?"));
    EXPECT_EQ(question.buttons, (QStringList{"Abbrechen", "OK"}));

    SeenBox message;
    ReadNextBox(message);
    boxes.Message(TPromptKind::Error, "Could not open the serial port ttyS9: Permission denied.\r\n"
                                      "The Application will terminate now");
    EXPECT_EQ(message.text, QString::fromUtf8("Die serielle Schnittstelle ttyS9 konnte nicht geöffnet werden: "
                                              "Permission denied.\nDas Programm wird jetzt beendet"));

    language.SetLanguage(nullptr, 1);
    SeenBox english;
    ReadNextBox(english);
    boxes.Ask(TPromptKind::Plain, TInstrumentSession::kSendClockQuestion, {TPromptAnswer::Ok, TPromptAnswer::Cancel});
    EXPECT_EQ(english.text, TInstrumentSession::kSendClockQuestion);
    EXPECT_EQ(english.buttons, (QStringList{"Cancel", "OK"}));
}

// The connection dialog's list entries that are words take the chosen language; what the dialog
// hands back stays the position chosen.
TEST_F(LanguageTexts, ConnectionDialogEntriesSpeakTheChosenLanguage)
{
    TLumsLanguageComp language(ShippedLanguageFile(), {}, kLanguages);
    language.SetLanguage(nullptr, 2);
    TFrmComDialog dialog({"ttyS0"}, prompts, &language);
    TConnectionSettings settings;
    settings.portName = "ttyS0";
    settings.parity = 1;
    dialog.Load(settings, false);
    dialog.show();

    const QRegularExpression word(QStringLiteral("[a-z]"));
    QStringList english;
    for (TRadioGroup* group : dialog.findChildren<TRadioGroup*>()) {
        const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size(); ++i)
            if (group->Items().value(i).contains(word) && buttons[i]->text() == group->Items().value(i))
                english << group->objectName() + ": " + buttons[i]->text();
    }
    EXPECT_EQ(english, QStringList{});
    QStringList parity;
    for (QRadioButton* button : dialog.findChild<TRadioGroup*>("RGParity")->findChildren<QRadioButton*>())
        parity << button->text();
    EXPECT_EQ(parity, (QStringList{"Keine", "Ungerade", "Gerade"}));
    EXPECT_EQ(dialog.findChild<QComboBox*>("CBAddress")->itemText(0), "Beliebig");
    EXPECT_EQ(dialog.Settings().parity, 1);
    EXPECT_EQ(dialog.findChild<TRadioGroup*>("RGParity")->SelectedText(), "Odd");
}

} // namespace
