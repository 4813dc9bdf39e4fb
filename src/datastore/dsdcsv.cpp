#include "datastore/dsdcsv.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "datastore/dsdfile.h"
#include "datastore/dsdreader.h"
#include "datastore/dsdrecordtext.h"
#include "link/safefile.h"

namespace {

constexpr uint32_t kProgressEvery = 20000;
constexpr uint64_t kWorthASecondCore = 1000; // records

// The texts of a run of records, formatted on one core.
class Lane
{
public:
    explicit Lane(const TDsdFile& file) : m_reader(file) {}

    // Records [from, to), each ended by CR LF.
    bool Format(uint64_t from, uint64_t to)
    {
        m_text.Clear();
        for (uint64_t i = from; i < to; ++i) {
            if (!m_reader.AppendText(uint32_t(i), m_formatter, m_text))
                return false;
            m_text.Append("\r\n", 2);
        }
        return true;
    }
    const TDsdTextBuffer& Text() const { return m_text; }
    const QString& Error() const { return m_reader.Error(); }

private:
    TDsdRecordReader m_reader;
    TDsdRecordFormatter m_formatter;
    TDsdTextBuffer m_text;
};

// Runs `here` on this thread and `there` on another (or after it, when no thread is to be had).
template <typename Here, typename There> bool SideBySide(Here here, There there)
{
    std::thread other;
    try {
        other = std::thread(there);
    } catch (const std::system_error&) {
        there();
    }
    const bool done = here();
    if (other.joinable())
        other.join();
    return done;
}

} // namespace

TDsdCsvResult DsdExtractCsv(const TDsdFile& file, uint32_t first, uint32_t last, const QString& path,
                            const std::function<bool(uint32_t index)>& progress)
{
    TDsdCsvResult result;
    SafeFile::Stream out(path);
    // Each step's records are formatted in two halves side by side, then written in order.
    Lane lanes[2] = {Lane(file), Lane(file)};
    const uint64_t end = std::min<uint64_t>(uint64_t(last) + 1, file.Count());
    for (uint64_t from = first; from < end;) {
        const uint64_t to = std::min<uint64_t>(end, from + kProgressEvery);
        const uint64_t middle = to - from >= kWorthASecondCore ? from + (to - from) / 2 : to;
        bool secondDone = true;
        const bool firstDone = SideBySide([&] { return lanes[0].Format(from, middle); },
                                          [&] { secondDone = lanes[1].Format(middle, to); });
        if (!firstDone || !secondDone) {
            result.error = firstDone ? lanes[1].Error() : lanes[0].Error();
            return result; // the file chosen stays as it was
        }
        for (const Lane& lane : lanes)
            out.Append(lane.Text().Data(), qint64(lane.Text().Size()));
        result.written += uint32_t(to - from);
        if (to - from == kProgressEvery && progress && !progress(uint32_t(to - 1))) {
            result.cancelled = true;
            break;
        }
        from = to;
    }
    if (const QString closing = file.ClosingLine(); !closing.isEmpty())
        out.Append(closing.toUtf8() + "\r\n");
    result.error = out.Commit();
    return result;
}
