/*
 * Sends n7ctl's text to the right stream. Line writes plain result lines to standard output, while
 * Set and Finish build one JSON object that Finish prints with its exit code added. Error, Warning
 * and Notice all translate their text and go through ToError to standard error with an "n7ctl: "
 * prefix. ToError first closes any open progress line. Error also marks the run failed and keeps
 * the first error text for the JSON result. Progress redraws one carriage-return line on standard
 * error.
 */
#include "ctl/ctloutput.h"

#include <cstdio>

#include <QDateTime>
#include <QJsonDocument>

namespace {

constexpr int kBarWidth = 30;
constexpr qint64 kRedrawMs = 100; // a progress line is redrawn at most ten times a second

void Write(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Each write is flushed, so results, messages and a half-drawn progress line on the two
    // streams show up at once and in the order they were written.
    std::fflush(stream);
}

} // namespace

TCtlOutput::TCtlOutput(bool json, bool progressShown, std::function<QString(const QString&)> translate)
    : m_json(json), m_progressShown(progressShown), m_translate(std::move(translate))
{
}

void TCtlOutput::Line(const QString& text)
{
    if (!m_json)
        Write(stdout, text + '\n');
}

void TCtlOutput::Finish(int exitCode)
{
    if (!m_json)
        return;
    // Set last, so it replaces any "exit_code" a command may have set.
    m_result.insert(QStringLiteral("exit_code"), exitCode);
    Write(stdout, QString::fromUtf8(QJsonDocument(m_result).toJson(QJsonDocument::Compact)) + '\n');
}

void TCtlOutput::ToError(const QString& text)
{
    // An open progress line is ended first, so the message starts on a line of its own instead of
    // after the bar.
    EndProgress();
    Write(stderr, QStringLiteral("n7ctl: ") + text + '\n');
}

void TCtlOutput::Error(const QString& text)
{
    m_failed = true;
    // Only the first error reaches the JSON result; later ones appear on standard error alone.
    if (m_json && !m_result.contains(QStringLiteral("error")))
        m_result.insert(QStringLiteral("error"), Tr(text));
    ToError(Tr(text));
}

void TCtlOutput::Warning(const QString& text)
{
    ToError(Tr(text));
}

void TCtlOutput::Notice(const QString& text)
{
    ToError(Tr(text));
}

void TCtlOutput::Progress(const QString& label, uint64_t position, uint64_t maximum)
{
    if (!m_progressShown)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A redraw within 100 ms of the last one is skipped, unless the line is new or this is the
    // final position of a known maximum, so the full bar is always drawn.
    if (m_progressOpen && (maximum == 0 || position < maximum) && now - m_lastDrawMs < kRedrawMs)
        return;
    m_lastDrawMs = now;
    m_progressOpen = true;
    if (maximum == 0) { // how far it goes is not known
        Write(stderr, QStringLiteral("\r%1 %2 ").arg(Tr(label)).arg(position));
        return;
    }
    // Example: position 50 of maximum 200 gives 50*30/200 = 7 '#' and 23 '.'; the min caps a
    // position past the maximum at a full bar.
    const uint64_t filled = std::min<uint64_t>(kBarWidth, position * kBarWidth / maximum);
    const QString bar = QString(int(filled), u'#') + QString(kBarWidth - int(filled), u'.');
    Write(stderr, QStringLiteral("\r%1 [%2] %3/%4 ").arg(Tr(label), bar).arg(position).arg(maximum));
}

void TCtlOutput::EndProgress()
{
    if (!m_progressOpen)
        return;
    m_progressOpen = false;
    // Ends the carriage-return line so the next output begins on a fresh line.
    Write(stderr, QStringLiteral("\n"));
}
