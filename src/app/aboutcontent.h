#pragma once
// What the about box shows: the installation's texts from config.ini ("About") and the program's
// version from its version record. Widget-free; the box (TfrmAbout) only lays it out.

#include <QString>
#include <QStringList>

class TCEVersionInfo;
class TdatViewer;

struct TAboutContent
{
    QString caption;    // "About " + the viewer's name
    QString viewerName; // "About"/"ViewerName"
    QString version;    // "N700-509-" + major + "." + minor and release joined
    QString copyright;
    QStringList comments; // "Comment1" .. "Comment6", each empty when missing
    QString logoFile;     // the "Logo" picture's path when that file exists, else empty
};

TAboutContent AboutContent(const TdatViewer& config, const TCEVersionInfo& version);
