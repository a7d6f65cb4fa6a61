// What the readers of foreign files (.mmk, .ddi and WAVE) share. Each reader takes the file's
// bytes, fills a working copy of the state that starts from the header defaults (and, for the
// two measuring systems, from an emptied description and channel model), checks everything,
// and only then assigns the copy and the samples to the program's state. A refused file shows
// one message and leaves the state and the settings store exactly as they were.
#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "files/HeaderStage.h"
#include "model/AppContext.h"
#include "model/GlobalState.h"

namespace files {

// The bytes of a whole file, read into memory, or mapped into it (see openMapped).
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    // Reads the whole file. False when it cannot be opened or read to its end (it was cut short
    // meanwhile); errorText() then says why.
    bool open(const QString& path);
    // Maps a file of 1 MiB and more read-only rather than reading it (a smaller one, or one that
    // cannot be mapped, is read). Another program may cut the file short while its bytes are
    // read: read them only through readBytes.
    bool openMapped(const QString& path);
    // Runs read, which reads data(); false when the file was cut short under it, read then ends
    // at the first byte that is gone and errorText() says so. read reads into memory it was
    // handed and holds nothing that must be destroyed (see files::readMappedBytes).
    bool readBytes(const std::function<void()>& read);

    const std::uint8_t* data() const { return data_; }
    std::int64_t size() const { return size_; }
    QString errorText() const { return error_; }

private:
    bool openFile(const QString& path, bool map);

    QFile file_;
    QString path_;
    uchar* map_ = nullptr;
    std::vector<std::uint8_t> copy_;
    const std::uint8_t* data_ = nullptr;
    std::int64_t size_ = 0;
    QString error_;
};

// The working copy of a foreign-file read.
struct ForeignStage : HeaderStage {
    int32_t WindowBegin = 0, WindowEnd = 0;
    // Frames 1..DataN of the record, 32 slots each (the two measuring systems' readers).
    std::vector<int16_t> Frames;
};

// The copy of g's header-carried state with the header defaults applied; with clearData also
// emptied as ClearData empties the state (description, channels, check frequencies, filters).
void beginForeignStage(ForeignStage& s, const modMain::GlobalState& g, bool clearData);

// Assigns the checked copy to the state: the families, the visible window, CutTurnN = 0 (no cut
// of this record yet), Config\ViewScan = "False" (the defaults switch channel scanning off)
// and, when the copy holds frames, the samples:
// frames 1..DataN from the copy, and the frames of the previous record beyond them zeroed, so
// that no sample of an earlier file shows up in this one.
void commitForeignStage(const ForeignStage& s, modMain::AppContext& c);

// The marker channel of a record from another measuring system and the code of its pulses.
inline constexpr int MarkerChannel = 32;
inline constexpr int16_t MarkerPulse = 1000;

// Shows the refusal of a file (error icon) and returns false.
bool refuseFile(const QString& text, const QString& title);
// The refusal of a file of another measuring system ("Файл ВИРС-12"): "<kind> не загружен: <why>"
// and "Загрузка невозможна!", titled "Открытие"; returns false.
bool refuseSystemFile(const QString& kind, const QString& why);

// Why a channel's type byte is refused: it names no channel type (the codes are 0..16), so
// neither the type's texts nor its parameters would be the channel's. Empty for a known code.
QString channelTypeProblem(int channel, int code);

// The smallest power of two above n, at most limit.
int32_t powerOfTwoAbove(std::int64_t n, int32_t limit);

// x rounded to the nearest code (halves to even), held at the ends of the 16-bit range; NaN
// gives 0.
int16_t saturatedCode(double x);

}  // namespace files
