#pragma once
// Readers that take a path get the fuzz input as a file in one folder that lives as long as the
// process.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline QString FuzzFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// Writes `bytes` to `name` in the folder and gives its full path.
inline QString FuzzFile(const QString& name, const QByteArray& bytes)
{
    const QString path = FuzzFolder() + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
