#pragma once
// Reading and writing whole files in tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The file's bytes, or "<unreadable>" so a missing file never equals an expected empty one.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file of `size` bytes starting with `head`; the rest is a hole of NULs, so even a large one is
// made at once.
inline void WriteSparseFile(const QString& path, const QByteArray& head, qint64 size)
{
    WriteFile(path, head);
    QFile file(path);
    ASSERT_TRUE(file.resize(size));
}
