/*
 * Shows a TSettingsPreview in a tree through the TMarkedPreview proxy, which adds a mark, a
 * background and a font weight to changed and unread lines. The note label is rebuilt on each show
 * from the comparison summary and the translated note. The changes-only box hands the proxy to
 * TSettingsPreview::ShowChangesOnly. Send and Cancel only close the dialog; the caller then asks
 * IncludeCalibration whether the file's calibration goes too.
 */
#include "app/sendsettingsdlg.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "device/settingspreview.h"
#include "lang/LumsLang.h"

namespace {

// Changed lines get the yellow background, and lines the instrument gave no value for get the grey
// one.
const QColor kChangedBackground(255, 236, 150);
const QColor kUnreadBackground(225, 225, 225);

} // namespace

// The preview as the tree shows it: a changed line carries the instrument's value beside the
// file's and stands out; a line the instrument gave no value for says so.
class TMarkedPreview : public QSortFilterProxyModel
{
public:
    TMarkedPreview(const TLumsLanguageComp* language, QObject* parent)
        : QSortFilterProxyModel(parent), m_language(language)
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        using State = TSettingsPreview::ValueState;
        const QVariant value = QSortFilterProxyModel::data(index, role);
        // The state is read from the source under its own role on every call, whatever role was
        // asked for. A row that has no state passes through unchanged.
        const QVariant stateValue = QSortFilterProxyModel::data(index, TSettingsPreview::ValueStateRole);
        if (!stateValue.isValid())
            return value;
        const auto state = static_cast<State>(stateValue.toInt());
        // Only Changed and Unread lines are altered; any other state, NotCompared for one, shows
        // exactly as the preview gives it.
        if (state != State::Changed && state != State::Unread)
            return value;
        switch (role) {
        case Qt::DisplayRole: {
            const QString mark =
                state == State::Unread
                    ? QStringLiteral("instrument: not read")
                    : QStringLiteral("instrument: %1, file: %2")
                          .arg(QSortFilterProxyModel::data(index, TSettingsPreview::InstrumentValueRole).toString(),
                               QSortFilterProxyModel::data(index, TSettingsPreview::FileValueRole).toString());
            // For example, a line "Filter = 4" that the instrument holds as 2 shows as "Filter = 4
            // <> instrument: 2, file: 4". The mark is translated after its values have been filled
            // in.
            return value.toString() + QStringLiteral("   <> ") + TranslateText(m_language, mark);
        }
        case Qt::BackgroundRole:
            return state == State::Changed ? kChangedBackground : kUnreadBackground;
        case Qt::FontRole: {
            // Starting from the source's font, or from a default QFont when the source gives none,
            // changes only the weight: changed lines are bold and unread ones are not.
            QFont font = QSortFilterProxyModel::data(index, role).value<QFont>();
            font.setBold(state == State::Changed);
            return font;
        }
        default:
            return value;
        }
    }

private:
    const TLumsLanguageComp* m_language;
};

TFrmSendSettings::TFrmSendSettings(TSettingsPreview& preview, const QString& note, const TLumsLanguageComp* language,
                                   QWidget* parent)
    : TTranslatedDialog(language, parent), m_preview(preview), m_note(note)
{
    setObjectName("FrmSendSettings");
    setWindowTitle("Settings to Send");
    resize(640, 520);

    LblNote = new QLabel(this);
    LblNote->setObjectName("LblNote");
    LblNote->setWordWrap(true);
    LblNote->setToolTip("What the preview compares the file with");

    m_marked = new TMarkedPreview(language, this);
    // The proxy reads the caller's preview through a reference, so the preview must outlive the
    // dialog.
    m_marked->setSourceModel(&m_preview);
    tvSettings = new QTreeView(this);
    tvSettings->setObjectName("tvSettings");
    tvSettings->setModel(m_marked);
    tvSettings->setHeaderHidden(true);
    tvSettings->setFont(QFont("Courier New", 10));
    tvSettings->setAccessibleName("Settings in the file");
    tvSettings->setToolTip("The settings the file writes; untick a line to leave it out");

    CBxChangesOnly = new QCheckBox("Show changes only", this);
    CBxChangesOnly->setObjectName("CBxChangesOnly");
    CBxChangesOnly->setToolTip("Hide the lines whose value the instrument already has");
    // Filtering by changes needs a comparison, so the box is disabled when the preview has not
    // been compared.
    CBxChangesOnly->setEnabled(m_preview.Compared());
    CBxCal = new QCheckBox("Include Calibration", this);
    CBxCal->setObjectName("CBxCal");
    CBxCal->setToolTip("Write the file's calibration to the instrument too");
    // The box is shown only when the file has a calibration line. IncludeCalibration checks for
    // that line again, so a ticked but hidden box counts as no.
    CBxCal->setVisible(m_preview.File().HasCalibrationLine());

    BtnSend = new QPushButton("Send", this);
    BtnSend->setObjectName("BtnSend");
    BtnSend->setDefault(true);
    BtnSend->setToolTip("Write the ticked settings to the instrument");
    BtnCancel = new QPushButton("Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setToolTip("Close without writing anything");

    auto* row = new QHBoxLayout;
    row->addWidget(CBxChangesOnly);
    row->addWidget(CBxCal);
    row->addStretch(1);
    row->addWidget(BtnSend);
    row->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblNote);
    layout->addWidget(tvSettings, 1);
    layout->addLayout(row);

    connect(BtnSend, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CBxChangesOnly, &QCheckBox::toggled, this, &TFrmSendSettings::CBxChangesOnlyClick);

    tvSettings->expandAll();
    // Making the first top-level row current gives the keyboard a starting point in the tree.
    tvSettings->setCurrentIndex(m_marked->index(0, 0));
}

bool TFrmSendSettings::IncludeCalibration() const
{
    return m_preview.File().HasCalibrationLine() && CBxCal->isChecked();
}

void TFrmSendSettings::SetIncludeCalibration(bool include)
{
    CBxCal->setChecked(include);
}

QString TFrmSendSettings::NoteText() const
{
    return LblNote->text();
}

void TFrmSendSettings::showEvent(QShowEvent* event)
{
    // On every show, the summary comes first when there is a comparison, then the translated note,
    // joined by a line break. With neither, the label is empty.
    TTranslatedDialog::showEvent(event);
    QStringList lines;
    if (m_preview.Compared())
        lines << Summary();
    if (!m_note.isEmpty())
        lines << TranslateText(m_language, m_note);
    LblNote->setText(lines.join(u'\n'));
}

QString TFrmSendSettings::Summary() const
{
    int compared = 0;
    // Every value whose state is not NotCompared is counted. For example, 40 values with 30
    // compared and 5 changed give "5 of the 30 values compared differ from the instrument's."
    for (const TSettingsPreview::Value& value : m_preview.Values())
        compared += value.state != TSettingsPreview::ValueState::NotCompared ? 1 : 0;
    return TranslateText(m_language, QStringLiteral("%1 of the %2 values compared differ from the instrument's.")
                                         .arg(m_preview.ChangedCount())
                                         .arg(compared));
}

void TFrmSendSettings::CBxChangesOnlyClick(bool changesOnly)
{
    TSettingsPreview::ShowChangesOnly(*m_marked, changesOnly);
    // Filtering changes which rows the proxy holds, so the tree is expanded again to show them all
    // opened.
    tvSettings->expandAll();
}
