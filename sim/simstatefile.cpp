/*
 * Reads and writes the simulator's state as one JSON object. Read clears the state first, so every
 * failure path leaves an empty object, and a missing file counts as success. Write stores indented
 * JSON through SafeFile.
 */
#include "sim/simstatefile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include "link/safefile.h"

namespace SimStateFile {

bool Read(const QString& path, QJsonObject& state, QString& error)
{
    state = {};
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the state file %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON that is an array or a scalar is rejected as well, with its own message.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("the state file %1 is not a simulator state (%2)")
                    .arg(path, parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                            : QStringLiteral("no JSON object"));
        return false;
    }
    state = document.object();
    return true;
}

bool Write(const QString& path, const QJsonObject& state, QString& error)
{
    // SafeFile::Write returns a message, and an empty message means the file was written.
    error = SafeFile::Write(path, QJsonDocument(state).toJson(QJsonDocument::Indented));
    return error.isEmpty();
}

} // namespace SimStateFile
