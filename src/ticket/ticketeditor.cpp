/*
 * Runs one editing session of a ticket format on a TTicketPage. Open lays a format out, and each
 * edit changes m_page after taking a copy, which Commit keeps as an undo step only when the page
 * really changed; Compose writes the page back. Token definitions come through m_device, whose
 * exchanges go over the link's TransactMessage, and are read once per connection. Previews are
 * asked for with a send-only write, and the answer arrives as trace text fed to m_answer, which
 * Open and Close cancel. Drop acts only on the id that Lift picked up, and the two together make
 * one undo step.
 */
#include "ticket/ticketeditor.h"

#include "device/session.h"
#include "link/linkengine.h"
#include "link/prompts.h"
#include "link/protocol.h"
#include "ticket/ticketcodes.h"
#include "ticket/ticketlayout.h"

TTicketEditor::TTicketEditor(TLinkEngine& link, TPrompts& prompts, QString folder, std::function<int()> language,
                             QObject* parent)
    : QObject(parent), m_link(link), m_prompts(prompts), m_folder(std::move(folder)), m_language(std::move(language))
{
    m_device.SetOnExchange([this](const QString& request) { return m_link.TransactMessage(request); });
    // Trace text feeds the pending preview answer. Any connection change, up or down, drops the
    // definitions, so the next Open reads them for the instrument then connected.
    connect(&link, &TLinkEngine::TraceFlushed, this, &TTicketEditor::Received);
    connect(&link, &TLinkEngine::ConnectionChanged, this, &TTicketEditor::SessionEnded);
}

// ---------------------------------------------------------------- opening, preview

bool TTicketEditor::Open(const QString& format)
{
    m_answer.Cancel();
    m_undo.clear();
    m_redo.clear();
    LoadDefinitions();
    TTicketPage page;
    // The format is laid out on a local page, so a format that does not fit leaves m_page as it
    // was rather than holding the part that fitted.
    if (!LayOut(format, page)) {
        m_prompts.Message(TPromptKind::Error, kDoesNotFit);
        return false;
    }
    m_page = page;
    emit PageChanged();
    Refresh();
    return true;
}

void TTicketEditor::SessionEnded()
{
    m_definitionsRead = false;
    m_definitions = {};
}

void TTicketEditor::LoadDefinitions()
{
    if (m_definitionsRead || !m_link.IsConnected())
        return;
    m_definitions = {};
    emit Loading(true);
    TBusyScope busy(m_prompts);
    const bool answered = m_device.ReadIdentity();
    emit Loading(false);
    // The read flag stays false when the identity read fails or the comms type is not "00", so the
    // next Open tries again. Once the flag is set, a missing token file is reported but not read
    // again until the session ends.
    if (!answered || m_device.CommsType() != QLatin1String("00")) {
        m_prompts.Message(TPromptKind::Error, TInstrumentSession::kUnknownInstrument);
        return;
    }
    m_definitionsRead = true;
    const QString version = m_device.TokenVersion();
    const std::optional<TTokenDefinitions> read = ReadTokenDefinitions(m_folder, version, m_language());
    // Both messages can show for one version, and the definitions stay empty when the file gave
    // nothing.
    if (!read || read->Formats.empty())
        m_prompts.Message(TPromptKind::Error, kMissingFormats.arg(version));
    if (!read || read->Groups.empty())
        m_prompts.Message(TPromptKind::Error, kMissingTokens.arg(version));
    if (read)
        m_definitions = *read;
}

void TTicketEditor::Refresh()
{
    std::vector<int> asked;
    const QString request = PreviewRequest(m_page, asked);
    // When disconnected, nothing is sent and no answer is expected.
    if (!m_link.IsConnected())
        return;
    m_link.SendRegisterRequest(Command::Write, Register::StringTest, request, TRequestFlag::SendOnly);
    m_answer.Expect(std::move(asked));
}

void TTicketEditor::Received(const QString& text)
{
    if (const auto answer = m_answer.Feed(text)) {
        // The preview goes through no Commit, so it is kept as no undo step.
        ApplyPreview(m_page, *answer);
        emit PageChanged();
    }
}

// ---------------------------------------------------------------- edits

void TTicketEditor::Commit(const TTicketPage& before)
{
    // An edit that changed nothing, such as a margin set to its old value or a drop that was put
    // back, records no step and emits no PageChanged.
    if (before == m_page)
        return;
    m_undo.push_back(before);
    // At most 200 steps are kept: the 201st pushes out the oldest.
    if (m_undo.size() > size_t(kUndoSteps))
        m_undo.erase(m_undo.begin());
    m_redo.clear();
    emit PageChanged();
}

int TTicketEditor::AddPlaced(TTokenKind kind, const QString& definition, const QString& shown)
{
    const TTicketPage before = m_page;
    const int id = m_page.Add(kind, definition, shown);
    m_page.Place(id, true); // where there is no room it waits beside the page to be moved
    Commit(before);
    return id;
}

int TTicketEditor::AddText(const QString& text)
{
    return AddPlaced(TTokenKind::Text, text, TicketCode::ShownText(text));
}

int TTicketEditor::AddValue()
{
    return AddPlaced(TTokenKind::Value, TTicketPage::kUnchosenValue, {});
}

int TTicketEditor::AddFormat()
{
    return AddPlaced(TTokenKind::Format, {}, {});
}

