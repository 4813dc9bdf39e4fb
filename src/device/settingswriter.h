#pragma once
// Saving the settings tree as a settings file (".RIS"): plain 8-bit text, every line ending in
// CR LF. Each node gives a display line ("<depth>: <node text>", the root at depth 1) for people
// and for the "Settings to Send" preview; the root is followed by the calibration line when the
// calibration record is known, a product menu by the lines that recreate its product, and a value
// item by the register line that writes its raw value back.

#include <QString>
#include <QStringList>

class TMenuTree;

namespace SettingsWriter {

inline const QString kExtension = QStringLiteral(".RIS");
inline const QString kNothingToSave =
    QStringLiteral("There are no settings to save. Read the instrument's settings first (start a setup session).");

// The file's lines, depth first from the root, parents before children. Products are written only
// from a product list whose every product was read: one still holding "..." would make the file
// delete the instrument's products without recreating them, so its products are left out (its
// display lines stay) and the instrument keeps its own.
QStringList Lines(const TMenuTree& tree, const QString& calibrationRecord);
// The chosen name with ".RIS" appended when it has no extension; another extension is kept.
QString FileName(const QString& chosenName);
// The lines as the file's bytes: each line, the last included, ends in CR LF.
QByteArray Encode(const QStringList& lines);
// Writes the lines through the safe writer: on failure the old file is left as it was and the
// reason comes back; empty text on success.
QString Write(const QString& path, const QStringList& lines);
// Saving from the File menu: the tree under FileName(chosenName). A tree without nodes (no
// session) is not saved: kNothingToSave comes back.
QString Save(const QString& chosenName, const TMenuTree& tree, const QString& calibrationRecord);

} // namespace SettingsWriter
