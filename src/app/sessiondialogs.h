#pragma once
// The small modal windows of an instrument session: the passcode entry, the choice of the menu to
// read ("Read Instrument Settings") and the instrument's clock ("Set Date and Time"). Each hands
// back plain values; the session logic reaches them through TPrompts.

#include <QStringList>

#include "device/sessionprompts.h"
#include "lang/translateddialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLinkEngine;
class TLumsLanguageComp;

// Each window translates itself with the language component (may be null) whenever it is shown.
class TSessionDialog : public TTranslatedDialog
{
    Q_OBJECT

public:
    TSessionDialog(const TLumsLanguageComp* language, QWidget* parent);

protected:
    // "Ok"/"Set" and "Cancel" in a row at the bottom, with their tool tips.
    QPushButton* AddButtons(const char* okName, const QString& okText, const QString& okHint,
                            const QString& cancelHint);
};

class TFrmPasscode : public TSessionDialog
{
    Q_OBJECT

public:
    explicit TFrmPasscode(const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);
    // The typed digits.
    QString Passcode() const;

private:
    QLineEdit* EdtPasscode = nullptr;
};

class TFrmReadSettings : public TSessionDialog
{
    Q_OBJECT

public:
    explicit TFrmReadSettings(const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);
    void Load(const QStringList& menus, const TReadSettingsChoice& choice);
    TReadSettingsChoice Choice() const;

private:
    QComboBox* CBxMenu = nullptr;
    QCheckBox* CbxReadEntire = nullptr;
};

class TFrmSetClock : public TSessionDialog
{
    Q_OBJECT

public:
    // Shows the instrument's date and time as the link delivers it while the clock is polled.
    explicit TFrmSetClock(TLinkEngine& link, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);
    QString ShownDateTime() const;

private:
    QLabel* LblDateTime = nullptr;
};
