// The library as the program sees it: loaded by name, each export resolved by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "Quandrell.h"
#include "TestSupport.h"

namespace {

std::string libraryPath()
{
    return testsupport::binDir() + "/libQuandrell.so";
}

}  // namespace

TEST(LibraryExports, LoadsByNameAndReportsItsVersion)
{
    void* handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using VersionFn = const char* (*)();
    auto version = reinterpret_cast<VersionFn>(dlsym(handle, "QuandrellFileVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), "3.4.20.630");
    dlclose(handle);
}
