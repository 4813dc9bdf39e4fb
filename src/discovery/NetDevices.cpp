/*
 * Builds the finder window over a TDeviceFinder it does not own, and keeps its grid in step with
 * the finder's device list. The finder's Cleared and DeviceFound signals empty the grid and append
 * one row per answer, so row i always shows Devices()[i], and SelectedDevice maps the current row
 * back to that vector. Find runs on the finder and reports failures through the prompts. Connect
 * only accepts the dialog, so the caller reads SelectedDevice afterwards. Connect and the web
 * button follow the selection and stay off when connecting is not allowed.
 */
#include "discovery/NetDevices.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "discovery/devicefinder.h"
#include "lang/LumsLang.h"
#include "lang/namedcontrol.h"
#include "link/prompts.h"

TfrmNetworkDevices::TfrmNetworkDevices(TDeviceFinder& finder, bool connectAllowed, TPrompts& prompts,
                                       const TLumsLanguageComp* language, QWidget* parent)
    : TTranslatedDialog(language, parent), m_finder(finder), m_prompts(prompts), m_connectAllowed(connectAllowed)
{
    setObjectName("frmNetworkDevices");
    setWindowTitle("Network Devices");
    resize(980, 380); // nine columns of equal width
    // The default opens the page in the system's browser; a test may replace this member after
    // construction.
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    LabelIPAddress = new QLabel("Interface List/IP Address/Broadcast/Hostname", this);
    LabelIPAddress->setObjectName("LabelIPAddress");
    LabelIPAddress->setToolTip("Where the query goes: an interface and its broadcast address, or an address you type");
    CBInterfaces = new QComboBox(this);
    CBInterfaces->setObjectName("CBInterfaces");
    CBInterfaces->setEditable(true);
    CBInterfaces->setAccessibleName("Interface");
    CBInterfaces->setToolTip("Pick an interface, or type a broadcast address, an address or a host name");
    // Entries come as "address / broadcast", the form ResolveFindTarget splits on " / ", so a
    // picked entry names both the local address and the target; typed text is passed on as it
    // stands.
    CBInterfaces->addItems(finder.InterfaceEntries());
    LabelIPAddress->setBuddy(CBInterfaces);
    BtnFind = Named(new QPushButton("Find Devices", this), "BtnFind", "Ask the instruments on the network to answer");

    GrpBoxDevices = new QGroupBox("Network Devices", this);
    GrpBoxDevices->setObjectName("GrpBoxDevices");
    // The column count comes from the same nine-entry title list whose order Cells() follows, so
    // every cell of a row has a column.
    StringGridNetDevices = new QTableWidget(0, int(DeviceReply::ColumnTitles().size()), GrpBoxDevices);
    StringGridNetDevices->setObjectName("StringGridNetDevices");
    StringGridNetDevices->setAccessibleName("Devices found");
    StringGridNetDevices->setToolTip("Every answer, one row each; pick one to connect to it or open its web page");
    StringGridNetDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridNetDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridNetDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridNetDevices->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGridNetDevices->verticalHeader()->hide();
    auto* group = new QVBoxLayout(GrpBoxDevices);
    group->addWidget(StringGridNetDevices);

    BtnConnect = Named(new QPushButton("Connect", this), "BtnConnect", "Connect to the chosen instrument over TCP");
    BtnWeb = Named(new QPushButton("http://", this), "BtnWeb", "Open the chosen instrument's web page");
    BtnClose = Named(new QPushButton("Close", this), "BtnClose", "Close without connecting");
    // Both stay off until SelectionChanged sees a selected data row.
    BtnConnect->setEnabled(false);
    BtnWeb->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(CBInterfaces, 1);
    top->addWidget(BtnFind);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {BtnConnect, BtnWeb, BtnClose})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelIPAddress);
    layout->addLayout(top);
    layout->addWidget(GrpBoxDevices, 1);
    layout->addLayout(buttons);

    SetColumnTitles();
    connect(BtnFind, &QPushButton::clicked, this, &TfrmNetworkDevices::BtnFindClick);
    connect(BtnWeb, &QPushButton::clicked, this, &TfrmNetworkDevices::BtnWebClick);
    // Connect only closes the dialog as accepted; no connection is made here.
    connect(BtnConnect, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringGridNetDevices, &QTableWidget::itemSelectionChanged, this, &TfrmNetworkDevices::SelectionChanged);
    connect(&finder, &TDeviceFinder::Cleared, this, &TfrmNetworkDevices::ClearRows);
    connect(&finder, &TDeviceFinder::DeviceFound, this, &TfrmNetworkDevices::AddRow);
    // Answers the finder already holds, from an earlier Find or late replies, are listed at once,
    // in the index order the DeviceFound signal uses.
    for (int i = 0; i < int(finder.Devices().size()); ++i)
        AddRow(i);
}

