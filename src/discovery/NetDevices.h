#pragma once
// "Network Devices": the device finder's window. It offers the interfaces, runs Find on the
// finder, lists every answer as it arrives, and closes with Connect on a chosen row. The finding
// itself is TDeviceFinder's; this window only shows it.

#include <functional>

#include <QUrl>

#include "discovery/devicereply.h"
#include "lang/translateddialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TDeviceFinder;
class TPrompts;

class TfrmNetworkDevices : public TTranslatedDialog
{
    Q_OBJECT

public:
    // `connectAllowed` false (the program is connected): Connect and "http://" stay disabled.
    TfrmNetworkDevices(TDeviceFinder& finder, bool connectAllowed, TPrompts& prompts,
                       const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

    void SetInterfaceText(const QString& text);
    QString InterfaceText() const;
    // The device of the selected row; empty when no data row is selected.
    TZelmarkDevice SelectedDevice() const;

    // Opens the device's web page; the system's browser unless a test puts its own here.
    std::function<void(const QUrl&)> OpenUrl;

    void BtnFindClick();
    void BtnWebClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddRow(int index);
    void ClearRows();
    void SelectionChanged();
    void SetColumnTitles();

    TDeviceFinder& m_finder;
    TPrompts& m_prompts;
    const bool m_connectAllowed;
    QLabel* LabelIPAddress = nullptr;
    QComboBox* CBInterfaces = nullptr;
    QPushButton* BtnFind = nullptr;
    QGroupBox* GrpBoxDevices = nullptr;
    QTableWidget* StringGridNetDevices = nullptr;
    QPushButton* BtnConnect = nullptr;
    QPushButton* BtnWeb = nullptr;
    QPushButton* BtnClose = nullptr;
};
