#pragma once
// The one way the program writes a file. A write that fails for any reason (a full disk, a size
// limit, a folder that cannot be written, a file that went away) leaves the old file, or its
// absence, exactly as it was, and says why.

#include <QByteArray>
#include <QString>

namespace SafeFile {

// Makes `bytes` the whole content of `path`: they go into a temporary file in the same folder, every
// write is checked, the file is synced to the disk and then renamed over the old one. Empty text on
// success; otherwise a sentence for the user naming the file and the reason.
QString Write(const QString& path, const QByteArray& bytes);

} // namespace SafeFile
