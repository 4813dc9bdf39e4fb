#pragma once
// The preview: the instrument is asked to fill the page's value fields with what it would print
// now, and its answer gives each value and format token of the request its piece, in order.

#include <optional>
#include <utility>
#include <vector>

#include <QString>

class TTicketPage;

// The request ("\AC", "|  " and the codes of each format token, "| " and the code of each value
// token, "|@", "\C1") for the tokens on the page; `asked` gets their ids in the request's order.
QString PreviewRequest(const TTicketPage& page, std::vector<int>& asked);

// Collects what the instrument sends while an answer is expected, until it holds "|@".
class TPreviewAnswer
{
public:
    static constexpr qsizetype kMaxCollected = 16384; // a longer wait has lost its answer

    void Expect(std::vector<int> asked);
    void Cancel();
    bool Expected() const { return m_expected; }
    // The answer, once complete: each asked token with its piece (the piece of a format token,
    // or of a value the instrument left alone, is two blanks).
    std::optional<std::vector<std::pair<int, QString>>> Feed(const QString& received);

private:
    bool m_expected = false;
    std::vector<int> m_asked;
    QString m_collected;
};

// The pieces shown: a value token shows its piece without the first character, resized to it
// (where its row leaves room); a text token of blanks alone goes when another token follows it on
// its row, its cells then writing the same blanks.
void ApplyPreview(TTicketPage& page, const std::vector<std::pair<int, QString>>& answer);
