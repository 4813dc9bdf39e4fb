// Translation of real widgets from language files written by the tests.
#include <ostream>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "lang/LumsLang.h"
#include "link/inidocument.h"

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A main window with one control of each kind, named as the designer names them.
class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Each control gets the object name the language file keys it by: a text is looked up as name
    // plus language, such as BtnStartGerman, and a tooltip as name plus language plus Hint.
    // Renaming a control here unlinks it from every test below.
    TFrmMain()
    {
        // The window's own title and tooltip are keyed by its class name, TFrmMain, rather than an
        // object name, as TFrmMainGerman and TFrmMainGermanHint in the first test show.
        setWindowTitle("Viewer");
        setToolTip("main hint");
        auto* central = new QWidget(this);
        setCentralWidget(central);

        mnuFile = menuBar()->addMenu("&File");
        mnuFile->setObjectName("mnuFile");
        mnuOpen = Named(mnuFile->addAction("&Open"), "mnuOpen");
        // The popup is attached to no menu bar and is only parented to the window, yet its action
        // mnuCopy is still translated.
        popup = new QMenu(this);
        mnuCopy = Named(popup->addAction("Copy"), "mnuCopy");
        // A toolbar action is translated through its own object name, ToolButton1, not through any
        // widget the toolbar makes for it.
        toolButton1 = Named(new QAction("&Open", this), "ToolButton1");
        addToolBar("Tools")->addAction(toolButton1);

        // PnlTop sits between the window and its buttons; the first test writes a PnlTop section
        // too and checks that nested controls still read the window's section.
        auto* panel = Named(new QFrame(central), "PnlTop");
        btnStart = Named(new QPushButton("S&tart", panel), "BtnStart");
        chkHold = Named(new QCheckBox("Hold saves", panel), "ChkHold");
        tbLang = Named(new QToolButton(panel), "tbLang");
        tbLang->setText("Lang");
        grpSend = Named(new QGroupBox("Send", central), "GrpSend");
        lblValue = Named(new QLabel("Value", grpSend), "LblValue");
        edtSend = Named(new QLineEdit("typed", grpSend), "EdtSend");
        // Tab texts and tooltips are keyed by the page widgets' names; TSLog gets no key in the
        // first test and keeps Log, so a missing key leaves the design text.
        pages = Named(new QTabWidget(central), "PgCMain");
        pages->addTab(Named(new QWidget, "TSDisplay"), "Display");
        pages->addTab(Named(new QWidget, "TSLog"), "Log");
        // The dialog's button shares the name BtnStart, so any translation that reached into the
        // dialog would replace its Ok with the window's BtnStart text.
        dialog = new QDialog(this);
        dialogButton = Named(new QPushButton("Ok", dialog), "BtnStart");
    }

    // Sets the name and hands back the same pointer with its own type, so each control can be
    // created, named and stored in one expression.
    template <class T> static T* Named(T* object, const char* name)
    {
        object->setObjectName(name);
        return object;
    }

    // These pointers are kept for the checks; the objects belong to their Qt parents and go with
    // the window.
    QMenu* mnuFile;
    QAction* mnuOpen;
    QMenu* popup;
    QAction* mnuCopy;
    QAction* toolButton1;
    QPushButton* btnStart;
    QCheckBox* chkHold;
    QToolButton* tbLang;
    QGroupBox* grpSend;
    QLabel* lblValue;
    QLineEdit* edtSend;
    QTabWidget* pages;
    QDialog* dialog;
    QPushButton* dialogButton;
};

// Gives GetText a window class whose name is a section in the file the tests write.
class TFrmReadSettings : public QDialog
{
    Q_OBJECT
};

namespace {

class LumsLangTest : public ::testing::Test
{
protected:
    // Replaces the whole file; the QFile closes when it goes out of scope, so the bytes are on
    // disk before a component built afterwards, or a later Translate call, reads them.
    QString Write(const QByteArray& bytes)
    {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return m_path;
    }

    // Languages are numbered from 1 in this list order, so number 2 selects German at index 1;
    // skipClass names a widget class whose texts are left untouched.
    TLumsLanguageComp Comp(const QString& skipClass = {}) const
    {
        return TLumsLanguageComp(m_path, skipClass, {"English", "German"});
    }

