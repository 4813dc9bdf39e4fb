#pragma once
// The ticket editor's page: 20 rows of 80 character cells on which tokens lie, each token a piece
// of the format string (text, a value field or format codes). A cell is empty or holds one token
// and the token's own cell number (its offset). On screen a cell is 7 by 22 pixels, the grid 5
// pixels in from the page's corner; a token's geometry is where its window shows it.
//
// Placing a token puts it on the cells at its position (right of any occupied cell there); a cell
// that another token holds pushes the rest of that row one cell to the right. The page never lets
// a push drop a token off the end of a row: such a placement is refused and nothing changes.

#include <array>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>

enum class TTokenKind { Text = 1, Value = 2, Format = 3 };

struct TTicketToken
{
    int Id = 0;
    TTokenKind Kind = TTokenKind::Text;
    // Text: the text as written, escapes included. Format: the codes. Value: "  :" and the code
    // (with the group selector when it was written before it), or "val" before a code is chosen.
    QString Definition;
    QString Shown;    // what the token shows
    int Group = 0xBE; // Value: the group its code is read in when no selector precedes it
    QRect Geometry;   // in the page's pixels
    QString Name() const { return QStringLiteral("ed%1").arg(Id); }
    bool operator==(const TTicketToken&) const = default;
};

class TTicketPage
{
public:
    static constexpr int kRows = 20;
    static constexpr int kColumns = 80;
    static constexpr int kCellWidth = 7;
    static constexpr int kCellHeight = 22;
    static constexpr int kOrigin = 5;
    static constexpr QPoint kNewTokenPosition{280, 220};
    inline static const QString kValuePrefix = QStringLiteral("  :");
    inline static const QString kUnchosenValue = QStringLiteral("val");
    inline static const QString kEmptyLineShown = QStringLiteral("_");

    static int ColumnAt(int left);
    static int RowAt(int top);
    static QPoint CellPosition(int row, int column);
    // Cells of a token `width` pixels wide.
    static int CellsFor(int width);

    // A new token at the new-token position, not on the page yet; its id.
    int Add(TTokenKind kind, const QString& definition, const QString& shown);
    // Puts the token on the page. `dropped`: at the cell under its position, else where it already
    // lies (its first cell). False when the target is off the page or a push would drop a token.
    bool Place(int id, bool dropped);
    // The token takes `cells` cells where it lies, the rest of its row moving along with its end, so
    // what lies after it keeps its distance. False (nothing changed) when that would drop a token.
    bool Resize(int id, int cells);
    // The token's cells are emptied; it stays, off the page.
    void Lift(int id);
    void Remove(int id);
    // Empties the page: no tokens, margins off, names from "ed1" again.
    void Clear();

    const TTicketToken* Token(int id) const;
    TTicketToken* Token(int id);
    const std::vector<TTicketToken>& Tokens() const { return m_tokens; }
    // The cell (x column, y row) of the token's first cell; nothing when it is off the page.
    std::optional<QPoint> CellOf(int id) const;
    // "0" for an empty cell, else the token's name, ":" and the offset ("ed3:1").
    QString CellText(int row, int column) const;
    // The tokens on the page, row by row from the left.
    std::vector<int> PageOrder() const;

    bool TopMargin = false;
    bool BottomMargin = false;

    // The format string of the page.
    QString Compose() const;
    // What a value token writes when the string so far has selected `group` (nothing: no group
    // yet); `group` becomes the group after it.
    static QString ValueCode(const TTicketToken& token, std::optional<int>& group);

    bool operator==(const TTicketPage&) const = default;

private:
    struct Cell
    {
        int id = 0;
        int offset = 0;
        bool operator==(const Cell&) const = default;
    };
    using Row = std::array<Cell, kColumns>;

    // Room is made at `column`: the rest of the row moves one cell right. False when that would
    // push the first cell of a token off the row.
    bool PushRight(Row& row, int column) const;
    void EmptyCellsOf(int id);
    // The geometry of the tokens in `row` follows their cells (only the changed row's tokens move).
    void FollowCells(int row);

    std::vector<TTicketToken> m_tokens;
    std::array<Row, kRows> m_cells{};
    int m_nextId = 1;
};
