// The rules of the measurement run and of the block viewing of continuous records, free of
// widgets: where a recording to a file goes, the block words of a recording, the block
// commands' arithmetic, the block controls' states and texts, the frame rate of a shown block
// and the icon's animation. The run applies what they give.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/GlobalState.h"

namespace mainwin {

// The file a recording to a file writes: in the folder InitDirOpen names when that is a
// folder, else in the folder of the file it names (a stored data-file path, whether the file
// still exists or not); the name is SolidFileName without surrounding blanks and ".qdl".
// `error` says why there is none: no name, a name that is no file name (a separator, a
// character other systems refuse, a control character, "." or ".."), a missing folder or one
// where no file can be created. The folder's writability is tried by creating and removing a
// file in it.
struct RecordPath {
    QString path;
    QString error;
};
RecordPath RecordFilePath(const QString& initDirOpen, const QString& solidFileName);

// Words per block of a recording at freqADC samples per second over all channels: the smallest
// power of two above it (32768 for 32000). At least 2.
int32_t RecordBlockWords(int32_t freqADC);

// The channels a block of the open continuous record is read with: the set it was recorded with
// (its header's ChannelOn and ChannelDifferential), whatever the channel set-up says now; and
// the channels switched on once the block is taken: that set less the derived channels (type 13,
// made in memory), so that channels the record lacks are off. Without a record's set (a state
// that was never opened from a file) the channels switched on now, less the derived ones.
struct BlockChannels {
    modMain::PerChannel<int32_t> on{};
    int32_t count = 0;
    int32_t differential = 0;
    modMain::PerChannel<int32_t> shown{};
};
BlockChannels RecordBlockChannels(const modMain::GlobalState& g);

// The frame rate of a block shown at `scale`: freqADC / channelOnN / scale, to the nearest whole
// number, halves to even; 0 without channels.
int32_t BlockFreqDesc(int32_t freqADC, int32_t channelOnN, int32_t scale);

// The eight block commands of "Блоки".
enum class BlockCommand { First, Previous, Next, Last, Min, Minus, Plus, Max };

struct BlockPosition {
    int32_t block = 1;  // SolidBlock, from 1
    int32_t scale = 1;  // SolidBlockScale: elementary blocks per shown block
};

// The number of shown blocks: blockN / scale rounded up (0 without blocks).
int32_t BlockCount(int32_t blockN, int32_t scale);

// The block and scale a command gives for a record of blockN elementary blocks shown at
// `from`. The block stays within 1 .. the number of shown blocks (never 0, also for a record
// without blocks), the scale at 1 or more.
BlockPosition ApplyBlockCommand(BlockCommand command, int32_t blockN, BlockPosition from);

// The first elementary block of the shown block (1-based).
inline int32_t FirstElementaryBlock(BlockPosition p)
{
    return p.scale * (p.block - 1) + 1;
}

// What the block controls show: the enabling of "Сохранить ..." and of the four pairs of block
// commands, the texts of the two boxes and whether they can be used, and whether the block group
// (the buttons with their separators, the boxes, the menu "Блоки" and "Информация файла
// данных") is shown.
struct BlockControls {
    bool groupShown = false;
    bool save = false;
    bool firstPrevious = false;  // "Первый", "Предыдущий"
    bool nextLast = false;       // "Следующий", "Последний"
    bool minusMin = false;       // "Уменьшить", "Минимальный"
    bool plusMax = false;        // "Увеличить", "Максимальный"
    QString blockText;           // txtBlock
    bool blockTextEnabled = false;
    QString scaleText;  // txtSolidBlockM
    bool scaleTextEnabled = false;
};
BlockControls SolidBlockControls(int32_t modeRec, bool measuring, int32_t blockN, BlockPosition shown);

// The notification-area icon's next image while measuring: images 2..15 in turn.
int32_t NextTrayImage(int32_t current);

}  // namespace mainwin