// The token shows `shown`, taking as many cells; false when its line has no room for that.
bool TTicketEditor::ShowAs(int id, const QString& shown)
{
    // An empty `shown` still takes one cell. Resize restores the cells when it refuses, and Shown
    // is set only after it succeeds, so a refused change leaves the token as it was.
    if (!m_page.Resize(id, std::max<int>(1, int(shown.size())))) {
        m_prompts.Message(TPromptKind::Error, kNoRoom);
        return false;
    }
    m_page.Token(id)->Shown = shown;
    return true;
}

bool TTicketEditor::SetText(int id, const QString& text)
{
    TTicketToken* token = m_page.Token(id);
    if (!token || token->Kind != TTokenKind::Text)
        return false;
    const TTicketPage before = m_page;
    if (!ShowAs(id, text.isEmpty() ? TTicketPage::kEmptyLineShown : TicketCode::ShownText(text)))
        return false;
    m_page.Token(id)->Definition = text;
    Commit(before);
    return true;
}

void TTicketEditor::ChooseValue(int id, const QString& group, const QString& code)
{
    TTicketToken* token = m_page.Token(id);
    bool groupCode = false;
    // Only the code's parse is checked. A group that is not hexadecimal reads as 0, but it is used
    // only when the code parses and needs a group.
    const int codeValue = code.toInt(&groupCode, 16);
    const int groupValue = group.toInt(nullptr, 16);
    if (!token || token->Kind != TTokenKind::Value)
        return;
    const TTicketPage before = m_page;
    // For example, group "12" and code "34" show as "12\34", which takes five cells.
    if (!ShowAs(id, group + u'\\' + code))
        return;
    token = m_page.Token(id);
    const bool needsGroup = groupCode && TicketCode::NeedsGroup(codeValue);
    token->Definition = TTicketPage::kValuePrefix + (needsGroup ? TicketCode::Escape(groupValue) : QString()) +
                        TicketCode::Escape(codeValue);
    // Codes that need no group record the default group, which Compose compares with the group the
    // string has selected so far.
    token->Group = needsGroup ? groupValue : TicketCode::kDefaultGroup;
    Commit(before);
    Refresh();
}

void TTicketEditor::SetFormat(int id, const QStringList& codes)
{
    TTicketToken* token = m_page.Token(id);
    if (!token || token->Kind != TTokenKind::Format)
        return;
    QString definition;
    // For example, codes "1B" and "2C" give "\1B\2C", shown as is in six cells. No codes give an
    // empty definition in one cell.
    for (const QString& code : codes)
        definition += u'\\' + code;
    const TTicketPage before = m_page;
    if (!ShowAs(id, definition))
        return;
    m_page.Token(id)->Definition = definition;
    Commit(before);
}

void TTicketEditor::SetMargins(bool top, bool bottom)
{
    const TTicketPage before = m_page;
    m_page.TopMargin = top;
    m_page.BottomMargin = bottom;
    Commit(before);
}

void TTicketEditor::ClearPage()
{
    const TTicketPage before = m_page;
    m_page.Clear();
    // Clear turns the margins off, so they are put back and CLEAR removes only the tokens. Ids
    // restart at 1.
    m_page.TopMargin = before.TopMargin;
    m_page.BottomMargin = before.BottomMargin;
    Commit(before);
}

void TTicketEditor::Lift(int id)
{
    if (!m_page.Token(id))
        return;
    m_beforeLift = m_page;
    m_lifted = id;
    m_page.Lift(id);
}

void TTicketEditor::Drop(int id, const QRect& geometry)
{
    if (id != m_lifted || !m_page.Token(id))
        return;
    // Ids start at 1, so 0 means nothing is lifted, and a second Drop for the same id is ignored.
    m_lifted = 0;
    // The token is copied by value because putBack replaces the whole page.
    const TTicketToken token = *m_page.Token(id);
    const auto putBack = [this] { m_page = m_beforeLift; };
    if (geometry.left() < 0 || geometry.top() < 0) {
        if (m_prompts.Ask(TPromptKind::Warning, kCannotPutHere) == TPromptAnswer::Yes)
            m_page.Remove(id);
        else
            putBack();
    } else if (geometry.left() + geometry.width() > kRightLimit || geometry.top() + geometry.height() >= kBottomLimit) {
        const int choice =
            m_prompts.Choose(TPromptKind::Warning, kDeleteOrCopy, kDeleteOrCopyButtons, kDeleteOrCopyCaption);
        // Button 0 deletes; any other answer puts the token back, and button 1 also adds a copy at
        // the new-token position, which stays off the page when there is no room there.
        if (choice == 0) {
            m_page.Remove(id);
        } else {
            putBack();
            if (choice == 1) {
                const int copy = m_page.Add(token.Kind, token.Definition, token.Shown);
                m_page.Token(copy)->Group = token.Group;
                m_page.Place(copy, true);
            }
        }
    } else {
        m_page.Token(id)->Geometry = geometry;
        // A refused placement restores the page from before the lift.
        if (!m_page.Place(id, true))
            putBack();
    }
    Commit(m_beforeLift);
}

bool TTicketEditor::Undo()
{
    if (m_undo.empty())
        return false;
    // The current page moves to the other stack, so Undo followed by Redo returns exactly it;
    // neither asks for a new preview.
    m_redo.push_back(m_page);
    m_page = m_undo.back();
    m_undo.pop_back();
    emit PageChanged();
    return true;
}

bool TTicketEditor::Redo()
{
    if (m_redo.empty())
        return false;
    m_undo.push_back(m_page);
    m_page = m_redo.back();
    m_redo.pop_back();
    emit PageChanged();
    return true;
}
