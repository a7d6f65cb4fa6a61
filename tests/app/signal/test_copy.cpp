// The picture copy: the header's rules, the canvas growing to its texts within its cap, the
// colours of the lines, the picture without its background under the text, the product line
// at the top right corner, and the main window's copy command putting it on the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ProgramUnderTest.h"
#include "SignalFixture.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "signal/GdiPainter.h"
#include "signal/SignalCopy.h"
#include "signal/frmCopy.h"
#include "text/Text.h"
#include "ui/MessageBox.h"

using namespace signaltest;
using namespace signalview;

namespace {

QStringList lines(const std::vector<modMain::HeaderLine>& blocks)
{
    QStringList out;
    for (const auto& b : blocks) out << b.text.split(QStringLiteral("\r\n"));
    return out;
}

// The lowest row of the canvas with a pixel of this colour left of x, or -1.
int lastRowOf(const QImage& image, int32_t bgr, int width)
{
    const QRgb want = ColorFromBgr(bgr).rgb();
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            if (image.pixel(x, y) == want) return y;
    return -1;
}

}  // namespace

class SignalCopyTest : public SignalFixture {
protected:
    void SetUp() override
    {
        SignalFixture::SetUp();
        record(2000, {1, 3}, 1000, [](int32_t f, int32_t n) { return static_cast<int16_t>((f % 100) * n * 10); });
        g().StationName = QStringLiteral("Саяно-Шушенская ГЭС");
        g().UnitNumber = 4;
        g().ModeText = QStringLiteral("Холостой ход");
        g().DateTimeRecord = 45500.5;
        g().FreqRotorText = QStringLiteral("142 об/мин; 2,37 Гц; 100 % ");
        g().ChannelPlace[0] = QStringLiteral("Верхний генераторный подшипник");
        g().ChannelDirection[0] = QStringLiteral("+X");
        g().ChannelType[0] = 0;
        g().ChannelType[2] = 1;
    }
    std::vector<modMain::HeaderLine> blocks(bool parameterLine = true)
    {
        std::array<QString, 32> texts{};
        texts[0] = QStringLiteral("Биение: 120 мкм");
        return SignalCopyBlocks(g(), texts, parameterLine);
    }
};

TEST_F(SignalCopyTest, HeaderLines)
{
    const QString date = QStringLiteral("Дата и время: ") + vb::dateTimeText(45500.5);
    EXPECT_EQ(lines(blocks()),
              (QStringList{QStringLiteral("Станция: Саяно-Шушенская ГЭС     Гидроагрегат №4"),
                           QStringLiteral("Режим: Холостой ход"), date, QString(),
                           QStringLiteral("Канал №01     Тип измерения: Биение     Место: Верхний генераторный подшипник     "
                                          "Направление: +X"),
                           QStringLiteral("Биение: 120 мкм"), QString(),
                           QStringLiteral("Канал №03     Тип измерения: ") + g().ChannelTypeName[1],
                           QStringLiteral("Представление: Сигнал")}));
    // No rotation line without a switched-on marker channel; with one, the rotation text.
    g().ChannelType[1] = 3;
    g().ChannelOn[1] = 1;
    EXPECT_TRUE(lines(blocks()).contains(QStringLiteral("Частота вращения: 142 об/мин; 2,37 Гц; 100 % ")));
    // Station alone; the unit alone starts with its five blanks; neither: the mode first.
    g().UnitNumber = 0;
    EXPECT_EQ(lines(blocks())[0], QStringLiteral("Станция: Саяно-Шушенская ГЭС"));
    EXPECT_EQ(lines(blocks())[1], QStringLiteral("Режим: Холостой ход"));
    g().StationName.clear();
    EXPECT_EQ(lines(blocks())[0], QStringLiteral("Режим: Холостой ход"));
    g().UnitNumber = 2;
    EXPECT_EQ(lines(blocks())[0], QStringLiteral("     Гидроагрегат №2"));
    // One line per channel when the parameter line is off or its text empty.
    const auto off = blocks(false);
    EXPECT_EQ(off[1].text.count(QStringLiteral("\r\n")), 0);
    EXPECT_EQ(off[1].color, g().ChannelColor[0]);
    EXPECT_EQ(off[2].color, g().ChannelColor[2]);
    EXPECT_EQ(off[0].color, 0);
    EXPECT_EQ(off.back().color, 0);
}

