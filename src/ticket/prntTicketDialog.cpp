/*
 * Edits a TTicketEditor's page: each token is shown as a QLabel on Panel1, kept in m_fields by
 * token id, and every change goes through the editor, whose PageChanged signal makes ShowPage
 * bring the fields back in line. The side column shows at most one editing control at a time,
 * chosen by EditToken, which records the token in m_editing: the text line, the value tree, or the
 * format check list with btnOK. Their OK handlers pass the choice to the editor and close them.
 * Mouse events on a field reach TokenMouse through eventFilter: a press lifts the token, a move
 * drags or resizes only the label, a release drops the new geometry into the editor, and a double
 * click edits it.
 */
#include "ticket/prntTicketDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lang/LumsLang.h"
#include "lang/namedcontrol.h"
#include "ticket/ticketcodes.h"
#include "ticket/ticketeditor.h"

namespace {

const QString kTokenHint = QStringLiteral("Drag to move the token, with Shift to resize it; double-click to edit it");

// The colours of the kinds of token: text, value, format (green on green).
QPalette PaletteOf(TTokenKind kind)
{
    // Format tokens get the same colour for text and background, so their escape text is not
    // readable on the page.
    const QColor background = kind == TTokenKind::Text    ? QColor(0xBF, 0xFF, 0xFF)
                              : kind == TTokenKind::Value ? QColor(0xFF, 0xFF, 0xBF)
                                                          : QColor(0x00, 0xFF, 0x00);
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, kind == TTokenKind::Format ? background : QColor(Qt::black));
    return palette;
}

// "Courier New" 9, or the fixed-pitch font that stands in for it, made small enough that a
// character keeps to its cell.
QFont TokenFont()
{
    QFont font("Courier New", 9);
    font.setStyleHint(QFont::TypeWriter);
    // Shrinks by half a point while an 'M' is wider than one page cell. It stops once the size
    // reaches 5, so a font that never fits ends at 5 points.
    while (QFontMetricsF(font).horizontalAdvance(u'M') > TTicketPage::kCellWidth && font.pointSizeF() > 5)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

QPushButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    return Named(new QPushButton(text, parent), name, hint);
}

} // namespace

TFrmPrintTicket::TFrmPrintTicket(TTicketEditor& editor, const TLumsLanguageComp* language, QWidget* parent)
    : TTranslatedDialog(language, parent), m_editor(editor)
{
    setObjectName("FrmPrintTicket");
    setWindowTitle("Print Ticket");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Panel1 = Named(new QWidget(this), "Panel1", "The ticket: 20 lines of 80 characters");
    Panel1->setAccessibleName("Ticket page");
    Panel1->setFixedSize(kPanelWidth, kPanelHeight);
    // Without autoFillBackground the palette's white Window colour would not be painted.
    Panel1->setAutoFillBackground(true);
    QPalette paper = Panel1->palette();
    paper.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(paper);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Panel1, 0, Qt::AlignTop);
    layout->addWidget(BuildSide());

    // Every editor change comes back as PageChanged, so the handlers below only call the editor
    // and never update fields themselves.
    connect(&m_editor, &TTicketEditor::PageChanged, this, &TFrmPrintTicket::ShowPage);
    // Id 0 opens the text line for a new token, which is added only when its text is confirmed.
    // Value and format tokens are added to the page first and then edited by their new id.
    connect(btnText, &QPushButton::clicked, this, [this] { EditToken(0); });
    connect(btnValue, &QPushButton::clicked, this, [this] { EditToken(m_editor.AddValue()); });
    connect(btnFormat, &QPushButton::clicked, this, [this] { EditToken(m_editor.AddFormat()); });
    connect(btnOKNew, &QPushButton::clicked, this, &TFrmPrintTicket::btnOKNewClick);
    connect(edNew, &QLineEdit::returnPressed, this, &TFrmPrintTicket::btnOKNewClick);
    connect(btnOK, &QPushButton::clicked, this, &TFrmPrintTicket::btnOKClick);
    connect(tvPrntMenuItems, &QTreeWidget::itemDoubleClicked, this, &TFrmPrintTicket::ValueChosen);
    connect(btnRefresh, &QPushButton::clicked, &m_editor, &TTicketEditor::Refresh);
    connect(btnClear, &QPushButton::clicked, &m_editor, &TTicketEditor::ClearPage);
    // Both boxes send both states, so either click passes the full margin setting. clicked, unlike
    // toggled, is not emitted by the setChecked calls in ShowPage, so showing the page does not
    // write the margins back.
    for (QCheckBox* margin : {cbxEnableTopMargins, cbxEnableBottomMargins})
        connect(margin, &QCheckBox::clicked, this,
                [this] { m_editor.SetMargins(cbxEnableTopMargins->isChecked(), cbxEnableBottomMargins->isChecked()); });
    connect(btnUndo, &QPushButton::clicked, &m_editor, &TTicketEditor::Undo);
    connect(btnRedo, &QPushButton::clicked, &m_editor, &TTicketEditor::Redo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, &m_editor,
            &TTicketEditor::Undo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this), &QShortcut::activated, &m_editor,
            &TTicketEditor::Redo);
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    ShowPage();
}

