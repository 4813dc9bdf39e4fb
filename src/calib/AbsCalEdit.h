#pragma once
// The number field of the calibration dialog. It takes only the keys of a number (control
// characters, blanks, "+", ",", "-", "." and digits); Enter cuts the text to the field's decimals
// and goes no further; leaving the field cuts it too, and a value outside the range is refused with
// "Out of Range: (<min> to <max>)" while the focus comes back.

#include <cstdint>

#include <QLineEdit>
#include <QString>

class TPrompts;

class TAbsCalEdit : public QLineEdit
{
    Q_OBJECT

public:
    TAbsCalEdit(TPrompts& prompts, QWidget* parent = nullptr);

    // The decimals and the range, in units of the last decimal.
    void SetRule(int decimals, int32_t minimum, int32_t maximum);
    // Cuts the text to the decimals; false (after telling the user once for this text, and taking
    // the focus back) when the value is out of range.
    bool Commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TPrompts& m_prompts;
    int m_decimals = 4;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    QString m_toldFor; // the text whose range message was shown
};
