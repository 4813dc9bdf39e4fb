#pragma once
// "Logging": the sample rate and the signals logged beside the weight, asked at Start. It hands
// back plain values; the logging flow reaches it through the prompts.

#include <array>

#include "calib/logrecorder.h"
#include "lang/translateddialog.h"

class QComboBox;

class TFrmLogDialog : public TTranslatedDialog
{
    Q_OBJECT

public:
    explicit TFrmLogDialog(const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);
    void Load(const TLogSetup& setup);
    TLogSetup Setup() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* CBLogRate = nullptr;
    std::array<QComboBox*, LogSignals::kSeries> CBxDig{};
};
