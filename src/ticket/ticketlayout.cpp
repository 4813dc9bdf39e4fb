/*
 * Turns a format string into tokens on a TTicketPage. SplitLines cuts the string at line-break
 * escapes, and LayOut checks the line count and gives each line a RowLayout that adds text, value
 * and format tokens at consecutive cells. The current group lives in LayOut and reaches every
 * RowLayout by reference, so a selector on one line still applies to values on later lines.
 */
#include "ticket/ticketlayout.h"

#include <algorithm>
#include <vector>

#include "ticket/ticketcodes.h"
#include "ticket/ticketpage.h"

using namespace TicketCode;

namespace {

using Line = std::vector<Item>;

std::vector<Line> SplitLines(const QString& format)
{
    // The list starts with one line, so a format ending in a line break yields a last, empty line.
    std::vector<Line> lines(1);
    for (Item& item : Items(format)) {
        if (item.escape && item.code == kNewLine)
            lines.emplace_back();
        else
            lines.back().push_back(std::move(item));
    }
    return lines;
}

// Lays the tokens of one line out on one row.
class RowLayout
{
public:
    RowLayout(TTicketPage& page, int row, int& group) : m_page(page), m_row(row), m_group(group) {}

    bool Fits() const { return m_fits; }

    void Add(TTokenKind kind, const QString& definition, const QString& shown, int group = kDefaultGroup)
    {
        const int id = m_page.Add(kind, definition, shown);
        TTicketToken* token = m_page.Token(id);
        token->Group = group;
        token->Geometry.moveTopLeft(TTicketPage::CellPosition(m_row, m_column));
        const int cells = TTicketPage::CellsFor(token->Geometry.width());
        // The column check is needed because Place writes only the cells up to column 79 and would
        // accept a cut token. At column 78, a three-cell token needs 81 > 80 and is removed.
        if (m_column + cells > TTicketPage::kColumns || !m_page.Place(id, true)) {
            m_page.Remove(id);
            m_fits = false;
            return;
        }
        m_column += cells;
    }

    void EndFormat()
    {
        if (!m_format.isEmpty())
            Add(TTokenKind::Format, m_format, m_format);
        m_format.clear();
    }

    // A run of text: its leading and trailing spaces are tokens of their own.
    void AddText(const QString& text)
    {
        EndFormat();
        qsizetype start = 0;
        while (start < text.size() && text.at(start) == u' ')
            ++start;
        qsizetype end = text.size();
        while (end > start && text.at(end - 1) == u' ')
            --end;
        // For example, "  ab " gives "  ", "ab" and " ". A run of spaces alone stays one token.
        for (const QString& piece : {text.left(start), text.mid(start, end - start), text.mid(end)})
            if (!piece.isEmpty())
                Add(TTokenKind::Text, piece, ShownText(piece));
    }

    void AddLine(const Line& line, TTicketPage& page)
    {
        for (size_t i = 0; i < line.size(); ++i) {
            const Item& item = line[i];
            if (!item.escape) {
                AddText(item.raw);
                continue;
            }
            // The next item is an escape whose code needs a group, so this selector belongs to
            // that value.
            const bool beforeGroupValue = i + 1 < line.size() && line[i + 1].escape && NeedsGroup(line[i + 1].code);
            if (IsFormat(item.code) || (IsGroup(item.code) && !beforeGroupValue)) {
                // A selector that no value follows directly travels with the format codes.
                m_format += item.raw;
                if (IsGroup(item.code))
                    m_group = item.code;
                continue;
            }
            EndFormat();
            if (IsGroup(item.code)) {
                m_group = item.code;
                // A selector reaches this branch only when beforeGroupValue held, so the next item
                // exists, and it is consumed here.
                const Item& value = line[++i];
                Add(TTokenKind::Value, TTicketPage::kValuePrefix + item.raw + value.raw, {}, m_group);
            } else if (item.code == kTopMargin || item.code == kTopMarginSecond) {
                page.TopMargin = true;
            } else if (item.code == kBottomMargin) {
                page.BottomMargin = true;
            } else if (IsValue(item.code)) {
                Add(TTokenKind::Value, TTicketPage::kValuePrefix + item.raw, {}, m_group);
            }
        }
        EndFormat();
    }

private:
    TTicketPage& m_page;
    const int m_row;
    int& m_group;
    int m_column = 0;
    QString m_format;
    bool m_fits = true;
};

} // namespace

bool LayOut(const QString& format, TTicketPage& page)
{
    page.Clear();
    if (format.isEmpty())
        return true;
    const std::vector<Line> lines = SplitLines(format);
    // The bottom margin goes on a line of its own after the last row (so the page writes it): that
    // line takes no row, or a full page with a bottom margin would not lay out again.
    const bool marginLine = lines.size() > 1 && !lines.back().empty() &&
                            std::all_of(lines.back().begin(), lines.back().end(), [](const Item& item) {
                                return item.escape && (item.code == kBottomMargin || item.code == kTopMargin ||
                                                       item.code == kTopMarginSecond);
                            });
    // Twenty-one lines whose last holds only a bottom margin count as 20 and still lay out. Those
    // margin items set flags, so row 20 gets no token.
    if (lines.size() - (marginLine ? 1 : 0) > size_t(TTicketPage::kRows))
        return false;
    int group = kDefaultGroup;
    bool fits = true;
    for (size_t row = 0; row < lines.size(); ++row) {
        RowLayout layout(page, static_cast<int>(row), group);
        if (lines[row].empty()) // an empty line keeps its place with a token that writes nothing
            layout.Add(TTokenKind::Text, {}, TTicketPage::kEmptyLineShown);
        else
            layout.AddLine(lines[row], page);
        // Every line is laid out even after one fails.
        fits = fits && layout.Fits();
    }
    return fits;
}
