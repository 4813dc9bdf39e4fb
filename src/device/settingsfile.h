#pragma once
// A settings file (".RIS") as read back: its lines in order, each a display line (the menu tree
// as text, for people) or a register line (a request the instrument receives as it stands).
// SettingsWriter writes the files; TSettingsPreview shows one and makes the list of lines to send.
//
// Kinds are told apart by the first ":": at position 1 to 3 (a depth of up to three digits before
// it) is a display line, any other a register line ("20" command register ":" data, its ":" at
// position 9). Lines end at CR, LF or both; blank lines are skipped.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "link/comms.h"

enum class TAccessLevel; // device/session.h

struct TSettingsLine
{
    enum class Kind {
        Display,
        Calibration, // the calibration record, written only when the user includes it
        Product,     // deletes, adds, selects or renames a product
        Value,       // a write of one setting
        Other        // any other request: sent as it stands
    };

    Kind kind = Kind::Display;
    int number = 0;    // line number in the file, from 1
    QString text;      // the line as read
    int depth = 0;     // display lines: the number before the first ":"
    Tcommsobj request; // register lines, parsed

    bool IsDisplay() const { return kind == Kind::Display; }
    // Display lines: the node text, everything after the first ":" but the one blank the writer
    // puts after it.
    QString DisplayText() const;
};

class TSettingsFile
{
public:
    // Settings files are a few KB; anything of many MB is none.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    // The file dialogs' filter (the extension in either case: file systems that tell cases apart).
    inline static const QString kFileFilter = QStringLiteral("Settings (*.RIS *.ris);;All Files (*)");

    // The register line of a request: "20" (address 0 with the 0x20 flag), command, register, ":", data.
    static QString RegisterLine(int command, int registerNumber, const QString& data = QString());

    // The file's lines, or nothing with a sentence for the user naming `name` and what is wrong
    // (binary data, a line of neither kind, no lines at all).
    static std::optional<TSettingsFile> FromBytes(const QByteArray& bytes, const QString& name, QString& error);
    static std::optional<TSettingsFile> Load(const QString& path, QString& error);

    const std::vector<TSettingsLine>& Lines() const { return m_lines; }
    bool HasCalibrationLine() const;
    // The file deletes the instrument's products (and their totals) to recreate its own.
    bool RecreatesProducts() const;
    // The passcode level sending needs: full setup for a file that carries the calibration record,
    // safe setup otherwise.
    TAccessLevel NeededAccessLevel() const;

private:
    static std::optional<TSettingsLine> ParseLine(const QString& text, int number);
    bool Holds(TSettingsLine::Kind kind) const;

    std::vector<TSettingsLine> m_lines;
};
