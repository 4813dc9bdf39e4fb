#pragma once
// The few things n7ctl needs of the terminal that Qt does not offer: whether a standard stream is
// a terminal, and reading a line typed without echo (a passcode).

#include <optional>

#include <QString>

namespace Terminal {

enum class Stream { Input = 0, Output = 1, Error = 2 };

bool IsTerminal(Stream stream);
// One line typed on standard input (without its line end); nothing at the end of the input.
std::optional<QString> ReadLine();
// The same with the terminal's echo off, restored afterwards.
std::optional<QString> ReadHiddenLine();

} // namespace Terminal
