// A ticket format string as the instrument holds it: cut into its pieces, laid out on the editor's
// page, composed back, and a preview asked for and answered (the text after the first NUL byte is
// the instrument's answer).

#include "fuzz/fuzztarget.h"
#include "sim/simticket.h"
#include "ticket/ticketcodes.h"
#include "ticket/ticketlayout.h"
#include "ticket/ticketpage.h"
#include "ticket/ticketpreview.h"

namespace {

void Run(const QByteArray& input)
{
    const qsizetype split = input.indexOf('\0');
    const QString format = QString::fromLatin1(input.left(split));
    const QString answer = split < 0 ? QString() : QString::fromLatin1(input.mid(split + 1));
    (void)TicketCode::Items(format);
    (void)TicketCode::Codes(format);
    TTicketPage page;
    const bool fitted = LayOut(format, page);
    const QString composed = page.Compose();
    if (fitted) {
        TTicketPage again; // what the page holds lays out again as the same page
        FuzzCheck(LayOut(composed, again) && again.Compose() == composed, "a composed page lays out as itself");
    }
    std::vector<int> asked;
    (void)PreviewRequest(page, asked);
    TPreviewAnswer preview;
    preview.Expect(asked);
    if (const auto pieces = preview.Feed(answer))
        ApplyPreview(page, *pieces);
}

QByteArray Seed(const QString& format)
{
    TTicketPage page;
    LayOut(format, page);
    std::vector<int> asked;
    const QString answer = SimTicket::PreviewAnswer(
        PreviewRequest(page, asked), [](int group, int code) { return QStringLiteral("%1:%2").arg(group).arg(code); });
    return format.toLatin1() + '\0' + answer.toLatin1();
}

std::vector<QByteArray> Seeds()
{
    return {Seed(QStringLiteral(R"(   \CC\C1\C6 \C7\C1\C1GROSS  \BF\C1TARE   \C5\C1NET    \C0\C1\C1TICKET \D0\C1)")),
            Seed(QStringLiteral(R"(  \C8\C1TOTAL  \CA\C1COUNT  \CB\C1)")),
            Seed(QStringLiteral(R"(\C2\C3AB\95\B3\E0 x\1A\81\C4)"))};
}

} // namespace

N7_FUZZ_TARGET(ticketformat, Run, Seeds)
