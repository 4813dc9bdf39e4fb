#pragma once
// Small pixel map files for the mimic tests, and the files the build puts beside the program.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

// Bytes of a pixel map file: width, height and count as little-endian 32-bit numbers, then the
// cells column by column. `rows` gives the cells row by row, as they are easier to write down.
inline QByteArray MapFileBytes(qint32 width, qint32 height, qint32 count, const QList<quint16>& rows)
{
    QByteArray bytes(12, '\0');
    qToLittleEndian(width, bytes.data());
    qToLittleEndian(height, bytes.data() + 4);
    qToLittleEndian(count, bytes.data() + 8);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            char cell[2];
            qToLittleEndian(rows[y * width + x], cell);
            bytes.append(cell, 2);
        }
    return bytes;
}

inline QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A map of one value everywhere.
inline QList<quint16> Uniform(int width, int height, quint16 value)
{
    return QList<quint16>(width * height, value);
}

inline QString BinFile(const QString& name)
{
    return QDir(qEnvironmentVariable("N7_BIN_DIR")).filePath(name);
}
