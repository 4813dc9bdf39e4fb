#pragma once
// The ticket editor without its window: a print format laid out on the page, the user's edits of
// its tokens (adding, editing, moving, resizing, deleting and copying them, the margins, undo and
// redo), composing the format back, and the preview of its value fields by the instrument.
//
// The token definitions (value fields and format codes) are read once per access session from the
// file that the instrument's token version names, with a device model of the editor's own. The
// window shows Page() on PageChanged and hands the user's actions to the calls below; questions
// and messages go through the prompts.

#include <functional>
#include <vector>

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include "device/device.h"
#include "ticket/ticketpage.h"
#include "ticket/ticketpreview.h"
#include "ticket/tokendefinitions.h"

class TLinkEngine;
class TPrompts;

class TTicketEditor : public QObject
{
    Q_OBJECT

public:
    inline static const QString kMissingTokens = QStringLiteral("Missing Token definition for Version: %1");
    inline static const QString kMissingFormats = QStringLiteral("Missing Formal Token definition for Version: %1");
    inline static const QString kDoesNotFit =
        QStringLiteral("The format does not fit on the ticket editor's page of 20 lines of 80 characters. Edit it "
                       "in the text field.");
    inline static const QString kNoRoom =
        QStringLiteral("The token does not fit on its line: move the tokens after it first.");
    inline static const QString kCannotPutHere =
        QStringLiteral("You cannot put the token here. Do you want to delete it?");
    inline static const QString kDeleteOrCopy = QStringLiteral("Do you want to delete or copy ?");
    inline static const QString kDeleteOrCopyCaption = QStringLiteral("Delete/Cut/Copy");
    inline static const QStringList kDeleteOrCopyButtons{QStringLiteral("DELETE"), QStringLiteral("COPY"),
                                                         QStringLiteral("CANCEL")};
    // A token dropped with its right edge beyond this or its bottom at this or below is off the
    // page's paper: it may be deleted or copied.
    static constexpr int kRightLimit = 565;
    static constexpr int kBottomLimit = 446;
    static constexpr int kUndoSteps = 200;

    // `folder`: the folder of the files the program ships, with the token files; `language`: the
    // interface language number that picks the names.
    TTicketEditor(TLinkEngine& link, TPrompts& prompts, QString folder, std::function<int()> language,
                  QObject* parent = nullptr);

    // The window opens over `format`: the token definitions are read if this session has not read
    // them, the format is laid out and its preview asked for. False (after telling the user) when
    // the format does not fit the page.
    bool Open(const QString& format);
    // The window closed: a preview answer still to come is not waited for.
    void Close() { m_answer.Cancel(); }
    QString Compose() const { return m_page.Compose(); }
    // Asks the instrument for the preview of the page as it is now.
    void Refresh();
    // The access session ended (or the link closed): the definitions are read again next time.
    void SessionEnded();

    const TTicketPage& Page() const { return m_page; }
    const TTokenDefinitions& Definitions() const { return m_definitions; }

    // ---- edits, each one step of undo
    // New tokens at the new-token position, placed on the page where there is room; their ids.
    int AddText(const QString& text);
    int AddValue();
    int AddFormat();
    // A text token's text (escapes as typed); false (told) when it no longer fits its line.
    bool SetText(int id, const QString& text);
    // A value token takes the value field `code` of group `group` (two hexadecimal digits each);
    // the preview is asked for.
    void ChooseValue(int id, const QString& group, const QString& code);
    // A format token's codes (two hexadecimal digits each).
    void SetFormat(int id, const QStringList& codes);
    void SetMargins(bool top, bool bottom);
    // CLEAR: every token goes.
    void ClearPage();
    // The mouse: a token is picked up (its cells empty) and dropped with `geometry` (moved, or
    // resized), asking what to do when it is off the page.
    void Lift(int id);
    void Drop(int id, const QRect& geometry);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }

signals:
    void PageChanged();
    // The token definitions are being read (the progress bar shows).
    void Loading(bool busy);

private:
    void LoadDefinitions();
    void Received(const QString& text);
    // Keeps `before` as an undo step when the page changed since.
    void Commit(const TTicketPage& before);
    int AddPlaced(TTokenKind kind, const QString& definition, const QString& shown);
    bool ShowAs(int id, const QString& shown);

    TLinkEngine& m_link;
    TPrompts& m_prompts;
    const QString m_folder;
    const std::function<int()> m_language;
    TDevice m_device; // the editor's own, for the token version
    bool m_definitionsRead = false;
    TTokenDefinitions m_definitions;

    TTicketPage m_page;
    std::vector<TTicketPage> m_undo;
    std::vector<TTicketPage> m_redo;
    TTicketPage m_beforeLift;
    int m_lifted = 0;
    TPreviewAnswer m_answer;
};
