// "Открыть данный файл?" answered OK: the finished workbook goes to the desktop's opener
// (xdg-open), and when the opener cannot start the program for the file, a box says so and
// names the file. The desktop here: a program that declares the workbook's type in the user's
// applications folder, and an xdg-open of the test's own first on the PATH, which notes the file
// it is given and ends with the code it is told.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DesktopOpener.h"
#include "EnvVar.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "reports/ReportRun.h"
#include "ui/MessageBox.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

class OpenForUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
        ASSERT_TRUE(QDir().mkpath(dir + S("/data/applications")));
        write(dir + S("/data/applications/calc.desktop"),
              "[Desktop Entry]\nType=Application\nName=Calc\nExec=calc %f\n"
              "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
        write(workbook, "PK");
    }
    void TearDown() override { platform::setMessageSink(nullptr); }

    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString workbook = dir + S("/Отчёт ГА-4.xlsx");
    reporttest::DesktopOpener opener;
    testsupport::EnvVar data{"XDG_DATA_HOME", dir + S("/data")};
    platform::RecordingMessageSink boxes;
};

TEST_F(OpenForUser, AnOpenerThatCannotStartTheProgramIsToldWithTheFilesName)
{
    const struct {
        int code;
        const char* says;  // "": no box
    } cases[] = {
        {0, ""},
        {4, "не запустилась"},
        {3, "не найдена программа"},
        {1, "не запустилась"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        boxes.shown.clear();
        opener.endsWith(c.code);
        reports::OpenForUser(workbook, S("Отчет"));
        ASSERT_TRUE(opener.waitUntilEnded()) << "the opener hangs";
        EXPECT_EQ(QString::fromUtf8(opener.asked()), workbook);
        if (!*c.says) {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, S("Отчет"));
        EXPECT_TRUE(boxes.shown[0].text.contains(S("«") + workbook + S("»"))) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(S(c.says))) << boxes.shown[0].text.toStdString();
    }
}

}  // namespace
