/*
 * Builds the options dialog from three parts: a connection group with the serial time-out field
 * and the fast-link box, a settings group with the save-block box, and an OK/Cancel row. Load puts
 * a TOptionValues into the controls, turning time-out ticks into seconds, and Values reads them
 * back through SecondsToTicks. A time-out outside 0.5 to 20 seconds brings up the range warning in
 * two cases: when the field is left, through OnExitError, or when OK is pressed. In the OK case
 * the dialog stays open.
 */
#include "app/option.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/NumEdit.h"
#include "app/connectionoptions.h"
#include "lang/LumsLang.h"

namespace {

QLabel* NewLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QCheckBox* NewCheckBox(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TfrmOptions::TfrmOptions(TPrompts& prompts, const TLumsLanguageComp* language, QWidget* parent)
    : TTranslatedDialog(language, parent), m_prompts(prompts)
{
    setObjectName("frmOptions");
    setWindowTitle("Options");

    GroupBox1 = new QGroupBox("Connection Options", this);
    GroupBox1->setObjectName("GroupBox1");
    Label1 = NewLabel("Label1", "Serial connection timeout", GroupBox1);
    edtSerialTimeout = new TNumEdit(GroupBox1);
    edtSerialTimeout->setObjectName("edtSerialTimeout");
    // The field takes a real number limited to 0.5 to 20, the range that kRangeWarning names.
    edtSerialTimeout->SetEditType(dtFloat);
    edtSerialTimeout->SetMinReal(0.5);
    edtSerialTimeout->SetMaxReal(20.0);
    Label3 = NewLabel("Label3", "seconds", GroupBox1);
    // The field is announced by its label, not by the group around it.
    Label1->setBuddy(edtSerialTimeout);
    // All three parts of the time-out row share one tool tip, so hovering the label or the unit
    // shows the same hint as the field.
    for (QWidget* timeout :
         {static_cast<QWidget*>(Label1), static_cast<QWidget*>(edtSerialTimeout), static_cast<QWidget*>(Label3)})
        timeout->setToolTip("How long the program waits for each reply of the instrument");
    cbAllowFastZellink = NewCheckBox("cbAllowFastZellink", "Allow fast optical link ", GroupBox1);
    cbAllowFastZellink->setToolTip(
        "Switch the optical link to 57600 baud while connected, where the instrument allows it");
    auto* connection = new QGridLayout(GroupBox1);
    connection->addWidget(Label1, 0, 0);
    connection->addWidget(edtSerialTimeout, 0, 1);
    connection->addWidget(Label3, 0, 2);
    connection->addWidget(cbAllowFastZellink, 1, 0, 1, 3);

    GroupBox2 = new QGroupBox("Settings Options", this);
    GroupBox2->setObjectName("GroupBox2");
    Label5 = NewLabel("Label5",
                      "This can be used when it is neccesary to change the port settings for the port viewer is using.",
                      GroupBox2);
    Label5->setWordWrap(true);
    cbAllowSaveBlock = NewCheckBox(
        "cbAllowSaveBlock", "When changing settings, allow save/initialisation to be temporarily blocked by the user.",
        GroupBox2);
    for (QWidget* saveBlock : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(cbAllowSaveBlock)})
        saveBlock->setToolTip("Shows the buttons on the Settings page that hold the instrument's saves back");
    auto* settings = new QVBoxLayout(GroupBox2);
    settings->addWidget(Label5);
    settings->addWidget(cbAllowSaveBlock);

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnOK->setToolTip("Keep these options");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setToolTip("Close without changing the options");
    // The user may leave a wrong time-out for Cancel.
    SetWidgetTag(btnCancel, edtSerialTimeout->CancelTag());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);

    // Leaving the field with a value out of range gives the same warning that btnOKClick gives,
    // since both go through WarnRange.
    connect(edtSerialTimeout, &TNumEdit::OnExitError, this, &TfrmOptions::WarnRange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmOptions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The controls start from a default-constructed TOptionValues until a caller loads the stored
    // values.
    Load(TOptionValues());
}

void TfrmOptions::Load(const TOptionValues& values)
{
    cbAllowSaveBlock->setChecked(values.AllowSaveBlock);
    cbAllowFastZellink->setChecked(values.FastZellink);
    // Ticks are tenths of a second: 35 ticks show as "3.5" and 30 ticks as "3".
    edtSerialTimeout->setText(QString::number(values.SerTimeoutTicks / 10.0));
}

TOptionValues TfrmOptions::Values() const
{
    // The braced values follow TOptionValues' member order: time-out ticks, fast link, save block.
    // The field's seconds go back to ticks through SecondsToTicks.
    return {SecondsToTicks(edtSerialTimeout->Value()), cbAllowFastZellink->isChecked(), cbAllowSaveBlock->isChecked()};
}

// Enter in the time-out field presses OK without leaving the field, so OK checks it too.
void TfrmOptions::btnOKClick()
{
    // When the field's Check fails, the warning is shown, the focus goes back to the field and
    // accept is skipped, so the dialog remains open.
    if (!edtSerialTimeout->Check()) {
        WarnRange();
        edtSerialTimeout->setFocus();
        return;
    }
    accept();
}

void TfrmOptions::WarnRange()
{
    // Both the field's exit error and OK come here, so the warning text is kept in one constant.
    m_prompts.Message(TPromptKind::Warning, kRangeWarning);
}
