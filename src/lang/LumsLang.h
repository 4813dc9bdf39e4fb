#pragma once
// Translation of the user interface from the language file beside the program.
//
// The language file is INI-style: one section per window, keys made of a control name and a
// language name ("BtnStartGerman"), with "Hint" appended for tool tips ("BtnStartGermanHint").
// The file is read anew for every call, so edits to it take effect the next time a window is shown.
//
// How windows map onto Qt:
// - A window is a top-level QWidget; its section is its class name (metaObject()->className(), so
//   window classes need Q_OBJECT). Any other object uses its objectName() as its section.
// - Menu items are the QAction children of the window (main menu, tool bar and popup menus alike,
//   popups parented to the window), found by objectName(): text and tool tip. A submenu is found by
//   the objectName() of its QMenu (title) or of its menuAction().
// - Controls are the child widgets with an objectName, in child order, depth first: labels, buttons
//   (a QToolButton only when it has no default action: otherwise its action carries the text), check
//   boxes, group boxes (title, which is also the name a screen reader announces for the group), line
//   edits (text), and the pages of a QTabWidget (tab text, tab tool tip). "Hint" sets the tool tip of
//   any named control; "Name" sets the accessible name of a control that shows no caption of its own
//   (a list, a field without a label, a picture). Child windows
//   (dialogs parented to the window) are left alone: each window translates itself when it is shown.
// - Texts the program sets in code (messages, status texts, list entries) are found by their English
//   wording in the [Messages] section: see messagetexts.h and TranslateText().
// - Qt's own texts follow the current language through the translations installed with Qt.
// - The skip class is compared with a control's class name; a skipped control keeps its own texts,
//   its children are still translated.

#include <memory>

#include <QString>
#include <QStringList>

class QObject;
class QWidget;
class TQtTranslations;

class TLumsLanguageComp
{
public:
    // A value equal to this marker counts as missing, like an absent key.
    static inline const QString kMissing = QStringLiteral("&$&$?");

    TLumsLanguageComp(const QString& fileName, const QString& skipClass, const QStringList& languages);
    ~TLumsLanguageComp();

    // The language file of a program: its file name with the extension replaced by ".lang".
    static QString LanguageFileFor(const QString& programPath);

    // Replaces the texts of the window and its menu items and controls with those of the current
    // language. False, with nothing changed, when the language file cannot be read.
    bool Translate(QWidget* window) const;
    // Makes language `number` (1-based) current, the first one when out of range, then translates.
    // Qt's own texts follow while the language file is there.
    bool SetLanguage(QWidget* window, int number);
    // The text of `key` + language name in the owner's section; `number` 0 (or out of range) means
    // the current language. Empty when the key or the file is missing.
    QString GetText(const QObject* owner, const QString& key, int number = 0) const;
    // The same for a section named directly (texts that no window owns, such as a dialog's free texts).
    QString SectionText(const QString& section, const QString& key, int number = 0) const;

    // A text the program shows (a message, a status text, a list entry), written in the first
    // language in the code, in the current language; unchanged when the file has no such text.
    QString TranslateText(const QString& text) const;

    // The language file exists and is not too large to be read (a larger one is no language file).
    bool FileExists() const;
    // Why a language file that exists is not used; empty when there is none or it is used.
    QString RefusedReason() const;
    const QString& FileName() const { return m_fileName; }
    const QStringList& Languages() const { return m_languages; }
    int CurrentIndex() const { return m_current; }
    QString CurrentLanguage() const { return m_languages.value(m_current); }

private:
    QString m_fileName;
    QString m_skipClass;
    QStringList m_languages;
    int m_current = 0;
    std::unique_ptr<TQtTranslations> m_qtTexts;
};

// `text` in the language of `language`, or unchanged when there is none.
QString TranslateText(const TLumsLanguageComp* language, const QString& text);
