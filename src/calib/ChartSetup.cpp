/*
 * A dialog for the chart's time and weight ranges and a comment kept with the log. Load keeps the
 * given values and shows them; Values parses the four range fields back; Auto proposes the axes of
 * the whole record. The dialog filters the four range fields' events: Enter cuts the text, keys
 * that do not fit are dropped, and leaving a field checks its range. done checks all four before
 * closing. m_telling stops a check from starting while a message is shown.
 */
#include "calib/ChartSetup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "calib/dialogbuttons.h"
#include "link/prompts.h"
#include "link/texthelpers.h"

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(hint);
    return label;
}

} // namespace

TFrmChartSetup::TFrmChartSetup(TPrompts& prompts, const TLumsLanguageComp* language, QWidget* parent)
    : TTranslatedDialog(language, parent), m_prompts(prompts)
{
    setObjectName("FrmChartSetup");
    setWindowTitle("Chart Setup");
    // Only the four range fields get this dialog as their event filter; the comment takes any key,
    // limited only by its length.
    auto field = [this](const char* name, const QString& hint) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setToolTip(hint);
        edit->installEventFilter(this);
        return edit;
    };
    EdtTstart = field("EdtTstart", "The time at the left of the chart, in seconds");
    EdtTend = field("EdtTend", "The time at the right of the chart, in seconds");
    Edtminwgt = field("Edtminwgt", "The weight at the bottom of the chart");
    EdtMaxWgt = field("EdtMaxWgt", "The weight at the top of the chart");
    EdtComment = new QLineEdit(this);
    EdtComment->setObjectName("EdtComment");
    EdtComment->setToolTip("A comment saved with the log");
    // Together with the cut in Load, this keeps the comment within kCommentLength whether it is
    // typed or loaded.
    EdtComment->setMaxLength(ChartSetupRules::kCommentLength);
    LblUnitMin = NewLabel(this, "LblUnitMin", {}, "The weight unit");
    LblUnitMax = NewLabel(this, "LblUnitMax", {}, "The weight unit");

    auto* grid = new QGridLayout;
    // Each caption takes its field's tool tip and leads to the field as its buddy.
    auto row = [&](int at, const char* name, const QString& caption, QLineEdit* edit, QLabel* unit) {
        QLabel* label = NewLabel(this, name, caption, edit->toolTip());
        label->setBuddy(edit);
        grid->addWidget(label, at, 0);
        grid->addWidget(edit, at, 1);
        if (unit)
            grid->addWidget(unit, at, 2);
    };
    row(0, "LblTstart", "Start Time (secs)", EdtTstart, nullptr);
    row(1, "LblTend", "End Time (secs)", EdtTend, nullptr);
    row(2, "LblMinWgt", "Minimum Weight", Edtminwgt, LblUnitMin);
    row(3, "LblMaxWgt", "Maximum Weight", EdtMaxWgt, LblUnitMax);
    row(4, "LblComment", "Comment", EdtComment, nullptr);

    auto* buttons = new QHBoxLayout;
    QPushButton* autoButton =
        AddDialogButton(buttons, this, "BtnAuto", "Auto", "Propose ranges that show the whole log");
    buttons->addStretch();
    QPushButton* ok = AddDialogButton(buttons, this, "BtnOk", "Ok", "Show the chart with these ranges");
    QPushButton* cancel = AddDialogButton(buttons, this, "BtnCancel", "Cancel", "Close without changing the chart");
    connect(autoButton, &QPushButton::clicked, this, &TFrmChartSetup::BtnAutoClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TFrmChartSetup::Load(const TChartSetupValues& values)
{
    m_values = values;
    // ShowAxes reads m_values.decimals, so m_values is set first.
    ShowAxes(values.axes);
    LblUnitMin->setText(values.unit);
    LblUnitMax->setText(values.unit);
    EdtComment->setText(values.comment.left(ChartSetupRules::kCommentLength));
}

void TFrmChartSetup::ShowAxes(const TLogAxes& axes)
{
    // Times are shown without decimals; weights use the record's decimals.
    EdtTstart->setText(ChartSetupRules::Show(axes.timeMin, 0));
    EdtTend->setText(ChartSetupRules::Show(axes.timeMax, 0));
    Edtminwgt->setText(ChartSetupRules::Show(axes.weightMin, m_values.decimals));
    EdtMaxWgt->setText(ChartSetupRules::Show(axes.weightMax, m_values.decimals));
}

TChartSetupValues TFrmChartSetup::Values() const
{
    TChartSetupValues values = m_values;
    // The brace order follows TLogAxes: start time, end time, minimum weight, maximum weight, as
    // ShowAxes writes them.
    values.axes = {ParseDecimal(EdtTstart->text()), ParseDecimal(EdtTend->text()), ParseDecimal(Edtminwgt->text()),
                   ParseDecimal(EdtMaxWgt->text())};
    values.comment = EdtComment->text();
    return values;
}

void TFrmChartSetup::BtnAutoClick()
{
    // Without a record, Auto does nothing.
    if (m_values.record)
        ShowAxes(ChartSetupRules::AutoAxes(*m_values.record));
}

QString TFrmChartSetup::RangeError(const QLineEdit* field) const
{
    // The record's last time, or 0 without a record, goes into the rule for the time fields.
    return ChartSetupRules::RangeError(field->text(), IsTime(field), DecimalsOf(field),
                                       m_values.record ? m_values.record->timeMax : 0);
}

// OK takes the values only when every field is within its range.
void TFrmChartSetup::done(int result)
{
    if (result == QDialog::Accepted) {
        // The fields are checked in screen order. The first one out of range gets the message and
        // the focus, and the dialog stays open.
        for (QLineEdit* field : {EdtTstart, EdtTend, Edtminwgt, EdtMaxWgt}) {
            if (const QString error = RangeError(field); !error.isEmpty()) {
                // Set while the message box is up: the field loses its focus to the box, and
                // eventFilter would otherwise start a second check and show a second message.
                m_telling = true;
                m_prompts.Message(TPromptKind::Error, error);
                m_telling = false;
                field->setFocus();
                return;
            }
        }
    }
    TTranslatedDialog::done(result);
}

bool TFrmChartSetup::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Events of any other object pass on unchanged.
    if (!field)
        return TTranslatedDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            field->setText(ChartSetupRules::Cut(field->text(), DecimalsOf(field)));
            // The key is swallowed, so Enter never reaches the dialog's buttons.
            return true;
        }
        const QString text = key->text();
        // Only the first character is checked; keys with no text, such as the arrows, pass.
        return !text.isEmpty() && !ChartSetupRules::AcceptsKey(text.at(0));
    }
    // The check runs only while the dialog is shown and no message of its own is up.
    if (event->type() == QEvent::FocusOut && !m_telling && isVisible()) {
        if (const QString error = RangeError(field); !error.isEmpty()) {
            m_telling = true;
            m_prompts.Message(TPromptKind::Error, error);
            m_telling = false;
            field->setFocus();
        }
    }
    // The focus change still goes on to the field, which handles it as usual.
    return TTranslatedDialog::eventFilter(watched, event);
}
