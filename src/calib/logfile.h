#pragma once
// The log file: a comment line, a line naming the columns, then one line per weight point with its
// time, its weight and the state of each logged signal, comma separated. Widget-free: the writer
// is handed the rows, the reader hands each point to whoever holds the record.

#include <array>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "calib/logsample.h"

namespace LogFile {

inline const QString kFilter = QStringLiteral("Log (*.CSV);;All Files (*.*)");
inline const QString kSaveCaption = QStringLiteral("Save Log to File");
inline const QString kOpenCaption = QStringLiteral("Open Log File");

// What a log file says besides its points: the labels of its signal columns 3 to 6, and the
// decimals of its first weight.
struct THeader
{
    QString comment;
    QString unit;
    std::array<QString, LogSignals::kSeries> labels;
    int decimals = 0;
};

// The name of each signal column in the file; nothing for a signal not in the file.
using TColumns = std::array<std::optional<QString>, LogSignals::kSeries>;

// One line of data: the signal states as logged (0 or 1), nothing for a signal not in the file.
struct TRow
{
    double time = 0;
    double weight = 0;
    std::array<std::optional<double>, LogSignals::kSeries> signalStates;
};

// Lines 1 and 2, each ending in CR LF. A record made in this run (`live`) names its weight column
// with the unit; a loaded one does too when it has a unit.
QByteArray HeaderLines(const QString& comment, const QString& unit, const TColumns& columns, bool live);
// A line of data, ending in CR LF: time and signals with two decimals, the weight with the log's.
QByteArray DataLine(const TRow& row, int decimals);

// Where the reader puts what it reads: the weight points, and signal k's points (with the signal's
// place on the signal axis added).
struct TSink
{
    std::function<void()> begin; // the text is a log: whatever the record held goes
    std::function<void(double time, double weight)> weight;
    std::function<void(int k, double time, double value)> signal;
};

// Reads a log file's text. Nothing is handed to the sink, and the reason is in `error`, when the
// text is not a log (a line of data whose time is not a number); a text of fewer than three lines
// is an empty log with nothing else to tell.
std::optional<THeader> Read(const QByteArray& text, const TSink& sink, QString& error);

// ".CSV" appended to a name chosen without an extension.
QString WithExtension(const QString& path);

} // namespace LogFile
