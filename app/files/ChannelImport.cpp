/*
 * Brings one channel of a data file into the open record in stages that share one held source.
 * ReadSource checks the file and keeps its header, Differences compares that header with the open
 * record, Accept marks it usable, and Import reopens the file to fetch the samples. Without Accept
 * the source lists stay empty and Import refuses. An empty optional means success; a refusal
 * carries a text and an icon, or neither when a call came without its preconditions. The samples
 * are not kept between calls, so the file must still be readable at import time.
 */
#include "files/ChannelImport.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include "files/ByteIO.h"
#include "files/DataFileLayout.h"
#include "files/FileKinds.h"
#include "files/FileRead.h"
#include "files/TextFields.h"
#include "files/modFile.h"
#include "files/modFileLastVersion.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace files {

using modMain::ChannelSlot;

namespace {

const QString NoImport = QStringLiteral("\nИмпорт невозможен.");

ChannelImport::Refusal error(const QString& text)
{
    return {text, platform::MbCritical};
}

// The type may come straight from a file, so an index outside ChannelTypeName gives an empty name
// instead of a read past the list.
QString channelEntry(const modMain::GlobalState& g, int32_t c, int32_t type, const QString& place,
                     const QString& direction)
{
    const QString typeName = type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString();
    return QStringLiteral("Канал №") + vb::format(c, QStringLiteral("00")) + QLatin1Char(' ') + typeName +
           QLatin1Char(' ') + trimBlanks(place) + QLatin1Char(' ') + trimBlanks(direction);
}

QString whole(long long v)
{
    return vb::intText(v);
}

}  // namespace

ChannelImport::ChannelImport() = default;
ChannelImport::~ChannelImport() = default;

std::optional<ChannelImport::Refusal> ChannelImport::CheckDestination(const modMain::GlobalState& g)
{
    if (g.ModeRec == 0)
        return Refusal{QStringLiteral("Открыта непрерывная запись: в нее нельзя импортировать канал.") + NoImport,
                       platform::MbExclamation};
    return std::nullopt;
}

// The four fields are reset together to keep one rule: accepted_ is true only while header_ is
// set. SourceChannels and Import dereference header_ on the strength of it.
void ChannelImport::Clear()
{
    path_.clear();
    station_.clear();
    header_.reset();
    accepted_ = false;
}

// The header is built in a local stage and moved into the members only after the last check, so a
// refusal at any point leaves the object as Clear left it.
std::optional<ChannelImport::Refusal> ChannelImport::ReadSource(const QString& path)
{
    Clear();
    if (FileKindOf(path) != FileKind::Qdl)
        return Refusal{QStringLiteral("Файл неподдерживаемого формата для импорта."), platform::MbExclamation};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return error(QStringLiteral("Не удалось открыть файл:\n") + path);
    const std::int64_t length = file.size();

    // A file shorter than a full header is read as far as it goes, which still lets the signature
    // and layout be judged and gives a more exact refusal than a plain read error.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::int64_t>(length, CurrentHeaderSize)));
    if (!readExactly(file, 0, head.data(), static_cast<std::int64_t>(head.size())))
        return error(QStringLiteral("Ошибка чтения файла:\n") + path);
    ByteReader r(head.data(), head.size());
    // The 22 bytes cover the signature and the three four-byte version numbers behind it, so the
    // two reads at 10 and 14 below cannot run past the buffer.
    if (!r.has(0, 22) || trimBlanks(fieldText(r, 0, SignatureWidth)) != QLatin1String("Quandrell"))
        return error(QStringLiteral("Указанный файл не является файлом данных Quandrell!"));
    const int32_t major = r.i32(10);
    const int32_t layout = r.i32(14);
    // Tested before the length, because headers of older layouts are shorter: a layout 0 file may
    // be under 23100 bytes and still be whole, and should be refused for its version, not as
    // damaged.
    if (layout != CurrentLayout) {
        const QString which = layout < CurrentLayout ? QStringLiteral("младшей") : QStringLiteral("старшей");
        return error(QStringLiteral("Файл данных сформирован в %1 версии (v%2.%3) программы, чем текущая.")
                         .arg(which)
                         .arg(major)
                         .arg(layout) +
                     NoImport);
    }
    if (length < CurrentHeaderSize) return error(QStringLiteral("Файл данных поврежден: заголовок неполон.") + NoImport);

    auto s = std::make_unique<HeaderStage>();
    modFile::SetDefaultHeader(*s);
    modFileLastVersion::ReadHeaderV(CurrentLayout, *s, r);
    // The channel count has no field of its own in the header layout, so it is worked out from the
    // header just read, before the checks below use it.
    modMain::AccountChannelOnN(*s);
    // Only a record held in memory keeps each channel's samples together.
    if (s->ModeRec == 0)
        return error(QStringLiteral("Файл данных содержит непрерывную запись: из нее канал не импортируется.") +
                     NoImport);
    if (s->ChannelOnN == 0) return error(QStringLiteral("В файле данных не включен ни один канал.") + NoImport);
    // The range is checked before DataN enters the size sum below and before anything is allocated
    // from it.
    if (s->DataN < 1 || s->DataN > modMain::DataNGlobal)
        return error(QStringLiteral("Файл данных поврежден: недопустимое число отсчетов канала (%1).").arg(s->DataN) +
                     NoImport);
    // Each sample takes two bytes, so 1000 frames of 3 channels need 6000 bytes behind the header.
    // The product is formed in 64 bits, and a longer file is accepted.
    if (length - CurrentHeaderSize < 2 * static_cast<std::int64_t>(s->DataN) * s->ChannelOnN)
        return error(QStringLiteral("Файл данных поврежден: в файле меньше отсчетов, чем указано в заголовке.") +
                     NoImport);
    path_ = path;
    header_ = std::move(s);
    station_ = fieldText(r, layoutOf(CurrentLayout).at(Field::StationName), StationNameWidth);
    return std::nullopt;
}

