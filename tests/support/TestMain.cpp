// Test entry point: GUI code runs on the offscreen platform unless told otherwise, and the
// program's settings store and the user's data folders point into a temporary folder, so that
// no test reads or writes the real configuration of the person running it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = testsupport::makeTempDir();
    setenv("QUANDRELL_SETTINGS", (home + "/Quandrell.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
