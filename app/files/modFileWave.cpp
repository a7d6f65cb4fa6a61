#include "files/modFileWave.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "files/ByteIO.h"
#include "files/FileHooks.h"
#include "files/FileWrite.h"
#include "files/ForeignRecord.h"
#include "files/SampleCopy.h"
#include "files/StagedFrames.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "text/DateTime.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace modFileWave {

using modMain::ChannelSlot;

namespace {

const QString ErrorTitle = QStringLiteral("Ошибка");
const QString ExportTitle = QStringLiteral("Экспорт");
const QString UnknownFormat = QStringLiteral("Файл неизвестного формата.");
constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
constexpr int VoltageType = 5;
constexpr std::int64_t UnfinishedLength = 0xFFFFFFFF;

bool idIs(files::ByteReader& r, std::int64_t at, const char* id)
{
    const std::uint8_t* p = r.bytes(at, 4);
    return p && std::memcmp(p, id, 4) == 0;
}

// A format chunk of the extensible kind whose sub-format is integer PCM.
bool isExtensiblePcm(files::ByteReader& r, std::int64_t fmtAt, std::int64_t fmtSize)
{
    static const std::uint8_t pcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (fmtSize < 40) return false;
    const std::uint8_t* guid = r.bytes(fmtAt + 24, 16);
    return guid && std::memcmp(guid, pcmGuid, 16) == 0;
}

// Where the format and data chunks lie: the RIFF chunks from byte 12 on, each body followed by
// a pad byte when its length is odd. A recorder that never finished its header leaves the data
// chunk's length at 0 or 0xFFFFFFFF: that chunk runs to the end of the file.
struct Chunks {
    std::int64_t fmtAt = -1, fmtSize = 0;
    std::int64_t dataAt = -1, dataSize = 0;
};

Chunks walkChunks(files::ByteReader& r)
{
    Chunks c;
    const auto size = static_cast<std::int64_t>(r.size());
    std::int64_t at = 12;
    while (at + 8 <= size && (c.fmtAt < 0 || c.dataAt < 0)) {
        const std::int64_t body = at + 8;
        const std::int64_t length = r.u32(at + 4);
        if (c.fmtAt < 0 && idIs(r, at, "fmt ")) {
            c.fmtAt = body;
            c.fmtSize = length;
        } else if (c.dataAt < 0 && idIs(r, at, "data")) {
            c.dataAt = body;
            c.dataSize = length;
            if (length == 0 || length == UnfinishedLength) {
                c.dataSize = std::max<std::int64_t>(size - body, 0);
                break;
            }
        }
        at = body + length + (length & 1);
    }
    return c;
}

// What the header and the chunks of a WAVE file say: read from the file's bytes at one go,
// before anything is checked or reported.
struct WaveHead {
    bool riff = false, wave = false;
    Chunks chunks;
    bool fmt = false;  // a format chunk of at least 16 bytes, all in the file
    std::uint16_t tag = 0;
    int channels = 0;
    std::int64_t sampleRate = 0;
    int bits = 0;
    bool extensiblePcm = false;
};

WaveHead readHead(files::ByteReader& r)
{
    WaveHead h;
    h.riff = idIs(r, 0, "RIFF");
    h.wave = idIs(r, 8, "WAVE");
    if (!h.riff || !h.wave) return h;
    h.chunks = walkChunks(r);
    const Chunks& c = h.chunks;
    h.fmt = c.fmtAt >= 0 && c.fmtSize >= 16 && r.has(c.fmtAt, 16);
    if (!h.fmt) return h;
    h.tag = r.u16(c.fmtAt);
    h.channels = r.u16(c.fmtAt + 2);
    h.sampleRate = r.u32(c.fmtAt + 4);
    h.bits = r.u16(c.fmtAt + 14);
    h.extensiblePcm = isExtensiblePcm(r, c.fmtAt, c.fmtSize);
    return h;
}

bool refuse(const QString& text)
{
    return files::refuseFile(text, ErrorTitle);
}

// The export's and the sound file's image: the canonical header, then the frames, in the
// caller's buffer (whose memory a caller that writes many files keeps).
class WaveImage {
public:
    WaveImage(std::vector<std::uint8_t>& bytes, int channels, std::uint32_t rate, std::int64_t frames)
        : bytes_(bytes)
    {
        bytes_.resize(static_cast<std::size_t>(HeaderSize + 2 * channels * frames));
        const auto dataSize = static_cast<std::int32_t>(2 * channels * frames);
        files::ByteWriter w(bytes_.data(), bytes_.size());
        const auto id = [&w](std::int64_t at, const char* text) {
            w.bytes(at, reinterpret_cast<const std::uint8_t*>(text), 4);
        };
        id(0, "RIFF");
        w.i32(4, 36 + dataSize);
        id(8, "WAVE");
        id(12, "fmt ");
        w.i32(16, 16);
        w.i16(20, FormatPcm);
        w.i16(22, static_cast<std::int16_t>(channels));
        w.i32(24, static_cast<std::int32_t>(rate));
        w.i32(28, static_cast<std::int32_t>(rate * 2u * static_cast<std::uint32_t>(channels)));
        w.i16(32, static_cast<std::int16_t>(2 * channels));
        w.i16(34, 16);
        id(36, "data");
        w.i32(40, dataSize);
        samples_ = bytes_.data() + HeaderSize;
    }