// Gives an empty list both when nothing differs and when no source is held. It needs only
// ReadSource, not Accept, so the question can be put before the source is accepted.
QStringList ChannelImport::Differences(const modMain::GlobalState& g) const
{
    QStringList lines;
    if (!header_) return lines;
    const HeaderStage& s = *header_;
    const auto line = [&lines](const char* label, const QString& source, const QString& open) {
        lines << QString::fromUtf8(label) + source + QLatin1Char('/') + open;
    };
    const auto number = [&line](const char* label, long long source, long long open) {
        if (source != open) line(label, whole(source), whole(open));
    };
    // The full values are compared; the pattern shapes only the text shown.
    const auto decimal = [&line](const char* label, double source, double open, const char* pattern) {
        if (source != open)
            line(label, vb::format(source, QString::fromLatin1(pattern)), vb::format(open, QString::fromLatin1(pattern)));
    };
    number("Количество полюсов ротора генератора: ", s.Polus, g.Polus);
    number("Частота сети (Гц): ", s.FreqSety, g.FreqSety);
    number("Количество оборотов для записи: ", s.NumberRotorRecord, g.NumberRotorRecord);
    decimal("Шаг дескритизации (Гц): ", s.StepDesc, g.StepDesc, "0.0000");
    // The header stores this value in four bytes, so both sides are rounded to float first. A
    // duration such as 0.1 held as a double would otherwise differ from its own stored copy.
    if (static_cast<float>(s.DurationRecord) != static_cast<float>(g.DurationRecord))
        line("Продолжительность записи: ", vb::format(s.DurationRecord, QStringLiteral("0.00")),
             vb::format(g.DurationRecord, QStringLiteral("0.00")));
    number("Частота приведенной дискретизации (Гц): ", s.FreqDesc, g.FreqDesc);
    number("Частота дискретизации (Гц): ", s.FreqDescR, g.FreqDescR);
    decimal("Частота вращения ротора генератора (об/мин): ", s.FreqNominal, g.FreqNominal, "0.0");
    decimal("Частота первой гармоники (Гц): ", s.FreqHarmonic1, g.FreqHarmonic1, "0.00");
    // Compared without surrounding blanks, since the stored text is padded to its field width.
    if (trimBlanks(s.StationName) != trimBlanks(g.StationName))
        line("Станция: ", station_, g.StationName);
    number("Агрегат: ", s.UnitNumber, g.UnitNumber);
    return lines;
}

QString ChannelImport::DifferencesQuestion(const QStringList& lines)
{
    QString text = QStringLiteral("Источник отличается от приемника!\n\n");
    for (const QString& l : lines) text += l + QLatin1Char('\n');
    return text + QStringLiteral("\nПродолжить?");
}

std::optional<ChannelImport::Refusal> ChannelImport::Accept(const modMain::GlobalState& g)
{
    // No source is held: the refusal has no text, as there is nothing to tell the user.
    if (!header_) return Refusal{};
    if (header_->DataN != modMain::FramesHeld(g)) {
        Clear();
        return error(QStringLiteral("Размерность данных источника отличается от приемника.") + NoImport);
    }
    accepted_ = true;
    return std::nullopt;
}

// The numbers come out in ascending order, which is also the order of the channels' sample blocks
// in the file. Import turns a position in this list into a file offset, so the order must not
// change.
std::vector<int32_t> ChannelImport::SourceChannels() const
{
    std::vector<int32_t> channels;
    if (!accepted_) return channels;
    for (int32_t c = 1; c <= modMain::ChannelsPerFrame; ++c)
        if (header_->ChannelOn[ChannelSlot(c)] == 1) channels.push_back(c);
    return channels;
}

QStringList ChannelImport::SourceEntries(const modMain::GlobalState& g) const
{
    QStringList entries;
    for (int32_t c : SourceChannels()) {
        const std::size_t k = ChannelSlot(c);
        entries << channelEntry(g, c, header_->ChannelType[k], header_->ChannelPlace[k], header_->ChannelDirection[k]);
    }
    return entries;
}

