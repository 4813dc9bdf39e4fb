// The language file: its [Messages] read into the message texts and used on known and unknown
// texts, and a window with every kind of control translated from it into each language.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fuzz/fuzzfiles.h"
#include "fuzz/fuzztarget.h"
#include "lang/LumsLang.h"
#include "lang/messagetexts.h"
#include "link/inidocument.h"

namespace {

// Built on the first call and kept for the whole process: the static pointer is never deleted, so
// every run translates the same widgets. Each widget and the action get an object name because the
// language file's keys start with it, as the seeds' "Label1German" and "Button1GermanHint" show.
QWidget& Window()
{
    static QWidget* window = [] {
        auto* w = new QWidget;
        auto* layout = new QVBoxLayout(w);
        const auto named = [](QObject* object, const char* name) {
            object->setObjectName(QLatin1String(name));
            return object;
        };
        layout->addWidget(static_cast<QWidget*>(named(new QLabel, "Label1")));
        layout->addWidget(static_cast<QWidget*>(named(new QPushButton, "Button1")));
        layout->addWidget(static_cast<QWidget*>(named(new QLineEdit, "Edit1")));
        layout->addWidget(static_cast<QWidget*>(named(new QCheckBox, "Check1")));
        layout->addWidget(static_cast<QWidget*>(named(new QGroupBox, "Group1")));
        auto* tabs = static_cast<QTabWidget*>(named(new QTabWidget, "Tabs1"));
        tabs->addTab(static_cast<QWidget*>(named(new QWidget, "Page1")), QStringLiteral("Page"));
        layout->addWidget(tabs);
        // The menu and its action are children of the window but not in the layout, so the
        // translation can only reach them through the window's object tree.
        auto* menu = static_cast<QMenu*>(named(new QMenu(w), "Menu1"));
        menu->addAction(static_cast<QAction*>(named(new QAction(w), "Action1")));
        return w;
    }();
    return *window;
}

void Run(const QByteArray& input)
{
    // The same bytes serve twice: parsed here as an INI document for the message texts, and
    // written as a file below for the window translator, which takes a path.
    const IniDocument doc = IniDocument::FromBytes(input);
    const TMessageTexts texts(doc, QStringLiteral("English"), QStringLiteral("German"));
    QStringList samples{QStringLiteral("Instrument not responding"),
                        QStringLiteral("Error :- Register 0011: Access Denied"),
                        QStringLiteral("Cannot read \"a.RIS\": no such file\r\nInstrument not responding")};
    // Up to 16 keys of the messages section each add their English text as it stands and with "%1"
    // filled in, so Translate meets both exact texts and texts with a filled placeholder.
    const QStringList keys = doc.Keys(TMessageTexts::kSection);
    for (qsizetype i = 0; i < keys.size() && i < 16; ++i) {
        const QString english = doc.Value(TMessageTexts::kSection, keys.at(i));
        samples << english << QString(english).replace(QLatin1String("%1"), QLatin1String("x y"));
    }
    for (const QString& sample : samples)
        (void)texts.Translate(sample);

    const QString path = FuzzFile(QStringLiteral("fuzz.lang"), input);
    TLumsLanguageComp language(path, QString(), {QStringLiteral("English"), QStringLiteral("German")});
    // Two language indexes are applied in turn, so the second translation runs on a window that
    // the first has already changed.
    language.SetLanguage(&Window(), 2);
    (void)TranslateText(&language, samples.last());
    language.SetLanguage(&Window(), 1);
}

// A section for the window and the first messages of the program's own language file.
std::vector<QByteArray> Seeds()
{
    QFile file(QStringLiteral(N7_SOURCE_DIR "/resources/n7viewer.lang"));
    // If the shipped file cannot be read, `shipped` is empty, both slices below are empty, and
    // each seed is the window section alone.
    const QByteArray shipped = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const qsizetype messages = shipped.indexOf("[Messages]");
    const QByteArray window =
        "[QWidget]\r\nLabel1English=Weight\r\nLabel1German=Gewicht\r\nButton1GermanHint=Startet\r\n"
        "Edit1GermanName=Eingabe\r\nPage1German=Seite\r\nAction1German=Aktion\r\nMenu1German=Men\xC3\xBC\r\n";
    // The first seed holds the "[Messages]" header and its first 1500 bytes. The second takes the
    // next 1500 bytes, with no header and likely starting partway through a line.
    return {window + shipped.mid(messages, 1500), window + shipped.mid(messages + 1500, 1500)};
}

} // namespace

N7_FUZZ_TARGET(langfile, Run, Seeds)