QWidget* TFrmPrintTicket::BuildSide()
{
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    tvPrntMenuItems = Named(new QTreeWidget(side), "tvPrntMenuItems", "Double-click the value the token shows");
    tvPrntMenuItems->setAccessibleName("Value fields");
    tvPrntMenuItems->setHeaderHidden(true);
    clbFormatTokens = Named(new QListWidget(side), "clbFormatTokens", "Tick the format codes of the token");
    clbFormatTokens->setAccessibleName("Format codes");
    btnOK = Button("btnOK", "OK", "Give the token the value or the format codes chosen", side);

    textPanel = new QWidget(side);
    textPanel->setObjectName("textPanel");
    auto* textRow = new QHBoxLayout(textPanel);
    textRow->setContentsMargins(0, 0, 0, 0);
    edNew = Named(new QLineEdit(textPanel), "edNew",
                  "The token's text; a backslash and two hexadecimal digits stand for one character");
    edNew->setAccessibleName("Token text");
    edNew->setFont(TokenFont());
    btnOKNew = Button("btnOKNew", "OK", "Put the text on the page", textPanel);
    textRow->addWidget(edNew, 1);
    textRow->addWidget(btnOKNew);

    auto* add = new QGroupBox("Add", side);
    add->setObjectName("gbAdd");
    auto* addRow = new QHBoxLayout(add);
    btnText = Button("btnText", "TEXT", "Add a token of text", add);
    btnFormat = Button("btnFormat", "FORMAT", "Add a token of format codes", add);
    btnValue = Button("btnValue", "VALUE", "Add a value field", add);
    for (QPushButton* button : {btnText, btnFormat, btnValue})
        addRow->addWidget(button);

    auto* margins = new QGroupBox("Enable Margins", side);
    margins->setObjectName("gbMargins");
    auto* marginRow = new QHBoxLayout(margins);
    cbxEnableTopMargins = Named(new QCheckBox("Top", margins), "cbxEnableTopMargins", "Blank lines above the ticket");
    cbxEnableBottomMargins =
        Named(new QCheckBox("Bottom", margins), "cbxEnableBottomMargins", "Blank lines below the ticket");
    marginRow->addWidget(cbxEnableTopMargins);
    marginRow->addWidget(cbxEnableBottomMargins);

    btnRefresh = Button("btnRefresh", "REFRESH", "Show the instrument's present values in the value fields", side);
    btnClear = Button("btnClear", "CLEAR", "Remove every token from the page", side);
    btnUndo = Button("btnUndo", "UNDO", "Take back the last change of the page (Ctrl+Z)", side);
    btnRedo = Button("btnRedo", "REDO", "Make the change taken back again (Ctrl+Y)", side);
    btnSave = Button("btnSave", "OK", "Use this ticket layout for the format", side);
    btnClose = Button("btnClose", "CANCEL", "Close without changing the format", side);
    btnSave->setDefault(true);

    for (QWidget* control : {static_cast<QWidget*>(tvPrntMenuItems), static_cast<QWidget*>(clbFormatTokens),
                             static_cast<QWidget*>(btnOK), textPanel, static_cast<QWidget*>(add)})
        column->addWidget(control);
    column->addStretch(1);
    auto* edits = new QHBoxLayout;
    for (QPushButton* button : {btnRefresh, btnClear, btnUndo, btnRedo})
        edits->addWidget(button);
    column->addLayout(edits);
    column->addWidget(margins);
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(btnSave);
    closing->addWidget(btnClose);
    column->addLayout(closing);
    // The side controls start hidden; EditToken shows the one a token needs.
    HideSideLists();
    return side;
}

void TFrmPrintTicket::showEvent(QShowEvent* event)
{
    TTranslatedDialog::showEvent(event);
    // Each time the dialog shows, the lists are rebuilt from the editor's definitions, any side
    // control left open is closed, and the fields are synced with the page.
    FillLists();
    HideSideLists();
    ShowPage();
}

