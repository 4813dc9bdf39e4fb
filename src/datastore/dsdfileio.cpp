/*
 * Carries out the file steps of an upload: a block copy of one file to another, a backward walk
 * over lines, and a checked append of one formatted line followed by a sync to disk.
 */
#include "datastore/dsdfileio.h"

#include <vector>

#include "datastore/dsdline.h"
#include "link/logcategories.h"
#include "link/safefile.h"

namespace Dsd {

namespace {

constexpr qint64 kCopyBlock = 262144;
constexpr qint64 kBackStep = 256;

} // namespace

bool CopyFileBlocks(const QString& source, const QString& destination)
{
    QFile from(source);
    QFile to(destination);
    // When the source does not open, the destination is never opened, so it stays untouched.
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const qint64 got = from.read(block.data(), kCopyBlock);
        if (got < 0)
            return false;
        // A read of zero bytes marks the end; the copy succeeds only if the flush does.
        if (got == 0)
            return to.flush();
        if (to.write(block.data(), got) != got)
            return false;
    }
}

LastLine ReadLastLine(QFile& file)
{
    const qint64 end = file.pos();
    // At most kBackStep bytes are read; when they hold no LF, atStart is set and the position goes
    // to 0.
    const qint64 from = std::max<qint64>(end - kBackStep, 0);
    LastLine last;
    QByteArray bytes;
    if (file.seek(from))
        bytes = file.read(end - from);
    // The read stops just before `end`, so an LF at the old position is not seen again: "A\r\nB"
    // gives "B", then the next call gives "A".
    const qsizetype lf = bytes.lastIndexOf('\n');
    last.atStart = lf < 0;
    last.line = bytes.mid(lf + 1);
    // A failed seek leaves the bytes empty, so the line is empty, atStart is set and the position
    // goes to 0.
    file.seek(last.atStart ? 0 : from + lf);
    if (last.line.endsWith('\r'))
        last.line.chop(1);
    return last;
}

QString DsdRecordWriteToFile(QFile& file, uint32_t sequence, const QString& recordText, bool scrambled, bool trace)
{
    // A refused record returns before anything is written, so the file is unchanged.
    StoredLine stored = FormatLine(sequence, recordText, scrambled);
    if (!stored.refusal.isEmpty())
        return stored.refusal;
    if (trace) {
        // The trace unscrambles a copy, so the bytes written stay in their stored form.
        QByteArray plain = stored.bytes;
        if (scrambled)
            UnscrambleLine(plain.data(), size_t(plain.size()));
        qCDebug(lcDataStore).noquote() << ">>>:\"" + QString::fromLatin1(plain) + '"';
    }
    stored.bytes += '\n';
    if (file.write(stored.bytes) != stored.bytes.size() || !file.flush())
        return QStringLiteral("Could not write \"%1\": %2").arg(file.fileName(), file.errorString());
    if (const QString reason = SafeFile::SyncToDisk(file); !reason.isEmpty())
        return QStringLiteral("Could not write \"%1\": %2").arg(file.fileName(), reason);
    return {};
}

} // namespace Dsd
