#pragma once
// What the killed writer (writekillchild) writes, and how a test reads back which version a file
// holds. Every version of a file names its version in every part of it and has a size of its own
// (drawn from the seed), so a file that mixes two versions, lacks its end or holds a cut line is
// told apart from a whole one.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/dmViewer.h"
#include "calib/logfile.h"
#include "device/settingsfile.h"

class WriteKillContent
{
public:
    static constexpr int kFillerKeys = 400; // config.ini's own keys, kept through every write-back

    explicit WriteKillContent(quint32 seed) : m_seed(seed) {}

    // 500 to 1999 items: a settings file of up to 70 KB, a log of as many points.
    int Items(int version) const { return 500 + int((quint32(version) * 7919u + m_seed * 104729u) % 1500u); }

    QStringList SettingsLines(int version) const
    {
        QStringList lines;
        for (int i = 0; i < Items(version); ++i) {
            lines << QString("%1: V%2 ITEM %3").arg(1 + i % 3).arg(version).arg(i);
            lines << TSettingsFile::RegisterLine(0x12, 0x1000 + i % 0x100, QString::number(version, 16).toUpper());
        }
        return lines;
    }
    // The version a settings file holds whole, or -1.
    int SettingsVersion(const TSettingsFile& file) const
    {
        const std::vector<TSettingsLine>& lines = file.Lines();
        if (lines.empty())
            return -1;
        const int version = lines.front().DisplayText().section(' ', 0, 0).mid(1).toInt();
        QStringList texts;
        for (const TSettingsLine& line : lines)
            texts << line.text;
        return texts == SettingsLines(version) ? version : -1;
    }

    // config.ini before the first write-back: a hand-kept file with keys of its own.
    static QByteArray ConfigAtFirst()
    {
        QByteArray text = "[Connection]\r\nSerialPort=none\r\n[Kept]\r\n";
        for (int i = 0; i < kFillerKeys; ++i)
            text += "Key" + QByteArray::number(i) + "=a value the user keeps " + QByteArray::number(i) + "\r\n";
        return text;
    }
    void SetConfig(TdatViewer& config, int version) const
    {
        config.SetSerialPort(QString("/dev/v%1").arg(version));
        config.SetTcpHostname(QString("v%1-").arg(version) + QString(Items(version), u'h'));
    }
    // The version config.ini holds whole, or -1.
    int ConfigVersion(const TdatViewer& config, const QByteArray& text) const
    {
        const int version = config.SerialPort().mid(6).toInt();
        const bool whole = config.LoadError().isEmpty() && config.IniPresent() && version > 0 &&
                           config.TcpHostname() == QString("v%1-").arg(version) + QString(Items(version), u'h') &&
                           text.contains("Key" + QByteArray::number(kFillerKeys - 1) + "=a value the user keeps");
        return whole ? version : -1;
    }

    int LogPoints(int version) const { return Items(version); }
    // The version a log file's text holds whole (every point's weight is the version), or -1.
    int LogVersion(const QByteArray& text) const
    {
        QList<double> weights;
        const LogFile::TSink sink{[] {}, [&](double, double weight) { weights << weight; }, [](int, double, double) {}};
        QString error;
        if (!LogFile::Read(text, sink, error) || weights.isEmpty())
            return -1;
        const int version = int(weights.front());
        return weights.size() == LogPoints(version) && weights.count(double(version)) == weights.size() ? version : -1;
    }

    // The recovery file: line n holds the time n / 100 s and the weight n / 10 (modulo 1000 kg).
    static QByteArray RecoveryHeader() { return LogFile::HeaderLines({}, "kg", {}, true); }
    static QByteArray RecoveryLine(qint64 n) { return LogFile::DataLine(RecoveryRow(n), 1); }
    static LogFile::TRow RecoveryRow(qint64 n) { return {double(n) / 100, double(n % 10000) / 10, {}}; }

private:
    quint32 m_seed;
};
