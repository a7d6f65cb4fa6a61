// The writer, the in-place header rewrite of continuous records and their block geometry.
#include <QFile>

#include "FilesTestFixture.h"
#include "RefusedWrites.h"
#include "StateDump.h"
#include "files/SystemErrors.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

using namespace testfiles;

TEST_F(DataFileTest, BlockGeometryFollowsTheLengthOfTheRecord)
{
    struct Case {
        int32_t channels;
        int64_t dataBytes;
        double frames;
        int32_t dataN;
        int32_t blocks;
    };
    const int64_t frame2 = 4;  // bytes of a two-channel frame
    const Case cases[] = {
        {2, 600000, 150000, 262144, 1},
        {2, 262144 * frame2, 262144, 524288, 1},  // a power of two: the next one up
        {2, 1048576 * frame2, 1048576, 1048576, 1},
        {2, 4194304 * frame2, 4194304, 1048576, 4},
        {2, 4194305 * frame2, 4194305, 1048576, 5},
        // An incomplete last frame (a recording cut short by a full disk) is left out.
        {1, 3, 1, 2, 1},
        {1, 1048576 * 2 + 1, 1048576, 1048576, 1},  // no block for the partial frame
        {3, 170912 * 6 + 4, 170912, 262144, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataBytes);
        const QString path = dir + "/record.qdl";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(23100 + c.dataBytes));  // sparse: no data written
        file.close();
        g->PathFileData = path;
        g->ChannelOnN = c.channels;
        f->HeaderSize = 23100;
        ASSERT_TRUE(modFile::AccountSolidFile(*g, *f));
        EXPECT_EQ(g->SolidHeaderSize, 23100);
        EXPECT_DOUBLE_EQ(g->SolidSampleN, c.frames);
        EXPECT_EQ(g->DataN, c.dataN);
        EXPECT_EQ(g->SolidBlockN, c.blocks);
        EXPECT_EQ(g->SolidBlock, 1);
    }
    // No whole frame behind the header: nothing to show, nothing changed.
    EXPECT_FALSE(modFile::AccountSolidGeometry(*g, 23101, 23100));
    EXPECT_EQ(g->SolidBlockN, 1);
    // More blocks than a block number can count (a huge sparse file): refused, nothing changed.
    g->ChannelOnN = 1;
    const int32_t dataN = g->DataN;
    EXPECT_FALSE(modFile::AccountSolidGeometry(*g, 23100 + (int64_t{1} << 62), 23100));
    EXPECT_EQ(g->SolidBlockN, 1);
    EXPECT_EQ(g->DataN, dataN);
}

TEST_F(DataFileTest, SavedRecordOpensToTheSameState)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    g->DataSave = false;
    g->PathFileData = dir + "/saved.qdl";
    ASSERT_TRUE(modFile::SaveDataFile(*g, *f));
    EXPECT_TRUE(g->DataSave);
    ASSERT_EQ(hooks.savedPaths.size(), 1u);
    EXPECT_EQ(hooks.savedPaths[0], dir + "/saved.qdl");
    EXPECT_EQ(QFile(dir + "/saved.qdl").size(), 23100 + 2 * 4096 * 2);
    const QJsonObject written = dumpState(*g, *f);

    g = std::make_unique<modMain::GlobalState>();
    ASSERT_TRUE(open(dir + "/saved.qdl"));
    EXPECT_EQ(dumpState(*g, *f), written);
}

TEST_F(DataFileTest, FailedSaveIsReportedAndLeavesTheDataUnsaved)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    g->DataSave = false;
    // The reason is the system's, in the program's language, also with Qt's Russian translation
    // loaded as in the program (Qt then words some reasons in Russian of its own).
    const testsupport::QtRussian russian;
    const QString locked = testsupport::unwritableFolder(dir);
    const int refusal = testsupport::creationRefusal(locked);
    ASSERT_NE(refusal, 0);
    const QString refused = platform::files::systemErrorText(refusal);
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {dir + "/no such folder/saved.qdl", QStringLiteral("файл или папка не найдены")},
        {dir, QStringLiteral("это папка, а не файл")},
        {locked + "/saved.qdl", refused},
    };
    for (const auto& c : cases) {
        const QString& path = c.path;
        SCOPED_TRACE(path.toStdString());
        sink.shown.clear();
        g->PathFileData = path;
        EXPECT_FALSE(modFile::SaveDataFile(*g, *f));
        EXPECT_FALSE(g->DataSave);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text.toStdString(),
                  (QStringLiteral("Не удалось сохранить файл данных:\n") + path + u'\n' + c.reason).toStdString());
        EXPECT_EQ(sink.shown[0].icon(), platform::MbCritical);
    }
    EXPECT_FALSE(QFile::exists(dir + "/no such folder"));
}

TEST_F(DataFileTest, SavingOverAnOlderFileReplacesItWhole)
{
    // A longer file of the same name: the new one must not keep its tail.
    const QString path = copyOf("current_two_channels.qdl");
    ASSERT_TRUE(openFixture("current_channel3.qdl"));
    g->PathFileData = path;
    ASSERT_TRUE(modFile::SaveDataFile(*g, *f));
    EXPECT_EQ(QFile(path).size(), 23100 + 2 * 100);
}