    void put(std::int64_t k, std::int16_t v)
    {
        const auto u = static_cast<std::uint16_t>(v);
        samples_[2 * k] = static_cast<std::uint8_t>(u);
        samples_[2 * k + 1] = static_cast<std::uint8_t>(u >> 8);
    }

private:
    std::vector<std::uint8_t>& bytes_;
    std::uint8_t* samples_ = nullptr;
};

// Replaces the file at path with the bytes; the message names why it could not.
bool writeWhole(const QString& path, const std::vector<std::uint8_t>& bytes, QString& why)
{
    return files::writeWholeFile(path, bytes.data(), static_cast<std::int64_t>(bytes.size()), why);
}

// A sampling rate a WAVE header can carry for this many channels of 16 bits.
bool fitsWaveRate(std::int64_t rate, int channels)
{
    return rate >= 1 && 2 * channels * rate <= UINT32_MAX;
}

// The record that a WAVE file of this many frames at this rate becomes: the file's frames
// spread evenly over the smallest power of two above their count (at most the store's frames),
// at the rate that keeps the record's duration. No rate when that one is not a positive int32.
struct Spread {
    std::int32_t dataN = 0;
    std::optional<std::int32_t> rate;
};

Spread spreadOf(std::int64_t frames, std::int64_t sampleRate)
{
    Spread s;
    s.dataN = files::powerOfTwoAbove(frames, modMain::DataNGlobal);
    s.rate = vb::clng(sampleRate / (static_cast<double>(frames) / s.dataN));
    if (s.rate && *s.rate < 1) s.rate.reset();
    return s;
}

}  // namespace

