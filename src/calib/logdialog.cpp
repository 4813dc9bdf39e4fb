/*
 * Builds the Logging dialog: a list of sample rates and one list of signals per logged series,
 * each beside a label that shares its hint and focuses it. Load and Setup move only positions
 * between a TLogSetup and the lists. showEvent rewrites every entry in the user's language each
 * time the dialog appears, taking the text from the same name lists, so a position always means
 * the same choice.
 */
#include "calib/logdialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "calib/dialogbuttons.h"
#include "lang/LumsLang.h"

namespace {

// Entries go in the order given, so an index read back later is a position in `entries`.
QComboBox* NewList(QWidget* parent, const QString& name, const QStringList& entries, const QString& hint)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(entries);
    list->setToolTip(hint);
    return list;
}

} // namespace

TFrmLogDialog::TFrmLogDialog(const TLumsLanguageComp* language, QWidget* parent) : TTranslatedDialog(language, parent)
{
    setObjectName("FrmLogDialog");
    setWindowTitle("Logging");
    auto* form = new QFormLayout;
    CBLogRate = NewList(this, "CBLogRate", LogRates::Names(), "How often a point is added to the chart");
    auto* lblRate = new QLabel("Sample Rate", this);
    lblRate->setObjectName("LblLogRate");
    lblRate->setToolTip(CBLogRate->toolTip());
    lblRate->setBuddy(CBLogRate);
    form->addRow(lblRate, CBLogRate);
    // CBxDig is indexed from 0, but the object names and labels count from 1 (CBxDig1 to CBxDig4).
    for (int k = 0; k < LogSignals::kSeries; ++k) {
        CBxDig[k] = NewList(this, QStringLiteral("CBxDig%1").arg(k + 1), LogSignals::Names(),
                            "The signal logged beside the weight");
        auto* label = new QLabel(QStringLiteral("Digital %1").arg(k + 1), this);
        label->setObjectName(QStringLiteral("LblDig%1").arg(k + 1));
        label->setToolTip(CBxDig[k]->toolTip());
        label->setBuddy(CBxDig[k]);
        form->addRow(label, CBxDig[k]);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddDialogButton(buttons, this, "BtnOk", "Ok", "Start logging with these choices");
    ok->setDefault(true);
    QPushButton* cancel = AddDialogButton(buttons, this, "BtnCancel", "Cancel", "Close without logging");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TFrmLogDialog::Load(const TLogSetup& setup)
{
    CBLogRate->setCurrentIndex(setup.rate);
    for (int k = 0; k < LogSignals::kSeries; ++k)
        CBxDig[k]->setCurrentIndex(setup.signalEntries[k]);
}

TLogSetup TFrmLogDialog::Setup() const
{
    TLogSetup setup;
    // The rate is passed on as it stands, -1 included when no rate is selected; only the signal
    // indexes below are kept at 0 or above.
    setup.rate = CBLogRate->currentIndex();
    for (int k = 0; k < LogSignals::kSeries; ++k)
        setup.signalEntries[k] = std::max(0, CBxDig[k]->currentIndex()); // no selection counts as "None"
    return setup;
}

// The entries speak the user's language; the choices are kept by position.
void TFrmLogDialog::showEvent(QShowEvent* event)
{
    TTranslatedDialog::showEvent(event);
    // Each text is translated from the untranslated name at the same position, not from the
    // current text. A second showing after a change of language therefore never translates an
    // already translated entry.
    for (int i = 0; i < CBLogRate->count(); ++i)
        CBLogRate->setItemText(i, TranslateText(m_language, LogRates::Names().value(i)));
    for (QComboBox* list : CBxDig)
        for (int i = 0; i < list->count(); ++i)
            list->setItemText(i, TranslateText(m_language, LogSignals::Names().value(i)));
}
