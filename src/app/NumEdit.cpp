#include "app/NumEdit.h"

#include <cmath>
#include <string_view>

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPalette>
#include <QPointer>

namespace {

// The field that is taking its focus back. While it does, the focus passes through other widgets
// without the user leaving them, so no field checks its exit then: two wrong fields would
// otherwise keep taking the focus from each other.
QPointer<TNumEdit> s_takingFocusBack;

// Numbers use "." whatever the system's settings; a group separator makes a text no number.
QLocale NumberLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

bool IsEnter(const QString& typed)
{
    return typed == QLatin1String("\r") || typed == QLatin1String("\n");
}

// The character a key event types, or empty text for keys that type none (arrows, Delete,
// Escape, shortcuts such as Ctrl+V): those reach the edit unfiltered.
QString TypedText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty() || IsEnter(text))
        return text;
    return text.at(0).category() == QChar::Other_Control ? QString() : text;
}

bool IsAsciiDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// Printable as the instrument's Windows-1252 bytes 0x20..0x7E, 0x91, 0x92 and 0xA0..0xFF. Those
// bytes stand for the same code points except 0x91 and 0x92, the single quotation marks; a
// character Windows-1252 cannot hold at all is not printable.
bool IsPrintableByte(char32_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) || c == 0x2018 || c == 0x2019;
}

bool CharPasses(TDataType type, char32_t c)
{
    switch (type) {
    case dtFloat:
        return IsAsciiDigit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
    case dtInteger:
        return IsAsciiDigit(c) || c == '-';
    case dtString:
        return true;
    case dtPrintable:
        return IsPrintableByte(c);
    case dtFilename:
        return std::u32string_view(U"\"*/:<>?\\|").find(c) == std::u32string_view::npos;
    }
    return false;
}

// A compound control (spin box, editable combo box) hands its focus to an inner widget and
// carries the tag itself.
bool CarriesTag(const QWidget* widget, int tag)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (WidgetTag(w) == tag)
            return true;
        if (!w->parentWidget() || w->parentWidget()->focusProxy() != w)
            return false;
    }
    return false;
}

} // namespace

int WidgetTag(const QWidget* widget)
{
    return widget ? widget->property("tag").toInt() : 0;
}

void SetWidgetTag(QWidget* widget, int tag)
{
    widget->setProperty("tag", tag);
}

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TNumEdit::TextChanged);
    ShowColour();
}

void TNumEdit::SetEditType(TDataType type)
{
    m_editType = type;
    if (m_firstChangeSeen)
        Check();
}

void TNumEdit::SetColorOK(const QColor& color)
{
    m_colorOK = color;
    ShowColour();
}

void TNumEdit::SetColorError(const QColor& color)
{
    m_colorError = color;
    ShowColour();
}

double TNumEdit::Value(bool* ok) const
{
    bool converted = false;
    double value = NumberLocale().toDouble(text(), &converted);
    if (!std::isfinite(value)) {
        converted = false;
        value = 0.0;
    }
    if (ok)
        *ok = converted;
    return value;
}

bool TNumEdit::Check()
{
    bool converted = true;
    switch (m_editType) {
    case dtFloat: {
        const double value = Value(&converted);
        m_valid = converted && InRange(value, m_minReal, m_maxReal);
        break;
    }
    case dtInteger: {
        const int value = NumberLocale().toInt(text(), &converted);
        m_valid = converted && InRange(value, m_min, m_max);
        break;
    }
    case dtString:
    case dtPrintable:
    case dtFilename:
        m_valid = InRange(double(text().toUcs4().size()), m_min, m_max);
        break;
    }
    ShowColour();
    if (!m_valid)
        emit OnDataError();
    return m_valid;
}

bool TNumEdit::InRange(double value, double min, double max) const
{
    if (value > max || (value == max && !m_maxInclusive))
        return false;
    return !(value < min || (value == min && !m_minInclusive));
}

void TNumEdit::ShowColour()
{
    const QColor colour = m_valid ? m_colorOK : m_colorError;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Active, QPalette::Text, colour);
    palette.setColor(QPalette::Inactive, QPalette::Text, colour);
    setPalette(palette);
}

void TNumEdit::TextChanged()
{
    // The first change fills in the initial value; the user's changes follow.
    if (!m_firstChangeSeen) {
        m_firstChangeSeen = true;
        return;
    }
    Check();
    emit OnChange();
}

bool TNumEdit::KeyPasses(const QString& typed) const
{
    // Backspace and Enter put no character into the text.
    if (typed == QLatin1String("\b") || IsEnter(typed))
        return true;
    for (const char32_t c : typed.toUcs4())
        if (!CharPasses(m_editType, c))
            return false;
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = TypedText(event);
    if (typed.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!KeyPasses(typed)) {
        event->accept();
        return;
    }
    // A handler may close and delete the window this field lives in.
    const QPointer<TNumEdit> alive(this);
    emit OnKeyPress(typed);
    if (alive && IsEnter(typed))
        emit OnEnterKeyPress();
    if (alive)
        QLineEdit::keyPressEvent(event);
}

void TNumEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed characters arrive here rather than as key presses; they pass the same filter.
    const QString typed = event->commitString();
    if (typed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!KeyPasses(typed)) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        event->accept();
        return;
    }
    const QPointer<TNumEdit> alive(this);
    emit OnKeyPress(typed);
    if (alive)
        QLineEdit::inputMethodEvent(event);
}

bool TNumEdit::LeftForSameWindow(const QFocusEvent* event) const
{
    // Another window or a popup menu taking the focus is no leaving of this field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return false;
    const QWidget* next = QApplication::focusWidget();
    return next && next != this && next->window() == window();
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (s_takingFocusBack || !LeftForSameWindow(event))
        return;
    const QPointer<QWidget> next = QApplication::focusWidget();
    if (Check()) {
        emit OnExit();
        return;
    }
    if (CarriesTag(next, m_cancelTag))
        return;
    // The widget receiving the focus is still taking it (a button in the middle of its mouse
    // press); moving the focus back once that is done also releases the press, so the button
    // does not click.
    s_takingFocusBack = this;
    QMetaObject::invokeMethod(this, &TNumEdit::TakeFocusBack, Qt::QueuedConnection);
}

void TNumEdit::TakeFocusBack()
{
    if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
    s_takingFocusBack = nullptr;
    emit OnExitError();
}
