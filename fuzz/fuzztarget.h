#pragma once
// A fuzz target: one reader of outside input driven by arbitrary bytes, and the few inputs it
// starts from (made by our own writers and the simulated instrument, never copied from anywhere).
//
// Each fuzz_<name>.cpp ends in N7_FUZZ_TARGET(name, run, seeds). Built with the fuzzing engine
// (N7_FUZZ_ENGINE, cmake -DN7_FUZZ=ON with clang) it becomes the program's entry; in the ordinary
// build it only registers itself, and test_fuzzregressions runs every target's seeds and the inputs
// kept under tests/fuzz-regressions/<name>/.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QByteArray>

struct TFuzzTarget
{
    const char* name;
    void (*run)(const QByteArray& input);
    std::vector<QByteArray> (*seeds)();
};

inline std::vector<TFuzzTarget>& FuzzTargets()
{
    static std::vector<TFuzzTarget> targets;
    return targets;
}

inline bool RegisterFuzzTarget(const TFuzzTarget& target)
{
    FuzzTargets().push_back(target);
    return true;
}

// A property of the reader that holds whatever the input: a failure ends the run as a finding.
inline void FuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "Fuzz check failed: %s\n", what);
        std::abort();
    }
}

// The input is copied so that it ends in a NUL, as a file read into a QByteArray does.
#ifdef N7_FUZZ_ENGINE
#define N7_FUZZ_TARGET(name, run, seeds)                                                                               \
    static const bool n7FuzzRegistered_##name = RegisterFuzzTarget({#name, run, seeds});                               \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                            \
    {                                                                                                                  \
        run(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));                                         \
        return 0;                                                                                                      \
    }
#else
#define N7_FUZZ_TARGET(name, run, seeds)                                                                               \
    static const bool n7FuzzRegistered_##name = RegisterFuzzTarget({#name, run, seeds});
#endif
