// The penstock window: its load from the stored keys, the boxes and their ranges, the radius
// and placement tables with the channel chooser, the face switch, the tooltip over a dot and its
// place in the recompute.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "services/frmPluginVodovod.h"
#include "settings/SettingsKeys.h"
#include "signal/GdiPainter.h"
#include "signal/PictureBox.h"

using vodovod::Box;

namespace {

const QString& kSection = settingskeys::PluginVodovod;

class VodovodWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        t = std::make_unique<apptest::AppTestContext>();
        for (int32_t c = 1; c <= modMain::ChannelsPerFrame; ++c) {
            const size_t s = modMain::ChannelSlot(c);
            t->g.ChannelOn[s] = 1;
            t->g.ChannelView[s] = 1;
            t->g.ChannelType[s] = vodovod::kCurrentMeterType;
            t->g.VertuschkaFlow[s] = 2.35f;
        }
    }
    void TearDown() override
    {
        view.reset();
        t.reset();
    }
    void open(int w = 800, int h = 600)
    {
        view = std::make_unique<frmPluginVodovod>(t->ctx);
        view->resize(w, h);
        view->FormResize();
        view->flushBuild();
    }
    QString stored(const QString& key) const { return t->store.readText(kSection, key, QStringLiteral("<none>")); }
    QString cell(QTableWidget* table, int row, int column) const
    {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QPoint dotOf(int32_t channel) const
    {
        for (const vodovod::DrawnDot& d : view->lastBuild().dots)
            if (d.channel == channel) return d.at;
        ADD_FAILURE() << "no dot of channel " << channel;
        return {};
    }

    std::unique_ptr<apptest::AppTestContext> t;
    std::unique_ptr<frmPluginVodovod> view;
};

}  // namespace

TEST_F(VodovodWindow, TheLoadShowsTheStoredLayoutAndSavesNothing)
{
    t->store.writeText(kSection, QStringLiteral("RayN"), QStringLiteral("5"));
    t->store.writeText(kSection, QStringLiteral("R2"), QStringLiteral("3000,5"));
    t->store.writeText(kSection, QStringLiteral("R1L5"), QStringLiteral("32"));
    open();
    EXPECT_TRUE(t->g.PluginVodovodOpen);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Водовод"));
    EXPECT_FALSE(view->loading());
    EXPECT_EQ(view->txtDiameterVodovod->text(), QStringLiteral("7490"));
    EXPECT_EQ(view->txtRayN->text(), QStringLiteral("5"));
    EXPECT_EQ(view->txtRayU->text(), QStringLiteral("0"));
    EXPECT_EQ(view->txtRadiusN->text(), QStringLiteral("7"));
    EXPECT_EQ(view->txtDiameterVodovod->toolTip(), QStringLiteral("Диаметр водовода, мм"));
    // Filling the boxes saved nothing.
    EXPECT_EQ(stored(QStringLiteral("VD")), QStringLiteral("<none>"));

    // The radius table: one row of RadiusN columns.
    ASSERT_EQ(view->msfgRadius->columnCount(), 7);
    EXPECT_EQ(view->msfgRadius->rowCount(), 1);
    EXPECT_EQ(view->msfgRadius->horizontalHeaderItem(0)->text(), QStringLiteral("R1"));
    EXPECT_EQ(cell(view->msfgRadius, 0, 0), QStringLiteral("3693"));
    EXPECT_EQ(cell(view->msfgRadius, 0, 1), QStringLiteral("3000,5"));
    EXPECT_EQ(cell(view->msfgRadius, 0, 6), QStringLiteral("225"));
    // The placement table: a row per ray, a column per radius.
    ASSERT_EQ(view->msfgPlace->rowCount(), 5);
    ASSERT_EQ(view->msfgPlace->columnCount(), 7);
    EXPECT_EQ(view->msfgPlace->verticalHeaderItem(1)->text(), QStringLiteral("Луч №2"));
    EXPECT_EQ(view->msfgPlace->horizontalHeaderItem(2)->text(), QStringLiteral("R3"));
    EXPECT_EQ(cell(view->msfgPlace, 1, 2), QStringLiteral("21"));
    EXPECT_EQ(cell(view->msfgPlace, 1, 6), QString());  // ray 2 has nothing at R7
    EXPECT_EQ(cell(view->msfgPlace, 4, 0), QStringLiteral("32"));
    EXPECT_EQ(view->msfgPlace->columnWidth(0), view->cmbCell->width());
    // The chooser: channels 1..32, hidden.
    ASSERT_EQ(view->cmbCell->count(), 32);
    EXPECT_EQ(view->cmbCell->itemText(31), QStringLiteral("32"));
    EXPECT_TRUE(view->cmbCell->isHidden());

    view->close();
    EXPECT_FALSE(t->g.PluginVodovodOpen);
}