TEST_F(DataFileTest, HeaderWriteCreatesTheFileOrKeepsWhatFollowsTheHeader)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    modFile::BuildHeader(*g, *f);

    const QString fresh = dir + "/new.qdl";
    ASSERT_TRUE(modFile::SaveHeader(*f, fresh));
    EXPECT_EQ(fileBytes(fresh), QByteArray(reinterpret_cast<const char*>(f->FileHeader.data()), 23100));

    const QString record = copyOf("solid20.qdl");
    const QByteArray frames = fileBytes(record).mid(23100);
    ASSERT_TRUE(modFile::SaveHeader(*f, record));
    const QByteArray after = fileBytes(record);
    EXPECT_EQ(after.left(23100), QByteArray(reinterpret_cast<const char*>(f->FileHeader.data()), 23100));
    EXPECT_EQ(after.mid(23100), frames);
}

TEST_F(DataFileTest, ContinuousRecordHeaderIsRewrittenInPlaceOnlyWhenItFits)
{
    struct Case {
        const char* file;
        void (*change)(modMain::GlobalState&);
        bool accepted;
    };
    const Case cases[] = {
        {"solid20.qdl", [](modMain::GlobalState& s) { s.StationName = QStringLiteral("Новая станция"); }, true},
        {"solid17.qdl", [](modMain::GlobalState&) {}, false},  // shorter header: frames would be lost
        {"solid20.qdl", [](modMain::GlobalState& s) { s.ChannelOn[4] = 1; }, false},
        {"solid20.qdl", [](modMain::GlobalState& s) { s.ChannelDifferential = 1 - s.ChannelDifferential; }, false},
        {"solid20.qdl", [](modMain::GlobalState& s) { s.FreqADC += 1000; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = copyOf(c.file);
        ASSERT_TRUE(open(path));
        const QByteArray before = fileBytes(path);
        c.change(*g);
        sink.shown.clear();

        EXPECT_EQ(modFile::SaveSolidHeader(*g, *f), c.accepted);

        const QByteArray after = fileBytes(path);
        EXPECT_EQ(after.size(), before.size());
        if (c.accepted) {
            EXPECT_TRUE(sink.shown.empty());
            EXPECT_EQ(after.mid(23100), before.mid(23100));
            g = std::make_unique<modMain::GlobalState>();
            ASSERT_TRUE(open(path));
            EXPECT_EQ(g->StationName, QStringLiteral("Новая станция"));
        } else {
            EXPECT_EQ(after, before);
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("нельзя перезаписать на месте")));
        }
    }
}

TEST_F(DataFileTest, HeaderDefaultsDeriveFromTheValuesInMemory)
{
    g->FreqSety = 50;
    g->Polus = 72;
    g->FreqDesc = 2677;
    g->ViewStyle = 4;
    g->ModeRec = 0;
    g->ViewScan = true;
    modFile::SetDefaultHeader(*g);
    EXPECT_DOUBLE_EQ(g->FreqNominal, 120.0 * 50 / 72);
    EXPECT_DOUBLE_EQ(g->FreqHarmonic1, 120.0 * 50 / 72 / 60);
    EXPECT_EQ(g->FreqDescR, 2677);
    EXPECT_EQ(g->ViewStyle, 1);
    EXPECT_EQ(g->ModeRec, 2);
    EXPECT_EQ(g->SynchroAdChannel, 32);
    EXPECT_EQ(g->SynchroAdPorog, 1000);
    EXPECT_EQ(g->ModuleSerialNumber, QStringLiteral("?"));
    EXPECT_FALSE(g->ViewScan);
    EXPECT_EQ(platform::settings().readText(settingskeys::Config, QStringLiteral("ViewScan")), QStringLiteral("False"));

    // Without poles in memory nothing is divided by zero: the speed stays as it was.
    g->Polus = 0;
    g->FreqNominal = 99;
    modFile::SetDefaultHeader(*g);
    EXPECT_EQ(g->FreqNominal, 99);
}

// Saving a continuous record through the writer rewrites its header only: the file keeps its
// length and its frames over any number of open and save cycles, and it is never written to
// another path.
TEST_F(DataFileTest, SavingAContinuousRecordKeepsItsFileAsLongAsItWas)
{
    const QString path = copyOf("solid20.qdl");  // 1000 frames, shown in a block of 1024
    const QByteArray original = fileBytes(path);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        g = std::make_unique<modMain::GlobalState>();
        ASSERT_TRUE(open(path));
        EXPECT_DOUBLE_EQ(g->SolidSampleN, 1000.0);
        g->StationName = QStringLiteral("Станция %1").arg(cycle);
        g->DataSave = false;
        ASSERT_TRUE(modFile::SaveDataFile(*g, *f));
        EXPECT_TRUE(g->DataSave);
        const QByteArray after = fileBytes(path);
        EXPECT_EQ(after.size(), original.size());
        EXPECT_EQ(after.mid(23100), original.mid(23100));
    }
    g = std::make_unique<modMain::GlobalState>();
    ASSERT_TRUE(open(path));
    EXPECT_EQ(g->StationName, QStringLiteral("Станция 2"));

    // To another path: refused, nothing written there.
    sink.shown.clear();
    g->PathFileData = dir + "/elsewhere.qdl";
    g->DataSave = false;
    EXPECT_FALSE(modFile::SaveDataFile(*g, *f));
    EXPECT_FALSE(g->DataSave);
    EXPECT_FALSE(QFile::exists(dir + "/elsewhere.qdl"));
    EXPECT_EQ(sink.shown.size(), 1u);
}
