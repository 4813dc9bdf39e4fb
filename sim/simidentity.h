#pragma once
// Who the instrument is: communications type, model name, software version, serial number, token
// version and region code. All read-only over the link; the serial number and region come from the
// state file so that several simulated instruments can be told apart.

#include <QString>

#include "sim/simmodule.h"

class SimIdentity : public SimModule
{
public:
    using SimModule::SimModule;

    static constexpr int kCommsType = 0x0001;
    static constexpr int kModelName = 0x0003;
    static constexpr int kSoftwareVersion = 0x0004;
    static constexpr int kSerialNumber = 0x0005;
    static constexpr int kTokenVersion = 0x00E0;
    static constexpr int kRegion = 0x00E1;

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void SaveState(QJsonObject& state) const override;
    void LoadState(const QJsonObject& state) override;

    quint32 SerialNumber() const { return m_serial; }
    void SetSerialNumber(quint32 serial) { m_serial = serial; }
    QString ModelName() const; // follows the display's layout: "N7-107" or "N7-110"
    QString SoftwareVersion() const { return m_version; }
    QString Region() const { return m_region; }
    void SetRegion(const QString& region) { m_region = region; }
    void SetTokenVersion(const QString& version) { m_tokenVersion = version; }

private:
    QString m_version = QStringLiteral("1.20");
    QString m_tokenVersion = QStringLiteral("1.20");
    QString m_region = QStringLiteral("01"); // "03" is the US region
    quint32 m_serial = 20261234;
};
