/*
 * Shows the connection dialog: a serial port list, a cable choice, baud, parity, data and stop
 * groups that are visible only for RS232, and a unit address that stays hidden unless the stored
 * one is out of range. Load fills the widgets from TConnectionSettings and sets what is visible.
 * Settings reads the widgets back, putting fixed values in place of the serial groups for the
 * plain optical link. Ok accepts only a complete choice, checked by MissingChoice, and otherwise
 * warns through TPrompts and keeps the dialog open. The items are translated each time the dialog
 * is shown.
 */
#include "app/comdialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/radiogroup.h"
#include "lang/LumsLang.h"
#include "link/prompts.h"
#include "link/protocol.h"

namespace {

// Load selects by text, so a stored rate that is not in this list leaves the baud group without a
// choice.
const QStringList kBauds{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

// The plain optical link runs with these, whatever the hidden groups show.
constexpr int kOpticalBaud = 9600;
constexpr int kOpticalDataBits = 8;
constexpr int kOpticalStopBits = 1;

// One constant serves as the first address item and as the source text that showEvent translates
// again.
const QString kAnyAddress = QStringLiteral("Any");

// Load and UnitAddress use the combo index itself as the address, so the numbered items after Any
// go up by one from UnitAddress::Any + 1 to UnitAddress::Highest.
QStringList AddressItems()
{
    QStringList items{kAnyAddress};
    for (int address = UnitAddress::Any + 1; address <= UnitAddress::Highest; ++address)
        items << QString::number(address);
    return items;
}

} // namespace

TFrmComDialog::TFrmComDialog(const QStringList& ports, TPrompts& prompts, const TLumsLanguageComp* language,
                             QWidget* parent)
    : TTranslatedDialog(language, parent), m_prompts(prompts)
{
    setObjectName("FrmComDialog");
    setWindowTitle("Connection Settings");
    setMinimumWidth(224);

    GBSerial = new QGroupBox("Serial Settings", this);
    GBSerial->setObjectName("GBSerial");
    CBSerialPort = new QComboBox(GBSerial);
    CBSerialPort->setObjectName("CBSerialPort");
    CBSerialPort->addItems(ports);
    CBSerialPort->setAccessibleName("Serial port");
    CBSerialPort->setToolTip("The serial port the instrument is connected to");
    RGPhysical = new TRadioGroup("RGPhysical", "Cable", {"RS232", "Optical Link"}, 1, GBSerial);
    RGPhysical->setToolTip("The cable between the computer and the instrument");
    RGBaud = new TRadioGroup("RGBaud", "Baud", kBauds, 2, GBSerial);
    RGBaud->setToolTip("The speed of the serial line; it must match the instrument's");
    RGParity = new TRadioGroup("RGParity", "Parity", {"None", "Odd", "Even"}, 1, GBSerial);
    RGParity->setToolTip("The parity of the serial line; it must match the instrument's");
    RGData = new TRadioGroup("RGData", "Data Bits", {"7", "8"}, 1, GBSerial);
    RGData->setToolTip("The number of data bits; it must match the instrument's");
    RGStop = new TRadioGroup("RGStop", "Stop Bits", {"1", "2"}, 1, GBSerial);
    RGStop->setToolTip("The number of stop bits; it must match the instrument's");

    auto* serialLayout = new QGridLayout(GBSerial);
    serialLayout->addWidget(CBSerialPort, 0, 0, 1, 2);
    serialLayout->addWidget(RGPhysical, 1, 0, 1, 2);
    serialLayout->addWidget(RGBaud, 2, 0, 1, 2);
    // Parity spans two rows, beside Data Bits and Stop Bits stacked in the second column.
    serialLayout->addWidget(RGParity, 3, 0, 2, 1);
    serialLayout->addWidget(RGData, 3, 1);
    serialLayout->addWidget(RGStop, 4, 1);

    GBUnitAddress = new QGroupBox("Unit Address", this);
    GBUnitAddress->setObjectName("GBUnitAddress");
    CBAddress = new QComboBox(GBUnitAddress);
    CBAddress->setObjectName("CBAddress");
    CBAddress->addItems(AddressItems());
    CBAddress->setAccessibleName("Unit address");
    CBAddress->setToolTip("The instrument's address on the line; Any reaches whichever instrument answers");
    (new QVBoxLayout(GBUnitAddress))->addWidget(CBAddress);

    BtnOk = new QPushButton("Ok", this);
    BtnOk->setObjectName("BtnOk");
    BtnOk->setDefault(true);
    BtnOk->setToolTip("Connect with these settings");
    BtnCancel = new QPushButton("Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setToolTip("Close without connecting");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // fixed border; it shrinks with the hidden groups
    layout->addWidget(GBSerial);
    layout->addWidget(GBUnitAddress);
    layout->addLayout(buttons);

    connect(RGPhysical, &TRadioGroup::Clicked, this, &TFrmComDialog::RGPhysicalClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmComDialog::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Starts with a preset on COM1 with the fast link not allowed; a later Load by the caller
    // replaces all of it.
    TConnectionSettings preset;
    preset.portName = "COM1";
    Load(preset, false);
}

// The entries of the lists are the program's texts: they take the user's language here.
void TFrmComDialog::showEvent(QShowEvent* event)
{
    TTranslatedDialog::showEvent(event);
    // Each caption is translated from the group's item text, not from the caption shown before, so
    // repeated shows start from the same source text.
    for (TRadioGroup* group : {RGPhysical, RGBaud, RGParity, RGData, RGStop}) {
        QStringList captions;
        for (const QString& item : group->Items())
            captions << TranslateText(m_language, item);
        group->SetCaptions(captions);
    }
    // Only item 0 holds words; the numbered addresses need no translation.
    CBAddress->setItemText(0, TranslateText(m_language, kAnyAddress));
}

void TFrmComDialog::Load(const TConnectionSettings& settings, bool fastLinkAllowed)
{
    m_fastLinkAllowed = fastLinkAllowed;
    // Any cable type other than RS232, plain or fast optical, selects Optical Link.
    RGPhysical->SetItemIndex(settings.cableType != TCableType::RS232 ? 1 : 0);
    // The match is exact and case-sensitive; a port missing from the list gives -1, so the combo
    // shows no choice and MissingChoice asks for one.
    CBSerialPort->setCurrentIndex(CBSerialPort->findText(settings.portName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    RGBaud->SelectText(QString::number(settings.baud));
    RGData->SelectText(QString::number(settings.dataBits));
    RGStop->SelectText(QString::number(settings.stopBits));
    // The parity value is the item index: 0 None, 1 Odd, 2 Even.
    RGParity->SetItemIndex(settings.parity);
    // For example, address 5 is kept and its group hidden when the combo has at least 6 items; a
    // negative or too-large address clears the choice and shows the group.
    const bool addressKnown = settings.unitAddress >= 0 && settings.unitAddress < CBAddress->count();
    CBAddress->setCurrentIndex(addressKnown ? settings.unitAddress : -1);
    // The unit address is fixed by the installation and stays out of sight, unless the stored one
    // is unusable: then the user has to choose one.
    GBUnitAddress->setVisible(!addressKnown);
    // Called directly so that the serial groups' visibility matches the loaded cable type.
    RGPhysicalClick();
}

void TFrmComDialog::RGPhysicalClick()
{
    // Any state other than RS232, including no choice (-1), hides the serial groups.
    const bool rs232 = RGPhysical->ItemIndex() == 0;
    for (QWidget* group : {static_cast<QWidget*>(RGBaud), static_cast<QWidget*>(RGParity),
                           static_cast<QWidget*>(RGData), static_cast<QWidget*>(RGStop)})
        group->setVisible(rs232);
}

QString TFrmComDialog::PortName() const
{
    return CBSerialPort->currentText();
}

int TFrmComDialog::Baud() const
{
    return PlainOpticalLink() ? kOpticalBaud : RGBaud->SelectedText().toInt();
}

int TFrmComDialog::DataBits() const
{
    return PlainOpticalLink() ? kOpticalDataBits : RGData->SelectedText().toInt();
}

int TFrmComDialog::StopBits() const
{
    return PlainOpticalLink() ? kOpticalStopBits : RGStop->SelectedText().toInt();
}

int TFrmComDialog::Parity() const
{
    // qMax turns a missing choice (-1) into 0, that is None.
    return PlainOpticalLink() ? 0 : qMax(RGParity->ItemIndex(), 0);
}

int TFrmComDialog::UnitAddress() const
{
    return PlainOpticalLink() ? 0 : qMax(CBAddress->currentIndex(), 0);
}

TCableType TFrmComDialog::CableType() const
{
    // No choice (-1) counts as RS232.
    if (RGPhysical->ItemIndex() != 1)
        return TCableType::RS232;
    // When the fast link is allowed the optical choice is OpticalFast, so PlainOpticalLink is
    // false and the serial getters read the groups even while they are hidden.
    return m_fastLinkAllowed ? TCableType::OpticalFast : TCableType::Optical;
}

TConnectionSettings TFrmComDialog::Settings() const
{
    TConnectionSettings settings;
    settings.portName = PortName();
    settings.baud = Baud();
    settings.dataBits = DataBits();
    settings.stopBits = StopBits();
    settings.parity = Parity();
    settings.unitAddress = UnitAddress();
    settings.cableType = CableType();
    return settings;
}

QString TFrmComDialog::MissingChoice() const
{
    // The port is checked first, even for the optical link.
    if (CBSerialPort->currentIndex() < 0)
        return CBSerialPort->count() == 0 ? "No serial port was found on this computer."
                                          : "Please choose a serial port.";
    // The plain optical link needs nothing more, because its serial values are fixed.
    if (PlainOpticalLink())
        return {};
    for (const TRadioGroup* group : {RGBaud, RGParity, RGData, RGStop})
        if (group->ItemIndex() < 0)
            return QString("Please choose a value for \"%1\".").arg(group->title().remove('&'));
    if (CBAddress->currentIndex() < 0)
        return "Please choose a unit address.";
    return {};
}

// A group without a choice is named to the user and the dialog stays open, so nothing is
// half-stored; a hidden group lacking its choice is shown so the user can make it.
void TFrmComDialog::BtnOkClick()
{
    const QString missing = MissingChoice();
    if (missing.isEmpty()) {
        accept();
        return;
    }
    if (!PlainOpticalLink())
        for (TRadioGroup* group : {RGBaud, RGParity, RGData, RGStop})
            if (group->ItemIndex() < 0)
                group->setVisible(true);
    // The warning comes after the hidden groups are shown; the dialog is neither accepted nor
    // closed.
    m_prompts.Message(TPromptKind::Warning, missing);
}