bool ReadFile(modMain::AppContext& c)
{
    modMain::GlobalState& g = c.g;
    files::FileBytes file;
    if (!file.openMapped(g.PathFileData)) return refuse(file.errorText());
    files::ByteReader r(file.data(), static_cast<std::size_t>(file.size()));

    // The header and its chunks.
    WaveHead head;
    if (!file.readBytes([&r, &head] { head = readHead(r); })) return refuse(file.errorText());
    const Chunks& chunks = head.chunks;
    if (!head.riff) return refuse(QStringLiteral("Файл не RIFF формата."));
    if (!head.wave) return refuse(QStringLiteral("Файл не WAVE формата."));
    if (!head.fmt) return refuse(UnknownFormat);
    const int channels = head.channels;
    const std::int64_t sampleRate = head.sampleRate;
    const int bits = head.bits;
    if (head.tag != FormatPcm && !(head.tag == FormatExtensible && head.extensiblePcm))
        return refuse(QStringLiteral("Файл не PCM формата."));
    if (bits != 8 && bits != 16)
        return refuse(QStringLiteral("Файл неподдерживаемого ") + QString::number(bits) +
                      QStringLiteral("-битного формата."));
    if (channels < 1 || channels > MaxChannels)
        return refuse(QStringLiteral("Файл WAVE с недопустимым числом каналов (%1): допускается от 1 до %2.")
                          .arg(channels)
                          .arg(MaxChannels));
    if (sampleRate < 1) return refuse(QStringLiteral("Файл WAVE с частотой дискретизации 0 Гц."));
    if (chunks.dataAt < 0) return refuse(UnknownFormat);
    if (!r.has(chunks.dataAt, chunks.dataSize))
        return refuse(QStringLiteral("Файл WAVE поврежден: блок данных (%1 байт) выходит за конец файла.")
                          .arg(chunks.dataSize));
    const int sampleBytes = bits / 8;
    const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * sampleBytes;
    const std::int64_t frames = chunks.dataSize / frameBytes;
    if (frames < 1) return refuse(QStringLiteral("Файл WAVE не содержит ни одного отсчета."));

    // The record: at most the store's frames, the file's frames spread evenly over them.
    const bool tooLong = frames >= modMain::DataNGlobal;
    const Spread spread = spreadOf(frames, sampleRate);
    if (!spread.rate)
        return refuse(QStringLiteral("Частота дискретизации файла WAVE слишком велика (%1 Гц).").arg(sampleRate));
    const std::int32_t dataN = spread.dataN;
    const std::int32_t rate = *spread.rate;

    // Frame j of the record takes the file's frame round(frames / dataN x (j - 1)), the last one
    // at most; into frames of their own, which replace the store's only once all are read.
    files::StagedFrames record(dataN);
    files::beforeSamplesRead(g.PathFileData);
    const std::uint8_t* data = file.data() + chunks.dataAt;
    if (!file.readBytes([&] { files::resampleFrames(data, frames, channels, sampleBytes, dataN, record.data()); }))
        return refuse(file.errorText());

    auto s = std::make_unique<files::ForeignStage>();
    files::beginForeignStage(*s, g, false);
    for (int c = 1; c <= modMain::ChannelsPerFrame; ++c) {
        s->ChannelOn[ChannelSlot(c)] = 0;
        s->ChannelView[ChannelSlot(c)] = 0;
    }
    for (int t = 1; t <= channels; ++t) {
        const std::size_t slot = ChannelSlot(t);
        s->ChannelOn[slot] = 1;
        s->ChannelType[slot] = VoltageType;
        s->ChannelPlace[slot].clear();
        s->ChannelDirection[slot].clear();
        s->SensorName[slot].clear();
        s->ChannelSens[slot] = 1;
        s->ChannelBeginPoint[slot] = 0;
        s->ChannelGain[slot] = 0;
        s->ChannelColor[slot] = modMain::ColorWithChannelCode(0, t);
    }
    s->ChannelView[ChannelSlot(1)] = 1;
    s->DataN = dataN;
    s->FreqDesc = s->FreqDescR = rate;
    s->DurationRecord = static_cast<double>(dataN) / rate;
    s->StepDesc = static_cast<double>(rate) / dataN;
    s->DateTimeRecord = vb::toOleDate(QFileInfo(g.PathFileData).lastModified());
    s->ActiveChannel = 1;
    s->WindowBegin = 1;
    s->WindowEnd = dataN;
    s->Imposition = false;
    files::commitForeignStage(*s, c);
    record.commitTo(g.DataSignal);
    modMain::AccountStepDesc(g, g.DataN);
    if (tooLong)
        platform::MsgBox(QStringLiteral("Файл слишком большой!"), platform::MbOkOnly | platform::MbExclamation,
                         modText::TextMessage(5));
    modMain::AccountChannelOnN(g);
    return true;
}

