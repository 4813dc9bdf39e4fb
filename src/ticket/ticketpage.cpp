#include "ticket/ticketpage.h"

#include <algorithm>
#include <cmath>

#include "ticket/ticketcodes.h"

using namespace TicketCode;

int TTicketPage::ColumnAt(int left)
{
    return static_cast<int>(std::lround((left - kOrigin) / double(kCellWidth)));
}

int TTicketPage::RowAt(int top)
{
    return static_cast<int>(std::lround((top - kOrigin) / double(kCellHeight)));
}

QPoint TTicketPage::CellPosition(int row, int column)
{
    return {kOrigin + column * kCellWidth, kOrigin + row * kCellHeight};
}

int TTicketPage::CellsFor(int width)
{
    return std::max(1, static_cast<int>(std::lround(width / double(kCellWidth))));
}

int TTicketPage::Add(TTokenKind kind, const QString& definition, const QString& shown)
{
    TTicketToken token;
    token.Id = m_nextId++;
    token.Kind = kind;
    token.Definition = definition;
    token.Shown = shown;
    const int width = std::max(kCellWidth, kCellWidth * static_cast<int>(shown.size()));
    token.Geometry = QRect(kNewTokenPosition, QSize(width, kCellHeight));
    m_tokens.push_back(token);
    return token.Id;
}

// Tokens are kept in the order they were added, so their ids rise along the list.
const TTicketToken* TTicketPage::Token(int id) const
{
    const auto found =
        std::lower_bound(m_tokens.begin(), m_tokens.end(), id, [](const auto& t, int wanted) { return t.Id < wanted; });
    return found == m_tokens.end() || found->Id != id ? nullptr : &*found;
}

TTicketToken* TTicketPage::Token(int id)
{
    return const_cast<TTicketToken*>(std::as_const(*this).Token(id));
}

std::optional<QPoint> TTicketPage::CellOf(int id) const
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (m_cells[row][column] == Cell{id, 0})
                return QPoint(column, row);
    return std::nullopt;
}

QString TTicketPage::CellText(int row, int column) const
{
    const Cell& cell = m_cells[row][column];
    if (cell.id == 0)
        return QStringLiteral("0");
    return QStringLiteral("ed%1:%2").arg(cell.id).arg(cell.offset);
}

std::vector<int> TTicketPage::PageOrder() const
{
    std::vector<int> order;
    for (const Row& row : m_cells)
        for (const Cell& cell : row)
            if (cell.id != 0 && cell.offset == 0)
                order.push_back(cell.id);
    return order;
}

bool TTicketPage::PushRight(Row& row, int column) const
{
    if (row[kColumns - 1].id != 0 && row[kColumns - 1].offset == 0)
        return false;
    std::move_backward(row.begin() + column, row.end() - 1, row.end());
    row[column] = Cell{};
    return true;
}

void TTicketPage::EmptyCellsOf(int id)
{
    for (Row& row : m_cells)
        for (Cell& cell : row)
            if (cell.id == id)
                cell = Cell{};
}

void TTicketPage::FollowCells(int row)
{
    for (int column = 0; column < kColumns; ++column)
        if (const Cell& cell = m_cells[row][column]; cell.id != 0 && cell.offset == 0)
            Token(cell.id)->Geometry.moveTopLeft(CellPosition(row, column));
}

bool TTicketPage::Place(int id, bool dropped)
{
    TTicketToken* token = Token(id);
    if (!token)
        return false;
    std::optional<QPoint> target = dropped ? std::nullopt : CellOf(id);
    if (!target) {
        int row = RowAt(token->Geometry.top());
        int column = ColumnAt(token->Geometry.left());
        while (row >= 0 && row < kRows && column >= 0 && column < kColumns && m_cells[row][column].id != 0 &&
               m_cells[row][column].id != id)
            ++column;
        target = QPoint(column, row);
    }
    if (target->y() < 0 || target->y() >= kRows || target->x() < 0 || target->x() >= kColumns)
        return false;

    const auto before = m_cells;
    EmptyCellsOf(id);
    Row& row = m_cells[target->y()];
    const int cells = CellsFor(token->Geometry.width());
    for (int offset = 0; offset < cells && target->x() + offset < kColumns; ++offset) {
        const int column = target->x() + offset;
        if (row[column].id != 0 && !PushRight(row, column)) {
            m_cells = before;
            return false;
        }
        row[column] = Cell{id, offset};
    }
    FollowCells(target->y());
    return true;
}

