/*
 * Holds the rules for recording and block navigation as free functions that take their inputs as
 * arguments and return results, leaving windows to the caller. RecordFilePath checks name, folder
 * and write access in turn and stops at the first failure. The block functions share one measure,
 * the scale, which is the number of record blocks joined into one shown block. BlockCount turns it
 * into the number of shown blocks, and both the commands and the control states rely on that
 * count.
 */
#include "mainwin/RunRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <bit>

#include "model/StateProcedures.h"
#include "text/Numbers.h"

namespace mainwin {

namespace {

// Characters no file name may hold here or on the systems records are carried to.
bool isFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QChar(0x7f)) return false;
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
    }
    return true;
}

// A file can be created in the folder: tried, since permissions alone do not tell (a read-only
// file system, a folder of the system).
bool canCreateIn(const QString& folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral(".quandrell-") + QUuid::createUuid().toString(QUuid::Id128));
    QFile f(probe);
    // NewOnly makes the open fail if the file exists, so the probe can never overwrite or delete
    // someone's data.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    f.close();
    f.remove();
    return true;
}

}  // namespace

RecordPath RecordFilePath(const QString& initDirOpen, const QString& solidFileName)
{
    RecordPath r;
    const QString name = solidFileName.trimmed();
    if (name.isEmpty()) {
        r.error = QStringLiteral("Не задано имя файла непрерывной записи.");
        return r;
    }
    if (!isFileName(name)) {
        r.error = QStringLiteral("Имя файла непрерывной записи \"") + name +
                  QStringLiteral("\" недопустимо: оно не может содержать символы / \\ : * ? \" < > | и "
                                 "управляющие символы.");
        return r;
    }
    // The setting may name a folder or a file: a folder is used itself, and for anything else the
    // containing folder is taken, so "/data/run1.qdl" gives "/data".
    const QFileInfo start(initDirOpen);
    QString folder;
    if (!initDirOpen.isEmpty() && start.isDir())
        folder = start.absoluteFilePath();
    else if (!initDirOpen.isEmpty())
        folder = start.absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        r.error = QStringLiteral("Папка для записи \"") + (folder.isEmpty() ? initDirOpen : folder) +
                  QStringLiteral("\" не существует.");
        return r;
    }
    // Comes last because it touches the disk, and only after the folder is known to exist.
    if (!canCreateIn(folder)) {
        r.error = QStringLiteral("В папку \"") + folder + QStringLiteral("\" нельзя записать файл данных.");
        return r;
    }
    r.path = QDir::cleanPath(QDir(folder).filePath(name + QStringLiteral(".qdl")));
    return r;
}

int32_t RecordBlockWords(int32_t freqADC)
{
    if (freqADC < 1) return 2;
    // The result is strictly above the input: 1000 gives 512 * 2 = 1024, and 1024 gives 2048.
    // Unsigned arithmetic lets the doubling reach 2^31 before the cap brings it to 2^30.
    const uint32_t above = std::bit_floor(static_cast<uint32_t>(freqADC)) * 2u;
    return static_cast<int32_t>(std::min<uint32_t>(above, 1u << 30));
}

BlockChannels RecordBlockChannels(const modMain::GlobalState& g)
{
    constexpr int32_t derivedType = 13;
    BlockChannels b;
    const bool recorded = modMain::ContinuousRecordOpen(g);
    b.on = recorded ? g.SolidChannelOn : g.ChannelOn;
    b.differential = recorded ? g.SolidChannelDifferential : g.ChannelDifferential;
    b.shown = b.on;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const auto s = modMain::ChannelSlot(n);
        // Channels of this type are hidden in both cases, but they leave the count only when no
        // continuous record is open; an open record keeps its own set of channels.
        if (g.ChannelType[s] != derivedType) continue;
        b.shown[s] = 0;
        if (!recorded) b.on[s] = 0;
    }
    b.count = static_cast<int32_t>(std::count(b.on.begin(), b.on.end(), 1));
    return b;
}

