/*
 * Maps typed bounds onto index positions of a loaded file and pages through them. Parse snaps each
 * bound by a linear scan of the file's keys (SnapFrom forward, SnapTo backward) and caches the
 * result in m_from and m_to, so a repeated key costs no scan. Scroll calls Parse before moving
 * m_top, and Rows reads from m_top up to m_last. The cache is keyed only by the bound's value and
 * kind, so Forget must run whenever another file is loaded.
 */
#include "datastore/dsdselection.h"

#include <algorithm>

#include "datastore/dsdfile.h"

namespace {

// Date-time keys put the date above six decimal digits of time; a time stays below 1000000, so a
// later date always outranks any time on an earlier one.
uint64_t Key(const TDsdFile& file, TDsdSelectBy by, uint32_t index)
{
    if (by == TDsdSelectBy::RecordNumber)
        return file.Number(index);
    return uint64_t(file.Date(index)) * 1000000u + file.Time(index);
}

} // namespace

uint32_t TDsdBounds::Ymd(const QDate& date)
{
    return uint32_t(date.year() * 10000 + date.month() * 100 + date.day());
}

uint32_t TDsdBounds::Hms(const QTime& time)
{
    return uint32_t(time.hour() * 10000 + time.minute() * 100 + time.second());
}

void TDsdSelection::Forget()
{
    m_from.reset();
    m_to.reset();
    m_fromId = m_toId = 0;
    m_first = m_top = 0;
    m_last = -1;
}

// The first record at or after the bound; none: the selection starts past the last record.
void TDsdSelection::SnapFrom(const TDsdFile& file, TDsdSelectBy by, uint64_t key)
{
    if (m_from && m_from->key == key)
        return;
    // Defaults when no record reaches the bound: index is Count(), one past the last, and id keeps
    // the typed number for record bounds or 0 for date-time ones.
    Kept kept{key, by == TDsdSelectBy::RecordNumber ? uint32_t(key) : 0u, file.Count()};
    for (uint32_t i = 0; i < file.Count(); ++i)
        if (Key(file, by, i) >= key) {
            kept.id = file.Number(i);
            kept.index = i;
            break;
        }
    m_from = kept;
}

// The last record at or before the bound; none: the selection ends before the first record.
void TDsdSelection::SnapTo(const TDsdFile& file, TDsdSelectBy by, uint64_t key)
{
    if (m_to && m_to->key == key)
        return;
    // When every key lies above the bound, index stays -1 and the selection comes out empty.
    Kept kept{key, by == TDsdSelectBy::RecordNumber ? uint32_t(key) : 0u, -1};
    for (int64_t i = int64_t(file.Count()) - 1; i >= 0; --i)
        if (Key(file, by, uint32_t(i)) <= key) {
            kept.id = file.Number(uint32_t(i));
            kept.index = i;
            break;
        }
    m_to = kept;
}

void TDsdSelection::Parse(const TDsdFile& file, const TDsdBounds& bounds)
{
    if (file.Count() == 0)
        return;
    // Kept keys of the other kind are not comparable, so a record number must not match a
    // date-time key by value.
    if (bounds.by != m_keptBy) {
        m_from.reset();
        m_to.reset();
        m_keptBy = bounds.by;
    }
    switch (bounds.by) {
    case TDsdSelectBy::All:
        m_fromId = file.Number(0);
        m_toId = file.Number(file.Count() - 1);
        m_first = 0;
        m_last = file.Count() - 1;
        return;
    case TDsdSelectBy::RecordNumber:
        SnapFrom(file, bounds.by, bounds.fromNumber);
        SnapTo(file, bounds.by, bounds.toNumber);
        break;
    case TDsdSelectBy::DateTime:
        SnapFrom(file, bounds.by, uint64_t(bounds.fromDate) * 1000000u + bounds.fromTime);
        SnapTo(file, bounds.by, uint64_t(bounds.toDate) * 1000000u + bounds.toTime);
        break;
    }
    m_fromId = m_from->id;
    m_toId = m_to->id;
    m_first = m_from->index;
    m_last = m_to->index;
    if (m_last < m_first) { // inverted or empty: nothing, not even the record at the From position
        // Clamping m_first to 1 keeps m_last at 0 or above: with From on index 0 and To before
        // every record, m_first becomes 1 and m_last 0.
        m_first = std::max<int64_t>(m_first, 1);
        m_last = m_first - 1;
    }
}

// The newest-record position leaves one row free for the file's closing line.
void TDsdSelection::Scroll(const TDsdFile& file, const TDsdBounds& bounds, TDsdScroll button, int rows)
{
    Parse(file, bounds);
    int64_t top = m_top;
    switch (button) {
    case TDsdScroll::Oldest:
        top = m_first;
        break;
    case TDsdScroll::Previous:
        top -= rows;
        break;
    case TDsdScroll::Next:
        top += rows;
        break;
    case TDsdScroll::Newest:
        // With rows 10 and m_last 99 this gives top 91: nine records, 91 to 99, plus the row left
        // for the closing line.
        top = m_last - rows + 2;
        break;
    }
    if (top + rows > m_last)
        top = m_last - rows + 2;
    m_top = std::max(top, m_first);
}

std::vector<TDsdRow> TDsdSelection::Rows(const TDsdFile& file, int rows) const
{
    std::vector<TDsdRow> out;
    int64_t i = m_top;
    for (; i <= m_last && int(out.size()) < rows; ++i) {
        const QString text = file.RecordText(uint32_t(i));
        if (text.isEmpty())
            return out;
        out.push_back({text, file.Flags(uint32_t(i)) != 0});
    }
    // i reaches Count() only when the file's last record was shown, so the closing line, always
    // marked flagged, can make the page one row longer than rows.
    if (!out.empty() && i >= int64_t(file.Count()) && !file.ClosingLine().isEmpty())
        out.push_back({file.ClosingLine(), true});
    return out;
}
