/*
 * Fills the widget-free TAboutContent from the viewer's configuration and the version record. A
 * named logo is kept only when that path is an existing file.
 */
#include "app/aboutcontent.h"

#include <QFileInfo>

#include "app/CEVersionInfo.h"
#include "app/dmViewer.h"

TAboutContent AboutContent(const TdatViewer& config, const TCEVersionInfo& version)
{
    TAboutContent content;
    content.viewerName = config.ViewerName();
    content.caption = QString("About %1").arg(content.viewerName);
    // A FileVersion of 1.2.3.4 reads N700-509-1.23: minor and release are joined.
    content.version = "N700-509-" + version.Major() + "." + version.Minor() + version.Release();
    content.copyright = config.Copyright();
    // Exactly six entries, empty ones included, so positions follow the comment numbers.
    for (int number = 1; number <= 6; ++number)
        content.comments << config.Comment(number);
    const QString logo = config.LogoFile();
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        content.logoFile = logo;
    return content;
}
