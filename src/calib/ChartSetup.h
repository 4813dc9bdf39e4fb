#pragma once
// "Chart Setup": the time and weight ranges of the log chart and the record's comment. Number fields
// take digits and signs only, Enter cuts a value to the field's decimals, and leaving a field with a
// value out of its range says so and keeps the focus there. It hands back plain values; the Log
// page reaches it through the prompts.

#include "calib/ChartSetupValues.h"
#include "lang/translateddialog.h"

class QLabel;
class QLineEdit;
class TPrompts;

class TFrmChartSetup : public TTranslatedDialog
{
    Q_OBJECT

public:
    TFrmChartSetup(TPrompts& prompts, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);
    void Load(const TChartSetupValues& values);
    // What the fields hold, in the values loaded.
    TChartSetupValues Values() const;
    void BtnAutoClick();
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsTime(const QLineEdit* field) const { return field == EdtTstart || field == EdtTend; }
    int DecimalsOf(const QLineEdit* field) const { return IsTime(field) ? 0 : m_values.decimals; }
    // Empty, or the out-of-range text of the field.
    QString RangeError(const QLineEdit* field) const;
    void ShowAxes(const TLogAxes& axes);

    TPrompts& m_prompts;
    TChartSetupValues m_values;
    bool m_telling = false; // an out-of-range box is up
    QLineEdit* EdtTstart = nullptr;
    QLineEdit* EdtTend = nullptr;
    QLineEdit* Edtminwgt = nullptr;
    QLineEdit* EdtMaxWgt = nullptr;
    QLineEdit* EdtComment = nullptr;
    QLabel* LblUnitMin = nullptr;
    QLabel* LblUnitMax = nullptr;
};