int32_t BlockFreqDesc(int32_t freqADC, int32_t channelOnN, int32_t scale)
{
    if (channelOnN < 1 || scale < 1) return 0;
    // Dividing as double keeps the fraction until the final conversion: 96000 over 4 channels at
    // scale 2 gives 12000.
    return vb::clngOr(static_cast<double>(freqADC) / channelOnN / scale, 0);
}

int32_t BlockCount(int32_t blockN, int32_t scale)
{
    if (blockN < 1) return 0;
    scale = std::max(scale, 1);
    // Rounds up so that a partly filled last block counts: 10 blocks at scale 4 give 3. Adding the
    // remainder test avoids the overflow that blockN + scale - 1 could cause.
    return blockN / scale + (blockN % scale != 0 ? 1 : 0);
}

BlockPosition ApplyBlockCommand(BlockCommand command, int32_t blockN, BlockPosition from)
{
    constexpr int32_t kLargestScale = 1 << 30;
    BlockPosition p{std::max(from.block, 1), std::clamp(from.scale, 1, kLargestScale)};
    switch (command) {
        case BlockCommand::First:
            p.block = 1;
            break;
        case BlockCommand::Previous:
            p.block -= 1;
            break;
        case BlockCommand::Next:
            p.block += 1;
            break;
        case BlockCommand::Last:
            p.block = BlockCount(blockN, p.scale);
            break;
        case BlockCommand::Min:
            // The smallest power of two above the record's blocks: one shown block holds it all.
            p.block = 1;
            // Five blocks give scale 8, and eight blocks give 16.
            p.scale = blockN < 1 ? 1
                                 : static_cast<int32_t>(std::min<uint32_t>(
                                       std::bit_floor(static_cast<uint32_t>(blockN)) * 2u, kLargestScale));
            break;
        case BlockCommand::Minus:
            p.block = 1;
            p.scale = std::min(p.scale * 2, kLargestScale);
            break;
        case BlockCommand::Plus:
            p.block = 1;
            p.scale = std::max(p.scale / 2, 1);
            break;
        case BlockCommand::Max:
            p.block = 1;
            p.scale = 1;
            break;
    }
    // Previous may have produced 0 and Next a block past the end; both are pulled back here. With
    // 5 blocks at scale 2 there are 3 shown blocks, so Next on the third stays there. The inner
    // maximum keeps the upper limit at 1 for an empty record.
    p.block = std::clamp(p.block, 1, std::max(BlockCount(blockN, p.scale), 1));
    return p;
}

BlockControls SolidBlockControls(int32_t modeRec, bool measuring, int32_t blockN, BlockPosition shown)
{
    BlockControls c;
    // Outside mode 0 only saving is decided, and the block group keeps its defaults.
    if (modeRec != 0) {
        c.save = !measuring;
        return c;
    }
    c.groupShown = true;
    if (measuring) {
        c.blockText = QString::number(shown.block);  // the recording's wrap counter
        c.scaleText = QStringLiteral("1:1");
        return c;
    }
    if (blockN <= 1) {
        c.blockText = QStringLiteral("1");
        c.scaleText = QStringLiteral("1:1");
        return c;
    }
    const int32_t s = std::max(shown.scale, 1);
    const int32_t count = BlockCount(blockN, s);
    c.blockText = QString::number(shown.block) + QStringLiteral(" / ") + QString::number(count);
    c.scaleText = QStringLiteral("1:") + QString::number(s);
    c.scaleTextEnabled = true;
    c.plusMax = s != 1;
    // When the scale exceeds the record, everything fits in one shown block: 5 blocks at scale 8
    // leave only the scale box and the plus and max buttons enabled.
    if (blockN >= s) {
        c.firstPrevious = shown.block != 1;
        c.nextLast = shown.block < count;
        c.minusMin = blockN > s;
        c.blockTextEnabled = true;
    }
    return c;
}

int32_t NextTrayImage(int32_t current)
{
    const int32_t next = current + 1;
    // Cycles through 2 to 15: 15 leads back to 2, and a start value outside the range also enters
    // at 2.
    return next > 15 || next < 2 ? 2 : next;
}

}  // namespace mainwin
