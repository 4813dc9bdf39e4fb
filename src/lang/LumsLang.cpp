/*
 * Applies texts from a language file to windows, controls, actions and program messages. Each call
 * reads the file afresh into an IniDocument. A window's section is its class name, another
 * widget's section is its object name, and each key is a control name followed by the language and
 * an optional suffix. Translator walks a window's child tree once, setting the text, hint and
 * accessible name of each named control. SetLanguage fixes the current language, which Translate,
 * SectionText and TranslateText then use.
 */
#include "lang/LumsLang.h"

#include <optional>

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "lang/messagetexts.h"
#include "lang/qttranslations.h"
#include "link/inidocument.h"

namespace {

QString SectionOf(const QObject* owner)
{
    const auto* widget = qobject_cast<const QWidget*>(owner);
    // Windows are keyed by class, so every instance of a dialog shares one section; an embedded
    // widget uses its object name.
    if (widget && widget->isWindow())
        return QString::fromLatin1(owner->metaObject()->className());
    return owner->objectName();
}

// A window of its own (a dialog parented to this one), as opposed to popups and floating tool bars,
// which belong to the window they came from.
bool IsSeparateWindow(const QWidget* widget)
{
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
        return true;
    default:
        return false;
    }
}

// The tab widget showing `page` as one of its tabs, if any (pages sit in the tab widget's stack).
QTabWidget* TabWidgetOf(QWidget* page)
{
    QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    // indexOf rules out a widget whose grandparent is a tab widget but which is not one of its
    // pages.
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// A tool button showing an action takes its texts from the action, which is translated as a menu item.
bool ShowsAction(const QWidget* widget)
{
    const auto* toolButton = qobject_cast<const QToolButton*>(widget);
    return toolButton && toolButton->defaultAction();
}

void SetControlText(QWidget* control, const QString& text)
{
    // Tab pages are checked first because their text belongs to the tab, not to the page widget.
    if (QTabWidget* tabs = TabWidgetOf(control))
        tabs->setTabText(tabs->indexOf(control), text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
        // A screen reader announces a group by its own title, not by that of a group around it.
        group->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(text);
}

void SetControlHint(QWidget* control, const QString& hint)
{
    if (QTabWidget* tabs = TabWidgetOf(control))
        tabs->setTabToolTip(tabs->indexOf(control), hint);
    else
        control->setToolTip(hint);
}

// One pass over a window with the file already read: the section and language are fixed.
class Translator
{
public:
    Translator(const IniDocument& doc, const QString& section, const QString& language, const QString& skipClass)
        : m_doc(doc), m_section(section), m_language(language), m_skipClass(skipClass)
    {
    }

    void Root(QWidget* root)
    {
        // A window's caption and hint use keys named after the section itself; a root that is not
        // a window is translated as a control named by the section.
        if (root->isWindow()) {
            if (auto caption = Lookup(m_section))
                root->setWindowTitle(*caption);
            if (auto hint = Lookup(m_section, kHint))
                root->setToolTip(*hint);
        } else {
            Control(root, m_section);
        }
        Walk(root);
    }

private:
    static inline const QString kHint = QStringLiteral("Hint");
    static inline const QString kName = QStringLiteral("Name");

    std::optional<QString> Lookup(const QString& name, const QString& suffix = {}) const
    {
        // Example: control "BtnFind", language "X" and suffix "Hint" give the key "BtnFindXHint".
        const QString key = name + m_language + suffix;
        QString value = m_doc.Value(m_section, key, TLumsLanguageComp::kMissing);
        // The default value tells a missing key from an empty one, so an empty value in the file
        // still blanks the text.
        if (value == TLumsLanguageComp::kMissing)
            return std::nullopt;
        return value;
    }

    void Walk(QObject* parent)
    {
        for (QObject* child : parent->children()) {
            // Actions are translated, but their children are not walked.
            if (auto* action = qobject_cast<QAction*>(child)) {
                Action(action);
                continue;
            }
            auto* widget = qobject_cast<QWidget*>(child);
            // Non-widget children and separate windows are skipped with their whole subtree, so a
            // dialog parented here is not translated under this window's section.
            if (!widget || IsSeparateWindow(widget))
                continue;
            // A widget of the skip class, or a tool button showing an action, keeps its texts, but
            // its children are still walked.
            if (QString::fromLatin1(widget->metaObject()->className()) != m_skipClass && !ShowsAction(widget))
                Control(widget, widget->objectName());
            Walk(widget);
        }
    }

    void Action(QAction* action)
    {
        const QString name = action->objectName();
        if (name.isEmpty())
            return;
        if (auto text = Lookup(name))
            action->setText(*text);
        if (auto hint = Lookup(name, kHint))
            action->setToolTip(*hint);
    }

    void Control(QWidget* control, const QString& name)
    {
        // Unnamed widgets have no keys and are left alone; Walk still reaches their children.
        if (name.isEmpty())
            return;
        if (auto text = Lookup(name))
            SetControlText(control, *text);
        if (auto hint = Lookup(name, kHint))
            SetControlHint(control, *hint);
        // The accessible name is set after SetControlText, so for a group box a Name key overrides
        // the name taken from the title.
        if (auto accessibleName = Lookup(name, kName))
            control->setAccessibleName(*accessibleName);
    }

    const IniDocument& m_doc;
    const QString m_section;
    const QString m_language;
    const QString m_skipClass;
};

} // namespace

TLumsLanguageComp::TLumsLanguageComp(const QString& fileName, const QString& skipClass, const QStringList& languages)
    : m_fileName(fileName), m_skipClass(skipClass), m_languages(languages),
      m_qtTexts(std::make_unique<TQtTranslations>())
{
}

TLumsLanguageComp::~TLumsLanguageComp() = default;

QString TLumsLanguageComp::LanguageFileFor(const QString& programPath)
{
    const QFileInfo program(programPath);
    // Example: "C:/Tools/prog.exe" gives "C:/Tools/prog.lang"; only the part after the last dot is
    // replaced.
    return program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".lang");
}