// The value token tree and the format check list, from the token definitions.
void TFrmPrintTicket::FillLists()
{
    tvPrntMenuItems->clear();
    for (const TTokenGroup& group : m_editor.Definitions().Groups) {
        // Top-level items are groups and their children are values. Each keeps its code text in
        // Qt::UserRole, which EditToken compares with two upper-case hex digits and ValueChosen
        // hands to the editor.
        auto* node = new QTreeWidgetItem(tvPrntMenuItems, {group.Group.Name});
        node->setData(0, Qt::UserRole, group.Group.Code);
        for (const TTokenEntry& value : group.Values) {
            auto* leaf = new QTreeWidgetItem(node, {value.Name});
            leaf->setData(0, Qt::UserRole, value.Code);
        }
    }
    clbFormatTokens->clear();
    for (const TTokenEntry& format : m_editor.Definitions().Formats) {
        auto* entry = new QListWidgetItem(format.Name, clbFormatTokens);
        entry->setData(Qt::UserRole, format.Code);
        // Setting a check state gives the entry a check box; EditToken sets each state and
        // btnOKClick reads them.
        entry->setCheckState(Qt::Unchecked);
    }
}

void TFrmPrintTicket::HideSideLists()
{
    for (QWidget* control : {static_cast<QWidget*>(tvPrntMenuItems), static_cast<QWidget*>(clbFormatTokens),
                             static_cast<QWidget*>(btnOK), textPanel})
        control->hide();
}

QLabel* TFrmPrintTicket::TokenField(int id) const
{
    const auto found = m_fields.find(id);
    return found == m_fields.end() ? nullptr : found->second;
}

// The fields follow the page: new tokens get one, gone tokens lose theirs.
void TFrmPrintTicket::ShowPage()
{
    const TTicketPage& page = m_editor.Page();
    // Fields whose token has left the page are removed. erase returns the next iterator, so that
    // path advances without ++.
    for (auto it = m_fields.begin(); it != m_fields.end();) {
        if (page.Token(it->first)) {
            ++it;
            continue;
        }
        it->second->hide();
        it->second->deleteLater(); // it may be the field under the mouse
        it = m_fields.erase(it);
    }
    // Each token's field is then created or updated, and the controls follow the page's margins
    // and the editor's undo state.
    for (const TTicketToken& token : page.Tokens())
        ShowToken(token);
    cbxEnableTopMargins->setChecked(page.TopMargin);
    cbxEnableBottomMargins->setChecked(page.BottomMargin);
    btnUndo->setEnabled(m_editor.CanUndo());
    btnRedo->setEnabled(m_editor.CanRedo());
}

void TFrmPrintTicket::ShowToken(const TTicketToken& token)
{
    // operator[] inserts a null pointer for a new id, and the reference lets the new label be
    // stored straight into the map.
    QLabel*& field = m_fields[token.Id];
    if (!field) {
        field = Named(new QLabel(Panel1), "", TranslateText(m_language, kTokenHint));
        field->setFont(TokenFont());
        // The dialog filters the field's events, which is how drags and double clicks reach
        // TokenMouse.
        field->installEventFilter(this);
        field->setCursor(Qt::SizeAllCursor);
        field->setAutoFillBackground(true);
        // A child added to a panel that is already visible stays hidden until it is shown.
        field->show();
    }
    // Name, text, colours and place are set on every call, so an existing field follows its
    // token's changes.
    field->setObjectName(token.Name());
    field->setAccessibleName(token.Name());
    field->setText(token.Shown);
    field->setPalette(PaletteOf(token.Kind));
    field->setGeometry(token.Geometry);
}

// ---------------------------------------------------------------- editing a token

void TFrmPrintTicket::EditToken(int id)
{
    HideSideLists();
    m_editing = id;
    // Id 0, or an id no longer on the page, gives no token and opens an empty text line for a new
    // token. A text token opens with its definition.
    const TTicketToken* token = m_editor.Page().Token(id);
    if (!token || token->Kind == TTokenKind::Text) {
        edNew->setText(token ? token->Definition : QString());
        textPanel->show();
        edNew->setFocus();
        return;
    }
    btnOK->show();
    const std::vector<int> codes = TicketCode::Codes(token->Definition);
    if (token->Kind == TTokenKind::Value) {
        tvPrntMenuItems->show();
        // The value is the definition's last code as two upper-case hex digits, e.g. 0xD9 gives
        // "D9". When that code needs a group (0xD7-0xFF), the token's group must match as well,
        // e.g. 0xBE gives "BE"; otherwise the first leaf with the code in any group is selected.
        const QString code =
            codes.empty() ? QString() : QStringLiteral("%1").arg(codes.back(), 2, 16, QChar(u'0')).toUpper();
        const QString group = TicketCode::NeedsGroup(codes.empty() ? 0 : codes.back())
                                  ? QStringLiteral("%1").arg(token->Group, 2, 16, QChar(u'0')).toUpper()
                                  : QString();
        for (int g = 0; g < tvPrntMenuItems->topLevelItemCount(); ++g) {
            QTreeWidgetItem* node = tvPrntMenuItems->topLevelItem(g);
            for (int v = 0; v < node->childCount(); ++v)
                if (node->child(v)->data(0, Qt::UserRole).toString() == code &&
                    (group.isEmpty() || node->data(0, Qt::UserRole).toString() == group)) {
                    tvPrntMenuItems->setCurrentItem(node->child(v));
                    return;
                }
        }
        // With no matching leaf, the tree's current item is left as it was.
        return;
    }
    clbFormatTokens->show();
    // A format entry is ticked when its hex code appears anywhere in the definition: "\95\A0"
    // ticks 95 and A0 and clears every other entry.
    for (int i = 0; i < clbFormatTokens->count(); ++i) {
        QListWidgetItem* entry = clbFormatTokens->item(i);
        const int code = entry->data(Qt::UserRole).toString().toInt(nullptr, 16);
        entry->setCheckState(std::find(codes.begin(), codes.end(), code) != codes.end() ? Qt::Checked : Qt::Unchecked);
    }
}

