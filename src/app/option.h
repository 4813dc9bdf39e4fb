#pragma once
// TfrmOptions: the options dialog for the installation-wide options: serial reply time-out,
// fast optical link, and whether the user may hold instrument saves back.

#include <QDialog>

#include "link/prompts.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TdatViewer;
class TLumsLanguageComp;
class TNumEdit;

class TfrmOptions : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kRangeWarning = QStringLiteral("The number must be within the range 0.5s to 20s");

    explicit TfrmOptions(TPrompts& prompts, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

    void Load(const TOptionValues& values);
    // A caption that replaces the dialog's own (and its translation) when it is shown.
    void SetCaption(const QString& caption) { m_caption = caption; }
    // The options as shown; the time-out field in ticks, exact halves going to the even neighbour.
    TOptionValues Values() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();
    void WarnRange();

    TPrompts& m_prompts;
    const TLumsLanguageComp* m_language;
    QString m_caption;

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
