#pragma once
// TFrmComDialog: the connection dialog. It shows the stored serial settings, lets the user change
// them and hands the choice back as plain values for the transport factory.

#include <QStringList>

#include "lang/translateddialog.h"
#include "link/IOIface.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class TLumsLanguageComp;
class TPrompts;
class TRadioGroup;

class TFrmComDialog : public TTranslatedDialog
{
    Q_OBJECT

public:
    // `ports`: the serial port names to offer, sorted. `language` (may be null) translates the
    // dialog each time it is shown.
    TFrmComDialog(const QStringList& ports, TPrompts& prompts, const TLumsLanguageComp* language = nullptr,
                  QWidget* parent = nullptr);

    // Shows `settings`; a value not among its group's items leaves that group without a choice.
    void Load(const TConnectionSettings& settings, bool fastLinkAllowed);
    // The choice. The plain optical link (cable type 1) runs at 9600 baud, 8 data bits, 1 stop bit,
    // no parity, any unit, whatever the hidden groups hold. A group without a choice reads as 0.
    TConnectionSettings Settings() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RGPhysicalClick();
    void BtnOkClick();
    bool PlainOpticalLink() const { return CableType() == TCableType::Optical; }
    QString PortName() const;
    int Baud() const;
    int DataBits() const;
    int StopBits() const;
    int Parity() const;
    int UnitAddress() const;
    TCableType CableType() const;
    // Names the first group the choice still lacks, or empty text when it is complete.
    QString MissingChoice() const;

    TPrompts& m_prompts;
    bool m_fastLinkAllowed = false;

    QGroupBox* GBSerial = nullptr;
    QComboBox* CBSerialPort = nullptr;
    TRadioGroup* RGPhysical = nullptr;
    TRadioGroup* RGBaud = nullptr;
    TRadioGroup* RGParity = nullptr;
    TRadioGroup* RGData = nullptr;
    TRadioGroup* RGStop = nullptr;
    QGroupBox* GBUnitAddress = nullptr;
    QComboBox* CBAddress = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
};
