#include "datastore/dsdscan.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include <QFile>

namespace Dsd {

namespace {

constexpr size_t kChunkBytes = size_t(256) << 10;      // read at a time, reused: stays in the core's cache
constexpr uint64_t kBytesPerRange = uint64_t(8) << 20; // below this a second core does not pay
constexpr uint64_t kRangesPerCore = 4;                 // a core slowed by other work leaves its share to the others
constexpr int kMaxRanges = 64;

// What one byte range holds, before the ranges are joined.
struct RangeScan
{
    IndexPart part;
    uint32_t firstSeq = 0;      // the first record's sequence: its rule needs the range before
    uint32_t lastRecordSeq = 0; // the last record's sequence
    bool hasMarker = false;
    bool markerFirst = false; // the end marker is the range's first line
    LineFields marker;
    uint32_t markerPrevSeq = 0; // the sequence of the record before the marker, when in this range
    uint64_t markerStart = 0;
    uint64_t afterMarker = 0;
    uint64_t next = 0; // where the line after the last one scanned starts
    bool failed = false;
    bool outOfMemory = false;
    QString error;
};

class RangeScanner
{
public:
    RangeScanner(bool scrambled, RangeScan& out) : m_scrambled(scrambled), m_out(out) {}

    // One line without its LF; false when it was the end marker.
    bool Line(uint64_t start, const char* bytes, size_t length)
    {
        return Add(start, ParseStoredLine(bytes, length, m_scrambled));
    }

    // The lines [from, at) and (at, next) of `bytes`, which start at file offset `base`, parsed
    // side by side; where the end marker stops the scan, `stop` is the LF after it.
    bool LinePair(uint64_t base, const char* bytes, size_t from, size_t at, size_t next, size_t& stop)
    {
        LineFields first;
        LineFields second;
        ParseStoredLinePair(bytes + from, at - from, first, bytes + at + 1, next - at - 1, second, m_scrambled);
        stop = at;
        if (!Add(base + from, first))
            return false;
        stop = next;
        return Add(base + at + 1, second);
    }

private:
    bool Add(uint64_t start, LineFields fields)
    {
        IndexPart& part = m_out.part;
        if (fields.IsEndMarker()) {
            m_out.hasMarker = true;
            m_out.markerFirst = !m_any;
            m_out.marker = fields;
            m_out.markerPrevSeq = m_lastSeq;
            m_out.markerStart = start;
            return false;
        }
        if (!m_any)
            m_out.firstSeq = m_lastSeq = fields.sequence; // its rule is settled when the ranges join
        else
            fields.flags |= SequenceFlags(fields.sequence, m_lastSeq);
        m_any = true;
        m_out.lastRecordSeq = fields.sequence;
        part.starts.push_back(start);
        part.numbers.push_back(fields.number);
        part.dates.push_back(fields.date);
        part.times.push_back(fields.time);
        part.flags.push_back(fields.flags);
        return true;
    }