TEST_F(SignalCopyTest, CanvasTextPictureAndProductLine)
{
    g().ColorBackKitSel = 1;  // a gradient behind the picture on screen
    open(420, 200);
    view->ParameterLineText[0] = QStringLiteral("Биение: 120 мкм");
    frmCopy canvas;
    EXPECT_EQ(canvas.image().size(), QSize(frmCopy::kDesignWidth, frmCopy::kDesignHeight));
    view->CopyPicture(canvas);
    canvas.OutNameProductOfCopy();
    const QImage c = canvas.image();
    // Width: the picture's or the widest line's; height: the text's plus the picture's.
    const int text = canvas.textHeight();
    // Header: three lines and an empty one; channel 1: its line, its parameter line and an empty
    // one; channel 3 and the view's name: a line each.
    EXPECT_EQ(text, 9 * canvas.blockHeight(QStringLiteral("a")));
    EXPECT_EQ(c.height(), text + 200);
    EXPECT_GE(c.width(), 420);
    // The channel lines in their colours, the header and the view line in black, above the picture.
    const QImage textPart = c.copy(0, 0, c.width(), text);
    const int line = canvas.blockHeight(QStringLiteral("a"));
    EXPECT_EQ(lastRowOf(textPart, g().ChannelColor[0], c.width()) / line, 5);  // its parameter line
    EXPECT_EQ(lastRowOf(textPart, g().ChannelColor[2], c.width()) / line, 7);
    EXPECT_EQ(lastRowOf(textPart, 0, c.width()) / line, 8);
    EXPECT_EQ(lastRowOf(textPart.copy(0, 0, c.width(), 4 * line), 0, c.width()) / line, 2);
    // The picture below the text, on white where the window shows its gradient.
    const QImage& screen = view->pctSignal().image();
    const QImage& background = view->pctSignal().background();
    int plain = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 420; ++x)
            if (screen.pixel(x, y) == background.pixel(x, y) && background.pixel(x, y) != qRgb(255, 255, 255)) {
                ASSERT_EQ(c.pixel(x, y + text), qRgb(255, 255, 255)) << x << "," << y;
                ++plain;
            }
    EXPECT_GT(plain, 10000);
    EXPECT_EQ(c.pixel(0, text), ColorFromBgr(kGrid).rgb());  // the picture's frame
    // The product line flush with the top right corner, in black.
    bool product = false;
    for (int x = c.width() - 8; x < c.width() && !product; ++x)
        for (int y = 0; y < 14 && !product; ++y) product = c.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_TRUE(product);
    EXPECT_EQ(frmCopy::ProductName(), QStringLiteral("Quandrell v1.20.630"));
}

TEST_F(SignalCopyTest, ALongLineWidensTheCopyUpToItsCap)
{
    open(300, 100);
    g().ChannelPlace[0].clear();
    view->ParameterLineText[0] = QString(60, QLatin1Char('W'));
    frmCopy canvas;
    view->CopyPicture(canvas);
    EXPECT_EQ(canvas.image().width(), canvas.blockWidth(QString(60, QLatin1Char('W'))));
    EXPECT_GT(canvas.image().width(), 300);
    // However long the texts, neither side grows past the cap.
    view->ParameterLineText[0] = QString(4000, QLatin1Char('W'));
    frmCopy huge;
    view->CopyPicture(huge);
    EXPECT_EQ(huge.image().width(), frmCopy::kMaxSide);
    frmCopy tall;
    tall.ResizeFormCopyAndPrint(QStringList(4000, QStringLiteral("line")).join(QStringLiteral("\r\n")));
    EXPECT_EQ(tall.image().height(), frmCopy::kMaxSide);
}

TEST(SignalCopyCommand, TheMainWindowPutsTheCopyOnTheClipboard)
{
    testsupport::ProgramUnderTest program;
    program.start();
    frmMain& w = *program.w;
    auto& g = program.g;
    g->DataN = 4096;
    g->FreqDesc = 1000;
    g->WindowBegin = 1;
    g->WindowEnd = 4096;
    g->ChannelOn[0] = g->ChannelView[0] = 1;
    g->ActiveChannel = 1;
    for (int32_t f = 1; f <= 4096; ++f) g->DataSignal[modMain::FrameSlot(f, 1)] = static_cast<int16_t>(f % 512);
    w.UpdateAvailability();
    w.RefreshToolbarMainMenu();
    w.show();
    w.Click(QStringLiteral("mnuViewSignal"));
    auto* view = qobject_cast<frmViewSignal*>(w.mdiArea()->currentSubWindow()->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(w.mdiArea()->currentSubWindow()->property("Tag").toString(), QStringLiteral("ViewSignal"));
    view->flushBuild();
    frmCopy expected;
    view->CopyPicture(expected);
    expected.OutNameProductOfCopy();

    QGuiApplication::clipboard()->clear();
    w.Click(QStringLiteral("mnuFileCopy"));
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), expected.image().size());
    EXPECT_EQ(copied, expected.image().convertToFormat(QImage::Format_RGB32));
    w.close();
}
