// Pictures of the marker table, the colour legend and the angle ruler, saved for review
// (build/.../screenshots). On a virtual X server (run_tools_on_xvfb.sh) they are taken from the
// screen, over a striped backdrop, so the legend's rounded shape and the ruler's cut-away
// inside show as the window system draws them; offscreen each window draws itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "AppTestContext.h"
#include "QtTestApp.h"
#include "model/StateProcedures.h"
#include "signal/frmServiceLineka.h"
#include "signal/frmViewColorProperty.h"
#include "signal/frmViewMarker.h"
#include "text/DateTime.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

bool onScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void settle(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

// A striped window under the tools, so that what is cut away or see-through shows.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int x = 0; x < width(); x += 20) p.fillRect(x, 0, 10, height(), QColor(40, 90, 160));
        for (int x = 10; x < width(); x += 20) p.fillRect(x, 0, 10, height(), QColor(230, 230, 210));
    }
};

void save(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(SIGNAL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    QImage shot;
    if (onScreen()) {
        // From the screen, with a margin around the window's frame.
        const QRect r = w->frameGeometry().adjusted(-12, -12, 12, 12);
        shot = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    } else {
        shot = w->grab().toImage();
    }
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    EXPECT_TRUE(shot.save(dir + u'/' + name + (onScreen() ? S("-xvfb.png") : S(".png"))));
}

}  // namespace

TEST(ToolScreenshots, MarkerTableLegendAndRuler)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    modMain::GlobalState& g = t.g;
    Backdrop backdrop;
    if (onScreen()) {
        backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop.show();
    }

    // The marker table with four markers.
    const char* remarks[] = {"Пуск агрегата", "Открыт НА на 30 %", "Сброс нагрузки", "Останов"};
    const int32_t colors[] = {255, 0x00A000, 0xC06000, 0x8000C0};
    g.MarkerN = 4;
    for (int i = 0; i < 4; ++i) {
        g.MarkerDate[i] = 46003.4 + i * 0.0123;
        g.MarkerRemark[i] = S(remarks[i]).leftJustified(50);
        g.MarkerColor[i] = colors[i];
        g.MarkerOn[i] = i == 2 ? 0 : 1;
        g.MarkerShift[i] = i;
    }
    signalview::frmViewMarker marker(t.ctx);
    marker.show();
    marker.move(20, 20);
    marker.setCurrentCell(2, 2);

    // The legend over the backdrop, four channels, the second active.
    const int32_t channelColors[] = {0x0000FF, 0x00C000, 0xFF8000, 0x00FFFF};
    const int32_t types[] = {0, 0, 1, 3};
    for (int n = 1; n <= 4; ++n) {
        const auto s = modMain::ChannelSlot(n);
        g.ChannelOn[s] = g.ChannelView[s] = 1;
        g.ChannelType[s] = types[n - 1];
        g.ChannelColor[s] = modMain::ColorWithChannelCode(channelColors[n - 1], n);
        g.LineWidthSignal[s] = 2;
        g.ChannelPlace[s] = n <= 2 ? S("ТП") : S("НГП");
        g.ChannelDirection[s] = n % 2 ? S("ВБ") : S("НБ");
    }
    g.ActiveChannel = 2;
    signalview::frmViewColorProperty legend(t.ctx);
    legend.show();
    legend.move(620, 40);

    // The ruler.
    signalview::frmServiceLineka ruler(t.ctx);
    ruler.show();
    ruler.move(40, 320);
    ruler.resize(600, 60);
    QCursor::setPos(ruler.mapToGlobal(QPoint(150, 30)));
    settle(onScreen() ? 800 : 50);
    ruler.Timer1_Timer();
    settle(onScreen() ? 300 : 20);
    EXPECT_EQ(ruler.windowTitle(), S("90°"));

    save(&marker, S("frmViewMarker"));
    save(&legend, S("frmViewColorProperty"));
    save(&ruler, S("frmServiceLineka"));
}
