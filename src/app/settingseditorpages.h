#pragma once
// The editor pages beside the settings tree (pgcConfig): one page for each kind of item, filled
// from the settings editor's view. The Settings page connects their controls to its handlers.

#include <functional>

#include <QStackedWidget>
#include <QString>

#include "link/trafficdisplay.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct TEditorView;

class TSettingsEditorPages : public QStackedWidget
{
    Q_OBJECT

public:
    static constexpr int kNumberLength = 11; // the longest number the field takes
    static constexpr int kDeniedWidth = 265; // of the notice on the denied page

    // `translate` gives a program text in the user's language.
    TSettingsEditorPages(QWidget* parent, std::function<QString(const QString&)> translate);

    // The page that fits the view, filled from it.
    void Show(const TEditorView& view);
    // The string test's output: cleared when a test starts, then what the instrument sends.
    void ClearStringTest();
    void AppendStringTest(const QString& received);

    QComboBox* CbxOptions = nullptr;
    QLineEdit* EdtNum = nullptr;
    QPushButton* btnNumOK = nullptr;
    QLineEdit* EdtString = nullptr;
    QPushButton* btnStringOK = nullptr;
    QPushButton* BtnStringTest = nullptr;
    QPushButton* btnEdit = nullptr;
    QPlainTextEdit* MemoStringTest = nullptr;
    QPushButton* BtnStringTestOk = nullptr;
    QPushButton* BtnEditProduct = nullptr;
    QPushButton* BtnAddProduct = nullptr;
    QPushButton* BtnDeleteProduct = nullptr;

signals:
    // Enter in EdtNum.
    void NumberEntered();
    // A mouse click into EdtString.
    void StringClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* NewPage(const char* name);
    void BuildOptionsPage();
    void BuildNumberPage();
    void BuildStringPage();
    void BuildStringTestPage();
    void BuildDeniedPage();
    void BuildProductsPage();
    bool NumberKeyPress(const QKeyEvent* event);

    std::function<QString(const QString&)> m_translate;
    TTrafficText m_stringTest;

    QWidget* pgNone = nullptr;
    QWidget* pgOptions = nullptr;
    QLabel* LblOptRegName = nullptr;
    QLabel* lblOptRegID = nullptr;
    QWidget* pgNum = nullptr;
    QLabel* LblNumRegName = nullptr;
    QLabel* lblNumRange = nullptr;
    QLabel* lblNumRegID = nullptr;
    QWidget* pgString = nullptr;
    QLabel* lblStringRegName = nullptr;
    QLabel* lblStringRegID = nullptr;
    QWidget* pgStringTest = nullptr;
    QWidget* pgAccessDenied = nullptr;
    QLabel* lblAccessDenied = nullptr;
    QWidget* PgProd = nullptr;
};
