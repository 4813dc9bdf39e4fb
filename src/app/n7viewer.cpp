// Program entry: configuration store, main window, command line, message loop.

#include <exception>

#include <QApplication>

#include "app/commandline.h"
#include "app/dialogprompts.h"
#include "app/dmViewer.h"
#include "app/exceptionreporter.h"
#include "app/main.h"

namespace {

// Every exception that reaches the event loop is shown once in a message box instead of ending the program.
class TApplication : public QApplication
{
public:
    using QApplication::QApplication;
    void SetExceptionReporter(TExceptionReporter* reporter) { m_reporter = reporter; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Report(QString::fromUtf8(e.what()));
        } catch (...) {
            Report("Unknown error");
        }
        return false;
    }

private:
    void Report(const QString& text)
    {
        if (m_reporter)
            m_reporter->Report(text);
    }
    TExceptionReporter* m_reporter = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TdatViewer config(QCoreApplication::applicationDirPath());
    TDialogPrompts prompts;
    TFrmMain mainWindow(config, prompts);
    prompts.SetParent(&mainWindow);
    prompts.SetLanguage(mainWindow.Language());
    if (mainWindow.TerminateRequested())
        return 0;
    app.SetExceptionReporter(&mainWindow.ExceptionReporter());
    mainWindow.ApplyCommandLine(ParseCommandLine(app.arguments()));
    mainWindow.show();
    const int result = app.exec();
    app.SetExceptionReporter(nullptr);
    // Written here rather than in the store's destructor, so a failed write can still be told.
    QString error;
    if (!config.WriteBack(&error))
        prompts.Message(TPromptKind::Error, "The settings could not be written to config.ini.\r\n" + error);
    return result;
}
