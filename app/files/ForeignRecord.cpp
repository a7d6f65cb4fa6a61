#include "files/ForeignRecord.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/SampleCopy.h"
#include "files/modFile.h"
#include "model/StateProcedures.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/DateTime.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace files {

namespace {
QString readErrorText(const QString& path)
{
    return QStringLiteral("Ошибка чтения файла:\n") + path;
}

// The smallest file that is mapped rather than read.
constexpr std::int64_t SmallestMappedFile = std::int64_t{1} << 20;

// Codes [first, last) of the store zero, written only in the pages that hold a non-zero code: a
// page never touched is only read (the system's shared zero page) and stays without memory.
void zeroCodes(int16_t* codes, std::size_t first, std::size_t last)
{
    static const std::size_t perPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / sizeof(int16_t);
    while (first < last) {
        const std::size_t end = std::min(last, (first / perPage + 1) * perPage);
        const std::size_t bytes = (end - first) * sizeof(int16_t);
        const auto* p = reinterpret_cast<const unsigned char*>(codes + first);
        // All bytes zero: the first is, and each equals the one after it.
        if (p[0] != 0 || std::memcmp(p, p + 1, bytes - 1) != 0) std::memset(codes + first, 0, bytes);
        first = end;
    }
}
}  // namespace

FileBytes::~FileBytes()
{
    if (map_) file_.unmap(map_);
}

bool FileBytes::open(const QString& path)
{
    return openFile(path, false);
}

bool FileBytes::openMapped(const QString& path)
{
    return openFile(path, true);
}

bool FileBytes::openFile(const QString& path, bool map)
{
    path_ = path;
    file_.setFileName(path);
    // Unbuffered: the bytes go straight into the copy, without a read buffer of the device.
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error_ = QStringLiteral("Не удалось открыть файл:\n") + path;
        return false;
    }
    size_ = file_.size();
    if (size_ == 0) return true;
    // A small file is read: mapping it would cost more (the map, and the unmap's flush of the
    // address caches of every processor the program ran on) than the copy it saves.
    map_ = map && size_ >= SmallestMappedFile ? file_.map(0, size_) : nullptr;
    if (map_) {
        data_ = map_;
        return true;
    }
    // Small, or not mappable (a special file): read it whole.
    copy_.resize(static_cast<std::size_t>(size_));
    std::int64_t done = 0;
    while (done < size_) {
        const qint64 got = file_.read(reinterpret_cast<char*>(copy_.data() + done), size_ - done);
        if (got <= 0) {
            error_ = readErrorText(path);
            return false;
        }
        done += got;
    }
    data_ = copy_.data();
    return true;
}

bool FileBytes::readBytes(const std::function<void()>& read)
{
    if (!map_) {
        read();
        return true;
    }
    if (readMappedBytes(map_, map_ + size_, read)) return true;
    error_ = readErrorText(path_);
    return false;
}

void beginForeignStage(ForeignStage& s, const modMain::GlobalState& g, bool clearData)
{
    captureStage(s, g);
    s.WindowBegin = g.WindowBegin;
    s.WindowEnd = g.WindowEnd;
    modFile::SetDefaultHeader(s);
    if (clearData) modMain::ClearDescriptionAndChannels(s, vb::nowOle());
}

void commitForeignStage(const ForeignStage& s, modMain::AppContext& c)
{
    modMain::GlobalState& g = c.g;
    const int32_t previousN = std::clamp(g.DataN, 0, modMain::DataNGlobal);
    commitStage(s, g);
    // No cut of an earlier record counts for this one; the readers that cut set it afresh.
    g.CutTurnN = 0;
    g.WindowBegin = s.WindowBegin;
    g.WindowEnd = s.WindowEnd;
    c.store.writeBool(settingskeys::Config, QStringLiteral("ViewScan"), false);
    if (s.Frames.empty()) return;

    const std::size_t filled = s.Frames.size();
    std::copy(s.Frames.begin(), s.Frames.end(), g.DataSignal.data());
    zeroCodes(g.DataSignal.data(), filled, static_cast<std::size_t>(previousN) * modMain::ChannelsPerFrame);
}

bool refuseFile(const QString& text, const QString& title)
{
    platform::MsgBox(text, platform::MbOkOnly | platform::MbCritical, title);
    return false;
}

bool refuseSystemFile(const QString& kind, const QString& why)
{
    return refuseFile(kind + QStringLiteral(" не загружен: ") + why + QStringLiteral("\nЗагрузка невозможна!"),
                      QStringLiteral("Открытие"));
}

QString channelTypeProblem(int channel, int code)
{
    if (code >= 0 && code < modMain::ChannelTypeN) return {};
    return QStringLiteral("недопустимый тип канала %1 (%2).").arg(channel).arg(code);
}

int32_t powerOfTwoAbove(std::int64_t n, int32_t limit)
{
    int32_t p = 1;
    while (p <= n && p < limit) p *= 2;
    return std::min(p, limit);
}

int16_t saturatedCode(double x)
{
    if (std::isnan(x)) return 0;
    if (x >= INT16_MAX) return INT16_MAX;
    if (x <= INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(vb::roundHalfEven(x));
}

}  // namespace files