    bool m_scrambled;
    RangeScan& m_out;
    bool m_any = false;
    uint32_t m_lastSeq = 0;
};

void Reserve(IndexPart& part, uint64_t bytes)
{
    const size_t lines = size_t(bytes / 48); // a typical record line is 50..70 bytes; untouched room costs nothing
    part.starts.reserve(lines);
    part.numbers.reserve(lines);
    part.dates.reserve(lines);
    part.times.reserve(lines);
    part.flags.reserve(lines);
}

// Scans the lines of [begin, end): `begin` starts a line, `end` follows an LF or ends the file.
void ScanLines(const QString& path, uint64_t begin, uint64_t end, bool scrambled, RangeScan& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(qint64(begin))) {
        out.failed = true;
        out.error = file.errorString();
        return;
    }
    Reserve(out.part, end - begin);
    RangeScanner scanner(scrambled, out);
    // A short range is read whole into a buffer of its size; a line's fields may be read in words past its end.
    const size_t chunk = size_t(std::min<uint64_t>(kChunkBytes, std::max<uint64_t>(end - begin, 1)));
    std::vector<char> buffer(chunk + kLineReadAhead);
    char head[kMaxLineLength]; // the start of a line longer than the buffer
    size_t headLength = 0;
    uint64_t longStart = 0;
    bool longLine = false;
    uint64_t pos = begin; // file offset of buffer[0]
    size_t have = 0;
    for (;;) {
        const size_t want = size_t(std::min<uint64_t>(chunk - have, end - (pos + have)));
        const qint64 got = want > 0 ? file.read(buffer.data() + have, qint64(want)) : 0;
        if (got < 0 || (got == 0 && want > 0)) {
            out.failed = true;
            out.error = got < 0 ? file.errorString() : QStringLiteral("the file ended early");
            out.next = longLine ? longStart : pos;
            return;
        }
        have += size_t(got);
        size_t lineStart = 0;
        while (lineStart < have) {
            const char* lf = static_cast<const char*>(std::memchr(buffer.data() + lineStart, '\n', have - lineStart));
            if (!lf)
                break;
            size_t at = size_t(lf - buffer.data());
            const char* nextLf =
                longLine ? nullptr : static_cast<const char*>(std::memchr(lf + 1, '\n', have - at - 1));
            bool goesOn = true;
            if (longLine)
                goesOn = scanner.Line(longStart, head, headLength);
            else if (nextLf)
                goesOn = scanner.LinePair(pos, buffer.data(), lineStart, at, size_t(nextLf - buffer.data()), at);
            else
                goesOn = scanner.Line(pos + lineStart, buffer.data() + lineStart, at - lineStart);
            longLine = false;
            lineStart = at + 1;
            if (!goesOn) {
                out.afterMarker = pos + lineStart;
                out.next = out.markerStart;
                return;
            }
        }
        if (lineStart == 0 && have == chunk) { // no line end in a full buffer
            if (!longLine) {
                longLine = true;
                longStart = pos;
                headLength = std::min(have, kMaxLineLength);
                std::memcpy(head, buffer.data(), headLength);
            }
            lineStart = have;
        }
        pos += lineStart;
        std::memmove(buffer.data(), buffer.data() + lineStart, have - lineStart);
        have -= lineStart;
        if (pos + have == end) {
            out.next = longLine ? longStart : pos; // a last line without its LF is not read
            return;
        }
    }
}

// A range's index that outgrows the memory ends the range like a read error: the records before stay.
void ScanRange(const QString& path, uint64_t begin, uint64_t end, bool scrambled, RangeScan& out)
{
    out.next = begin;
    try {
        ScanLines(path, begin, end, scrambled, out);
    } catch (const std::bad_alloc&) {
        out.failed = true;
        out.outOfMemory = true;
        out.error = QStringLiteral("out of memory");
    }
}

// Range ends: just after the first line end at or after each of `count` - 1 even cuts.
std::vector<uint64_t> RangeEnds(const QString& path, uint64_t size, int count)
{
    std::vector<uint64_t> ends;
    QFile file(path);
    if (count > 1 && file.open(QIODevice::ReadOnly)) {
        std::vector<char> window(64 * 1024);
        for (int k = 1; k < count; ++k) {
            const uint64_t cut = size * uint64_t(k) / uint64_t(count);
            uint64_t at = std::max<uint64_t>(cut > 0 ? cut - 1 : 0, ends.empty() ? 0 : ends.back());
            uint64_t end = size;
            while (at < size && file.seek(qint64(at))) {
                const qint64 got = file.read(window.data(), qint64(window.size()));
                if (got <= 0)
                    break;
                if (const void* lf = std::memchr(window.data(), '\n', size_t(got))) {
                    end = at + uint64_t(static_cast<const char*>(lf) - window.data()) + 1;
                    break;
                }
                at += uint64_t(got);
            }
            ends.push_back(end);
        }
    }
    ends.push_back(size);
    return ends;
}

// `ranges` when given (tests cut small files into many); otherwise a few for each core, where the
// file is large enough to share.
int RangeCount(uint64_t size, int ranges)
{
    if (ranges > 0)
        return std::min(ranges, kMaxRanges);
    const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const uint64_t perCores = cores > 1 ? cores * kRangesPerCore : 1;
    return int(std::min({perCores, uint64_t(kMaxRanges), std::max<uint64_t>(1, size / kBytesPerRange)}));
}

// The ranges in file order: the sequence rule across their seams, the first end marker, the end.
void Join(std::vector<RangeScan>& ranges, uint64_t size, ScanResult& result)
{
    uint32_t lastSeq = 0;
    for (RangeScan& range : ranges) {
        if (range.part.Count() > 0) {
            range.part.flags.front() |= SequenceFlags(range.firstSeq, lastSeq);
            lastSeq = range.lastRecordSeq;
            result.parts.push_back(std::move(range.part));
        }
        result.endStart = range.next;
        if (range.failed) {
            result.readFailed = true;
            result.outOfMemory = range.outOfMemory;
            result.readError = range.error;
            break;
        }
        if (range.hasMarker) {
            const uint32_t before = range.markerFirst ? lastSeq : range.markerPrevSeq;
            const LineFields& marker = range.marker;
            const bool repeats = marker.sequence == before || marker.sequence == kAnySequence;
            // An upload writes nothing after the marker: anything there was added later.
            if (marker.flags != 0 || !repeats || range.afterMarker < size)
                result.endFlags = FileTamper;
            return;
        }
    }
    result.endFlags = FileIncomplete;
}

} // namespace

ScanResult ScanFile(const QString& path, uint64_t size, bool scrambled, int ranges)
{
    const std::vector<uint64_t> ends = RangeEnds(path, size, RangeCount(size, ranges));
    std::vector<RangeScan> scans(ends.size());
    // Each core takes the next range not yet taken until none is left.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next++) < scans.size();)
            ScanRange(path, i == 0 ? 0 : ends[i - 1], ends[i], scrambled, scans[i]);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    try {
        while (workers.size() + 1 < std::min(cores, scans.size()))
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // no more threads to be had: those there take the ranges
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    ScanResult result;
    Join(scans, size, result);
    return result;
}

} // namespace Dsd
