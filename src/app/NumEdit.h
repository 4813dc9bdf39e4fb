#pragma once
// TNumEdit: the program's validated entry field. It checks its text against a kind and a range
// while the user types, shows a wrong text in the error colour, and keeps the focus until the
// text is right unless the user moves to a control carrying the cancel tag.

#include <QColor>
#include <QLineEdit>
#include <QString>

class QWidget;

// A small integer every widget can carry (0 when none was set); TNumEdit lets a widget whose
// tag equals its CancelTag take the focus while the text is invalid.
int WidgetTag(const QWidget* widget);
void SetWidgetTag(QWidget* widget, int tag);

// Kind of content: chooses the check and the key filter.
enum TDataType { dtFloat, dtInteger, dtString, dtPrintable, dtFilename };

class TNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int DefaultCancelTag = 1234567890;

    explicit TNumEdit(QWidget* parent = nullptr);

    TDataType editType() const { return m_editType; }
    void SetEditType(TDataType type);

    // Range of the value for dtInteger, of the text length for the three text kinds.
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void SetMin(int value) { m_min = value; }
    void SetMax(int value) { m_max = value; }

    // Range of the value for dtFloat.
    double MinReal() const { return m_minReal; }
    double MaxReal() const { return m_maxReal; }
    void SetMinReal(double value) { m_minReal = value; }
    void SetMaxReal(double value) { m_maxReal = value; }

    // Whether the bound itself is allowed.
    bool MinInclusive() const { return m_minInclusive; }
    bool MaxInclusive() const { return m_maxInclusive; }
    void SetMinInclusive(bool inclusive) { m_minInclusive = inclusive; }
    void SetMaxInclusive(bool inclusive) { m_maxInclusive = inclusive; }

    // Text colour of a valid and of an invalid text.
    QColor ColorOK() const { return m_colorOK; }
    QColor ColorError() const { return m_colorError; }
    void SetColorOK(const QColor& color);
    void SetColorError(const QColor& color);

    int CancelTag() const { return m_cancelTag; }
    void SetCancelTag(int tag) { m_cancelTag = tag; }

    // Result of the latest check; true until a check finds the text wrong.
    bool IsValid() const { return m_valid; }
    // Set by the first change of the text, which fills in the initial value and is not checked.
    bool FirstChangeSeen() const { return m_firstChangeSeen; }

    // The text as a number, "." being the decimal separator; 0.0 (and *ok false) when it is none.
    double Value(bool* ok = nullptr) const;

    // Checks the text now: sets the colour and the valid flag, fires OnDataError when it is wrong.
    bool Check();

signals:
    void OnChange();
    void OnExit();
    // A typed key that passed the filter (backspace is "\b", Enter is "\r").
    void OnKeyPress(const QString& key);
    void OnEnterKeyPress();
    void OnDataError();
    void OnExitError();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextChanged();
    bool KeyPasses(const QString& typed) const;
    bool InRange(double value, double min, double max) const;
    bool LeftForSameWindow(const QFocusEvent* event) const;
    void TakeFocusBack();
    void ShowColour();

    TDataType m_editType = dtInteger;
    int m_min = 0;
    int m_max = 1000;
    double m_minReal = 0.0;
    double m_maxReal = 1000.0;
    bool m_minInclusive = true;
    bool m_maxInclusive = true;
    QColor m_colorOK = Qt::black;
    QColor m_colorError = Qt::red;
    int m_cancelTag = DefaultCancelTag;
    bool m_valid = true;
    bool m_firstChangeSeen = false;
};