void TfrmNetworkDevices::showEvent(QShowEvent* event)
{
    TTranslatedDialog::showEvent(event);
    // The titles are translated again on every show, so a language chosen while the window was
    // hidden reaches the header.
    SetColumnTitles();
}

void TfrmNetworkDevices::SetColumnTitles()
{
    QStringList titles;
    for (const QString& title : DeviceReply::ColumnTitles())
        titles << TranslateText(m_language, title);
    StringGridNetDevices->setHorizontalHeaderLabels(titles);
}

void TfrmNetworkDevices::SetInterfaceText(const QString& text)
{
    CBInterfaces->setEditText(text);
}

QString TfrmNetworkDevices::InterfaceText() const
{
    return CBInterfaces->currentText();
}

TZelmarkDevice TfrmNetworkDevices::SelectedDevice() const
{
    const int row = StringGridNetDevices->currentRow();
    const auto& devices = m_finder.Devices();
    // A current row can remain while nothing is selected, for instance after the grid is emptied,
    // so the selection is checked as well as the range; each of these cases gives a default device
    // with an empty address.
    if (row < 0 || row >= int(devices.size()) || StringGridNetDevices->selectedItems().isEmpty())
        return {};
    return devices[size_t(row)];
}

void TfrmNetworkDevices::BtnFindClick()
{
    QString error;
    // Find empties the grid through Cleared before it can fail, so after an error the list is
    // empty and the message is shown.
    if (!m_finder.Find(InterfaceText(), error))
        m_prompts.Message(TPromptKind::Error, error);
}

void TfrmNetworkDevices::BtnWebClick()
{
    const QUrl url = DeviceWebPage(SelectedDevice());
    // The guard is repeated here because the slot is public and can run without the button; an
    // empty or invalid URL, from a sender that is not IPv4, opens nothing.
    if (m_connectAllowed && url.isValid() && !url.isEmpty())
        OpenUrl(url);
}

void TfrmNetworkDevices::ClearRows()
{
    StringGridNetDevices->setRowCount(0);
    // The buttons are updated directly, so they turn off after the grid is emptied whether or not
    // the table reports a selection change.
    SelectionChanged();
}

void TfrmNetworkDevices::AddRow(int index)
{
    // Rows are only appended, and the grid is only emptied together with the finder's list, so the
    // new row's number equals index.
    const QStringList cells = m_finder.Devices()[size_t(index)].Cells();
    const int row = StringGridNetDevices->rowCount();
    StringGridNetDevices->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        StringGridNetDevices->setItem(row, column, new QTableWidgetItem(cells[column]));
}

void TfrmNetworkDevices::SelectionChanged()
{
    // ParseDeviceReply always fills the address from the sender, so every listed row counts as
    // data; only the no-selection case gives an empty address.
    const bool dataRow = !SelectedDevice().ipAddress.isEmpty();
    BtnConnect->setEnabled(m_connectAllowed && dataRow);
    BtnWeb->setEnabled(m_connectAllowed && dataRow);
}
