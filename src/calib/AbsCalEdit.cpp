/*
 * The number field of the calibration dialog. keyPressEvent lets through only the keys of a
 * number. Commit cuts the text to the decimals and checks its scaled value against the range.
 * focusOutEvent commits when the user really leaves the field. m_toldFor, cleared on each change
 * of the text, keeps the same range message from showing twice.
 */
#include "calib/AbsCalEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "calib/calibration.h"
#include "link/prompts.h"
#include "link/texthelpers.h"

namespace {

bool NumberKey(const QString& typed)
{
    // Keys with no text pass because the loop never runs; control characters such as Backspace
    // pass too.
    for (const QChar c : typed)
        if (!(c.unicode() < 32 || c.isDigit() || QStringLiteral(" +,-.").contains(c)))
            return false;
    return true;
}

} // namespace

TAbsCalEdit::TAbsCalEdit(TPrompts& prompts, QWidget* parent) : QLineEdit(parent), m_prompts(prompts)
{
    // Any edit clears the record, so the next refusal tells the user again.
    connect(this, &QLineEdit::textChanged, this, [this] { m_toldFor.clear(); });
}

void TAbsCalEdit::SetRule(int decimals, int32_t minimum, int32_t maximum)
{
    m_decimals = decimals;
    m_minimum = minimum;
    m_maximum = maximum;
}

bool TAbsCalEdit::Commit()
{
    setText(FixDecimals(text(), m_decimals));
    const int32_t value = TCalibration::Scaled(text(), m_decimals);
    if (value >= m_minimum && value <= m_maximum)
        return true;
    // A text refused twice, say on leaving the field and then on OK, is told only once.
    if (m_toldFor != text()) {
        m_toldFor = text();
        m_prompts.Message(TPromptKind::Error,
                          QStringLiteral("Out of Range: (%1 to %2)")
                              .arg(FormatScaled(m_minimum, m_decimals), FormatScaled(m_maximum, m_decimals)));
    }
    // Deferred to the event loop, so the focus change in progress finishes before the focus comes
    // back.
    QTimer::singleShot(0, this, [this] { setFocus(); });
    return false;
}

void TAbsCalEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The cut text stays in the field; nothing is checked here.
        setText(FixDecimals(text(), m_decimals));
        event->accept(); // swallowed: Enter does not press the dialog's default button
        return;
    }
    if (!NumberKey(event->text())) {
        event->accept(); // dropped
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Leaving for another window (a message box) is no leaving; nor is going to the Cancel button,
// which closes the dialog whatever the field holds.
void TAbsCalEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const QWidget* next = QApplication::focusWidget();
    if (next && next->objectName() == QLatin1String("BtnCancel"))
        return;
    Commit();
}
