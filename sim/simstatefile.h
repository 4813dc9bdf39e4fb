#pragma once
// The simulator's state file (--state): settings, passcodes, calibration, products and the data
// store as one JSON object, so a simulated instrument keeps them across runs like a real one.

#include <QJsonObject>
#include <QString>

namespace SimStateFile {

// A missing file gives an empty state and true; an unreadable or damaged one gives false and a
// message naming the file.
bool Read(const QString& path, QJsonObject& state, QString& error);
// Written to a temporary file beside it and renamed over the old one: a failed write leaves the
// old file as it was.
bool Write(const QString& path, const QJsonObject& state, QString& error);

} // namespace SimStateFile
