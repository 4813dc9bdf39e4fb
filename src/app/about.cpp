#include "app/about.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "lang/namedcontrol.h"

namespace {

// Named sets the object name and hint; every label here is centred horizontally.
QLabel* NewLabel(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* label = Named(new QLabel(text, parent), name, hint);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(const TAboutContent& content, const TLumsLanguageComp* language, QWidget* parent)
    : TTranslatedDialog(language, parent)
{
    setObjectName("frmAbout");
    setWindowTitle(content.caption);
    // A dialog border without the title bar's buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Image2 = new QLabel(Panel1);
    Image2->setObjectName("Image2");
    Image2->setAccessibleName("Logo");
    Image2->setToolTip("The installation's logo");
    Image2->setAlignment(Qt::AlignCenter);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(Image2);
    // An empty path gives a null pixmap without reading any file.
    const QPixmap logo = content.logoFile.isEmpty() ? QPixmap() : QPixmap(content.logoFile);
    Image2->setPixmap(logo);
    Panel1->setVisible(!logo.isNull()); // a file that is no picture shows nothing either
    layout->addWidget(Panel1);

    lblViewerName = NewLabel("lblViewerName", content.viewerName, "The name of this installation", this);
    QFont bigger = lblViewerName->font();
    // Scales the inherited point size, so a 9 pt font becomes 12.6 pt.
    bigger.setPointSizeF(bigger.pointSizeF() * 1.4);
    bigger.setBold(true);
    lblViewerName->setFont(bigger);
    lblversion = NewLabel("lblversion", content.version, "The program's version", this);
    layout->addWidget(lblViewerName);
    layout->addWidget(lblversion);
    for (int i = 0; i < content.comments.size(); ++i) {
        // Numbering starts at 1, so the first entry of the list gets lblcomment1, matching
        // Comment1 of the content.
        const QByteArray name = "lblcomment" + QByteArray::number(i + 1);
        auto* comment = NewLabel(name.constData(), content.comments[i], "A note of this installation", this);
        // An empty comment still gets its label and its place in lblcomments, so position i keeps
        // matching comment i + 1.
        comment->setVisible(!content.comments[i].isEmpty());
        lblcomments << comment;
        layout->addWidget(comment);
    }
    lblCopyright = NewLabel("lblCopyright", content.copyright, "Who holds the copyright", this);
    layout->addWidget(lblCopyright);

    Button1 = Named(new QPushButton("Ok", this), "Button1", "Close the about box");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size hint, so hidden widgets take no room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first; accept then closes the box with the same result as Ok.
    TTranslatedDialog::mousePressEvent(event);
    accept();
}
