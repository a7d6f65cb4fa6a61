#include "files/modFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "files/ByteIO.h"
#include "files/FileHooks.h"
#include "files/FileRead.h"
#include "files/FileWrite.h"
#include "files/HeaderStage.h"
#include "files/SystemErrors.h"
#include "model/Refresh.h"
#include "files/SampleCopy.h"
#include "files/SolidBlockRead.h"
#include "files/StagedFrames.h"
#include "files/TextFields.h"
#include "files/modFileLastVersion.h"
#include "model/ChannelTypes.h"
#include "model/StateProcedures.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace modFile {

using files::Field;
using modMain::GlobalState;

namespace {

const QString Product = QStringLiteral("Quandrell");
const QString OpenTitle = QStringLiteral("Открытие");
const QString SaveTitle = QStringLiteral("Сохранение");
const QString NoLoad = QStringLiteral("\nЗагрузка невозможна!");

constexpr int32_t LargestFftBlock = modMain::DataNGlobal;
constexpr int32_t SmallestFftBlock = 512;

void saveViewScan(bool on)
{
    platform::settings().writeBool(settingskeys::Config, QStringLiteral("ViewScan"), on);
}

// The header defaults, applied to the working copy before a reader fills it.
void applyDefaults(files::HeaderStage& s)
{
    s.FreqDescR = s.FreqDesc;
    // Derived from the values in memory; without poles there is nothing to derive.
    if (s.Polus > 0) {
        s.FreqNominal = 120.0 * s.FreqSety / s.Polus;
        s.FreqHarmonic1 = s.FreqNominal / 60;
    }
    s.BlockSizeFFT = s.BlockSizeFFTa = s.BlockSizeFFTr = LargestFftBlock;
    for (int c = 0; c < files::Channels; ++c) {
        s.ChannelOffset[c] = 0;
        s.ChannelBeginPoint[c] = 0;
        s.ChannelGain[c] = 0;
        s.ChannelFormula[c].clear();
        s.SensorName[c].clear();
        s.ChannelY[c] = modMain::ChannelYUnset;
        s.ChannelYm[c] = -1;
        if (!s.SaveProbe)
            for (int j = 1; j <= files::ProbePerChannel; ++j) s.ProbeFreq[modMain::ProbeSlot(c + 1, j)] = -1;
        if (!s.SaveFilter) s.Filter[c][3] = -1;
    }
    s.ChannelDifferential = 0;
    s.InputMode = s.SynchroAdType = s.SynchroAdMode = 0;
    s.SynchroAdChannel = 32;
    s.SynchroAdPorog = 1000;
    s.StoredInputMode = s.StoredSynchroAdType = s.StoredSynchroAdMode = 0;
    s.StoredSynchroAdChannel = 32;
    s.StoredSynchroAdPorog = 1000;
    s.ViewStyle = 1;
    s.ModuleSerialNumber = QStringLiteral("?");
    s.ModeRec = 2;
    s.SolidFileName = Product;
    s.SolidBlock = s.SolidBlockScale = 1;
    s.SolidBlockN = 0;
    s.DataValidN = 0;
    s.FreqADC = 32000;
    s.MarkerN = 0;
    // One blank remark shared by all markers until one is written.
    static const QString blankRemark(files::MarkerRemarkWidth, QLatin1Char(' '));
    for (int i = 0; i < files::Markers; ++i) {
        s.MarkerDate[i] = 0;
        s.MarkerRemark[i] = blankRemark;
        s.MarkerColor[i] = s.MarkerOn[i] = s.MarkerShift[i] = 0;
    }
    s.ViewScan = false;
}

// 0 (none) or a power of two 512..1048576; anything else is brought to the nearest such size
// below it (at least 512).
int32_t clampFftBlock(int32_t b)
{
    if (b <= 0) return 0;
    if (b >= LargestFftBlock) return LargestFftBlock;
    int32_t p = SmallestFftBlock;
    while (p * 2 <= b) p *= 2;
    return p;
}

bool fitsInt16(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Checks the values the state cannot take (the refusal text, empty when the header is
// acceptable) and brings indices and sizes into their ranges.
QString checkHeader(files::HeaderStage& s, const files::Layout& L)
{
    // The frequencies of the oldest layouts are derived from the pole count, so there it must
    // be positive; elsewhere 0 stands for a rotor shape that found no poles.
    if (s.Polus < 0 || (!L.has(Field::FreqDescR) && s.Polus == 0))
        return QStringLiteral("Файл данных поврежден: число полюсов ротора (%1) должно быть больше нуля.")
            .arg(s.Polus);
    // Rates, frequencies and sensitivities that the views divide by or scale with.
    if (s.FreqDesc <= 0)
        return QStringLiteral("Файл данных поврежден: недопустимая частота дискретизации (%1 Гц).").arg(s.FreqDesc);
    if (s.FreqDescR <= 0) s.FreqDescR = s.FreqDesc;
    if (!std::isfinite(s.StepDesc) || !std::isfinite(s.FreqNominal) || !std::isfinite(s.FreqHarmonic1))
        return QStringLiteral("Файл данных поврежден: недопустимое значение частоты.");
    for (int c = 0; c < files::Channels; ++c)
        if (!std::isfinite(s.ChannelSens[c]))
            return QStringLiteral("Файл данных поврежден: недопустимый коэффициент преобразования канала %1.")
                .arg(c + 1);
    // Dates and the duration are only shown: an unreadable one becomes 0 (no date).
    auto finiteOrZero = [](double& v) {
        if (!std::isfinite(v)) v = 0;
    };
    finiteOrZero(s.DateTimeRecord);
    finiteOrZero(s.DurationRecord);
    for (double& date : s.MarkerDate) finiteOrZero(date);
    if (L.has(Field::MarkerN) && (s.MarkerN < 0 || s.MarkerN > files::Markers))
        return QStringLiteral("Файл данных поврежден: недопустимое число маркеров (%1).").arg(s.MarkerN);
    if (!fitsInt16(s.StoredInputMode) || !fitsInt16(s.StoredSynchroAdType) || !fitsInt16(s.StoredSynchroAdMode) ||
        !fitsInt16(s.StoredSynchroAdChannel) || !fitsInt16(s.StoredSynchroAdPorog))
        return QStringLiteral("Файл данных поврежден: недопустимые параметры синхронизации.");
    s.InputMode = static_cast<int16_t>(s.StoredInputMode);
    s.SynchroAdType = static_cast<int16_t>(s.StoredSynchroAdType);
    s.SynchroAdMode = static_cast<int16_t>(s.StoredSynchroAdMode);
    s.SynchroAdChannel = static_cast<int16_t>(s.StoredSynchroAdChannel);
    s.SynchroAdPorog = static_cast<int16_t>(s.StoredSynchroAdPorog);
    modMain::AccountChannelOnN(s);
    if (s.ChannelOnN == 0) return QStringLiteral("В файле данных не включен ни один канал.");
    if (s.ModeRec != 0 && (s.DataN < 1 || s.DataN > modMain::DataNGlobal))
        return QStringLiteral("Файл данных поврежден: недопустимое число отсчетов канала (%1).").arg(s.DataN);

    s.ActiveChannel = std::clamp(s.ActiveChannel, 1, files::Channels);
    for (int c = 0; c < files::Channels; ++c) {
        s.ChannelType[c] = std::clamp(s.ChannelType[c], 0, modMain::ChannelTypeN - 1);
        s.ChannelGain[c] = std::clamp(s.ChannelGain[c], 0, modMain::VolumeN - 1);
    }
    s.ViewStyle = std::clamp(s.ViewStyle, 0, 10);
    s.BlockSizeFFT = clampFftBlock(s.BlockSizeFFT);
    s.BlockSizeFFTa = clampFftBlock(s.BlockSizeFFTa);
    s.BlockSizeFFTr = clampFftBlock(s.BlockSizeFFTr);
    return {};
}

// Unloads the wait window before a message box of the open, unless a report runs.
void closeWaitForMessage()
{
    files::FileHooks& h = files::fileHooks();
    if (!h.reportRunning() && h.waitShown()) h.unloadWait();
}

// A file that could not be read to its end: that is all the user learns, since nothing changed.
QString readError(const QString& path)
{
    return QStringLiteral("Ошибка чтения файла данных:\n") + path;
}

void showOpenError(const QString& text)
{
    platform::MsgBox(text, platform::MbOkOnly | platform::MbCritical, OpenTitle);
}

bool refuseOpen(const QString& text)
{
    closeWaitForMessage();
    showOpenError(text);
    files::FileHooks& h = files::fileHooks();
    if (h.warningShown()) h.unloadWarning();
    return false;
}

// The signature with the blanks at both ends removed must be the product word, exactly.
bool hasSignature(files::ByteReader& r)
{
    return r.has(0, files::SignatureWidth) &&
           files::trimBlanks(files::fieldText(r, 0, files::SignatureWidth)) == Product;
}

}  // namespace

void ShowReadError(const QString& path)
{
    showOpenError(readError(path));
}

DataFileRecords& Records()
{
    static const std::unique_ptr<DataFileRecords> records = std::make_unique<DataFileRecords>();
    return *records;
}

void SetDefaultHeader(files::HeaderStage& s)
{
    applyDefaults(s);
}

void SetDefaultHeader(GlobalState& g)
{
    auto s = std::make_unique<files::HeaderStage>();
    files::captureStage(*s, g);
    applyDefaults(*s);
    files::commitStage(*s, g);
    saveViewScan(false);
}

namespace {

// The channel set the continuous record was recorded with: every block of it is read with it.
void keepRecordChannels(files::HeaderStage& s)
{
    s.SolidChannelOn = s.ChannelOn;
    s.SolidChannelOnN = s.ChannelOnN;
    s.SolidChannelDifferential = s.ChannelDifferential;
}

}  // namespace

bool AccountSolidGeometry(GlobalState& g, std::int64_t fileLength, int32_t headerSize)
{
    const files::SolidGeometry geo = files::solidGeometry(fileLength, headerSize, g.ChannelOnN);
    if (!geo.ok) return false;
    g.SolidHeaderSize = geo.headerSize;
    g.SolidSampleN = geo.sampleN;
    g.DataN = geo.dataN;
    g.SolidBlockN = geo.blockN;
    g.SolidBlock = 1;
    return true;
}

bool AccountSolidFile(GlobalState& g, const DataFileRecords& f)
{
    QFile file(g.PathFileData);
    if (!file.exists()) return false;
    return AccountSolidGeometry(g, file.size(), f.HeaderSize);
}

bool OpenDataFile(GlobalState& g)
{
    return OpenDataFile(g, Records());
}

bool OpenDataFile(GlobalState& g, DataFileRecords& f)
{
    files::FileHooks& hooks = files::fileHooks();
    if (!hooks.reportRunning() && !hooks.warningShown())
        hooks.showWarning(QStringLiteral("Подождите, идет чтение файла ..."));

    const QString path = g.PathFileData;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuseOpen(QStringLiteral("Не удалось открыть файл данных:\n") + path);
    const std::int64_t fileLength = file.size();

    // The header: at most the current layout's length.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::int64_t>(fileLength, files::CurrentHeaderSize)));
    if (!files::readExactly(file, 0, head.data(), static_cast<std::int64_t>(head.size())))
        return refuseOpen(readError(path));
    files::ByteReader r(head.data(), head.size());

    if (!hasSignature(r)) return refuseOpen(QStringLiteral("Указанный файл не является файлом данных Quandrell!"));
    if (!r.has(0, 22)) return refuseOpen(QStringLiteral("Файл данных поврежден: заголовок неполон.") + NoLoad);
    const int32_t major = r.i32(10);
    const int32_t layout = r.i32(14);
    if (!files::isKnownLayout(layout))
        return refuseOpen(QStringLiteral("Файл данных неизвестной или старшей версии (v%1.%2).").arg(major).arg(layout) +
                          NoLoad);
    const files::Layout& L = files::layoutOf(layout);
    if (fileLength < L.headerSize)
        return refuseOpen(QStringLiteral("Файл данных поврежден: заголовок неполон (%1 байт вместо %2).")
                              .arg(fileLength)
                              .arg(L.headerSize) +
                          NoLoad);

    // Defaults, then the layout's fields, then the checks: all on a working copy.
    auto s = std::make_unique<files::HeaderStage>();
    files::captureStage(*s, g);
    applyDefaults(*s);
    modFileLastVersion::ReadHeaderV(layout, *s, r);
    if (r.failed()) return refuseOpen(QStringLiteral("Файл данных поврежден: заголовок неполон.") + NoLoad);
    const QString problem = checkHeader(*s, L);
    if (!problem.isEmpty()) return refuseOpen(problem + NoLoad);

    // The samples go into frames of their own, which replace the store's only once the whole
    // file has been read: a file that cannot be read to its end (cut short meanwhile, a vanished
    // share) leaves the samples in memory as they were.
    std::unique_ptr<files::StagedFrames> frames;
    s->SolidChannelOnN = 0;
    if (s->ModeRec != 0) {
        // A record held in memory: every sample read in one go.
        const std::int64_t bytes = 2 * static_cast<std::int64_t>(s->DataN) * s->ChannelOnN;
        if (fileLength - L.headerSize < bytes)
            return refuseOpen(
                QStringLiteral("Файл данных поврежден: в файле меньше отсчетов, чем указано в заголовке.") + NoLoad);
        frames = std::make_unique<files::StagedFrames>(s->DataN);
        files::beforeSamplesRead(path);
        if (!files::mappedRunsToFrames(file.handle(), L.headerSize, s->DataN, s->ChannelOn.data(), frames->data()))
            return refuseOpen(readError(path));
        file.close();
    } else {
        // A continuous record: only its first block, through the library's block read.
        file.close();
        const files::SolidGeometry geo = files::solidGeometry(fileLength, L.headerSize, s->ChannelOnN);
        if (!geo.ok)
            return refuseOpen((geo.tooLong ? QStringLiteral("Файл непрерывной записи слишком велик.")
                                           : QStringLiteral("Файл непрерывной записи не содержит ни одного кадра.")) +
                              NoLoad);
        s->SolidHeaderSize = geo.headerSize;
        s->SolidSampleN = geo.sampleN;
        s->DataN = geo.dataN;
        s->SolidBlockN = geo.blockN;
        s->SolidBlock = 1;
        keepRecordChannels(*s);
        // The block read fills the slots of the switched-on channels only.
        frames = std::make_unique<files::StagedFrames>(s->DataN);
        frames->clear();
        files::SolidBlockRequest block;
        block.path = path;
        block.frameCount = s->DataN;
        block.channelCount = s->ChannelOnN;
        block.headerSize = s->SolidHeaderSize;
        block.firstBlock = s->SolidBlock;
        block.decimation = s->SolidBlockScale;
        block.differential = s->ChannelDifferential;
        block.channelOn = s->ChannelOn.data();
        block.recordFrames = s->SolidSampleN;
        // The block count shown stands on the length taken above: the file must still have it.
        block.wholeRecord = true;
        const files::SolidBlockResult read = files::readSolidBlock(block, frames->data());
        if (read.status != 0)
            return refuseOpen(QStringLiteral("Не удалось прочитать блок непрерывной записи (код %1).").arg(read.status) +
                              NoLoad);
        // Cut short since its length was taken: what was read is zeros where the frames went.
        if (read.cutShort) return refuseOpen(readError(path));
        // A record shorter than the block: the frames after its last whole frame are none of it.
        const std::int32_t held = files::solidFramesHeld(block);
        files::clearFramesAfter(frames->data(), held, s->DataN);
        s->DataValidN = held < s->DataN ? held : 0;
    }

    // Accepted: from here on nothing can fail.
    std::copy(head.begin(), head.begin() + std::min<std::size_t>(head.size(), f.FileHeaderV0.size()),
              f.FileHeaderV0.begin());
    if (layout == files::CurrentLayout) std::copy(head.begin(), head.end(), f.FileHeader.begin());
    f.HeaderSize = L.headerSize;
    files::commitStage(*s, g);
    // The revolution count of a cut belongs to the record that was cut, not to this one.
    g.CutTurnN = 0;
    saveViewScan(g.ViewScan);
    // Frames 1..DataN; the frames beyond them keep what they held.
    frames->commitTo(g.DataSignal);
    if (g.ModeRec != 0) {
        g.WindowBegin = 1;
        g.WindowEnd = g.DataN;
        modMain::AccountStepDesc(g, g.DataN);
    } else {
        // The first block is shown whole: the frames it holds.
        g.WindowBegin = 1;
        g.WindowEnd = modMain::FramesHeld(g);
        g.SelectBegin = g.SelectEnd = 0;
    }

    if (g.ReminderConvertFile &&
        (g.FileVersionMinor != ProgramVersionMinor || g.FileVersionMajor != ProgramVersionMajor)) {
        closeWaitForMessage();
        platform::MsgBox(QStringLiteral("Файл версии %1.%2 успешно конвертирован до текущей версии %3.%4")
                             .arg(g.FileVersionMajor)
                             .arg(g.FileVersionMinor)
                             .arg(ProgramVersionMajor)
                             .arg(ProgramVersionMinor),
                         platform::MbOkOnly | platform::MbInformation, QStringLiteral("Конвертор"));
    }
    if (hooks.warningShown()) hooks.unloadWarning();
    return true;
}

namespace {

// The frames a record in memory is saved with: those it holds (a measurement stopped before its
// store filled holds fewer than DataN). A continuous record's header keeps its block length.
int32_t savedFrames(const GlobalState& g)
{
    return g.ModeRec != 0 ? modMain::FramesHeld(g) : std::clamp(g.DataN, 0, modMain::DataNGlobal);
}

// The current-layout header of the record in memory, written by this program's version.
void fillHeader(const GlobalState& g, DataFileRecords& f)
{
    const files::Layout& L = files::layoutOf(files::CurrentLayout);
    const auto at = [&L](Field fld) { return static_cast<std::int64_t>(L.at(fld)); };
    f.FileHeader.fill(0);
    files::ByteWriter w(f.FileHeader.data(), f.FileHeader.size());
    const auto text = [&w](std::int64_t offset, int width, const QString& t) {
        files::putFieldText(w, offset, width, t);
    };

    f.HeaderSize = files::CurrentHeaderSize;
    text(0, files::SignatureWidth, Product + QLatin1Char(' '));
    w.i32(at(Field::FileVersionMajor), ProgramVersionMajor);
    w.i32(at(Field::FileVersionMinor), ProgramVersionMinor);
    w.i32(at(Field::FileVersionRevision), ProgramVersionRevision);

    w.i32(at(Field::Polus), g.Polus);
    w.i32(at(Field::FreqSety), g.FreqSety);
    w.i32(at(Field::NumberRotorRecord), g.NumberRotorRecord);
    w.f64(at(Field::StepDesc), g.StepDesc);
    w.f32(at(Field::DurationRecord), static_cast<float>(g.DurationRecord));
    w.i32(at(Field::FreqDesc), g.FreqDesc);
    w.i32(at(Field::FreqDescR), g.FreqDescR);
    w.f64(at(Field::FreqNominal), g.FreqNominal);
    w.f64(at(Field::FreqHarmonic1), g.FreqHarmonic1);
    text(at(Field::StationName), files::StationNameWidth, g.StationName);
    w.i32(at(Field::UnitNumber), g.UnitNumber);
    text(at(Field::ModeText), files::ModeTextWidth, g.ModeText);
    w.f64(at(Field::DateTimeRecord), g.DateTimeRecord);
    w.i32(at(Field::PairFirst), g.ActiveChannel);
    w.i32(at(Field::PairSecond), g.Imposition ? -1 : 0);
    w.i32(at(Field::ViewScan), g.ViewScan ? -1 : 0);
    w.i32(at(Field::BlockSizeFFT), g.BlockSizeFFT);
    w.i32(at(Field::BlockSizeFFTa), g.BlockSizeFFTa);
    w.i32(at(Field::BlockSizeFFTr), g.BlockSizeFFTr);

    for (int c = 0; c < files::Channels; ++c) {
        const std::int64_t word = 4 * c;
        w.i32(at(Field::ChannelOn) + word, g.ChannelOn[c]);
        w.i32(at(Field::ChannelView) + word, g.ChannelView[c]);
        w.i32(at(Field::ChannelType) + word, g.ChannelType[c]);
        text(at(Field::ChannelPlace) + c * files::PlaceWidth, files::PlaceWidth, g.ChannelPlace[c]);
        text(at(Field::ChannelDirection) + c * files::DirectionWidth, files::DirectionWidth, g.ChannelDirection[c]);
        w.f32(at(Field::ChannelSens) + word, g.ChannelSens[c]);
        w.f32(at(Field::ChannelOffset) + word, g.ChannelOffset[c]);
        text(at(Field::ChannelFormula) + c * files::FormulaWidth, files::FormulaWidth, g.ChannelFormula[c]);
        w.f32(at(Field::ChannelBeginPoint) + word, g.ChannelBeginPoint[c]);
        w.i32(at(Field::ChannelColor) + word, g.ChannelColor[c]);
        w.i32(at(Field::ChannelGain) + word, g.ChannelGain[c]);
        text(at(Field::SensorName) + c * files::SensorNameWidth, files::SensorNameWidth,
             files::trimBlanks(g.SensorName[c]));
        w.i32(at(Field::ChannelY) + word, g.ChannelY[c]);
        w.i32(at(Field::ChannelYm) + word, g.ChannelYm[c]);
        for (int j = 0; j < files::ProbePerChannel; ++j)
            w.f32(at(Field::ProbeFreq) + 4 * (c * files::ProbePerChannel + j),
                  g.ProbeFreq[modMain::ProbeSlot(c + 1, j + 1)]);
        for (int j = 0; j < files::FilterPerChannel; ++j)
            w.f32(at(Field::Filter) + 4 * (c * files::FilterPerChannel + j), g.Filter[c][j]);
    }
    w.i32(at(Field::ChannelDifferential), g.ChannelDifferential);

    w.i32(at(Field::DataN), savedFrames(g));
    w.i32(at(Field::InputMode), g.InputMode);
    w.i32(at(Field::SynchroAdType), g.SynchroAdType);
    w.i32(at(Field::SynchroAdMode), g.SynchroAdMode);
    w.i32(at(Field::SynchroAdChannel), g.SynchroAdChannel);
    w.i32(at(Field::SynchroAdPorog), g.SynchroAdPorog);
    w.i32(at(Field::ViewStyle), g.ViewStyle);
    text(at(Field::ModuleSerialNumber), files::SerialWidth, g.ModuleSerialNumber);
    w.i32(at(Field::ModeRec), g.ModeRec);
    w.i32(at(Field::RecTimeHour), g.RecTimeHour);
    w.i32(at(Field::RecTimeMin), g.RecTimeMin);
    w.i32(at(Field::RecTimeSec), g.RecTimeSec);
    w.i32(at(Field::RecTimeHourCycle), g.RecTimeHourCycle);
    w.i32(at(Field::RecTimeMinCycle), g.RecTimeMinCycle);
    w.i32(at(Field::RecTimeSecCycle), g.RecTimeSecCycle);
    text(at(Field::SolidFileName), L.solidNameWidth, g.SolidFileName);
    w.i32(at(Field::FreqADC), g.FreqADC);

    // Description: fields 0..26 cut or padded to 32 characters, then the note.
    QString description;
    for (int k = 0; k < files::RemarkFields - 1; ++k)
        description += g.RemarkText[k].left(L.remarkWidth).leftJustified(L.remarkWidth, QLatin1Char(' '));
    description += g.RemarkText[files::RemarkFields - 1];
    text(at(Field::Description), files::DescriptionWidth, description);

    // Markers 1..MarkerN; the entries above hold zeros and blanks.
    const int markers = std::clamp(g.MarkerN, 0, files::Markers);
    w.i32(at(Field::MarkerN), markers);
    for (int i = 0; i < files::Markers; ++i) {
        const bool used = i < markers;
        w.f64(at(Field::MarkerDate) + 8 * i, used ? g.MarkerDate[i] : 0.0);
        text(at(Field::MarkerRemark) + i * files::MarkerRemarkWidth, files::MarkerRemarkWidth,
             used ? g.MarkerRemark[i] : QString());
        w.i32(at(Field::MarkerColor) + 4 * i, used ? g.MarkerColor[i] : 0);
        w.i32(at(Field::MarkerOn) + 4 * i, used ? g.MarkerOn[i] : 0);
        w.i32(at(Field::MarkerShift) + 4 * i, used ? g.MarkerShift[i] : 0);
    }
}

// Writes the header of f and then the samples of g's switched-on channels through write (a whole
// file's writer of FileWrite.h, given the bytes and their count).
template <typename Write>
bool writeRecord(const GlobalState& g, const DataFileRecords& f, Write&& write)
{
    const int32_t dataN = savedFrames(g);
    const auto channelOnN = std::count(g.ChannelOn.begin(), g.ChannelOn.end(), 1);

    // The whole image: header, then the channel runs.
    const std::int64_t sampleBytes = 2 * static_cast<std::int64_t>(dataN) * channelOnN;
    const std::int64_t total = files::CurrentHeaderSize + sampleBytes;
    std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[static_cast<std::size_t>(total)]);
    std::copy(f.FileHeader.begin(), f.FileHeader.end(), image.get());
    files::framesToPlanar(g.DataSignal.data(), dataN, g.ChannelOn.data(), image.get() + files::CurrentHeaderSize);

    return write(image.get(), total);
}

// Into path, through a file beside it that replaces path only once it is complete. False with the
// reason in `why`.
bool writeRecord(const GlobalState& g, const DataFileRecords& f, const QString& path, QString& why)
{
    return writeRecord(g, f, [&](const std::uint8_t* bytes, std::int64_t size) {
        return files::writeWholeFile(path, bytes, size, why);
    });
}

}  // namespace

void BuildHeader(GlobalState& g, DataFileRecords& f)
{
    g.FileVersionMajor = ProgramVersionMajor;
    g.FileVersionMinor = ProgramVersionMinor;
    g.FileVersionRevision = ProgramVersionRevision;
    fillHeader(g, f);
}

namespace {

bool reportSaveFailure(const QString& path, const QString& why)
{
    platform::MsgBox(QStringLiteral("Не удалось сохранить файл данных:\n") + path +
                         (why.isEmpty() ? QString() : QStringLiteral("\n") + why),
                     platform::MbOkOnly | platform::MbCritical, SaveTitle);
    return false;
}

}  // namespace

bool SaveHeader(const DataFileRecords& f, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return reportSaveFailure(path, platform::files::fileErrorText(file));
    const qint64 wrote = file.write(reinterpret_cast<const char*>(f.FileHeader.data()), files::CurrentHeaderSize);
    const bool flushed = file.flush();
    if (wrote != files::CurrentHeaderSize || !flushed) return reportSaveFailure(path, platform::files::fileErrorText(file));
    file.close();
    return true;
}

bool SaveSolidHeader(GlobalState& g, DataFileRecords& f)
{
    const QString path = g.PathFileData;
    QFile file(path);
    std::vector<std::uint8_t> head(files::CurrentHeaderSize);
    bool sameRecord = false;
    if (file.open(QIODevice::ReadOnly) && file.size() >= files::CurrentHeaderSize &&
        files::readExactly(file, 0, head.data(), files::CurrentHeaderSize)) {
        files::ByteReader r(head.data(), head.size());
        const files::Layout& L = files::layoutOf(files::CurrentLayout);
        sameRecord = hasSignature(r) && r.i32(L.at(Field::FileVersionMinor)) == files::CurrentLayout &&
                     r.i32(L.at(Field::ModeRec)) == 0 &&
                     r.i32(L.at(Field::ChannelDifferential)) == g.ChannelDifferential &&
                     r.i32(L.at(Field::FreqADC)) == g.FreqADC;
        for (int c = 0; c < files::Channels && sameRecord; ++c)
            sameRecord = (r.i32(L.at(Field::ChannelOn) + 4 * c) == 1) == (g.ChannelOn[c] == 1);
    }
    file.close();
    if (!sameRecord) {
        platform::MsgBox(QStringLiteral("Заголовок файла непрерывной записи нельзя перезаписать на месте:\n") + path +
                             QStringLiteral("\nФайл записан старой версией программы, или включенные каналы, режим "
                                            "входов или частота АЦП изменились после его открытия."),
                         platform::MbOkOnly | platform::MbExclamation, QStringLiteral("Внимание"));
        return false;
    }
    BuildHeader(g, f);
    return SaveHeader(f, path);
}

bool SaveDataFile(GlobalState& g)
{
    return SaveDataFile(g, Records());
}

bool SaveDataFile(GlobalState& g, DataFileRecords& f)
{
    const QString path = g.PathFileData;
    files::fileHooks().logSaveFile(path);
    // A continuous record lives in its own file; the sample store holds only the block shown,
    // padded to a power of two. Writing that block would replace the record (and the padding
    // would grow it at every open and save): only its header is rewritten, where that is safe.
    if (g.ModeRec == 0) {
        if (!SaveSolidHeader(g, f)) return false;
        g.DataSave = true;
        return true;
    }
    modMain::AccountChannelOnN(g);
    BuildHeader(g, f);
    QString why;
    if (!writeRecord(g, f, path, why)) return reportSaveFailure(path, why);
    g.DataSave = true;
    return true;
}

bool WriteRecordCopy(const GlobalState& g, const QString& path, QString& why)
{
    auto f = std::make_unique<DataFileRecords>();
    fillHeader(g, *f);
    return writeRecord(g, *f, path, why);
}

bool WriteRecordAsNew(const GlobalState& g, const platform::files::NameRow& names, QString& saved, QString& why)
{
    auto f = std::make_unique<DataFileRecords>();
    fillHeader(g, *f);
    return writeRecord(g, *f, [&](const std::uint8_t* bytes, std::int64_t size) {
        return files::writeNewFile(names, bytes, size, saved, why);
    });
}

QByteArray RecordDescription(const GlobalState& g)
{
    auto f = std::make_unique<DataFileRecords>();
    fillHeader(g, *f);
    QByteArray bytes(reinterpret_cast<const char*>(f->FileHeader.data()), files::CurrentHeaderSize);
    const files::Layout& L = files::layoutOf(files::CurrentLayout);
    // How the record is shown is no part of it.
    const struct {
        Field field;
        int bytes;
    } shown[] = {{Field::PairFirst, 4},
                 {Field::PairSecond, 4},
                 {Field::ViewScan, 4},
                 {Field::ViewStyle, 4},
                 {Field::ChannelView, 4 * files::Channels},
                 {Field::ChannelY, 4 * files::Channels},
                 {Field::ChannelYm, 4 * files::Channels}};
    for (const auto& s : shown) std::fill_n(bytes.data() + L.at(s.field), s.bytes, '\0');
    // Nor is a marker channel's sensitivity: the reader gives every marker its own.
    for (int c = 0; c < files::Channels; ++c)
        if (g.ChannelType[c] == channeltype::Marker)
            std::fill_n(bytes.data() + L.at(Field::ChannelSens) + 4 * c, 4, '\0');
    return bytes;
}

}  // namespace modFile
