#include "LayoutScreen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "LayoutShots.h"

namespace layoutcheck {

namespace {

constexpr const char* kDefaultScreen = "1366x768";

QString requestedName()
{
    const char* asked = std::getenv("QUANDRELL_LAYOUT_SCREEN");
    return QString::fromLatin1(asked && *asked ? asked : kDefaultScreen);
}

QRegularExpressionMatch requestedMatch()
{
    return QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)(?:-(\\d+))?$")).match(requestedName());
}

// The offscreen platform takes its screens from a file named in the platform's arguments: the
// run's one screen is written there before the first test makes the application object, and
// the file is removed when the run ends. Another platform (xcb) is left as it is, and so is a
// screen with a panel, which the offscreen platform cannot make.
class OffscreenScreen {
public:
    OffscreenScreen()
    {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform && std::string(platform) != "offscreen") return;
        const QSize size = RequestedScreen();
        if (size.isEmpty() || RequestedPanel() > 0) return;
        path_ = std::filesystem::temp_directory_path() /
                ("quandrell-layout-screen-" + std::to_string(getpid()) + ".json");
        std::ofstream(path_) << "{\"screens\": [{\"name\": \"layout\", \"x\": 0, \"y\": 0, \"width\": "
                             << size.width() << ", \"height\": " << size.height()
                             << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1.0}]}\n";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path_.string()).c_str(), 1);
    }
    ~OffscreenScreen()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

const OffscreenScreen screen;

}  // namespace

QSize RequestedScreen()
{
    const QRegularExpressionMatch m = requestedMatch();
    if (!m.hasMatch()) return {};
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

int RequestedPanel()
{
    return requestedMatch().captured(3).toInt();
}

QString ScreenName()
{
    const QSize size = RequestedScreen();
    return size.isEmpty() ? requestedName() : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QRect ScreenArea()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

bool OnScreen()
{
    return testsupport::onScreen();
}

void Settle()
{
    testsupport::settle();
}

void SaveShot(QWidget* window, const QString& name)
{
    const QString dir = QStringLiteral(LAYOUT_SCREENSHOT_DIR) + u'/' + ScreenName();
    EXPECT_TRUE(testsupport::saveShot(window, dir, name)) << (dir + u'/' + name).toStdString();
}

}  // namespace layoutcheck
