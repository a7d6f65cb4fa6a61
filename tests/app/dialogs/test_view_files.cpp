// The file list: the rules of its stored place, the place taken or refused at opening and
// stored when it closes, the file pattern by the last file's ending, the folder it follows, and
// the double click that opens a file (not over a running measurement, and only after the
// unsaved-data question when it applies).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/frmViewFiles.h"
#include "model/modDisplay.h"
#include "ui/MessageBox.h"

using namespace modMain;

namespace {

void touch(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

QStringList listed(const frmViewFiles& w)
{
    QStringList out;
    for (int i = 0; i < w.filList->count(); ++i) out << w.filList->item(i)->text();
    return out;
}

void storePlace(platform::SettingsStore& store, const TwipsPlace& p)
{
    const QString c = QStringLiteral("Config");
    store.writeSingle(c, QStringLiteral("ViewFilesL"), static_cast<float>(p.left));
    store.writeSingle(c, QStringLiteral("ViewFilesT"), static_cast<float>(p.top));
    store.writeSingle(c, QStringLiteral("ViewFilesW"), static_cast<float>(p.width));
    store.writeSingle(c, QStringLiteral("ViewFilesH"), static_cast<float>(p.height));
}

// The primary screen in twips.
QSize screenTwips()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const double dpi = logicalDpi();
    return {pixelsToTwips(s.width(), dpi), pixelsToTwips(s.height(), dpi)};
}

// A folder with files of every kind, the last opened file among them.
struct Folder {
    explicit Folder(apptest::AppTestContext& t) : path(t.dir + QStringLiteral("/data"))
    {
        QDir(t.dir).mkdir(QStringLiteral("data"));
        for (const char* name : {"b.qdl", "A.qdl", "c.QDL", "run.ddi", "virs.mmk", "song.wav", "notes.txt"})
            touch(path + QLatin1Char('/') + QLatin1String(name));
        QDir(path).mkdir(QStringLiteral("sub.qdl"));  // a folder is no file
    }
    QString path;
};

}  // namespace

TEST(ViewFiles, StoredPlaceRules)
{
    const double sw = 15360, sh = 11520;  // 1024 x 768 pixels at 15 twips per pixel
    struct Case {
        TwipsPlace place;
        bool fits;
    };
    const Case cases[] = {
        {{-1, -1, -1, -1}, false},           // never stored
        {{0, 0, 871, 406}, true},            // the smallest size taken, at the corner
        {{0, 0, 870, 406}, false},           // too narrow
        {{0, 0, 871, 405}, false},           // too low
        {{-15, 100, 3000, 4000}, false},     // left of the screen
        {{100, -15, 3000, 4000}, false},     // above the screen
        {{12360, 100, 3000, 4000}, false},   // right edge on the screen's edge
        {{12359, 100, 3000, 4000}, true},
        {{100, 7520, 3000, 4000}, false},    // lower edge on the screen's edge
        {{100, 7519, 3000, 4000}, true},
        {{14000, 100, 3000, 4000}, false},   // partly off to the right
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewFilesPlaceFits(c.place, sw, sh), c.fits)
            << c.place.left << ' ' << c.place.top << ' ' << c.place.width << ' ' << c.place.height;
}

TEST(ViewFiles, TakesAStoredPlaceOnTheScreenStoresItsPlaceAndOpensCentredOtherwise)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    const QSize screen = screenTwips();
    const double dpi = logicalDpi();

    // A place on the screen is taken.
    storePlace(t.store, {1500, 1200, 4500, 3000});
    {
        frmViewFiles w(t.ctx);
        EXPECT_TRUE(t.g.ViewFilesOpen);
        EXPECT_EQ(w.pos(), QPoint(twipsToPixels(1500, dpi), twipsToPixels(1200, dpi)));
        EXPECT_EQ(w.size(), QSize(twipsToPixels(4500, dpi), twipsToPixels(3000, dpi)));
        // Moved by the user; the place is stored when the window goes.
        w.move(twipsToPixels(900, dpi), twipsToPixels(600, dpi));
        w.resize(twipsToPixels(3000, dpi), twipsToPixels(2400, dpi));
    }
    EXPECT_FALSE(t.g.ViewFilesOpen);
    const QString c = QStringLiteral("Config");
    EXPECT_EQ(t.store.readSingle(c, QStringLiteral("ViewFilesL"), -1), 900.0f);
    EXPECT_EQ(t.store.readSingle(c, QStringLiteral("ViewFilesT"), -1), 600.0f);
    EXPECT_EQ(t.store.readSingle(c, QStringLiteral("ViewFilesW"), -1), 3000.0f);
    EXPECT_EQ(t.store.readSingle(c, QStringLiteral("ViewFilesH"), -1), 2400.0f);
    {
        frmViewFiles again(t.ctx);
        EXPECT_EQ(again.pos(), QPoint(twipsToPixels(900, dpi), twipsToPixels(600, dpi)));
    }

    // Partly off the screen, or never stored: centred, at its own size.
    const TwipsPlace refused[] = {{screen.width() - 2000.0, 1200, 4500, 3000}, {-1, -1, -1, -1}};
    for (const TwipsPlace& p : refused) {
        storePlace(t.store, p);
        frmViewFiles w(t.ctx);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE((w.geometry().center() - centre).manhattanLength(), 2) << p.left;
        EXPECT_NE(w.size(), QSize(twipsToPixels(4500, dpi), twipsToPixels(3000, dpi)));
    }
}

