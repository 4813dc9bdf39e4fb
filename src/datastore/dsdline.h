#pragma once
// One line of a data store file: checksum, sequence, record number, date, time and the rest of the
// instrument's record, separated by "," and ended by a single LF:
//
//     <checksum>,<sequence>,<record number>,<yyyymmdd>,<hhmmss>,<payload...>
//
// The checksum (base 36) covers everything from the first "," up to the LF; the sequence (base 36)
// counts the lines of the file from 1. A complete file ends with an end marker, a line with the
// impossible date and time 20080132 240101 whose sequence repeats that of the last record. Lines
// are stored scrambled unless the program runs with "-z": the byte at place p (from 1) is stored
// as byte + K + p (mod 256); the checksum is that of the plain line and the LF stays plain.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace Dsd {

// The flags of a record (one byte per record) and of a whole file (theirs together).
enum Flag : uint8_t {
    RecordFormat = 1,   // one of fields 1..5 is malformed
    RecordTamper = 2,   // the checksum does not match
    FileTamper = 4,     // the sequence does not follow the line before; or a damaged end marker
    FileIncomplete = 16 // the file has no end marker
};

inline constexpr size_t kMaxLineLength = 199; // a longer line is read as its first 199 bytes
inline constexpr uint32_t kEndMarkerDate = 20080132;
inline constexpr uint32_t kEndMarkerTime = 240101;
inline constexpr uint16_t kAnyChecksum = 0x9D4B;     // a line that carries it is never RecordTamper
inline constexpr uint32_t kAnySequence = 0xFFFFFFF3; // a line that carries it is never FileTamper
inline constexpr uint8_t kScrambleOffset = 7;        // K; small, so lines up to 122 bytes never wrap

// The record text of the end marker after the record numbered `lastRecordNumber`.
QString EndMarkerText(uint32_t lastRecordNumber);

struct LineFields
{
    uint8_t flags = 0;
    uint32_t checksum = 0;
    uint32_t sequence = 0;
    uint32_t number = 0;
    uint32_t date = 0;
    uint32_t time = 0;
    bool IsEndMarker() const { return date == kEndMarkerDate && time == kEndMarkerTime; }
};

// Fields 1..5 and the checksum of one stored line without its LF (only its first kMaxLineLength
// bytes count), unscrambled first when `scrambled`. Sets RecordFormat and RecordTamper; the first
// malformed field leaves the later ones 0.
LineFields ParseStoredLine(const char* stored, size_t length, bool scrambled);
// Two lines at once, as fast as one where a core can run both side by side (a whole file's load).
// Each line's LF must follow it in memory, and kLineReadAhead bytes after it must be readable.
inline constexpr size_t kLineReadAhead = 16;
void ParseStoredLinePair(const char* first, size_t firstLength, LineFields& firstFields, const char* second,
                         size_t secondLength, LineFields& secondFields, bool scrambled);
// FileTamper unless `sequence` follows `lastSeq` (or is kAnySequence); `lastSeq` becomes `sequence`.
uint8_t SequenceFlags(uint32_t sequence, uint32_t& lastSeq);
// A plain line, with the sequence rule against `lastSeq`.
LineFields DsdRecordParse(const char* line, size_t length, uint32_t& lastSeq);

// In place, with p counted from 1 at `bytes`.
void ScrambleLine(char* bytes, size_t length);
void UnscrambleLine(char* bytes, size_t length);

// The stored form of one line without its LF. Empty `bytes` and a sentence in `refusal` when the
// line could not be read back as written (too long, or a line end in its stored form).
struct StoredLine
{
    QByteArray bytes;
    QString refusal;
};
StoredLine FormatLine(uint32_t sequence, const QString& recordText, bool scrambled);

} // namespace Dsd
