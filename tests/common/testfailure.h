#pragma once
// How the tests' helpers report a failure without throwing (a throw through Qt's event loop is
// undefined): tests/common/testmain.cpp makes it a GoogleTest failure of the running test; the
// benchmarks, which have no GoogleTest, keep this default and get a line on standard error.

#include <cstdio>
#include <functional>

#include <QString>

inline std::function<void(const QString&)> ReportTestFailure = [](const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
};
