/*
 * Builds the calibration dialog and fills it for one use. Load shows only the controls that use
 * needs and keeps the given fields. Fields hands them back with the two texts the user left. done
 * refuses OK while the visible mV/V field holds a value out of range, which leaves the dialog open
 * with the focus on that field.
 */
#include "calib/AbsCal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calib/AbsCalEdit.h"
#include "calib/calibration.h"
#include "lang/LumsLang.h"
#include "lang/namedcontrol.h"

TFrmAbsCal::TFrmAbsCal(TPrompts& prompts, const TLumsLanguageComp* language, QWidget* parent)
    : TTranslatedDialog(language, parent)
{
    setObjectName("FrmAbsCal");
    setWindowTitle("Absolute mV/V Calibration");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no border icons
    lblAbsZeroPrompt = Named(new QLabel("Zero signal, with nothing on the platform:", this), "lblAbsZeroPrompt",
                             "The signal that is to read as zero");
    lblAbsSpanPrompt = Named(new QLabel("Signal at the full scale:", this), "lblAbsSpanPrompt",
                             "The signal that is to read as the full scale shown below");
    EdtAbsMV = Named(new TAbsCalEdit(prompts, this), "EdtAbsMV", "mV/V with up to four decimals, -3 to 3");
    EdtAbsMV->setAccessibleName("Signal in mV/V");
    // The range is given in units of the last decimal kept, which is kMvPerVoltDecimals places.
    EdtAbsMV->SetRule(TCalibration::kMvPerVoltDecimals, -TCalibration::kDirectLimit, TCalibration::kDirectLimit);
    lblMVV = Named(new QLabel("mV/V", this), "lblMVV", "Millivolts per volt of excitation");
    LblCalWeight =
        Named(new QLabel("Test weight on the platform:", this), "LblCalWeight", "The weight now on the platform");
    EdtCalWeight = Named(new QLineEdit(this), "EdtCalWeight", "A weight in the instrument's display decimals");
    EdtCalWeight->setAccessibleName("Weight");
    lblCalWeightUnits = Named(new QLabel("kg", this), "lblCalWeightUnits", "The instrument's weight unit");
    // Only one of the two prompts shows at a time, and either leads to the single mV/V field.
    for (QLabel* label : {lblAbsZeroPrompt, lblAbsSpanPrompt})
        label->setBuddy(EdtAbsMV);
    LblCalWeight->setBuddy(EdtCalWeight);

    auto* ok = Named(new QPushButton("Ok", this), "BtnOk", "Calibrate with these values");
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton("Cancel", this), "BtnCancel", "Close without calibrating");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    grid->addWidget(lblAbsZeroPrompt, 0, 0, 1, 3);
    grid->addWidget(lblAbsSpanPrompt, 1, 0, 1, 3);
    grid->addWidget(EdtAbsMV, 2, 1);
    grid->addWidget(lblMVV, 2, 2);
    grid->addWidget(LblCalWeight, 3, 0);
    grid->addWidget(EdtCalWeight, 3, 1);
    grid->addWidget(lblCalWeightUnits, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
}

void TFrmAbsCal::Load(const TAbsCalFields& fields)
{
    // Kept whole so that Fields returns the parts the dialog does not edit, such as the use and
    // the units.
    m_fields = fields;
    const bool zero = fields.use == TAbsCalUse::DirectZero;
    const bool span = fields.use == TAbsCalUse::DirectSpan;
    // DirectZero shows the zero prompt and mV/V only. DirectSpan adds the span prompt and the
    // weight as a disabled reference, without its caption. TestWeight and Linearisation show the
    // weight caption, field and units.
    const bool weighed = fields.use == TAbsCalUse::TestWeight || fields.use == TAbsCalUse::Linearisation;
    lblAbsZeroPrompt->setVisible(zero);
    lblAbsSpanPrompt->setVisible(span);
    EdtAbsMV->setVisible(zero || span);
    lblMVV->setVisible(zero || span);
    LblCalWeight->setVisible(weighed);
    // The weight field shows for every use but the zero.
    EdtCalWeight->setVisible(!zero);
    EdtCalWeight->setReadOnly(span); // the full scale, shown for reference
    EdtCalWeight->setEnabled(!span);
    lblCalWeightUnits->setVisible(!zero);
    EdtAbsMV->setText(fields.mvPerVolt);
    EdtCalWeight->setText(fields.weight);
    lblCalWeightUnits->setText(fields.units);
    // Only the weighed uses set a caption; the direct ones leave it as it stands.
    if (fields.use == TAbsCalUse::TestWeight)
        SetCaption(TranslateText(m_language, "Span Calibration"));
    else if (fields.use == TAbsCalUse::Linearisation)
        SetCaption(TranslateText(m_language, "Linearization"));
    (zero || span ? static_cast<QWidget*>(EdtAbsMV) : EdtCalWeight)->setFocus();
}

TAbsCalFields TFrmAbsCal::Fields() const
{
    // Starting from the loaded fields keeps whatever the dialog does not show.
    TAbsCalFields fields = m_fields;
    fields.mvPerVolt = EdtAbsMV->text();
    fields.weight = EdtCalWeight->text();
    return fields;
}

// OK takes a signal only within its range.
void TFrmAbsCal::done(int result)
{
    // The check applies only to uses that show the mV/V field. Commit has already cut the text and
    // told the user when it returns false.
    if (result == QDialog::Accepted && EdtAbsMV->isVisibleTo(this) && !EdtAbsMV->Commit())
        return;
    TTranslatedDialog::done(result);
}