TEST_F(VodovodWindow, AResizeCentresAndDrawsOnlyFromItsSmallestSize)
{
    open(800, 600);
    EXPECT_EQ(view->frame().cx, 400);
    EXPECT_EQ(view->frame().cy, 300);
    EXPECT_TRUE(view->lastBuild().drawn);
    EXPECT_EQ(view->lastBuild().dots.size(), 26u);
    const int builds = view->buildCount();

    // Too small to draw: the size is taken, the centre and the picture stay.
    view->resize(300, 400);
    view->FormResize();
    view->flushBuild();
    EXPECT_EQ(view->buildCount(), builds);
    EXPECT_EQ(view->frame().W, 300);
    EXPECT_EQ(view->frame().cx, 400);
    EXPECT_EQ(signalview::BgrFromRgb(view->pctVodovod->image().pixel(10, 10)), vodovod::VelocityColor[0]);

    // A rebuild of the recompute then draws with that size and the last centre.
    view->refreshAll({});
    view->flushBuild();
    EXPECT_EQ(view->lastBuild().pictureRadius, vodovod::PictureRadiusFor(300, 400));

    // Under 60 pixels the circle's radius would be negative: nothing is drawn.
    view->resize(50, 400);
    view->FormResize();
    const int before = static_cast<int>(view->lastBuild().pictureRadius);
    view->refreshAll({});
    view->flushBuild();
    EXPECT_EQ(view->lastBuild().pictureRadius, before);
}

TEST_F(VodovodWindow, BoxesTakeOnlyNumbersInTheirRangesAndSaveThemAtOnce)
{
    open();
    struct Case {
        QLineEdit* box;
        const char* text;
        const char* key;
        const char* saved;  // the stored text afterwards
    };
    const Case cases[] = {
        {view->txtDiameterVodovod, "-", "VD", "<none>"},
        {view->txtDiameterVodovod, "", "VD", "<none>"},
        {view->txtDiameterVodovod, "-5000", "VD", "<none>"},
        {view->txtDiameterVodovod, "0", "VD", "<none>"},
        {view->txtDiameterVodovod, "5000", "VD", "5000"},
        {view->txtRayN, "+", "RayN", "<none>"},
        {view->txtRayN, "101", "RayN", "<none>"},
        {view->txtRayN, "6", "RayN", "6"},
        {view->txtRayU, ",", "RayU", "<none>"},
        {view->txtRayU, "361", "RayU", "<none>"},
        {view->txtRayU, "360", "RayU", "360"},
        {view->txtRadiusN, "0", "RadiusN", "<none>"},
        {view->txtRadiusN, "3", "RadiusN", "3"},
    };
    for (const Case& c : cases) {
        c.box->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(stored(QString::fromLatin1(c.key)), QString::fromUtf8(c.saved)) << c.key << " '" << c.text << "'";
    }
    EXPECT_EQ(view->layout().VD, 5000);
    EXPECT_EQ(view->layout().RayN, 6);
    EXPECT_EQ(view->layout().RayU, 360);
    EXPECT_EQ(view->layout().RadiusN, 3);
    // A new number of radii rebuilds both tables; the rays come in with it.
    EXPECT_EQ(view->msfgRadius->columnCount(), 3);
    EXPECT_EQ(view->msfgPlace->columnCount(), 3);
    EXPECT_EQ(view->msfgPlace->rowCount(), 6);
    // A new number of rays alone waits for the next building of the table.
    view->txtRayN->setText(QStringLiteral("2"));
    EXPECT_EQ(view->msfgPlace->rowCount(), 6);
    // Every accepted change redraws: three radii on two rays from 360 degrees.
    view->flushBuild();
    EXPECT_EQ(view->lastBuild().rayEnds.size(), 2u);
    EXPECT_EQ(view->lastBuild().dots.size(), 6u);  // 1, 17, 2 and 20, 5, 21
}

