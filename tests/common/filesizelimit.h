#pragma once
// A disk that is full after `bytes` more bytes, for one process and without mounting anything:
// while a FileSizeLimit lives, no file of this process can grow beyond `bytes` (a write past it
// fails with "File too large", as one on a full disk fails with "No space left on device").
// Print nothing to a file meanwhile: a test's output may be a file too.

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // else the write past the limit ends the process
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};
