// One QApplication for the whole test program: widget tests need it, logic tests do not mind it.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "common/testfailure.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ReportTestFailure = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    return RUN_ALL_TESTS();
}
