#pragma once
// Laying a format string out on the ticket page: each line of the string on its own row, its text,
// value fields and format codes as tokens from the left.

#include <QString>

class TTicketPage;

// Empties `page` and lays `format` out on it. False when the string has more lines than the page
// has rows or a line longer than a row: the page then holds only what fitted.
bool LayOut(const QString& format, TTicketPage& page);