bool TLumsLanguageComp::FileExists() const
{
    // A file that IniDocument::SizeError refuses counts as absent.
    return QFileInfo(m_fileName).isFile() && RefusedReason().isEmpty();
}

QString TLumsLanguageComp::RefusedReason() const
{
    return IniDocument::SizeError(m_fileName);
}

bool TLumsLanguageComp::Translate(QWidget* window) const
{
    IniDocument doc;
    if (!window || !doc.Load(m_fileName))
        return false;
    Translator(doc, SectionOf(window), CurrentLanguage(), m_skipClass).Root(window);
    return true;
}

bool TLumsLanguageComp::SetLanguage(QWidget* window, int number)
{
    // A number outside 1 to the language count selects the first language; SetLanguage reports
    // success whatever Translate returns.
    m_current = number >= 1 && number <= m_languages.size() ? number - 1 : 0;
    // Qt's own texts follow the language only when the file can be used; otherwise they get an
    // empty language.
    m_qtTexts->Use(FileExists() ? CurrentLanguage() : QString());
    Translate(window);
    return true;
}

QString TLumsLanguageComp::GetText(const QObject* owner, const QString& key, int number) const
{
    return owner ? SectionText(SectionOf(owner), key, number) : QString();
}

QString TLumsLanguageComp::SectionText(const QString& section, const QString& key, int number) const
{
    IniDocument doc;
    if (!doc.Load(m_fileName))
        return {};
    // Here a number outside 1 to the count falls back to the current language, not to the first.
    const QString language =
        number >= 1 && number <= m_languages.size() ? m_languages.at(number - 1) : CurrentLanguage();
    const QString value = doc.Value(section, key + language, kMissing);
    return value == kMissing ? QString() : value;
}

QString TLumsLanguageComp::TranslateText(const QString& text) const
{
    // The program's texts are written in the first language.
    IniDocument doc;
    // With the first language current, the text is returned unchanged without reading the file.
    if (text.isEmpty() || m_current == 0 || !doc.Load(m_fileName))
        return text;
    return TMessageTexts(doc, m_languages.value(0), CurrentLanguage()).Translate(text);
}

QString TranslateText(const TLumsLanguageComp* language, const QString& text)
{
    // A null component leaves the text as it is, so windows built without a language component
    // still show their texts.
    return language ? language->TranslateText(text) : text;
}
