/*
 * Builds the preview request for a ticket page, collects the instrument's reply into one piece per
 * asked token, and writes those pieces back onto the page. PreviewRequest walks the page order,
 * skips text tokens and records the ids it asks for. Those ids go to TPreviewAnswer::Expect, which
 * must come before Feed; otherwise Feed returns nothing. Feed pairs the ids with the reply's
 * pieces by position. ApplyPreview then resizes value tokens to their shown text and removes blank
 * text tokens that have another token after them on the same row.
 */
#include "ticket/ticketpreview.h"

#include <algorithm>

#include <QStringList>

#include "ticket/ticketcodes.h"
#include "ticket/ticketpage.h"

namespace {

const QString kRequestStart = QStringLiteral("\\AC");
const QString kEnd = QStringLiteral("|@");
const QString kUnchanged = QStringLiteral("  ");

bool IsBlanks(const QString& text)
{
    // std::all_of is true on an empty range, so the isEmpty test keeps an empty text from counting
    // as blanks.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// Text tokens of blanks alone with another token after them on their row.
std::vector<int> InnerBlanks(const TTicketPage& page)
{
    std::vector<int> blanks;
    const std::vector<int> order = page.PageOrder();
    // Writing the bound as i + 1 < size keeps an empty order from wrapping size_t. The last token
    // is never taken, because nothing follows it.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        const TTicketToken& token = *page.Token(order[i]);
        // The next token in page order must sit on the same row (equal cell y) for this blank
        // token to count as inner.
        if (token.Kind == TTokenKind::Text && IsBlanks(token.Definition) &&
            page.CellOf(order[i + 1])->y() == page.CellOf(order[i])->y())
            blanks.push_back(token.Id);
    }
    return blanks;
}

} // namespace

QString PreviewRequest(const TTicketPage& page, std::vector<int>& asked)
{
    // The vector is cleared so that asked[i] always matches the i-th piece of this request's
    // reply.
    asked.clear();
    QString request = kRequestStart;
    for (const int id : page.PageOrder()) {
        const TTicketToken& token = *page.Token(id);
        if (token.Kind == TTokenKind::Text)
            continue;
        std::optional<int> noGroup;
        // A format token is sent with two blanks after the bar and a value token with one, each
        // followed by its code.
        request += token.Kind == TTokenKind::Format ? QStringLiteral("|  ") + token.Definition
                                                    : QStringLiteral("| ") + TTicketPage::ValueCode(token, noGroup);
        asked.push_back(id);
    }
    return request + kEnd + TicketCode::Escape(TicketCode::kNewLine);
}

void TPreviewAnswer::Expect(std::vector<int> asked)
{
    // Setting a new list drops any half-collected text, so a reply to an earlier request cannot
    // mix into this one.
    m_asked = std::move(asked);
    m_collected.clear();
    m_expected = true;
}

void TPreviewAnswer::Cancel()
{
    m_expected = false;
    m_collected.clear();
}

std::optional<std::vector<std::pair<int, QString>>> TPreviewAnswer::Feed(const QString& received)
{
    if (!m_expected)
        return std::nullopt;
    QString text = received;
    // CR and LF become blanks, so a reply split across lines still parses as one line and the
    // pieces keep their length.
    m_collected += text.replace(u'\r', u' ').replace(u'\n', u' ');
    const qsizetype end = m_collected.indexOf(kEnd);
    if (end < 0) {
        // Until the end marker arrives, only the last kMaxCollected characters are kept; the
        // marker comes at the end, so the tail is the part worth keeping.
        if (m_collected.size() > kMaxCollected)
            m_collected = m_collected.right(kMaxCollected);
        return std::nullopt;
    }
    // The reply's header comes before the first "|": it belongs to no token.
    const qsizetype first = m_collected.left(end).indexOf(u'|');
    // Example: "HD| 12|  |@" gives end 9 and first 2, so mid(3, 6) is " 12|  ", which splits into
    // " 12" and "  ".
    const QStringList pieces = first < 0 ? QStringList() : m_collected.mid(first + 1, end - first - 1).split(u'|');
    m_expected = false;
    m_collected.clear();
    std::vector<std::pair<int, QString>> answer;
    // Ids and pieces are paired by position; whichever list is longer loses its extra entries.
    for (size_t i = 0; i < m_asked.size() && i < size_t(pieces.size()); ++i)
        answer.emplace_back(m_asked[i], pieces.at(qsizetype(i)));
    return answer;
}

void ApplyPreview(TTicketPage& page, const std::vector<std::pair<int, QString>>& answer)
{
    for (const auto& [id, piece] : answer) {
        TTicketToken* token = page.Token(id);
        // Ids no longer on the page, non-value tokens and two-blank pieces (left unchanged) are
        // skipped.
        if (!token || token->Kind != TTokenKind::Value || piece == kUnchanged)
            continue;
        // The leading character is dropped, so " 12" shows as "12".
        const QString shown = TicketCode::ShownPlain(piece.mid(1));
        // The width is never below 1, even for an empty text; Shown changes only when the page
        // accepts the new size.
        if (page.Resize(id, std::max<int>(1, int(shown.size()))))
            token->Shown = shown;
    }
    // Inner blanks are found after the resizes, so rows are judged on the page as it stands now.
    for (const int id : InnerBlanks(page))
        page.Remove(id);
}