bool TTicketPage::Resize(int id, int cells)
{
    TTicketToken* token = Token(id);
    if (!token)
        return false;
    const std::optional<QPoint> at = CellOf(id);
    if (!at) {
        token->Geometry.setWidth(cells * kCellWidth);
        return true;
    }
    const auto before = m_cells;
    Row& row = m_cells[at->y()];
    int end = at->x(); // one past the token's last cell
    while (end < kColumns && row[end].id == id)
        ++end;
    const int held = end - at->x();
    for (int added = held; added < cells && at->x() + added < kColumns; ++added) {
        const int column = at->x() + added;
        if (row[column].id != 0 && !PushRight(row, column)) {
            m_cells = before;
            return false;
        }
        row[column] = Cell{id, added};
    }
    if (cells < held) {
        std::move(row.begin() + end, row.end(), row.begin() + at->x() + cells);
        std::fill(row.end() - (held - cells), row.end(), Cell{});
    }
    token->Geometry.setWidth(cells * kCellWidth);
    FollowCells(at->y());
    return true;
}

void TTicketPage::Lift(int id)
{
    EmptyCellsOf(id);
}

void TTicketPage::Remove(int id)
{
    EmptyCellsOf(id);
    std::erase_if(m_tokens, [id](const auto& t) { return t.Id == id; });
}

void TTicketPage::Clear()
{
    m_tokens.clear();
    m_cells = {};
    m_nextId = 1;
    TopMargin = false;
    BottomMargin = false;
}

// The code a value token writes. A code of a group gets its selector when the token was written
// with one, and otherwise when the string so far leaves the instrument in another group (or in
// none yet: the instrument's own starting group is not relied on).
QString TTicketPage::ValueCode(const TTicketToken& token, std::optional<int>& group)
{
    const qsizetype colon = token.Definition.indexOf(u':');
    if (colon < 0)
        return {};
    const QString code = token.Definition.mid(colon + 1);
    const std::vector<int> codes = Codes(code);
    if (codes.empty())
        return code;
    if (IsGroup(codes.front())) {
        group = codes.front();
        return code;
    }
    if (!NeedsGroup(codes.front()) || group == token.Group)
        return code;
    group = token.Group;
    return Escape(token.Group) + code;
}

namespace {

// Appends a piece of the format string. A plain backslash at the end of what is written so far
// would, with the hexadecimal digits that the piece starts with, read back as an escape: a code
// nobody wrote (a text ending in a backslash that ended up before a text "C3" would become a top
// margin). Such a backslash is written as the escape of its own character, which prints the same.
// A text that ends in keep-high codes would likewise take a code that follows it (a field, a line
// break) for text: those keep-high codes keep nothing on the page and are left out, all of them (a
// keep-high code before another keeps nothing either, and would take the code once the last is gone).
void AppendPiece(QString& out, const QString& piece)
{
    if (EscapeAt(piece, 0).value_or(0) >= 0x95)
        while (out.size() >= kEscapeLength && EscapeAt(out, out.size() - kEscapeLength) == kKeepHigh)
            out.chop(kEscapeLength);
    const qsizetype joint = out.size();
    out += piece;
    for (qsizetype at = std::max<qsizetype>(0, joint - 2); at < joint; ++at) {
        if (EscapeAt(out, at)) {
            out.replace(at, 1, Escape(u'\\'));
            return;
        }
    }
}

} // namespace

QString TTicketPage::Compose() const
{
    QString out = TopMargin ? Escape(kTopMargin) + Escape(kTopMarginSecond) : QString();
    std::optional<int> group;
    int lineBreaks = 0;
    for (int r = 0; r < kRows; ++r) {
        if (r > 0)
            ++lineBreaks;
        int spaces = 0;
        for (const Cell& cell : m_cells[r]) {
            if (cell.id == 0) {
                ++spaces;
                continue;
            }
            if (cell.offset != 0)
                continue;
            AppendPiece(out, Escape(kNewLine).repeated(lineBreaks) + QString(spaces, u' '));
            lineBreaks = 0;
            spaces = 0;
            const TTicketToken& token = *Token(cell.id);
            if (token.Kind == TTokenKind::Value) {
                AppendPiece(out, ValueCode(token, group));
                continue;
            }
            AppendPiece(out, token.Definition);
            if (token.Kind == TTokenKind::Format)
                for (const int code : Codes(token.Definition))
                    if (IsGroup(code))
                        group = code;
        }
    }
    if (BottomMargin)
        AppendPiece(out, Escape(kNewLine) + Escape(kBottomMargin));
    return out;
}
