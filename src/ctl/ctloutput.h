#pragma once
// Where n7ctl's words go: results on standard output (plain lines, or one JSON object with
// --json), messages and questions on standard error, progress on standard error only when it is a
// terminal. Every text the user reads is shown in the language chosen in config.ini.

#include <cstdint>
#include <functional>

#include <QJsonObject>
#include <QString>

class TCtlOutput
{
public:
    // `translate` turns an English text into the user's language.
    TCtlOutput(bool json, bool progressShown, std::function<QString(const QString&)> translate);

    bool Json() const { return m_json; }
    QString Tr(const QString& text) const { return m_translate ? m_translate(text) : text; }

    // A result line (plain output only).
    void Line(const QString& text);
    // A field of the JSON result.
    void Set(const QString& key, const QJsonValue& value) { m_result.insert(key, value); }
    QJsonObject& Result() { return m_result; }
    // Prints the JSON result (with --json).
    void Finish(int exitCode);

    // "n7ctl: <text>" on standard error; an error makes the command fail.
    void Error(const QString& text);
    void Warning(const QString& text);
    void Notice(const QString& text);
    bool Failed() const { return m_failed; }

    // A progress line on standard error, redrawn in place; nothing when it is not a terminal.
    void Progress(const QString& label, uint64_t position, uint64_t maximum);
    void EndProgress();

private:
    void ToError(const QString& text);

    bool m_json;
    bool m_progressShown;
    std::function<QString(const QString&)> m_translate;
    QJsonObject m_result;
    bool m_failed = false;
    bool m_progressOpen = false;
    qint64 m_lastDrawMs = -1;
};