TEST(ViewFiles, ListsTheLastFilesFolderWithThePatternOfItsEnding)
{
    struct Case {
        const char* initDirOpen;
        const char* pattern;
    };
    const Case patterns[] = {{"/d/run.ddi", "*.ddi"}, {"/d/virs.mmk", "*.mmk"}, {"/d/RUN.DDI  ", "*.ddi"},
                             {"/d/a.qdl", "*.qdl"},   {"/d/song.wav", "*.qdl"}, {"dd", "*.qdl"},
                             {"", "*.qdl"}};
    for (const Case& c : patterns)
        EXPECT_EQ(ViewFilesPattern(QString::fromUtf8(c.initDirOpen)), QString::fromLatin1(c.pattern)) << c.initDirOpen;

    testsupport::qtApp();
    apptest::AppTestContext t;
    Folder data(t);
    t.g.InitDirOpen = data.path + QStringLiteral("/b.qdl");
    {
        frmViewFiles w(t.ctx);
        EXPECT_EQ(w.folder(), data.path);
        EXPECT_EQ(listed(w), (QStringList{QStringLiteral("A.qdl"), QStringLiteral("b.qdl"), QStringLiteral("c.QDL")}));
    }
    t.g.InitDirOpen = data.path + QStringLiteral("/run.ddi");
    frmViewFiles w(t.ctx);
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("run.ddi")});

    // The pattern stays; the folder follows the file opened next.
    QDir(t.dir).mkdir(QStringLiteral("other"));
    touch(t.dir + QStringLiteral("/other/x.ddi"));
    touch(t.dir + QStringLiteral("/other/y.qdl"));
    t.g.InitDirOpen = t.dir + QStringLiteral("/other/y.qdl");
    frmViewFiles::InitialDirIfOpen(t.g, nullptr);
    EXPECT_EQ(w.folder(), t.dir + QStringLiteral("/other"));
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("x.ddi")});

    // A path that names no file leaves the list as it is.
    for (const QString& gone : {t.dir + QStringLiteral("/missing/z.ddi"), data.path, QString()}) {
        t.g.InitDirOpen = gone;
        w.InitialDir();
        EXPECT_EQ(w.folder(), t.dir + QStringLiteral("/other"));
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("x.ddi")});
    }
}

TEST(ViewFiles, ADoubleClickOpensTheFileUnlessMeasuringOrTheUserKeepsUnsavedData)
{
    testsupport::qtApp();
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    apptest::AppTestContext t;
    Folder data(t);
    t.g.InitDirOpen = data.path + QStringLiteral("/b.qdl");
    t.g.PathFileData = QStringLiteral("/before.qdl");
    t.g.DataSave = true;
    frmViewFiles w(t.ctx);
    w.show();
    auto doubleClick = [&w](int row) {
        // The events of a double click as the window system delivers them.
        QWidget* area = w.filList->viewport();
        const QPoint at = w.filList->visualItemRect(w.filList->item(row)).center();
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
    };

    // While measuring nothing is opened.
    t.run.setPhase(RunState::Phase::Measuring);
    doubleClick(1);
    EXPECT_TRUE(t.host.calls.isEmpty());
    t.run.setPhase(RunState::Phase::Idle);

    doubleClick(1);
    EXPECT_EQ(t.g.PathFileData, data.path + QStringLiteral("/b.qdl"));
    EXPECT_EQ(t.host.calls, QStringList{QStringLiteral("OpenFile")});
    EXPECT_TRUE(boxes.shown.empty());

    // Unsaved data: "No" keeps them, "Yes" opens.
    t.g.DataSave = false;
    t.g.ReminderFileSave = true;
    t.g.ModeRec = 1;
    t.host.calls.clear();
    boxes.answers = {platform::MrNo, platform::MrYes};
    doubleClick(0);
    EXPECT_EQ(t.g.PathFileData, data.path + QStringLiteral("/b.qdl"));
    EXPECT_TRUE(t.host.calls.isEmpty());
    doubleClick(0);
    EXPECT_EQ(t.g.PathFileData, data.path + QStringLiteral("/A.qdl"));
    EXPECT_EQ(t.host.calls, QStringList{QStringLiteral("OpenFile")});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Данные не сохранены, продолжить?"));
    platform::setMessageSink(nullptr);
}