bool ExportBytes(const modMain::GlobalState& g, std::vector<std::uint8_t>& bytes, QString& why)
{
    std::array<int, modMain::ChannelsPerFrame> on{};
    int channels = 0;
    for (int c = 1; c <= modMain::ChannelsPerFrame; ++c)
        if (g.ChannelOn[ChannelSlot(c)] == 1) on[static_cast<std::size_t>(channels++)] = c;
    if (channels == 0) {
        why = QStringLiteral("Нет включенных каналов: экспортировать нечего.");
        return false;
    }
    // The frames of the record: a block of a continuous record may hold fewer than the store.
    const std::int32_t n = modMain::FramesHeld(g);
    if (n < 1 || !fitsWaveRate(g.FreqDesc, channels)) {
        why = QStringLiteral("Нет записи с допустимыми числом отсчетов и частотой дискретизации.");
        return false;
    }
    // Read back, the file's frames are spread over more frames at a proportionally higher rate
    // (twice the rate for a power-of-two record below the store's size): a file whose rate would
    // then pass the highest the program holds could be written but never opened again.
    if (!spreadOf(n, g.FreqDesc).rate) {
        why = QStringLiteral("Запись с частотой дискретизации %1 Гц нельзя экспортировать: "
                             "программа не сможет открыть такой файл WAVE.")
                  .arg(g.FreqDesc);
        return false;
    }

    WaveImage image(bytes, channels, static_cast<std::uint32_t>(g.FreqDesc), n);
    std::int64_t k = 0;
    for (std::int32_t f = 1; f <= n; ++f)
        for (int t = 0; t < channels; ++t)
            image.put(k++, g.DataSignal[modMain::FrameSlot(f, on[static_cast<std::size_t>(t)])]);
    return true;
}

bool SaveFile(const modMain::GlobalState& g, const QString& path)
{
    std::vector<std::uint8_t> bytes;
    QString why;
    if (!ExportBytes(g, bytes, why)) return files::refuseFile(why, ExportTitle);
    if (!writeWhole(path, bytes, why))
        return files::refuseFile(QStringLiteral("Не удалось записать файл:\n") + path + QStringLiteral("\n") + why,
                                 ExportTitle);
    return true;
}

QString WriteSoundFile(const modMain::GlobalState& g, const QString& path, int32_t rate)
{
    const int32_t active = modMain::ActiveChannelOrNone(g);
    const std::int32_t n = modMain::FramesHeld(g);
    if (!active || n < 1 || !fitsWaveRate(rate, 1))
        return QStringLiteral("Нет активного канала или записи для звукового файла.");
    const std::size_t slot = ChannelSlot(active);
    const int32_t largest = g.ChannelMax[slot];
    const double factor = largest >= 1 ? vb::roundHalfEven(32000.0 / largest) : 1.0;
    const double zero = g.ChannelZero[slot];

    std::vector<std::uint8_t> bytes;
    WaveImage image(bytes, 1, static_cast<std::uint32_t>(rate), n);
    for (std::int32_t f = 1; f <= n; ++f)
        image.put(f - 1, files::saturatedCode(factor * (g.DataSignal[modMain::FrameSlot(f, active)] - zero)));
    QString why;
    if (!writeWhole(path, bytes, why))
        return QStringLiteral("Не удалось записать звуковой файл:\n") + path + QStringLiteral("\n") + why;
    return QString();
}

bool BuildFile(const modMain::GlobalState& g, const QString& path, int32_t rate)
{
    const QString why = WriteSoundFile(g, path, rate);
    return why.isEmpty() || files::refuseFile(why, ErrorTitle);
}

}  // namespace modFileWave
