#pragma once
// The recovery file of a weight log: while a record made in this run is not saved, its lines go
// into a file beside config.ini as well, in the log file's format, so that a crash, a killed
// program or a lost link costs at most a second of it. The next start finds it and offers it.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>

class TLogRecoveryFile
{
public:
    static constexpr int kFlushMs = 500; // well within the second the user may lose
    static constexpr const char* kFileName = "UnsavedLog.CSV";

    // The file at `path`; nothing is written until Begin. Lines reach the system every `flushMs`.
    explicit TLogRecoveryFile(const QString& path, int flushMs = kFlushMs);
    ~TLogRecoveryFile();
    TLogRecoveryFile(const TLogRecoveryFile&) = delete;
    TLogRecoveryFile& operator=(const TLogRecoveryFile&) = delete;

    QString Path() const { return m_file.fileName(); }
    bool Exists() const { return QFile::exists(m_file.fileName()); }

    // A new record: the file starts over with `header`. Empty text, or why the file cannot be written.
    QString Begin(const QByteArray& header);
    // A line of the record, handed to the system within kFlushMs. The first failure is kept in
    // Error() and the file is then left alone.
    void Append(const QByteArray& line);
    // Whatever is pending goes to the system now, and the file is closed (the record ended).
    void Close();
    // The record was saved, replaced or discarded: the file goes.
    void Remove();
    QString Error() const { return m_error; }
    // The file's text up to its last line end: a line cut short (the program killed while it was
    // written, or the disk full) is no sample and is left out.
    static QByteArray WholeLines(const QByteArray& text);

private:
    void Flush();

    QFile m_file;
    QByteArray m_pending; // lines not yet handed to the system
    QTimer m_flushTimer;
    QString m_error;
};
