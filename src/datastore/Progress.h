#pragma once
// TFrmProgress: the progress window of the data store's upload and extraction ("Progress..."):
// three lines, a bar and Cancel. It is shown without being modal; the operation asks Cancelled()
// as it goes. Closing the window or pressing Escape counts as Cancel.

#include "lang/translateddialog.h"
#include "link/progresswindow.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TFrmProgress : public TTranslatedDialog, public TProgressWindow
{
    Q_OBJECT

public:
    explicit TFrmProgress(const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);
    void SetLanguage(const TLumsLanguageComp* language) { m_language = language; }

    void SetRange(uint32_t minimum, uint32_t maximum) override;
    void ShowProgress(const QString& line1, const QString& line2, const QString& line3) override;
    void UpdateProgress(const QString& line3, uint32_t position) override;
    void HideProgress() override;
    bool Cancelled() const override { return m_cancelled; }
    void ClearCancelled() override { m_cancelled = false; }

    void ProgressCancelButtonClick();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString Translated(const QString& text) const;

    bool m_cancelled = false;

    QLabel* ProgressLine1 = nullptr;
    QLabel* ProgressLine2 = nullptr;
    QLabel* ProgressLine3 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* ProgressCancelButton = nullptr;
};
