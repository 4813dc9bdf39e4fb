// n7ctl: headless jobs on an N7 instrument (see `n7ctl --help`). No display is needed.

#include <cstdio>

#include <QCoreApplication>
#include <QDir>

#include "app/dmViewer.h"
#include "app/filelocations.h"
#include "ctl/ctlcommands.h"
#include "ctl/ctloutput.h"
#include "ctl/ctlprompts.h"
#include "ctl/terminal.h"
#include "lang/messagetexts.h"
#include "link/inidocument.h"

namespace {

constexpr int kGerman = 2; // config.ini's CurrentLang

void Print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The viewer's config.ini, language file and data store, wherever the viewer keeps them.
    const TdatViewer config(TFileLocations::ForProgram(QCoreApplication::applicationDirPath()));

    TMessageTexts german;
    IniDocument languageFile;
    const bool translate =
        config.CurrentLang() == kGerman && languageFile.Load(QDir(config.SharedDir()).filePath("n7viewer.lang"));
    if (translate)
        german = TMessageTexts(languageFile, QStringLiteral("English"), QStringLiteral("German"));
    const auto tr = [&](const QString& text) { return translate ? german.Translate(text) : text; };

    const CtlParsed parsed = ParseCtlArguments(app.arguments().mid(1));
    if (parsed.options.help) {
        Print(stdout, tr(CtlHelp(parsed.options.command)));
        return CtlExit::Done;
    }
    if (!parsed.error.isEmpty()) {
        Print(stderr, QStringLiteral("n7ctl: ") + tr(parsed.error) + '\n');
        return CtlExit::Usage;
    }

    TCtlOutput output(parsed.options.json, Terminal::IsTerminal(Terminal::Stream::Error), tr);
    TCtlPrompts prompts(output);
    const TCtlConnection connection = CtlConnection(parsed.options, config);
    int code = CtlExit::Failed;
    {
        TCtlCommands commands(parsed.options, connection, config.DataDir(), output, prompts);
        code = commands.Run();
    } // disconnected here
    if (code == CtlExit::Done && output.Failed())
        code = CtlExit::Failed; // an error was told along the way
    output.Finish(code);
    return code;
}
