#pragma once
// The about box: the installation's name, the program's version, the configured comments and
// copyright, and the logo when config.ini names one that exists. Closes with "Ok" or a click
// anywhere on it.

#include "app/aboutcontent.h"
#include "lang/translateddialog.h"

class QFrame;
class QLabel;
class QPushButton;

class TfrmAbout : public TTranslatedDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(const TAboutContent& content, const TLumsLanguageComp* language = nullptr,
                       QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFrame* Panel1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lblViewerName = nullptr;
    QLabel* lblversion = nullptr;
    QLabel* lblCopyright = nullptr;
    QList<QLabel*> lblcomments;
    QPushButton* Button1 = nullptr;
};
