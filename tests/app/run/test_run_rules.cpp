// The run's rules without widgets: the record path, the block words, the block commands and the
// block controls, the frame rate of a shown block and the icon's image cycle.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "mainwin/RunRules.h"

using namespace mainwin;

namespace {

// ASSERT_TRUE only returns from this helper, so a failed open is reported but the calling test
// goes on. The macro also needs the function to return void.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// A folder in which no file can be created, also for a test run as root.
QString unwritableFolder(const QString& base)
{
    // Root is not held back by permission bits, so a 0500 folder would still accept files. /proc
    // refuses new files even to root, and it exists, so the refusal comes from the failed creation
    // and not from a missing folder.
    if (geteuid() == 0) return QStringLiteral("/proc");
    const QString d = base + QStringLiteral("/locked");
    QDir().mkpath(d);
    // Mode 0500 leaves the owner read and search but no write: the folder can be found and listed,
    // while creating a file in it fails.
    chmod(QFile::encodeName(d).constData(), 0500);
    return d;
}

}  // namespace

TEST(RunRules, RecordPathTable)
{
    const QString base = QString::fromStdString(testsupport::makeTempDir());
    const QString d = base + QStringLiteral("/Records");
    // The part after the dot looks like a file extension. The row using this folder expects the
    // path inside it, so a dot alone must not make the last part count as a file to be cut off.
    const QString dotted = base + QStringLiteral("/Records.2024");
    QDir().mkpath(d);
    QDir().mkpath(dotted);
    // This file is the existing data file of the first row and also the one entry the folder may
    // hold when the listing is checked at the end.
    touch(d + QStringLiteral("/last.qdl"));
    const QString locked = unwritableFolder(base);
    struct Case {
        const char* what;
        QString initDir;
        QString name;
        QString path;  // empty: refused
    };
    const QString test = d + QStringLiteral("/Test.qdl");
    // The initial path may name a folder or a file. A file that is gone still gives its parent
    // folder, so Records/gone.qdl leads to Records/Test.qdl, but nowhere/x.qdl is refused because
    // the parent does not exist either. Outer blanks are trimmed from the name before it is
    // judged, which turns three blanks into no name.
    const Case cases[] = {
        {"a data file in the folder", d + QStringLiteral("/last.qdl"), QStringLiteral("Test"), test},
        {"the folder itself", d, QStringLiteral("Test"), test},
        {"a stale file path", d + QStringLiteral("/gone.qdl"), QStringLiteral("Test"), test},
        {"a trailing separator", d + QStringLiteral("/"), QStringLiteral("Test"), test},
        {"two trailing separators", d + QStringLiteral("//"), QStringLiteral("Test"), test},
        {"a folder with a dot", dotted, QStringLiteral("Test"), dotted + QStringLiteral("/Test.qdl")},
        {"blanks around the name", d, QStringLiteral(" Test "), test},
        {"no name", d, QStringLiteral("   "), QString()},
        {"a separator in the name", d, QStringLiteral("a/b"), QString()},
        {"a backslash in the name", d, QStringLiteral("a\\b"), QString()},
        {"a colon in the name", d, QStringLiteral("a:b"), QString()},
        {"a question mark in the name", d, QStringLiteral("a?"), QString()},
        {"a control character in the name", d, QStringLiteral("a\tb"), QString()},
        {"the name ..", d, QStringLiteral(".."), QString()},
        {"a missing folder", base + QStringLiteral("/nowhere/x.qdl"), QStringLiteral("Test"), QString()},
        {"no folder at all", QString(), QStringLiteral("Test"), QString()},
        {"a folder no file can be created in", locked, QStringLiteral("Test"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordPath r = RecordFilePath(c.initDir, c.name);
        EXPECT_EQ(r.path, c.path);
        // Path and error exclude each other: an accepted row must have no error text, and a
        // refused row must have one besides its empty path.
        EXPECT_EQ(r.error.isEmpty(), !c.path.isEmpty()) << r.error.toStdString();
    }
    // Hidden entries are listed too, so a leftover with a dot name would show. The accepted rows
    // must not have created Test.qdl either, as the function only works out the path.
    EXPECT_EQ(QDir(d).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("last.qdl")})
        << "the writability probe leaves nothing behind";
}

TEST(RunRules, BlockWordsAndTheFrameRateOfAShownBlock)
{
    // The result is the next power of two above the argument, and not below 2: 32000 gives 32768,
    // and 0 gives 2 rather than 1.
    EXPECT_EQ(RecordBlockWords(32000), 32768);
    EXPECT_EQ(RecordBlockWords(32768), 65536);  // strictly above
    EXPECT_EQ(RecordBlockWords(200000), 262144);
    EXPECT_EQ(RecordBlockWords(3000), 4096);
    EXPECT_EQ(RecordBlockWords(0), 2);
    // The first argument is divided by the product of the other two and rounded: 32000 / (3 * 1) =
    // 10666.67 gives 10667, and 20000 / (2 * 4) gives 2500. A zero divisor yields 0.
    EXPECT_EQ(BlockFreqDesc(32000, 3, 1), 10667);
    EXPECT_EQ(BlockFreqDesc(20000, 2, 4), 2500);
    EXPECT_EQ(BlockFreqDesc(5, 2, 1), 2);  // 2.5: halves to even
    EXPECT_EQ(BlockFreqDesc(32000, 0, 1), 0);
}

TEST(RunRules, BlockCommandsAndControls)
{
    using C = BlockCommand;
    // One row per step: the record's blocks N, the command from the position before it, the
    // position it gives and the controls then: navigation pairs, txtBlock (enabled),
    // txtSolidBlockM (enabled).
    struct Step {
        int32_t n;
        BlockPosition from;
        // Without a command the row checks only the controls at the starting position, so from and
        // to must be equal.
        std::optional<C> command;
        BlockPosition to;
        bool firstPrevious, nextLast, minusMin, plusMax;
        const char* blockText;
        bool blockEnabled;
        const char* scaleText;
        bool scaleEnabled;
    };
    // Minus and Min raise the scale, to 2 and 4 here, while Plus and Max lower it; these rows all
    // land on block 1. The shown count is N divided by the scale, rounded up: 3 blocks at 1:2 give
    // 2, at 1:4 give 1. Navigation stops at either end instead of wrapping.
    const Step steps[] = {
        {3, {1, 1}, std::nullopt, {1, 1}, false, true, true, false, "1 / 3", true, "1:1", true},
        {3, {1, 1}, C::Next, {2, 1}, true, true, true, false, "2 / 3", true, "1:1", true},
        {3, {2, 1}, C::Last, {3, 1}, true, false, true, false, "3 / 3", true, "1:1", true},
        {3, {3, 1}, C::Next, {3, 1}, true, false, true, false, "3 / 3", true, "1:1", true},
        {3, {3, 1}, C::First, {1, 1}, false, true, true, false, "1 / 3", true, "1:1", true},
        {3, {1, 1}, C::Previous, {1, 1}, false, true, true, false, "1 / 3", true, "1:1", true},
        {3, {2, 1}, C::Min, {1, 4}, false, false, false, true, "1 / 1", false, "1:4", true},
        {3, {1, 4}, C::Plus, {1, 2}, false, true, true, true, "1 / 2", true, "1:2", true},
        {3, {1, 2}, C::Max, {1, 1}, false, true, true, false, "1 / 3", true, "1:1", true},
        {2, {1, 1}, C::Minus, {1, 2}, false, false, false, true, "1 / 1", true, "1:2", true},
        {2, {1, 1}, C::Min, {1, 4}, false, false, false, true, "1 / 1", false, "1:4", true},
        {8, {5, 1}, C::Minus, {1, 2}, false, true, true, true, "1 / 4", true, "1:2", true},
        {8, {1, 2}, C::Last, {4, 2}, true, false, true, true, "4 / 4", true, "1:2", true},
        // A record of one block, or none: no navigation, and never a block 0.
        {1, {1, 1}, C::Last, {1, 1}, false, false, false, false, "1", false, "1:1", false},
        {0, {1, 1}, C::Last, {1, 1}, false, false, false, false, "1", false, "1:1", false},
        {0, {1, 1}, C::Min, {1, 1}, false, false, false, false, "1", false, "1:1", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("N = " + std::to_string(s.n) + ", block " + std::to_string(s.from.block) + " at 1:" +
                     std::to_string(s.from.scale) + (s.command ? ", command " + std::to_string(int(*s.command)) : ""));
        const BlockPosition p = s.command ? ApplyBlockCommand(*s.command, s.n, s.from) : s.from;
        EXPECT_EQ(p.block, s.to.block);
        EXPECT_EQ(p.scale, s.to.scale);
        // The controls are computed from the position just returned, not from the expected one, so
        // a wrong command result can also show up in the checks below.
        const BlockControls c = SolidBlockControls(0, false, s.n, p);
        EXPECT_TRUE(c.groupShown);
        EXPECT_FALSE(c.save);
        EXPECT_EQ(c.firstPrevious, s.firstPrevious);
        EXPECT_EQ(c.nextLast, s.nextLast);
        EXPECT_EQ(c.minusMin, s.minusMin);
        EXPECT_EQ(c.plusMax, s.plusMax);
        EXPECT_EQ(c.blockText, QString::fromUtf8(s.blockText));
        EXPECT_EQ(c.blockTextEnabled, s.blockEnabled);
        EXPECT_EQ(c.scaleText, QString::fromUtf8(s.scaleText));
        EXPECT_EQ(c.scaleTextEnabled, s.scaleEnabled);
        // Shown blocks count from 1 and each spans as many elementary blocks as the scale: block 4
        // at 1:2 starts at 2 * 3 + 1 = 7.
        EXPECT_EQ(FirstElementaryBlock(p), p.scale * (p.block - 1) + 1);
    }
}

TEST(RunRules, BlockControlsOutsideContinuousRecordsAndWhileRecording)
{
    // Five blocks and a position in the middle would enable navigation in a continuous record, so
    // the hidden group and the disabled buttons here come from the first argument alone.
    const BlockControls memory = SolidBlockControls(2, false, 5, {2, 1});
    EXPECT_FALSE(memory.groupShown);
    EXPECT_TRUE(memory.save);
    EXPECT_TRUE(memory.blockText.isEmpty());
    EXPECT_FALSE(memory.nextLast);
    EXPECT_FALSE(SolidBlockControls(1, true, 5, {2, 1}).save);  // no save while measuring
    // While recording, the text is the bare block number, not "7 / 7", and every navigation and
    // scale button is off although 7 blocks exist.
    const BlockControls recording = SolidBlockControls(0, true, 7, {7, 1});
    EXPECT_TRUE(recording.groupShown);
    EXPECT_FALSE(recording.save);
    EXPECT_EQ(recording.blockText, QStringLiteral("7"));  // the block being written
    EXPECT_FALSE(recording.blockTextEnabled);
    EXPECT_EQ(recording.scaleText, QStringLiteral("1:1"));
    EXPECT_FALSE(recording.firstPrevious || recording.nextLast || recording.minusMin || recording.plusMax);
}

TEST(RunRules, TrayImagesCycleTwoToFifteen)
{
    int n = 2;
    std::vector<int> seen;
    // The value is stored before it advances, so the start value 2 is seen as well. Sixteen steps
    // over a cycle of 14 images pass the wrap from 15 to 2 and one step beyond it.
    for (int i = 0; i < 16; ++i) {
        seen.push_back(n);
        n = NextTrayImage(n);
    }
    const std::vector<int> want{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 3};
    EXPECT_EQ(seen, want);
    // A value from outside the cycle, such as 0, enters it at its first image.
    EXPECT_EQ(NextTrayImage(0), 2);
}
