#pragma once
// The pages of a printed extract of data store records, as lines of one fixed-pitch font. Each
// page opens with the serial number and the range of records, then the tamper banner (or an empty
// line), then up to `linesPerPage` records, and closes with the banner again and the date of the
// report with the page number. A line that begins with a form feed starts a new page.

#include <cstdint>
#include <functional>

#include <QString>

struct TDsdPrintHeader
{
    QString margin;        // spaces in front of every line
    QString serialLine;    // "Instrument Serial Number:1234"
    QString rangeText;     // "Records 1 to 10" or "Records <date> <time> to <date> <time>"
    QString dateLine;      // "Report Date:<date and time>"
    bool tampered = false; // the file shows any flag: every page says so, in red
    int linesPerPage = 1;
    uint32_t pages = 1;
};

inline constexpr char kDsdTamperBanner[] = "***** FILE SHOWS EVIDENCE OF TAMPERING *****";

// Pages for `records` records of `linesPerPage` lines each: more than 50 asks the user first.
inline uint32_t DsdPrintPages(uint32_t records, int linesPerPage)
{
    return records / uint32_t(linesPerPage > 0 ? linesPerPage : 1) + 1;
}

class TDsdPrintLayout
{
public:
    // `emitLine` gets each line to print and whether it is red.
    using EmitLine = std::function<void(const QString& line, bool red)>;
    TDsdPrintLayout(const TDsdPrintHeader& header, EmitLine emitLine);

    void Record(const QString& text, bool red);
    // Fills the last page and prints its footer; nothing when no record was printed.
    void Finish();

private:
    void PageTop(const QString& start);
    void Banner();
    QString Footer() const;

    TDsdPrintHeader m_header;
    EmitLine m_emit;
    int m_linesOnPage = 0;
    uint32_t m_page = 0; // 0: nothing printed yet
};
