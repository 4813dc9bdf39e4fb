#pragma once
// TFrmSendSettings: "Settings to Send", the preview of a settings file before it is written to the
// instrument. The menu tree rebuilt from the file, each value line with a check box to leave it
// out; after a comparison, the lines whose value differs from the instrument's are marked with the
// instrument's value beside the file's, and "Show changes only" hides the equal ones. The work is
// the TSettingsPreview's; the window shows it and hands back "Send" or "Cancel".

#include "lang/translateddialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;
class TMarkedPreview;
class TSettingsPreview;

class TFrmSendSettings : public TTranslatedDialog
{
    Q_OBJECT

public:
    // `note`: what the preview could not show or must warn of (empty: nothing).
    TFrmSendSettings(TSettingsPreview& preview, const QString& note, const TLumsLanguageComp* language = nullptr,
                     QWidget* parent = nullptr);

    bool IncludeCalibration() const;
    void SetIncludeCalibration(bool include);
    // The line above the tree as shown.
    QString NoteText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CBxChangesOnlyClick(bool changesOnly);
    QString Summary() const;

    TSettingsPreview& m_preview;
    QString m_note;
    TMarkedPreview* m_marked = nullptr;

    QLabel* LblNote = nullptr;
    QTreeView* tvSettings = nullptr;
    QCheckBox* CBxChangesOnly = nullptr;
    QCheckBox* CBxCal = nullptr;
    QPushButton* BtnSend = nullptr;
    QPushButton* BtnCancel = nullptr;
};
