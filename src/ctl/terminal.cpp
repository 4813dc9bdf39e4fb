/*
 * Terminal helpers for n7ctl. IsTerminal passes the Stream value as a descriptor number: 0, 1 and
 * 2 are the standard input, output and error descriptors. ReadLine reads standard input byte by
 * byte. ReadHiddenLine turns the echo off around ReadLine where that is possible, then restores
 * it.
 */
#include "ctl/terminal.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace Terminal {

bool IsTerminal(Stream stream)
{
#ifdef _WIN32
    return _isatty(int(stream)) != 0;
#else
    return isatty(int(stream)) != 0;
#endif
}

std::optional<QString> ReadLine()
{
    std::string line;
    int c = 0;
    // Stops at a newline or at the end of input; the newline is not kept.
    while ((c = std::getchar()) != EOF && c != '\n')
        line += char(c);
    // Input that ends with nothing read gives nullopt; a last line without a newline is still
    // returned.
    if (c == EOF && line.empty())
        return std::nullopt;
    // Drops the carriage return of a CRLF line end.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line);
}

std::optional<QString> ReadHiddenLine()
{
#ifdef _WIN32
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool echoOff = GetConsoleMode(input, &mode) && SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
    std::optional<QString> line = ReadLine();
    if (echoOff)
        SetConsoleMode(input, mode);
#else
    termios before{};
    const bool echoOff = tcgetattr(STDIN_FILENO, &before) == 0;
    if (echoOff) {
        termios quiet = before;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH discards input typed but not yet read before the echo goes off.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::optional<QString> line = ReadLine();
    // Restores the settings only if they were read, so a non-terminal input is left untouched.
    if (echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
#endif
    std::fputc('\n', stderr); // the user's Enter was not echoed
    return line;
}

} // namespace Terminal