TEST_F(VodovodWindow, TypingIntoTheRadiusTableSavesEachNumber)
{
    open();
    view->msfgRadius->setCurrentCell(0, 2);  // R3, 3013
    const auto key = [this](int code) {
        QKeyEvent press(QEvent::KeyPress, code == 8 ? Qt::Key_Backspace : 0, Qt::NoModifier,
                        code == 8 ? QString() : QString(QChar(code)));
        QApplication::sendEvent(view->msfgRadius, &press);
    };
    key('4');
    EXPECT_EQ(cell(view->msfgRadius, 0, 2), QStringLiteral("30134"));
    EXPECT_EQ(view->layout().Radius(3), 30134);
    EXPECT_EQ(stored(QStringLiteral("R3")), QStringLiteral("30134"));
    key('a');  // dropped by the number filter
    EXPECT_EQ(cell(view->msfgRadius, 0, 2), QStringLiteral("30134"));
    for (int i = 0; i < 4; ++i) key(8);
    EXPECT_EQ(cell(view->msfgRadius, 0, 2), QStringLiteral("3"));
    key(8);  // down to empty: the last one-digit radius stays
    EXPECT_EQ(cell(view->msfgRadius, 0, 2), QString());
    EXPECT_EQ(view->layout().Radius(3), 3);
    EXPECT_EQ(stored(QStringLiteral("R3")), QStringLiteral("3"));
    key('-');  // a lone minus is no radius
    EXPECT_EQ(cell(view->msfgRadius, 0, 2), QStringLiteral("-"));
    EXPECT_EQ(view->layout().Radius(3), 3);
    EXPECT_EQ(stored(QStringLiteral("R3")), QStringLiteral("3"));
    // Delete empties the cell and stores 0.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(view->msfgRadius, &release);
    EXPECT_EQ(cell(view->msfgRadius, 0, 2), QString());
    EXPECT_EQ(view->layout().Radius(3), 0);
    EXPECT_EQ(stored(QStringLiteral("R3")), QStringLiteral("0"));
    // No edit of the radius table redraws the diagram.
    EXPECT_FALSE(view->buildPending());
}

TEST_F(VodovodWindow, TheChooserSetsAndClearsAPlacementCell)
{
    open();
    view->cmdView_Click();  // the settings face
    view->msfgPlace_Click(1, 2);  // ray 2, radius 3
    EXPECT_TRUE(view->cmbCell->isVisibleTo(view.get()));
    const QRect cellRect = view->msfgPlace->visualItemRect(view->msfgPlace->item(1, 2));
    EXPECT_EQ(view->cmbCell->pos(), view->msfgPlace->viewport()->mapTo(view.get(), cellRect.topLeft()));
    EXPECT_EQ(view->cmbCell->currentText(), QStringLiteral("21"));

    view->cmbCell_Click(30);
    EXPECT_TRUE(view->cmbCell->isHidden());
    EXPECT_EQ(cell(view->msfgPlace, 1, 2), QStringLiteral("31"));
    EXPECT_EQ(stored(QStringLiteral("R3L2")), QStringLiteral("31"));
    EXPECT_EQ(view->layout().Place(3, 2), 31);
    view->flushBuild();
    EXPECT_NE(dotOf(31), QPoint());

    // Escape only hides the chooser.
    view->msfgPlace_Click(0, 0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view->cmbCell, &escape);
    EXPECT_TRUE(view->cmbCell->isHidden());
    EXPECT_EQ(view->layout().Place(1, 1), 1);

    // Backspace empties the cell, stores an empty text and removes the dot.
    view->msfgPlace_Click(1, 2);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(view->cmbCell, &backspace);
    EXPECT_TRUE(view->cmbCell->isHidden());
    EXPECT_EQ(cell(view->msfgPlace, 1, 2), QString());
    EXPECT_EQ(stored(QStringLiteral("R3L2")), QString());
    EXPECT_EQ(view->layout().Place(3, 2), 0);
    view->flushBuild();
    for (const vodovod::DrawnDot& d : view->lastBuild().dots) EXPECT_NE(d.channel, 31);

    // At the next opening the emptied cell has its standard channel again.
    view.reset();
    open();
    EXPECT_EQ(view->layout().Place(3, 2), 21);
}