QStringList ChannelImport::DestinationEntries(const modMain::GlobalState& g)
{
    QStringList entries;
    // Switched-off slots get an entry too, a bare number, so that the position in the list keeps
    // matching the channel number.
    for (int32_t c = 1; c <= modMain::ChannelLimit(g); ++c) {
        const std::size_t k = ChannelSlot(c);
        if (g.ChannelOn[k] == 1)
            entries << channelEntry(g, c, g.ChannelType[k], g.ChannelPlace[k], g.ChannelDirection[k]);
        else
            entries << QStringLiteral("Канал №") + vb::format(c, QStringLiteral("00"));
    }
    return entries;
}

bool ChannelImport::AsksBeforeImport(const modMain::GlobalState& g, int32_t d)
{
    // The number is checked first because it is used to index ChannelOn.
    return modMain::IsChannelNumber(d) && g.ChannelOn[ChannelSlot(d)] == 1;
}

QString ChannelImport::ImportQuestion(int32_t d)
{
    return QStringLiteral("Импортировать данные в канал №") + QString::number(d);
}

// Everything that can be refused comes before the first write to the open record. After that the
// order matters: configuration, samples, the float copy, then the notifications and redraws that
// read them.
std::optional<ChannelImport::Refusal> ChannelImport::Import(modMain::AppContext& c, int32_t s, int32_t d)
{
    modMain::GlobalState& g = c.g;
    // Checked again here, as is the frame count below, because the open record may have been
    // replaced since Accept.
    if (const auto refusal = CheckDestination(g)) return refusal;
    const std::vector<int32_t> channels = SourceChannels();
    const auto at = std::find(channels.begin(), channels.end(), s);
    if (at == channels.end() || d < 1 || d > modMain::ChannelLimit(g) ||
        header_->DataN != modMain::FramesHeld(g))
        return Refusal{};

    // The samples first: the source holds its switched-on channels one after another.
    const std::int64_t n = header_->DataN;
    // Counts the switched-on channels before s, not channel numbers. With channels 2, 5 and 9 on
    // and 1000 frames, channel 5 has k = 1 and its samples start at 23100 + 2000 = 25100.
    const std::int64_t k = at - channels.begin();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * n));
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || !readExactly(file, CurrentHeaderSize + 2 * n * k, bytes.data(), 2 * n))
        return error(QStringLiteral("Не удалось прочитать отсчеты канала из файла:\n") + path_);

    const std::size_t from = ChannelSlot(s), to = ChannelSlot(d);
    const HeaderStage& h = *header_;
    g.ChannelOn[to] = 1;
    g.ChannelType[to] = h.ChannelType[from];
    g.ChannelPlace[to] = trimBlanks(h.ChannelPlace[from]);
    g.ChannelDirection[to] = trimBlanks(h.ChannelDirection[from]);
    g.ChannelSens[to] = h.ChannelSens[from];
    g.ChannelOffset[to] = h.ChannelOffset[from];
    g.ChannelBeginPoint[to] = h.ChannelBeginPoint[from];
    g.ChannelColor[to] = h.ChannelColor[from];
    // Runs after ChannelColor is stored, since it is given only the state and the channel number.
    modMain::SetColorChannelCode(g, d);
    g.ChannelGain[to] = h.ChannelGain[from];
    g.SensorName[to] = trimBlanks(h.SensorName[from]);
    // With SaveProbe set the destination keeps its own check frequencies; SaveFilter below does
    // the same for the filter values.
    if (!g.SaveProbe)
        for (int32_t j = 1; j <= modMain::ProbeFreqPerChannel; ++j)
            g.ProbeFreq[modMain::ProbeSlot(d, j)] = h.ProbeFreq[modMain::ProbeSlot(s, j)];
    if (!g.SaveFilter) g.Filter[to] = h.Filter[from];
    modMain::AccountChannelOnN(g);
    // Frames count from 1 and the low byte comes first, so bytes FE FF make FFFE, which is -2 as a
    // signed sample. Only column d of the interleaved data is written.
    for (std::int32_t f = 1; f <= n; ++f)
        g.DataSignal[modMain::FrameSlot(f, d)] = static_cast<int16_t>(
            static_cast<std::uint16_t>(bytes[2 * (f - 1)] | (bytes[2 * (f - 1) + 1] << 8)));

    // The record in memory changed: unsaved, its working copy and the views follow.
    g.DataSave = false;
    // Must follow the sample loop and precede the notifications, so that listeners do not meet the
    // old copy.
    modMain::CopySignalFloat(g);
    c.events.notifySamplesReplaced();
    c.events.notifyChannelsChanged();
    c.host.RefreshToolbarMainMenu();
    c.host.RefreshToolbarChannels();
    c.host.RefreshStatusBar();
    modMain::RefreshAll(c, 1);
    return std::nullopt;
}

}  // namespace files
