#include "CalibrationFixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include "E140Simulator.h"
#include "QtTestApp.h"

namespace calibrationtest {

void CalibrationTest::SetUp()
{
    testsupport::qtApp();
    platform::setMessageSink(&boxes);
    QGuiApplication::clipboard()->clear();
    script("");
}

void CalibrationTest::TearDown()
{
    platform::setMessageSink(nullptr);
    E140SimConfigure("");
}

void CalibrationTest::script(const std::string& lines)
{
    const std::string text = "clock = instant\ncalibration = identity\n" + lines;
    ASSERT_EQ(E140SimConfigure(text.c_str()), 1) << E140SimLastError();
}

QStringList CalibrationTest::boxTexts() const
{
    QStringList out;
    for (const auto& r : boxes.shown) out << r.text;
    return out;
}

QString CalibrationTest::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

}  // namespace calibrationtest