TEST_F(VodovodWindow, TheSwitchShowsTheSettingsWithoutRedrawing)
{
    open();
    const int builds = view->buildCount();
    EXPECT_EQ(view->cmdView->text(), QStringLiteral("Настройка"));
    view->cmdView_Click();
    EXPECT_TRUE(view->pctVodovod->isHidden());
    EXPECT_EQ(view->cmdView->text(), QStringLiteral("Диаграмма"));
    view->cmdView_Click();
    EXPECT_FALSE(view->pctVodovod->isHidden());
    EXPECT_EQ(view->cmdView->text(), QStringLiteral("Настройка"));
    view->flushBuild();
    EXPECT_EQ(view->buildCount(), builds);
}

TEST_F(VodovodWindow, TheTooltipFindsTheDotByItsPlaceNotByThePixel)
{
    t->g.VertuschkaFlow[modMain::ChannelSlot(21)] = 3.5f;
    open();
    const QPoint at = dotOf(21);
    // A pixel of the dot's black number, which tells no channel.
    QPoint onNumber;
    for (int dy = -4; dy <= 4 && onNumber.isNull(); ++dy)
        for (int dx = -4; dx <= 4 && onNumber.isNull(); ++dx)
            if (signalview::BgrFromRgb(view->pctVodovod->image().pixel(at + QPoint(dx, dy))) == 0)
                onNumber = at + QPoint(dx, dy);
    ASSERT_FALSE(onNumber.isNull());
    QMouseEvent move(QEvent::MouseMove, QPointF(onNumber), QPointF(view->pctVodovod->mapToGlobal(onNumber)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->pctVodovod, &move);
    EXPECT_EQ(view->pctVodovod->toolTip(), QStringLiteral("3,500 м/с"));

    // 7 pixels off still points at it; another dot takes over within its own reach.
    view->pctVodovod_MouseMove(at.x() + 7, at.y());
    EXPECT_EQ(view->pctVodovod->toolTip(), QStringLiteral("3,500 м/с"));
    view->pctVodovod_MouseMove(dotOf(22).x(), dotOf(22).y());
    EXPECT_EQ(view->pctVodovod->toolTip(), QStringLiteral("2,350 м/с"));

    // A legend dot, a ray and the background leave the tooltip as it was.
    view->pctVodovod_MouseMove(at.x(), at.y());
    view->pctVodovod_MouseMove(10, 10);
    EXPECT_EQ(view->pctVodovod->toolTip(), QStringLiteral("3,500 м/с"));
    view->pctVodovod_MouseMove(400, 300 + 100);  // ray 5, straight down
    view->pctVodovod_MouseMove(790, 590);
    EXPECT_EQ(view->pctVodovod->toolTip(), QStringLiteral("3,500 м/с"));
}

TEST_F(VodovodWindow, TheRecomputeReachesItAndItsBuildsAreCoalesced)
{
    open();
    EXPECT_EQ(t->views.get(modMain::ViewKind::PluginVodovod), view.get());
    t->run.setPhase(modMain::RunState::Phase::Measuring);
    const int builds = view->buildCount();
    for (int i = 0; i < 100; ++i) {
        t->g.VertuschkaFlow[modMain::ChannelSlot(1)] = 0.5f + i / 100.0f;
        view->refreshAll({});
    }
    EXPECT_TRUE(view->buildPending());
    view->flushBuild();
    EXPECT_EQ(view->buildCount(), builds + 1);
    // The picture shows the last readings: channel 1 at 1.49 m/s, the scale 0 .. 3.
    view->pctVodovod_MouseMove(dotOf(1).x(), dotOf(1).y());
    EXPECT_EQ(view->pctVodovod->toolTip(), QStringLiteral("1,490 м/с"));
    EXPECT_NEAR(view->limits()[0], 1.2, 1e-6);
    t->run.setPhase(modMain::RunState::Phase::Idle);
    view->close();
    EXPECT_EQ(t->views.get(modMain::ViewKind::PluginVodovod), nullptr);
}
