#include <gtest/gtest.h>

#include "app/commandline.h"

TEST(CommandLine, SwitchesAsTheProgramReadsThem)
{
    struct Case
    {
        QStringList args; // after the program's own name
        bool debug;
        qint64 maxSize;
        bool scramble;
    };
    const Case cases[] = {
        {{}, false, 500000000, true},
        {{"-d"}, true, 500000000, true},
        {{"-z", "-d"}, true, 500000000, false},
        {{"-d", "-z"}, true, 500000000, false},
        {{"-m", "1000"}, false, 1000, true},
        {{"-m", "1000", "-m", "2000"}, false, 2000, true},
        {{"-m", "1000", "-m"}, false, 1000, true}, // a lone trailing -m is ignored
        {{"-m"}, false, 500000000, true},
        {{"-m", "12abc"}, false, 12, true},
        {{"-m", "abc"}, false, 0, true},
        {{"-m", " \t42"}, false, 42, true},
        {{"-m", "-d"}, false, 0, true},                  // the value is taken whatever it looks like
        {{"-m", "8000000000"}, false, 8000000000, true}, // beyond 32 bits
        {{"-M", "7", "/d", "-D", "-Z", "-dz", "d", "--d", "-d "}, false, 500000000, true},
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = ParseCommandLine(QStringList("n7viewer") + c.args);
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(options.DebugMode, c.debug) << name;
        EXPECT_EQ(options.MaxDataStoreFileSize, c.maxSize) << name;
        EXPECT_EQ(options.ScrambleRecords, c.scramble) << name;
    }
    // "--find" opens the device finder at start; it too is exact.
    EXPECT_TRUE(ParseCommandLine({"n7viewer", "-d", "--find"}).FindDevices);
    EXPECT_FALSE(ParseCommandLine({"n7viewer", "--Find", "-find", "--find=1", "find"}).FindDevices);
    EXPECT_FALSE(ParseCommandLine({"n7viewer", "-m", "--find"}).FindDevices) << "taken as -m's value";
    // The program's own name is never read as a switch.
    EXPECT_FALSE(ParseCommandLine({"-d"}).DebugMode);
}