    // m_dir is declared before m_path because members are built in declaration order and m_path is
    // made from it; swapping them would use a directory not yet constructed.
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath("n7viewer.lang");
    TFrmMain m_window;
};

TEST_F(LumsLangTest, TranslatesWindowMenusAndNestedControlsFromTheWindowSection)
{
    // The section and some keys are written in lower case to show that lookup ignores case, and
    // the PnlTop section must not be used for the nested BtnStart.
    Write("[tfrmmain]\n"
          "TFrmMainGerman=Betrachter\n"
          "TFrmMainGermanHint=Hauptfenster\n"
          "btnstartgerman=S&tarten\n"
          "BtnStartGermanHint=Sitzung starten\n"
          "ChkHoldGerman=Speichern zur\xC3\xBC"
          "ckhalten\n"
          "tbLangGerman=Sprache\n"
          "GrpSendGerman=Senden\n"
          "LblValueGerman=Wert\n"
          "EdtSendGerman=getippt\n"
          "TSDisplayGerman=Anzeige\n"
          "TSDisplayGermanHint=Frontplatte\n"
          "mnuFileGerman=&Datei\n"
          "mnuOpenGerman=\xC3\x96&ffnen\n"
          "mnuOpenGermanHint=Einstellungen laden\n"
          "mnuCopyGerman=Kopieren\n"
          "ToolButton1German=\xC3\x96&ffnen\n"
          "[PnlTop]\n"
          "BtnStartGerman=wrong section\n");
    TLumsLanguageComp comp = Comp();

    // Number 2 is the second language; CurrentIndex counts from 0, hence 1.
    EXPECT_TRUE(comp.SetLanguage(&m_window, 2));

    EXPECT_EQ(comp.CurrentIndex(), 1);
    EXPECT_EQ(m_window.windowTitle(), "Betrachter");
    EXPECT_EQ(m_window.toolTip(), "Hauptfenster");
    EXPECT_EQ(m_window.btnStart->text(), "S&tarten");
    EXPECT_EQ(m_window.btnStart->toolTip(), "Sitzung starten");
    EXPECT_EQ(m_window.chkHold->text(), QString::fromUtf8("Speichern zurückhalten"));
    EXPECT_EQ(m_window.tbLang->text(), "Sprache");
    EXPECT_EQ(m_window.grpSend->title(), "Senden");
    EXPECT_EQ(m_window.lblValue->text(), "Wert");
    EXPECT_EQ(m_window.edtSend->text(), "getippt");
    EXPECT_EQ(m_window.pages->tabText(0), "Anzeige");
    EXPECT_EQ(m_window.pages->tabToolTip(0), "Frontplatte");
    EXPECT_EQ(m_window.pages->tabText(1), "Log");
    EXPECT_EQ(m_window.mnuFile->title(), "&Datei");
    EXPECT_EQ(m_window.mnuOpen->text(), QString::fromUtf8("Ö&ffnen"));
    EXPECT_EQ(m_window.mnuOpen->toolTip(), "Einstellungen laden");
    EXPECT_EQ(m_window.mnuCopy->text(), "Kopieren");
    EXPECT_EQ(m_window.toolButton1->text(), QString::fromUtf8("Ö&ffnen"));
    // A dialog parented to the window is a window of its own and translates itself when shown.
    EXPECT_EQ(m_window.dialogButton->text(), "Ok");
}

TEST_F(LumsLangTest, KeyOnlyInGermanLeavesLanguageOneUnchangedUntilSwitched)
{
    // Language 1 has no BtnStartEnglish key, so choosing it leaves the design text; only the
    // German key changes the button.
    Write("[TFrmMain]\nBtnStartGerman=S&tarten\n");
    TLumsLanguageComp comp = Comp();

    EXPECT_TRUE(comp.SetLanguage(&m_window, 1));
    EXPECT_EQ(m_window.btnStart->text(), "S&tart");
    EXPECT_TRUE(comp.SetLanguage(&m_window, 2));
    EXPECT_EQ(m_window.btnStart->text(), "S&tarten");
}

TEST_F(LumsLangTest, SwitchingTwiceReturnsToLanguageOne)
{
    Write("[TFrmMain]\nBtnStartEnglish=S&tart\nBtnStartGerman=S&tarten\n");
    TLumsLanguageComp comp = Comp();

    // The English key is what brings S&tart back after German has replaced it.
    comp.SetLanguage(&m_window, 2);
    comp.SetLanguage(&m_window, 1);

    EXPECT_EQ(comp.CurrentIndex(), 0);
    EXPECT_EQ(comp.CurrentLanguage(), "English");
    EXPECT_EQ(m_window.btnStart->text(), "S&tart");
}

TEST_F(LumsLangTest, LanguageNumberOutOfRangeSelectsTheFirst)
{
    Write("[TFrmMain]\nBtnStartEnglish=Go\nBtnStartGerman=Los\n");
    TLumsLanguageComp comp = Comp();

    // Each number lies outside 1 to 2; the loop first selects German, so every case must actually
    // move back to index 0 and Go.
    for (int number : {0, -1, 3, 99}) {
        comp.SetLanguage(&m_window, 2);
        EXPECT_TRUE(comp.SetLanguage(&m_window, number)) << number;
        EXPECT_EQ(comp.CurrentIndex(), 0) << number;
        EXPECT_EQ(m_window.btnStart->text(), "Go") << number;
    }
}

TEST_F(LumsLangTest, MarkerValueCountsAsMissingButAnEmptyValueApplies)
{
    // The value &$&$? marks a text as untranslated and the design text stays, while the empty hint
    // is applied and clears the tooltip set below; GetText returns an empty string for the marker.
    Write("[TFrmMain]\nBtnStartGerman=&$&$?\nBtnStartGermanHint=\nToolButton4ConGerman=&$&$?\n");
    m_window.btnStart->setToolTip("design hint");
    TLumsLanguageComp comp = Comp();

    comp.SetLanguage(&m_window, 2);

    EXPECT_EQ(m_window.btnStart->text(), "S&tart");
    EXPECT_EQ(m_window.btnStart->toolTip(), "");
    EXPECT_EQ(comp.GetText(&m_window, "ToolButton4Con", 0), "");
}

TEST_F(LumsLangTest, ReadsWindows1252File)
{
    // "Ändern", "Größe", "über" in Windows-1252: the bytes are not valid UTF-8.
    Write("[TFrmMain]\r\nBtnStartGerman=\xC4ndern\r\nLblValueGerman=Gr\xF6\xDF"
          "e\r\nToolButton4DCGerman=\xFC"
          "ber\r\n");
    TLumsLanguageComp comp = Comp();

    // Both this Windows-1252 file and the UTF-8 one in the first test must come out right, so
    // reading cannot assume a single encoding.
    comp.SetLanguage(&m_window, 2);

    EXPECT_EQ(m_window.btnStart->text(), QString::fromUtf8("Ändern"));
    EXPECT_EQ(m_window.lblValue->text(), QString::fromUtf8("Größe"));
    EXPECT_EQ(comp.GetText(&m_window, "ToolButton4DC", 0), QString::fromUtf8("über"));
}

TEST_F(LumsLangTest, GetTextReadsTheRequestedOrCurrentLanguage)
{
    Write("[TFrmReadSettings]\nSafeMenuEnglish=Safe Setup Menu\nSafeMenuGerman=Sicheres Einrichtungsmen\xC3\xBC\n"
          "[PnlCal]\nZeroEnglish=Zero\n");
    TLumsLanguageComp comp = Comp();
    // A null window only records German as the current language; no widgets are translated.
    comp.SetLanguage(nullptr, 2);
    TFrmReadSettings readSettings;
    QObject panel;
    panel.setObjectName("PnlCal");

    struct Case
    {
        const QObject* owner;
        const char* key;
        int number;
        QString expected;
    };
    // Number 0 and the out-of-range 7 both read the current language, German, unlike SetLanguage,
    // which falls back to the first; a missing key, or a window whose section lacks the key, gives
    // an empty string.
    const Case cases[] = {
        {&readSettings, "SafeMenu", 0, QString::fromUtf8("Sicheres Einrichtungsmenü")},
        {&readSettings, "SafeMenu", 1, "Safe Setup Menu"},
        {&readSettings, "SafeMenu", 2, QString::fromUtf8("Sicheres Einrichtungsmenü")},
        {&readSettings, "SafeMenu", 7, QString::fromUtf8("Sicheres Einrichtungsmenü")},
        {&readSettings, "FullMenu", 1, ""},
        {&m_window, "SafeMenu", 1, ""},
        // An object that is not a window reads the section of its own name.
        {&panel, "Zero", 1, "Zero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comp.GetText(c.owner, c.key, c.number), c.expected) << c.key << " " << c.number;
}

TEST_F(LumsLangTest, MissingFileChangesNothing)
{
    TLumsLanguageComp comp = Comp();

    // Without the file, Translate reports false and nothing changes, yet SetLanguage still
    // succeeds and records the chosen index.
    EXPECT_FALSE(comp.FileExists());
    EXPECT_FALSE(comp.Translate(&m_window));
    EXPECT_TRUE(comp.SetLanguage(&m_window, 2));
    EXPECT_EQ(comp.CurrentIndex(), 1);
    EXPECT_EQ(m_window.windowTitle(), "Viewer");
    EXPECT_EQ(m_window.btnStart->text(), "S&tart");
    EXPECT_EQ(m_window.mnuFile->title(), "&File");
    EXPECT_EQ(comp.GetText(&m_window, "ToolButton4Con", 2), "");
}

TEST_F(LumsLangTest, EditsToTheFileTakeEffectOnTheNextTranslation)
{
    Write("[TFrmMain]\nBtnStartGerman=Eins\nToolButton4DCGerman=Eins\n");
    TLumsLanguageComp comp = Comp();
    comp.SetLanguage(&m_window, 2);
    EXPECT_EQ(comp.GetText(&m_window, "ToolButton4DC", 0), "Eins");

    Write("[TFrmMain]\nBtnStartGerman=Zwei\nToolButton4DCGerman=Zwei\n");

    // Translate picks up the rewritten file, so the new values reach both the button and GetText
    // without building a new component.
    EXPECT_TRUE(comp.Translate(&m_window));
    EXPECT_EQ(m_window.btnStart->text(), "Zwei");
    EXPECT_EQ(comp.GetText(&m_window, "ToolButton4DC", 0), "Zwei");
}

TEST_F(LumsLangTest, SkipClassKeepsTheTextsOfThatClassOnly)
{
    Write("[TFrmMain]\nChkHoldGerman=Halten\nBtnStartGerman=Los\n");
    // Skipping goes by Qt class name: the QCheckBox keeps its design text while the QPushButton in
    // the same section is translated.
    TLumsLanguageComp comp = Comp("QCheckBox");

    comp.SetLanguage(&m_window, 2);

    EXPECT_EQ(m_window.chkHold->text(), "Hold saves");
    EXPECT_EQ(m_window.btnStart->text(), "Los");
}

TEST_F(LumsLangTest, ShippedFileHasEveryTextInBothLanguages)
{
    IniDocument doc;
    ASSERT_TRUE(doc.Load(N7_SHIPPED_LANG_FILE));
    // The list must match the file's sections in order, so adding or moving a section there means
    // updating it here.
    ASSERT_EQ(doc.Sections(),
              (QStringList{"TFrmMain", "TFrmReadSettings", "TFrmComDialog", "TfrmOptions", "TFrmTraffic",
                           "TFrmPasscode", "TFrmNewProduct", "TFrmSetClock", "TFrmSendSettings", "TFrmAbsCal",
                           "TFrmLogDialog", "TFrmChartSetup", "TFrmPrintTicket", "TFrmDebug", "TFrmProgress",
                           "TfrmNetworkDevices", "TfrmAbout", "Messages"}));
    for (const QString& section : doc.Sections()) {
        for (const QString& key : doc.Keys(section)) {
            const QString value = doc.Value(section, key);
            EXPECT_FALSE(value.isEmpty()) << key.toStdString();
            // The twin swaps the language word, so a key such as BtnStartEnglishHint must have
            // BtnStartGermanHint; a key naming neither language fails on its own.
            QString other = key;
            if (key.contains("English"))
                other.replace("English", "German");
            else if (key.contains("German"))
                other.replace("German", "English");
            else
                ADD_FAILURE() << "key without a language: " << key.toStdString();
            EXPECT_TRUE(doc.HasKey(section, other)) << "no twin for " << key.toStdString();
        }
    }
    // Spot checks with non-ASCII letters show that the shipped file decodes as expected, not just
    // that its keys pair up.
    EXPECT_EQ(doc.Value("TFrmMain", "mnuInstrumentGerman"), QString::fromUtf8("&Gerät"));
    EXPECT_EQ(doc.Value("TFrmMain", "ToolButton4DCEnglish"), "&Connect");
    EXPECT_EQ(doc.Value("TFrmReadSettings", "OperMenuGerman"), QString::fromUtf8("Bedienermenü"));
}

} // namespace

#include "test_lumslang.moc"
