#pragma once
// TfrmOptions: the options dialog for the installation-wide options: serial reply time-out,
// fast optical link, and whether the user may hold instrument saves back.

#include "app/appprompts.h"
#include "lang/translateddialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TdatViewer;
class TLumsLanguageComp;
class TNumEdit;

class TfrmOptions : public TTranslatedDialog
{
    Q_OBJECT

public:
    static inline const QString kRangeWarning = QStringLiteral("The number must be within the range 0.5s to 20s");

    explicit TfrmOptions(TPrompts& prompts, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

    void Load(const TOptionValues& values);
    // A caption that replaces the dialog's own (and its translation) when it is shown.
    // The options as shown; the time-out field in ticks, exact halves going to the even neighbour.
    TOptionValues Values() const;

protected:
private:
    void btnOKClick();
    void WarnRange();

    TPrompts& m_prompts;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    TNumEdit* edtSerialTimeout = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* cbAllowFastZellink = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* cbAllowSaveBlock = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