void TFrmPrintTicket::btnOKNewClick()
{
    // A new text token (m_editing 0) is added, and it succeeds when the editor returns a non-zero
    // id; an existing token's text is rewritten. On failure the line stays open with its text.
    const bool done =
        m_editing == 0 ? m_editor.AddText(edNew->text()) != 0 : m_editor.SetText(m_editing, edNew->text());
    if (done)
        textPanel->hide();
}

void TFrmPrintTicket::btnOKClick()
{
    // btnOK serves both lists: a visible tree means a value is being chosen; otherwise the ticked
    // format codes are sent.
    if (tvPrntMenuItems->isVisible()) {
        ValueChosen(tvPrntMenuItems->currentItem());
        return;
    }
    QStringList codes;
    for (int i = 0; i < clbFormatTokens->count(); ++i)
        if (clbFormatTokens->item(i)->checkState() == Qt::Checked)
            codes << clbFormatTokens->item(i)->data(Qt::UserRole).toString();
    // The codes go in list order, not in the order they were ticked, and the lists close
    // afterwards in every case.
    m_editor.SetFormat(m_editing, codes);
    HideSideLists();
}

void TFrmPrintTicket::ValueChosen(QTreeWidgetItem* item)
{
    if (!item || !item->parent())
        return; // a group, not a value
    // The group sent is the parent the value is listed under.
    m_editor.ChooseValue(m_editing, item->parent()->data(0, Qt::UserRole).toString(),
                         item->data(0, Qt::UserRole).toString());
    HideSideLists();
}

// ---------------------------------------------------------------- the mouse on a token

bool TFrmPrintTicket::eventFilter(QObject* watched, QEvent* event)
{
    // Fields are found by a linear search of m_fields; events of any other watched object go to
    // the base class.
    for (const auto& [id, field] : m_fields)
        if (field == watched)
            return TokenMouse(id, field, event);
    return TTranslatedDialog::eventFilter(watched, event);
}

bool TFrmPrintTicket::TokenMouse(int id, QLabel* field, QEvent* event)
{
    // Only a mouse event is read as one: the field sees others too (a cursor change, a paint).
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The start point is taken in global coordinates, since the field moves under the mouse
        // and its local coordinates shift with every move.
        m_dragging = id;
        m_dragStart = mouse->globalPosition().toPoint();
        m_dragGeometry = field->geometry();
        // Raised so the dragged field is drawn above the others.
        field->raise();
        m_editor.Lift(id);
        return true;
    case QEvent::MouseMove: {
        // Moves count only while this field is being dragged; returning true keeps the label from
        // handling the events itself.
        if (m_dragging != id)
            return false;
        const QPoint moved = mouse->globalPosition().toPoint() - m_dragStart;
        // Offsets apply to the geometry saved at the press, not to the last move. With Shift the
        // size grows by the offset but never drops below 20: a width of 100 dragged 90 to the left
        // gives 10, which is kept at 20.
        if (mouse->modifiers() & Qt::ShiftModifier)
            field->resize(std::max(kMinimumTokenSize, m_dragGeometry.width() + moved.x()),
                          std::max(kMinimumTokenSize, m_dragGeometry.height() + moved.y()));
        else
            field->move(m_dragGeometry.topLeft() + moved);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging != id || mouse->button() != Qt::LeftButton)
            return false;
        // The drag ends before Drop, whose page change can re-enter ShowPage.
        m_dragging = 0;
        m_editor.Drop(id, field->geometry());
        ShowPage(); // a drop that changed nothing puts the field back too
        return true;
    case QEvent::MouseButtonDblClick:
        // A double click opens the token's text line or list.
        EditToken(id);
        return true;
    default:
        return false;
    }
}
