/*
 * Qt dialog showing an operation's progress: three text lines, a bar and a Cancel button. Callers
 * use SetRange, then ShowProgress, then UpdateProgress for each step, and HideProgress at the end.
 * Cancel, Escape and the close box only set m_cancelled, which ShowProgress clears; the window
 * stays until HideProgress hides it. The bar works in halved record numbers.
 */
#include "datastore/Progress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "lang/LumsLang.h"

namespace {

// The bar counts in halves: every 32-bit record number fits its signed range.
int BarValue(uint32_t value)
{
    // Example: 0xFFFFFFFF >> 1 = 0x7FFFFFFF, the largest int.
    return int(value >> 1);
}

} // namespace

TFrmProgress::TFrmProgress(const TLumsLanguageComp* language, QWidget* parent) : TTranslatedDialog(language, parent)
{
    setObjectName("FrmProgress");
    setWindowTitle("Progress...");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Modeless, so it shows while the caller keeps working.
    setModal(false);

    auto line = [this](const char* name, const char* tip) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setToolTip(tip);
        label->setMinimumWidth(420);
        return label;
    };
    ProgressLine1 = line("ProgressLine1", "What is being done");
    ProgressLine2 = line("ProgressLine2", "Which records");
    ProgressLine3 = line("ProgressLine3", "The record in hand");
    // A fixed-width font keeps the record text on the third line aligned from one update to the
    // next.
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::TypeWriter);
    ProgressLine3->setFont(fixed);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setAccessibleName("Progress");
    ProgressBar->setToolTip("How far the work has come");
    ProgressBar->setTextVisible(false);
    ProgressCancelButton = new QPushButton("Cancel", this);
    ProgressCancelButton->setObjectName("ProgressCancelButton");
    ProgressCancelButton->setToolTip("Stop after the record in hand; what is done is kept");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ProgressCancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressLine1);
    layout->addWidget(ProgressLine2);
    layout->addWidget(ProgressLine3);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ProgressCancelButton, &QPushButton::clicked, this, &TFrmProgress::ProgressCancelButtonClick);
}

QString TFrmProgress::Translated(const QString& text) const
{
    return TranslateText(m_language, text);
}

void TFrmProgress::SetRange(uint32_t minimum, uint32_t maximum)
{
    // std::max keeps the range from inverting; for example, SetRange(10, 4) gives the range 5..5.
    ProgressBar->setRange(BarValue(minimum), BarValue(std::max(minimum, maximum)));
    ProgressBar->setValue(BarValue(minimum));
    // repaint paints at once rather than waiting for the event loop.
    repaint();
}

void TFrmProgress::ShowProgress(const QString& line1, const QString& line2, const QString& line3)
{
    // Each new operation starts uncancelled.
    m_cancelled = false;
    ProgressLine1->setText(Translated(line1));
    ProgressLine2->setText(Translated(line2));
    // The third line holds the record text and is not translated.
    ProgressLine3->setText(line3);
    show();
    raise();
    repaint();
}

void TFrmProgress::UpdateProgress(const QString& line3, uint32_t position)
{
    ProgressLine3->setText(line3);
    // Clamped, so a position outside the range pins the bar to its nearest end.
    ProgressBar->setValue(std::clamp(BarValue(position), ProgressBar->minimum(), ProgressBar->maximum()));
    repaint();
}

void TFrmProgress::HideProgress()
{
    hide();
}

void TFrmProgress::ProgressCancelButtonClick()
{
    m_cancelled = true;
}

// Escape and the close box ask the operation to stop; the window goes when it has.
void TFrmProgress::reject()
{
    m_cancelled = true;
}

void TFrmProgress::closeEvent(QCloseEvent* event)
{
    m_cancelled = true;
    // Ignoring the event keeps the window open until HideProgress.
    event->ignore();
}
