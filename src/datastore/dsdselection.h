#pragma once
// Which records of a loaded data store file the Data Store page shows and extracts: all of them,
// those between two record numbers, or those between two points in time; and which of them the
// witness box shows, a page of rows at a time. The bounds snap to stored records. Scrolling reads
// the bounds again on every click, so the last bounds and the indexes they gave are kept, and the
// index is scanned again only when a bound changed.

#include <cstdint>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>
#include <QTime>

class TDsdFile;

enum class TDsdSelectBy { All, RecordNumber, DateTime };
enum class TDsdScroll { Oldest, Previous, Next, Newest };

// The page's inputs: record numbers, or dates (yyyymmdd) and times of day (hhmmss).
struct TDsdBounds
{
    TDsdSelectBy by = TDsdSelectBy::All;
    uint32_t fromNumber = 0;
    uint32_t toNumber = 4294967295u;
    uint32_t fromDate = 0;
    uint32_t fromTime = 0;
    uint32_t toDate = 0;
    uint32_t toTime = 0;

    // A date and a time of day as the bounds take them.
    static uint32_t Ymd(const QDate& date);
    static uint32_t Hms(const QTime& time);
};

// One row of the witness box: a record's text, red when flagged.
struct TDsdRow
{
    QString text;
    bool flagged = false;
};

class TDsdSelection
{
public:
    // A file was loaded: the kept bounds no longer apply.
    void Forget();
    // Reads the bounds against `file`. Nothing changes when the file holds no record.
    void Parse(const TDsdFile& file, const TDsdBounds& bounds);

    // The record numbers the bounds snapped to (a typed number when no record qualifies).
    uint32_t FromId() const { return m_fromId; }
    uint32_t ToId() const { return m_toId; }
    // The selection's index range; Empty() when no record lies inside both bounds.
    uint32_t FirstIndex() const { return uint32_t(m_first); }
    uint32_t LastIndex() const { return uint32_t(m_last); }
    bool Empty() const { return m_last < m_first; }
    uint32_t Size() const { return Empty() ? 0 : uint32_t(m_last - m_first + 1); }

    // Reads the bounds again and moves the first row shown by a page of `rows` rows.
    void Scroll(const TDsdFile& file, const TDsdBounds& bounds, TDsdScroll button, int rows);
    uint32_t TopIndex() const { return uint32_t(m_top); }
    // The rows from the first row shown on, at most `rows`; the file's closing line
    // ("*****,TAMPER: ...") follows the last record of the file when it is among them.
    std::vector<TDsdRow> Rows(const TDsdFile& file, int rows) const;

private:
    struct Kept
    {
        uint64_t key = 0; // the bound as typed: a record number, or date * 1000000 + time
        uint32_t id = 0;  // the record number it snapped to
        int64_t index = 0;
    };
    void SnapFrom(const TDsdFile& file, TDsdSelectBy by, uint64_t key);
    void SnapTo(const TDsdFile& file, TDsdSelectBy by, uint64_t key);

    TDsdSelectBy m_keptBy = TDsdSelectBy::All;
    std::optional<Kept> m_from; // the From bound as last read, empty until read
    std::optional<Kept> m_to;
    uint32_t m_fromId = 0;
    uint32_t m_toId = 0;
    int64_t m_first = 0;
    int64_t m_last = -1; // below m_first: nothing selected
    int64_t m_top = 0;
};
