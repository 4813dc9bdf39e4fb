#pragma once
// What the chart set-up shows and hands back, and its input rules: times in whole seconds, weights
// in the log's decimals, a comment of at most 50 characters. Widget-free.

#include <optional>

#include <QString>

#include "calib/logrecorder.h"

struct TChartSetupValues
{
    TLogAxes axes;
    int decimals = 0; // of the weights
    QString unit;
    QString comment;
    // The record's last time and its smallest and largest weight, for "Auto"; nothing without a record.
    std::optional<TLogAxes> record;
};

namespace ChartSetupRules {

constexpr int kCommentLength = 50;
constexpr double kLeastTimeLimit = 1000; // seconds; a longer record raises it to its own length
constexpr double kWeightLimitUnits = 999999;

// A key typed into a number field: control characters, space, "+", ",", "-", "." and digits.
bool AcceptsKey(QChar key);
// The field's text cut to `decimals` decimals (a whole number with none).
QString Cut(const QString& text, int decimals);
// A number as the fields show it.
QString Show(double value, int decimals);
// "Out of Range: (low to high)" when the text's value lies outside the field's limits; else empty.
// A time field (`time`) takes 0 to the larger of 1000 s and `recordEnd`, a weight field
// +-999999 units of its last decimal.
QString RangeError(const QString& text, bool time, int decimals, double recordEnd = 0);
// What "Auto" proposes for a record.
TLogAxes AutoAxes(const TLogAxes& record);

} // namespace ChartSetupRules
