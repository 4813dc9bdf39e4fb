#pragma once
// A real small disk: a tmpfs of a few pages mounted on a temporary folder for the test's lifetime,
// filled up to a chosen room. Mounting needs the right to mount (root in a container that allows
// it); where that is missing, Mounted() is false and the test says why it skipped.

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class SmallTmpfs
{
public:
    explicit SmallTmpfs(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = m_dir.isValid() &&
                    ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    QString Path() const { return m_dir.path(); }

    // Bytes still free on the disk.
    qint64 Free() const
    {
        struct statvfs info
        {
        };
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }
    // Fills the disk with a file of its own until about `room` bytes stay free.
    bool LeaveRoom(qint64 room)
    {
        QFile filler(QDir(m_dir.path()).filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const qint64 fill = Free() - room;
        return fill <= 0 || (filler.write(QByteArray(fill, 'f')) == fill && filler.flush());
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
