#pragma once
// Small pure text and number helpers shared by the link, sessions, device model, calibration and tickets.
// Numbers are always written and read with "." as the decimal separator.

#include <cstdint>

#include <QChar>
#include <QString>
#include <QStringView>

// The value of a hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(QChar c);
// Spaces skipped; 0-9 A-F a-f accumulate in base 16 with 32-bit wrap; any other character resets to 0.
uint32_t HexToInt(QStringView text);
// Spaces, "+", "," and "." skipped; a "-" anywhere makes it negative; other non-digits skipped.
int32_t StrToIntLoose(const QString& text);
// The same, wide enough for every 32-bit value, signed or unsigned (saturating far beyond).
int64_t StrToInt64Loose(const QString& text);
// Leading blanks and tabs skipped, then decimal digits up to the first other character; 0 when none.
int64_t LeadingDecimal(const QString& text);
// 0 decimals gives "%d"; 1..9 divides by 10^decimals and prints that many decimals; other counts give "".
QString FormatScaled(int32_t value, int decimals);
QString FormatScaledUnsigned(uint32_t value, int decimals);
QString FormatScaledFloat(double value, int decimals);
// Integer part up to the first "." ("0" when empty), then "." and exactly `places` fraction digits.
QString FixDecimals(const QString& text, int places);
// "-" anywhere makes it negative, the first "." starts the fraction, any other character gives 0.0.
double ParseDecimal(const QString& text);
// The n-th field (from 1) of text split at separator; empty when there are fewer fields.
QString ExtractField(const QString& text, int n, QChar separator);
// Digits after the "." once trailing non-digits are ignored.
int CountDecimals(const QString& text);
QString PadRight(const QString& text, int width);
