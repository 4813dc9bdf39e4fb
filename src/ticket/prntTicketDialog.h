#pragma once
// The ticket editor's window ("Print Ticket"): the page with its tokens, which the user moves with
// the mouse (Shift resizes), double-clicks to edit, and adds with the "Add" buttons; the value
// token tree and the format check list beside it; the margins, undo and redo (Ctrl+Z, Ctrl+Y),
// the preview, OK and CANCEL. TTicketEditor does the work; the window shows its page.

#include <map>

#include <QRect>

#include "lang/translateddialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TTicketEditor;
struct TTicketToken;

class TFrmPrintTicket : public TTranslatedDialog
{
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 601;
    static constexpr int kPanelHeight = 457;
    static constexpr int kMinimumTokenSize = 20; // a token resized with the mouse

    TFrmPrintTicket(TTicketEditor& editor, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

    // The field that shows a token (named as the token), or null.
    QLabel* TokenField(int id) const;

    QWidget* Panel1 = nullptr;
    QTreeWidget* tvPrntMenuItems = nullptr;
    QListWidget* clbFormatTokens = nullptr;
    QPushButton* btnOK = nullptr;
    QWidget* textPanel = nullptr;
    QLineEdit* edNew = nullptr;
    QPushButton* btnOKNew = nullptr;
    QPushButton* btnText = nullptr;
    QPushButton* btnFormat = nullptr;
    QPushButton* btnValue = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnClear = nullptr;
    QCheckBox* cbxEnableTopMargins = nullptr;
    QCheckBox* cbxEnableBottomMargins = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnRedo = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildSide();
    void FillLists();
    void ShowPage();
    void ShowToken(const TTicketToken& token);
    void HideSideLists();
    // Editing a token (double click): its panel or list shows.
    void EditToken(int id);
    void btnOKClick();
    void btnOKNewClick();
    void ValueChosen(QTreeWidgetItem* item);
    bool TokenMouse(int id, QLabel* field, QEvent* event);

    TTicketEditor& m_editor;
    std::map<int, QLabel*> m_fields;
    int m_editing = 0; // the token whose panel or list shows; 0: a new text token
    int m_dragging = 0;
    QPoint m_dragStart;
    QRect m_dragGeometry;
};
