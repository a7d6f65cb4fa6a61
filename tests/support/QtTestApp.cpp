#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace testsupport {

namespace {

// One application object for the whole test program, made before the first test and deleted
// after the last, while the rest of Qt is still there.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "quandrell-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

QApplication& qtApp()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace testsupport
