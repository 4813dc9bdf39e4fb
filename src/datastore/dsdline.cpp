#include "datastore/dsdline.h"

#include <algorithm>
#include <cstring>

#include "datastore/dsdcrc.h"
#include "datastore/dsdtext.h"

namespace Dsd {

namespace {

// A field that ends by its length may step over one more byte; two line ends behind the copy stop
// every read there.
constexpr size_t kTerminators = 8;

inline uint8_t Offset(size_t index) // index from 0
{
    return uint8_t(kScrambleOffset + 1 + index);
}

} // namespace

QString EndMarkerText(uint32_t lastRecordNumber)
{
    return IntToBase(lastRecordNumber, 10) + QStringLiteral(",20080132,240101,1321,kg,GROSS,0,kg,TARE,3,px");
}

LineFields ParseStoredLine(const char* stored, size_t length, bool scrambled)
{
    char line[kMaxLineLength + kTerminators];
    length = std::min(length, kMaxLineLength);
    if (scrambled) {
        for (size_t i = 0; i < length; ++i)
            line[i] = char(uint8_t(stored[i]) - Offset(i));
    } else {
        std::memcpy(line, stored, length);
    }
    std::memset(line + length, '\n', kTerminators);

    LineFields fields;
    uint32_t* const targets[] = {&fields.checksum, &fields.sequence, &fields.number, &fields.date, &fields.time};
    const int bases[] = {36, 36, 10, 10, 10};
    const char* cursor = line;
    const char* checked = line; // where the checksum starts: the byte that ended field 1
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            ++cursor;
        const NumberField field = ReadNumberField(cursor, bases[i]);
        if (!field.wellFormed) {
            fields.flags |= RecordFormat;
            if (i == 0)
                fields.checksum = 77;
            break;
        }
        *targets[i] = field.value;
        if (i == 0)
            checked = cursor;
    }
    const uint16_t expected = uint16_t(fields.checksum);
    if (expected != kAnyChecksum && expected != DsdCrc16(kCrcSeed, checked, size_t(line + length - checked)))
        fields.flags |= RecordTamper;
    return fields;
}

uint8_t SequenceFlags(uint32_t sequence, uint32_t& lastSeq)
{
    const bool follows = sequence == kAnySequence || sequence == lastSeq + 1;
    lastSeq = sequence;
    return follows ? 0 : FileTamper;
}

LineFields DsdRecordParse(const char* line, size_t length, uint32_t& lastSeq)
{
    LineFields fields = ParseStoredLine(line, length, false);
    fields.flags |= SequenceFlags(fields.sequence, lastSeq);
    return fields;
}

void ScrambleLine(char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        bytes[i] = char(uint8_t(bytes[i]) + Offset(i));
}

void UnscrambleLine(char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        bytes[i] = char(uint8_t(bytes[i]) - Offset(i));
}

StoredLine FormatLine(uint32_t sequence, const QString& recordText, bool scrambled)
{
    const QByteArray rest = ',' + IntToBase(sequence, 36).toLatin1() + ',' + recordText.toLatin1();
    StoredLine stored;
    stored.bytes = IntToBase(DsdCrc16(kCrcSeed, rest), 36).toLatin1() + rest;
    if (size_t(stored.bytes.size()) > kMaxLineLength) {
        stored.refusal = QStringLiteral("Record too long for the data store file (%1 characters, at most %2): %3")
                             .arg(stored.bytes.size())
                             .arg(kMaxLineLength)
                             .arg(recordText);
    } else {
        if (scrambled)
            ScrambleLine(stored.bytes.data(), size_t(stored.bytes.size()));
        if (stored.bytes.contains('\n'))
            stored.refusal =
                QStringLiteral("Record cannot be stored in the data store file (its stored form holds a line end): %1")
                    .arg(recordText);
    }
    if (!stored.refusal.isEmpty())
        stored.bytes.clear();
    return stored;
}

} // namespace Dsd
