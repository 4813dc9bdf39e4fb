/*
 * Provides the small session dialogs on one base. TSessionDialog gives each dialog a vertical
 * layout, and AddButtons ends it with an OK/Cancel row wired to accept and reject. The passcode,
 * read-settings and clock dialogs add their fields before calling AddButtons, so the buttons come
 * last, and callers read the fields after the dialog closes. The clock dialog's label follows the
 * link's ClockText signal while the dialog exists.
 */
#include "app/sessiondialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "lang/LumsLang.h"
#include "link/linkengine.h"

TSessionDialog::TSessionDialog(const TLumsLanguageComp* language, QWidget* parent) : TTranslatedDialog(language, parent)
{
    // The layout is installed on the dialog itself. AddButtons and the subclasses reach it through
    // `layout()` and rely on it being a QVBoxLayout.
    new QVBoxLayout(this);
}

QPushButton* TSessionDialog::AddButtons(const char* okName, const QString& okText, const QString& okHint,
                                        const QString& cancelHint)
{
    auto* ok = new QPushButton(okText, this);
    ok->setObjectName(okName);
    ok->setDefault(true); // Enter means OK
    ok->setToolTip(okHint);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("BtnCancel");
    cancel->setToolTip(cancelHint);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Pressing Esc rejects the dialog, so it ends the same way as Cancel.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // so does Esc
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // OK is returned so that a caller can change it further; Cancel always gets the object name
    // BtnCancel.
    return ok;
}

// ---------------------------------------------------------------- passcode

TFrmPasscode::TFrmPasscode(const TLumsLanguageComp* language, QWidget* parent) : TSessionDialog(language, parent)
{
    setObjectName("FrmPasscode");
    setWindowTitle("Enter Passcode");
    EdtPasscode = new QLineEdit(this);
    EdtPasscode->setObjectName("EdtPasscode");
    EdtPasscode->setMaxLength(6);
    EdtPasscode->setEchoMode(QLineEdit::Password);
    EdtPasscode->setStyleSheet("lineedit-password-character: 42"); // '*'
    // Together with the six-character limit, the field holds 0 to 6 digits; an empty passcode also
    // passes the validator.
    EdtPasscode->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), EdtPasscode));
    EdtPasscode->setAccessibleName("Passcode");
    EdtPasscode->setToolTip("The instrument's passcode, up to six digits");
    layout()->addWidget(EdtPasscode);
    AddButtons("BtnOk", "Ok", "Open the instrument's menu with this passcode", "Close without entering a passcode");
}

QString TFrmPasscode::Passcode() const
{
    return EdtPasscode->text();
}

// ---------------------------------------------------------------- read instrument settings

TFrmReadSettings::TFrmReadSettings(const TLumsLanguageComp* language, QWidget* parent)
    : TSessionDialog(language, parent)
{
    setObjectName("FrmReadSettings");
    setWindowTitle("Read Instrument Settings");
    CBxMenu = new QComboBox(this);
    CBxMenu->setObjectName("CBxMenu");
    CBxMenu->setAccessibleName("Menu");
    CBxMenu->setToolTip("The instrument's menu to read");
    CbxReadEntire = new QCheckBox("Read Entire Menu", this);
    CbxReadEntire->setObjectName("CbxReadEntire");
    CbxReadEntire->setToolTip("Read every item of the menu now instead of each branch when it is opened");
    layout()->addWidget(CBxMenu);
    layout()->addWidget(CbxReadEntire);
    AddButtons("BtnOk", "Ok", "Read the chosen menu", "Close without reading");
}

void TFrmReadSettings::Load(const QStringList& menus, const TReadSettingsChoice& choice)
{
    // Clearing first keeps a second Load from appending the menus again.
    CBxMenu->clear();
    CBxMenu->addItems(menus);
    // `choice.Menu` indexes into `menus`. An index outside them leaves no current item, and Choice
    // then gives -1 for the menu.
    CBxMenu->setCurrentIndex(choice.Menu);
    CbxReadEntire->setChecked(choice.ReadEntire);
}

TReadSettingsChoice TFrmReadSettings::Choice() const
{
    // The menu is returned as its position in the list given to Load, not as its text.
    return {CBxMenu->currentIndex(), CbxReadEntire->isChecked()};
}

// ---------------------------------------------------------------- clock

TFrmSetClock::TFrmSetClock(TLinkEngine& link, const TLumsLanguageComp* language, QWidget* parent)
    : TSessionDialog(language, parent)
{
    setObjectName("FrmSetClock");
    setWindowTitle("Set Date and Time");
    LblDateTime = new QLabel(this);
    LblDateTime->setObjectName("LblDateTime");
    LblDateTime->setAlignment(Qt::AlignCenter);
    LblDateTime->setMinimumWidth(220);
    QFont font = LblDateTime->font();
    font.setPointSize(font.pointSize() + 4);
    LblDateTime->setFont(font);
    LblDateTime->setToolTip("The instrument's own date and time, as it reports them");
    layout()->addWidget(LblDateTime);
    AddButtons("BtnSet", "Set", "Set the instrument's clock to the computer's", "Close without setting the clock");
    // An error reply clears the field (the link hands empty text then).
    connect(&link, &TLinkEngine::ClockText, LblDateTime, &QLabel::setText);
}

QString TFrmSetClock::ShownDateTime() const
{
    // Holds the text last set by ClockText: empty before any reply, and empty again after an error
    // reply.
    return LblDateTime->text();
}
