// A thousand random alterations of a clean file, in both stored forms and cut into one to three
// ranges: every one that changes a record's content, order or count, or the end marker, is
// flagged. The only alterations that load clean respell a line's checksum field without changing
// its value (a blank, a leading zero, a letter's case): the checksum covers the line after that
// field, and the reader skips blanks and takes either case by design.

#include <iostream>

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "datastore/dsdtext.h"
#include "tests/datastore/dsdfiles.h"

namespace {

// The complete lines of stored bytes as the reader sees them: unscrambled, at most 199 bytes.
QList<QByteArray> PlainLines(const QByteArray& bytes, bool scrambled)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // what follows the last LF is no line
    for (QByteArray& line : lines) {
        line.truncate(199);
        if (scrambled)
            Dsd::UnscrambleLine(line.data(), size_t(line.size()));
    }
    return lines;
}

// The line's checksum value and what follows the checksum field.
std::pair<uint32_t, QByteArray> Checked(const QByteArray& line)
{
    const QByteArray terminated = line + '\n';
    const char* cursor = terminated.constData();
    const uint32_t value = Dsd::ReadNumberField(cursor, 36).value;
    return {value, terminated.mid(cursor - terminated.constData())};
}

bool OnlyChecksumsRespelled(const QList<QByteArray>& seen, const QList<QByteArray>& clean)
{
    if (seen.size() != clean.size())
        return false;
    for (qsizetype i = 0; i < seen.size(); ++i)
        if (Checked(seen[i]) != Checked(clean[i]))
            return false;
    return true;
}

struct Alteration
{
    QByteArray bytes;
    QString what;
};

Alteration Alter(const QByteArray& original, QRandomGenerator& random, int kind)
{
    QByteArray bytes = original;
    QList<QByteArray> lines = original.split('\n');
    lines.removeLast();
    const int at = random.bounded(int(bytes.size()));
    const int line = random.bounded(int(lines.size()));
    auto joined = [&] {
        QByteArray joinedBytes;
        for (const QByteArray& l : lines)
            joinedBytes += l + '\n';
        return joinedBytes;
    };
    switch (kind) {
    case 0: {
        const char value = char((uint8_t(bytes[at]) + 1 + random.bounded(255)) % 256);
        bytes[at] = value;
        return {bytes, QString("byte %1 set to %2").arg(at).arg(uint8_t(value))};
    }
    case 1:
        return {bytes.remove(at, 1), QString("byte %1 deleted").arg(at)};
    case 2: {
        const char value = char(random.bounded(256));
        return {bytes.insert(at, value), QString("byte %1 inserted at %2").arg(uint8_t(value)).arg(at)};
    }
    case 3:
        lines.removeAt(line);
        return {joined(), QString("line %1 deleted").arg(line)};
    case 4:
        lines.insert(line, lines[line]);
        return {joined(), QString("line %1 repeated").arg(line)};
    case 5: {
        const int other = (line + 1 + random.bounded(int(lines.size()) - 1)) % int(lines.size());
        lines.swapItemsAt(line, other);
        return {joined(), QString("lines %1 and %2 swapped").arg(line).arg(other)};
    }
    case 6: {
        const int first = std::min(line, int(lines.size()) - 2);
        lines.swapItemsAt(first, first + 1);
        return {joined(), QString("lines %1 and %2 swapped").arg(first).arg(first + 1)};
    }
    default:
        return {bytes.left(at), QString("cut short to %1 bytes").arg(at)};
    }
}

} // namespace

TEST(DsdMutation, EveryAlterationOfRecordsOrTheEndMarkerIsFlagged)
{
    QRandomGenerator random(20240301);
    const QList<QByteArray> clean = CleanLines(40);
    int flagged = 0, respelled = 0;
    QStringList missed;
    for (int round = 0; round < 1000; ++round) {
        const bool scrambled = round % 2 == 1;
        const QByteArray original = Stored(clean, scrambled);
        const Alteration alteration = Alter(original, random, round % 8);
        const LoadedBytes loaded(alteration.bytes, scrambled, 1 + round % 3);
        if (loaded.file.FileFlags() != 0) {
            ++flagged;
            continue;
        }
        if (OnlyChecksumsRespelled(PlainLines(alteration.bytes, scrambled), PlainLines(original, scrambled)))
            ++respelled;
        else
            missed << QString("%1 (%2)").arg(alteration.what, scrambled ? "scrambled" : "plain");
    }
    EXPECT_EQ(missed.join("\n").toStdString(), "");
    EXPECT_EQ(flagged + respelled + missed.size(), 1000);
    std::cout << "flagged " << flagged << ", loaded clean with a respelled checksum field " << respelled << ", missed "
              << missed.size() << "\n";
}
