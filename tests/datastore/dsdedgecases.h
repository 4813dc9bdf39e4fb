#pragma once
// The table of alterations of a clean data store file, with the flags the loader must find: the
// loader's own tests and n7ctl's "datastore verify" read the same cases.

#include <functional>
#include <vector>

#include "datastore/dsdcrc.h"
#include "datastore/dsdtext.h"
#include "tests/datastore/dsdfiles.h"

namespace DsdEdgeCases {

using Lines = QList<QByteArray>;

inline constexpr uint8_t kFormat = 1, kRecordTamper = 2, kFileTamper = 4, kIncomplete = 16;

// A clean file of five records with one alteration; lines[5] is the end marker.
struct EdgeCase
{
    const char* what;
    std::function<void(Lines&)> alter;
    std::vector<uint8_t> recordFlags; // one per record loaded
    uint8_t endFlags;
    uint8_t fileFlags;
};

inline QByteArray WithChecksum(const QByteArray& line, const QByteArray& checksum)
{
    return checksum + line.mid(line.indexOf(','));
}

// A record line of exactly `length` bytes whose checksum covers all of it.
inline QByteArray LongLine(uint32_t sequence, uint32_t number, int length)
{
    QByteArray rest = "," + Dsd::IntToBase(sequence, 36).toLatin1() + "," + WeighingText(number).toLatin1() + ",";
    // Filler that no scrambling turns into a line end: place p (from 1) holds b + 7 + p.
    for (qsizetype p = 4 + rest.size() + 1; p <= length; ++p)
        rest += (('x' + 7 + p) % 256 == '\n') ? 'y' : 'x';
    QByteArray checksum = Dsd::IntToBase(Dsd::DsdCrc16(0x7C19, rest), 36).toLatin1();
    return checksum.rightJustified(4, '0') + rest; // a leading zero keeps the length
}

inline const std::vector<EdgeCase>& EdgeCases()
{
    static const std::vector<EdgeCase> cases = {
        {"a clean file", [](Lines&) {}, {0, 0, 0, 0, 0}, 0, 0},
        {"a deleted line", [](Lines& l) { l.removeAt(2); }, {0, 0, kFileTamper, 0}, 0, kFileTamper},
        {"two records swapped: the one after them no longer follows either",
         [](Lines& l) { l.swapItemsAt(1, 2); },
         {0, kFileTamper, kFileTamper, kFileTamper, 0},
         0,
         kFileTamper},
        {"the last two records swapped: the end marker no longer repeats the last sequence",
         [](Lines& l) { l.swapItemsAt(3, 4); },
         {0, 0, 0, kFileTamper, kFileTamper},
         kFileTamper,
         kFileTamper},
        {"an edited payload",
         [](Lines& l) { l[1].replace(",kg,GROSS", ",lb,GROSS"); },
         {0, kRecordTamper, 0, 0, 0},
         0,
         kRecordTamper},
        {"a missing end marker", [](Lines& l) { l.removeLast(); }, {0, 0, 0, 0, 0}, kIncomplete, kIncomplete},
        {"an edited payload under the checksum 0x9D4B",
         [](Lines& l) { l[1] = WithChecksum(l[1].replace(",kg,GROSS", ",lb,GROSS"), "V2J"); },
         {0, 0, 0, 0, 0},
         0,
         0},
        {"the sequence 0xFFFFFFF3: the next line no longer follows",
         [](Lines& l) { l[2] = Dsd::FormatLine(0xFFFFFFF3, WeighingText(3), false).bytes; },
         {0, 0, 0, kFileTamper, 0},
         0,
         kFileTamper},
        {"a line of 250 characters: read as its first 199, whose checksum differs",
         [](Lines& l) { l[2] = LongLine(3, 3, 250); },
         {0, 0, kRecordTamper, 0, 0},
         0,
         kRecordTamper},
        {"a line longer than a read",
         [](Lines& l) { l[2] = LongLine(3, 3, 300000); },
         {0, 0, kRecordTamper, 0, 0},
         0,
         kRecordTamper},
        {"a line of 199 characters is read whole", [](Lines& l) { l[2] = LongLine(3, 3, 199); }, {0, 0, 0, 0, 0}, 0, 0},
        {"an empty file", [](Lines& l) { l.clear(); }, {}, kIncomplete, kIncomplete},
        {"the newest record deleted", [](Lines& l) { l.removeAt(4); }, {0, 0, 0, 0}, kFileTamper, kFileTamper},
        {"an altered end marker",
         [](Lines& l) { l[5].replace("1321", "1322"); },
         {0, 0, 0, 0, 0},
         kFileTamper,
         kFileTamper},
        {"an end marker with a later sequence",
         [](Lines& l) { l[5] = Dsd::FormatLine(6, Dsd::EndMarkerText(5), false).bytes; },
         {0, 0, 0, 0, 0},
         kFileTamper,
         kFileTamper},
        {"a line after the end marker", [](Lines& l) { l << l[4]; }, {0, 0, 0, 0, 0}, kFileTamper, kFileTamper},
        {"a malformed date field: the later fields read 0",
         [](Lines& l) { l[3].replace(",202403", ",2024/03"); },
         {0, 0, 0, kFormat | kRecordTamper, 0},
         0,
         kFormat | kRecordTamper},
        {"a malformed checksum field is compared as 77 over the whole line",
         [](Lines& l) { l[0] = WithChecksum(l[0], "3R;"); },
         {kFormat | kRecordTamper | kFileTamper, kFileTamper, 0, 0, 0},
         0,
         kFormat | kRecordTamper | kFileTamper}, // its sequence stays 0 unread
        {"an end marker cut short", [](Lines& l) { l[5].chop(3); }, {0, 0, 0, 0, 0}, kFileTamper, kFileTamper},
    };
    return cases;
}

} // namespace DsdEdgeCases
