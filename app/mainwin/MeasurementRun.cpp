#include "mainwin/MeasurementRun.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "Names.h"
#include "files/SolidBlockRead.h"
#include "files/StagedFrames.h"
#include "files/modFile.h"
#include "mainwin/LiveStream.h"
#include "mainwin/MainTimer.h"
#include "model/AnalysisLibrary.h"
#include "model/ConfigStore.h"
#include "model/DllBinding.h"
#include "model/LiveChecks.h"
#include "model/ModuleGate.h"
#include "model/NextSetup.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/frmStatusFileRecord.h"
#include "model/modError.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "signal/SignalGeometry.h"
#include "text/DateTime.h"
#include "ui/MessageBox.h"

namespace dll {
inline DllExport<decltype(::ReadRevisionADC)> ReadRevisionADC{"ReadRevisionADC"};
inline DllExport<decltype(::ReadDataToFile)> ReadDataToFile{"ReadDataToFile"};
inline DllExport<decltype(::CopySignalDataDllRDTF)> CopySignalDataDllRDTF{"CopySignalDataDllRDTF"};
inline DllExport<decltype(::EndRDTF)> EndRDTF{"EndRDTF"};
inline DllExport<decltype(::StopRDTF)> StopRDTF{"StopRDTF"};
inline DllExport<decltype(::FilterSensorBienie)> FilterSensorBienie{"FilterSensorBienie"};
inline DllExport<decltype(::LiveFramesChanged)> LiveFramesChanged{"LiveFramesChanged"};
}  // namespace dll

namespace mainwin {

namespace {

using Phase = modMain::RunState::Phase;

constexpr int32_t kMostRecordBlocks = 100000;
const QString kRecordKey = QStringLiteral("Record");
const QString kStatusFileItem = QStringLiteral("mnuViewStatusFile");

}  // namespace

MeasurementRun::MeasurementRun(modMain::AppContext& ctx, std::unique_ptr<RunWindow> window, QObject* parent)
    : QObject(parent), ctx_(ctx), window_(std::move(window))
{
    setObjectName(QStringLiteral("MeasurementRun"));
    // The store changed in place while streaming (a data window, a filter applied meanwhile):
    // the next copy puts the stream's frames back into every frame, so that the record stays
    // the stream's, whole, and the running results and the overview follow it again.
    connect(&ctx_.events, &modMain::StateEvents::samplesReplaced, this, [this] {
        if (acquiring_ && mode_ != 0) stream_.rewritten();
    });
}

MeasurementRun::~MeasurementRun()
{
    // Only the library is touched here: the main window and the context may already be gone.
    if (acquiring_) {
        if (mode_ != 0) {
            int32_t scrolled = 0;
            StopLiveStream(scrolled);
        } else {
            dll::StopRDTF();
        }
        // The library forgets the store, which may go with the window.
        dll::LiveFramesChanged(nullptr, 0, 0, 0, 0, 0);
    }
}

// ---- Start and stop command -----------------------------------------------------------------

void MeasurementRun::Record()
{
    switch (ctx_.run.phase()) {
        case Phase::Idle:
            start();
            return;
        case Phase::Measuring:
            // The stop itself runs in the next tick; until then the command is disabled.
            ctx_.g.RecordPosition = 0;
            ctx_.run.setPhase(Phase::Stopping);
            ctx_.host.RefreshToolbarMainMenu();
            return;
        case Phase::Starting:  // a press while the start asks its questions
        case Phase::Stopping:
            return;
    }
}

void MeasurementRun::start()
{
    modMain::GlobalState& g = ctx_.g;
    // A one-shot read of a set-up dialog or the stationary mode holds the module (the automatic
    // start can tick meanwhile): no start now; the automatic start tries again a second later.
    if (modMain::ModuleGate::busy() || g.StationaryModeRun) {
        ctx_.host.RefreshToolbarMainMenu();  // the button released
        return;
    }
    char revision = 0;
    char serial[16] = {};
    int32_t revisionStatus = 0;
    {
        const modMain::ModuleGate::Hold hold;
        revisionStatus = dll::ReadRevisionADC(&revision, serial);
    }
    if (revisionStatus != 0) {
        platform::MsgBox(modText::TextMessage(1), platform::MbExclamation | platform::MbOkOnly,
                         modText::TextMessage(5));
        ctx_.host.RefreshToolbarMainMenu();  // the button released
        return;
    }
    g.RecordPosition = 0;
    ctx_.run.setPhase(Phase::Starting);
    ctx_.host.RefreshToolbarMainMenu();
    if (!window_->unsavedDataQuestion()) return returnToIdle();
    g.MeasureOn = 1;

    before_ = {g.PathFileData, g.DateTimeRecord, g.ModuleSerialNumber, g.BlockSizeFFT, g.SelectBegin,
               g.SelectEnd, g.FreqDesc, g.FreqDescR, g.SolidBlockScale, modMain::RecordSetup(g), g.SetupHeld,
               g.NextSetup, g.BufferRefreshN};
    // The measurement runs with the set-up chosen for it while the record in memory was open; a
    // start that fails gives the record its own description back.
    modMain::TakeHeldSetup(g);
    mode_ = g.ModeRec;
    std::copy(g.ChannelOn.begin(), g.ChannelOn.end(), channelOn_.begin());
    if (mode_ == 0) {
        const RecordPath target = RecordFilePath(g.InitDirOpen, g.SolidFileName);
        if (!target.error.isEmpty()) {
            platform::MsgBox(target.error, platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(5));
            restoreAfterFailedStart();
            return returnToIdle();
        }
        if (QFileInfo::exists(target.path)) {
            const int answer = platform::MsgBox(modText::TextMessage(9) + target.path + modText::TextMessage(10),
                                                platform::MbExclamation | platform::MbOkCancel,
                                                modText::TextMessage(5));
            if (answer == platform::MrCancel) {
                restoreAfterFailedStart();
                return returnToIdle();
            }
            if (!QFile::remove(target.path)) {
                platform::MsgBox(QStringLiteral("Файл \"") + target.path + QStringLiteral("\" не удаётся заменить."),
                                 platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(5));
                restoreAfterFailedStart();
                return returnToIdle();
            }
        }
        recordPath_ = target.path;
        g.PathFileData = target.path;
        // The new record runs at the module's rate for its channels, as the recording set-up
        // works it out, whatever scale a block shown before was viewed at: its header and its
        // preview take that rate, at 1:1.
        g.SolidBlockScale = 1;
        if (g.ChannelOnN > 0) g.FreqDesc = g.FreqDescR = g.FreqADC / g.ChannelOnN;
    }

    g.BlockSizeFFT = g.BlockSizeFFTr;
    g.SelectBegin = 0;
    g.SelectEnd = 0;
    modLogFile::LogRecord(g);
    g.DateTimeRecord = vb::nowOle();

    // Since the press the run state says "measuring", so no one-shot read begins; the library's
    // start (and later its stop) still goes through the module gate like every module call.
    int32_t status = 0;
    if (mode_ != 0) {
        status = StartLiveStream(g, g.ModuleSerialNumber);
    } else {
        // The new record carries the serial number of the module that records it.
        g.ModuleSerialNumber = ModuleSerialText(serial);
        modFile::DataFileRecords& f = modFile::Records();
        modFile::BuildHeader(g, f);
        if (!modFile::SaveHeader(f, recordPath_)) {  // reported by the write
            restoreAfterFailedStart();
            return returnToIdle();
        }
        g.SolidHeaderSize = f.HeaderSize;
        ctx_.host.RefreshStatusBar();
        window_->setItemEnabled(kStatusFileItem, true);
        g.DiskFreeSpace = modMain::DiskFreeBytes(QFileInfo(recordPath_).absolutePath()).value_or(0.0);
        char moduleSerial[16] = {};
        const QByteArray path = QFile::encodeName(recordPath_);
        const modMain::ModuleGate::Hold hold;
        status = dll::ReadDataToFile(path.constData(), f.HeaderSize, RecordBlockWords(g.FreqADC), kMostRecordBlocks,
                                     g.FreqADC / 1000.0, g.ChannelOnN, g.ChannelOn.data(), g.ChannelType.data(),
                                     g.ChannelGain.data(), g.InputMode, g.SynchroAdType, g.SynchroAdMode,
                                     g.SynchroAdChannel, g.SynchroAdPorog, moduleSerial, g.ChannelDifferential,
                                     modMain::DataNGlobal, g.SolidClerData);
        if (status != 0) window_->setItemEnabled(kStatusFileItem, false);
    }

    if (status != 0) {
        modError::OutError(status, g);
        restoreAfterFailedStart();
        ctx_.host.RefreshStatusBar();
        return returnToIdle();
    }

    acquiring_ = true;
    if (mode_ == 0) {
        // The new record is the open continuous record from here on: its frames are as wide as
        // the channel set it is recorded with.
        g.SolidChannelOn = g.ChannelOn;
        g.SolidChannelOnN = g.ChannelOnN;
        g.SolidChannelDifferential = g.ChannelDifferential;
    }
    // The checks and the recompute follow the copies from here on (the store is new).
    ctx_.lib.setLive(true);
    g.FreqDesc = g.FreqDescR;
    // The new record has not been cut to whole revolutions, and has no speed until its marker
    // pulses are found.
    g.CutTurnN = 0;
    g.FreqRotorText.clear();
    g.StepDesc = g.DataN > 0 ? static_cast<double>(g.FreqDescR) / g.DataN : 0.0;
    // Counters as a fresh stream or recording starts them: nothing filled, the preview's wrap
    // counter at 1. A stream's copies take only its new frames into the store as a ring.
    stream_.reset(g, mode_ != 0);
    copied_ = false;
    lastFilled_ = 0;
    lastScrolled_ = 1;
    sinceCopy_.invalidate();
    stage_ = Stage::Copy;
    ctx_.run.setPhase(Phase::Measuring);
    // Callouts belong to the data that were in memory: they go once the measurement runs.
    window_->runCommand(names::RemarkClearAll);
    window_->timerRecord().setInterval(1);
    window_->timerIcon().setInterval(100);
    ctx_.store.writeText(settingskeys::Config, kRecordKey, QStringLiteral("1"));
    ctx_.store.sync();
    window_->timerRunAutoRecord().setInterval(0);
    if (mode_ == 0) ctx_.host.launchWindow(names::frmStatusFileRecord);
    ctx_.host.RefreshToolbarMainMenu();
}

void MeasurementRun::restoreAfterFailedStart()
{
    modMain::GlobalState& g = ctx_.g;
    modMain::WriteSetup(g, before_.record);
    g.SetupHeld = before_.held;
    g.NextSetup = before_.next;
    g.BufferRefreshN = before_.BufferRefreshN;
    g.PathFileData = before_.PathFileData;
    g.DateTimeRecord = before_.DateTimeRecord;
    g.ModuleSerialNumber = before_.ModuleSerialNumber;
    g.BlockSizeFFT = before_.BlockSizeFFT;
    g.SelectBegin = before_.SelectBegin;
    g.SelectEnd = before_.SelectEnd;
    g.FreqDesc = before_.FreqDesc;
    g.FreqDescR = before_.FreqDescR;
    g.SolidBlockScale = before_.SolidBlockScale;
}

void MeasurementRun::returnToIdle()
{
    ctx_.g.MeasureOn = 0;
    ctx_.run.setPhase(Phase::Idle);
    ctx_.host.RefreshToolbarMainMenu();
}

// ---- The polling tick -----------------------------------------------------------------------

void MeasurementRun::TimerRecordTick()
{
    QElapsedTimer took;
    took.start();
    const bool measuring = ctx_.run.phase() == Phase::Measuring;
    const auto step = static_cast<size_t>(stage_);
    tick();
    const double ms = static_cast<double>(took.nsecsElapsed()) / 1e6;
    counters_.busyMs += ms;
    if (measuring && ctx_.run.phase() == Phase::Measuring)
        counters_.longestStepMs[step] = std::max(counters_.longestStepMs[step], ms);
}

void MeasurementRun::tick()
{
    if (ctx_.run.phase() == Phase::Measuring && mode_ == 0 && dll::EndRDTF() == 1) {
        // The recording ended by itself (the library has stopped it): the stop runs now.
        ctx_.run.setPhase(Phase::Stopping);
    }
    const Phase phase = ctx_.run.phase();
    if (phase != Phase::Measuring && phase != Phase::Stopping) return;
    ++counters_.ticks;

    if (phase == Phase::Stopping) {
        // The newest frames, their checks, the stop and the redraw, all in this tick (a file
        // recording shows its last block from the file instead).
        ctx_.lib.finishReading();
        const bool moved = mode_ != 0 && copyStream();
        if (moved) ++counters_.copies;
        if (moved || stage_ == Stage::Check) modMain::ControlSignal(ctx_);
        stage_ = Stage::Copy;
        stopSequence();
        modMain::RefreshAll(ctx_, 1);
        ++counters_.recomputes;
        return;
    }

    // One step of the cycle per tick, so that window events are handled between them.
    switch (stage_) {
        case Stage::Check:
            modMain::ControlSignal(ctx_);
            stage_ = Stage::Recompute;
            return;
        case Stage::Recompute:
            modMain::RefreshAll(ctx_, 1);
            ++counters_.recomputes;
            stage_ = Stage::Copy;
            return;
        case Stage::Copy:
            break;
    }
    if (sinceCopy_.isValid() && sinceCopy_.elapsed() < refreshIntervalMs_) return;
    // The spectrum of the previous recompute is still being computed from the store: the copy
    // waits for a later tick.
    if (ctx_.lib.readingStore()) return;
    const bool moved = mode_ != 0 ? copyStream() : copyPreview();
    if (!moved) return;
    ++counters_.copies;
    sinceCopy_.start();
    if (mode_ == 0) ctx_.host.RefreshToolbarMainMenu();  // the block being written
    stage_ = Stage::Check;
}

bool MeasurementRun::copyStream()
{
    modMain::GlobalState& g = ctx_.g;
    int32_t first = 0;
    int32_t last = 0;
    if (!stream_.copy(g, first, last)) return false;
    counters_.framesDelivered = static_cast<int64_t>(g.RecordPosition) + static_cast<uint32_t>(g.RecordFrames);
    const StreamCopy::Change& change = stream_.change();
    ctx_.lib.FramesChanged(g, change.shift, change.first, change.last, change.sameFrom);
    ctx_.events.notifySamplesChanged(change);
    return true;
}

bool MeasurementRun::copyPreview()
{
    modMain::GlobalState& g = ctx_.g;
    int32_t wrap = 0;
    int32_t second = 0;
    int32_t filled = 0;
    if (dll::CopySignalDataDllRDTF(nullptr, modMain::DataNGlobal, &wrap, &second, channelOn_.data(), &filled) != 0)
        return false;
    g.SolidBlockN = wrap;
    g.SolidBlock = second;
    if (filled == lastFilled_ && wrap == lastScrolled_) return false;
    dll::CopySignalDataDllRDTF(g.DataSignal.data(), modMain::DataNGlobal, &g.SolidBlockN, &g.SolidBlock,
                               channelOn_.data(), &g.RecordPosition);
    // The preview sweeps through the store: the frames since the previous fill are new, and a
    // wrap (or the first block's means) changes every frame.
    const bool everything = !copied_ || lastFilled_ == 0 || g.SolidBlockN != lastScrolled_;
    const int32_t first = everything ? 1 : lastFilled_ + 1;
    const int32_t last = std::min(everything ? modMain::DataNGlobal : g.RecordPosition, std::max(g.DataN, 1));
    ctx_.lib.FramesChanged(g, everything ? -1 : 0, first, last);
    copied_ = true;
    lastFilled_ = g.RecordPosition;
    lastScrolled_ = g.SolidBlockN;
    ctx_.events.notifySamplesChanged({everything ? -1 : 0, first, last, 0});
    return true;
}

void MeasurementRun::stopSequence()
{
    modMain::GlobalState& g = ctx_.g;
    // A stream into an empty store that delivered no frame leaves it empty: no record.
    const bool nothingMeasured = mode_ != 0 && ctx_.events.storeEmpty();
    window_->setBusy(true);
    // From here on the store is changed by other hands: every computation makes its full pass.
    ctx_.lib.setLive(false);
    g.MeasureOn = 0;
    window_->timerRecord().setInterval(0);
    window_->timerIcon().setInterval(0);
    window_->setTrayImage(1);
    ctx_.store.writeText(settingskeys::Config, kRecordKey, QStringLiteral("0"));
    modMain::DeleteParameterKeys(ctx_.store);
    ctx_.store.sync();

    int32_t status = 0;
    if (mode_ != 0) {
        // The record's time is that of its first frame in memory: the press of F9 plus the
        // frames that scrolled out before the copy now in memory (frames that arrived after
        // that copy are not in memory and do not count).
        const int32_t scrolledInMemory = stream_.copied() ? g.RecordFrames : 0;
        int32_t scrolledAtStop = 0;
        status = StopLiveStream(scrolledAtStop);
        acquiring_ = false;
        stream_.end(g);
        if (g.FreqDescR > 0)
            g.DateTimeRecord += static_cast<double>(static_cast<uint32_t>(scrolledInMemory)) / g.FreqDescR / 86400.0;
        ctx_.host.RefreshStatusBar();
        g.RecordFrames = 0;
    } else {
        {
            const modMain::ModuleGate::Hold hold;
            status = dll::StopRDTF();
        }
        acquiring_ = false;
        if (g.StatusFileRecordOpen) ctx_.host.unloadWindow(names::frmStatusFileRecord);
        window_->setItemEnabled(kStatusFileItem, false);
        // The record's blocks from the file as it now stands, then its last block. The views lay
        // themselves out for the new record as after an open (the signal window shows it whole)
        // before the block's recompute, which then covers the record and not the window the
        // views had while measuring.
        window_->continuousRecordWritten(recordPath_);
        if (modFile::AccountSolidFile(g, modFile::Records())) {
            ctx_.events.notifyFileOpened();
            readBlock(BlockCommand::Last);
        }
    }
    if (status != 0)
        platform::MsgBox(modText::TextMessage(39) + QString::number(status), platform::MbCritical | platform::MbOkOnly,
                         QStringLiteral("Quandrell"));
    if (g.WarningOpen) ctx_.host.unloadWarning();
    g.FreqDesc = g.FreqDescR;
    g.StepDesc = g.DataN > 0 ? static_cast<double>(g.FreqDescR) / g.DataN : 0.0;
    if (g.StatusFilterBienie) {
        ctx_.host.showWarning(QStringLiteral("Подождите, идет фильтрация сигналов датчиков биения ..."), QString(),
                              QString());
        dll::FilterSensorBienie(g.ChannelOn.data(), g.ChannelType.data(), g.DataN, g.FFTRe.data(), g.FFTIm.data(),
                                g.DataSignal.data(), g.FreqDesc);
        if (g.WarningOpen) ctx_.host.unloadWarning();
    }
    if (mode_ != 0) g.DataSave = false;
    g.RecordPosition = 0;
    g.BlockSizeFFT = g.BlockSizeFFTa;
    modMain::CopySignalFloat(g);
    ctx_.events.notifySamplesReplaced();
    if (nothingMeasured) ctx_.events.markStoreEmpty();
    ctx_.run.setPhase(Phase::Idle);
    ctx_.host.RefreshToolbarMainMenu();
    window_->setBusy(false);
}

// ---- Automatic start and the icon -----------------------------------------------------------

void MeasurementRun::TimerRunAutoRecordTick()
{
    MainTimer& timer = window_->timerRunAutoRecord();
    if (!timer.running()) return;
    modMain::GlobalState& g = ctx_.g;
    ++g.AutoRecordTries;
    // A running report loads its files into the same memory: the start waits for its end.
    if (g.AutoRecordStart && ctx_.run.phase() == Phase::Idle && !g.ReportRun) {
        window_->processEvents();
        Record();
    }
    if (g.AutoRecordTries > 9) timer.setInterval(0);
}

void MeasurementRun::TimerIconTick()
{
    if (!window_->timerIcon().running()) return;
    modMain::GlobalState& g = ctx_.g;
    window_->setTrayImage(g.IconTrayN);
    g.IconTrayN = NextTrayImage(g.IconTrayN);
}

// ---- Blocks of a continuous record ----------------------------------------------------------

void MeasurementRun::Block(BlockCommand command)
{
    // Blocks are read only from the continuous record that is open, never from a file merely named.
    if (ctx_.run.measuring() || !modMain::ContinuousRecordOpen(ctx_.g)) return;
    readBlock(command);
}

void MeasurementRun::readBlock(BlockCommand command)
{
    modMain::GlobalState& g = ctx_.g;
    const BlockPosition before{g.SolidBlock, g.SolidBlockScale};
    const BlockPosition p = ApplyBlockCommand(command, g.SolidBlockN, before);
    g.SolidBlock = p.block;
    g.SolidBlockScale = p.scale;
    SubReadSolidBlock(before);
}

bool MeasurementRun::SubReadSolidBlock(BlockPosition before)
{
    modMain::GlobalState& g = ctx_.g;
    if (!g.WarningOpen) ctx_.host.showWarning(QStringLiteral("Подождите, идет чтение данных ..."), QString(), QString());
    // The block is read with the channel set the record was recorded with, whatever the channel
    // set-up says now: its frames are that wide. Channels made in memory (derived, type 13, or
    // any the record lacks) have no codes in it: once the block is taken they are switched off
    // and the active channel moves off them.
    const BlockChannels read = RecordBlockChannels(g);
    const auto onN = read.count;
    const int32_t freqBefore = g.FreqDesc;
    const int32_t freqRBefore = g.FreqDescR;
    g.FreqDesc = g.FreqDescR = BlockFreqDesc(g.FreqADC, onN, g.SolidBlockScale);
    ctx_.host.RefreshToolbarMainMenu();
    // The block is read into frames of its own, which take the store's place only once it has
    // been read whole from a file that still holds it: a file that cannot be read (moved away, a
    // device or share gone) or was cut short leaves the block shown before, its number, its rate
    // and its channels as they were. The slots the read does not write keep their codes.
    files::StagedFrames frames(g.DataN);
    frames.copyFrom(g.DataSignal);
    files::SolidBlockRequest block;
    block.path = g.PathFileData;
    block.frameCount = g.DataN;
    block.channelCount = onN;
    block.headerSize = g.SolidHeaderSize;
    block.firstBlock = FirstElementaryBlock({g.SolidBlock, g.SolidBlockScale});
    block.decimation = g.SolidBlockScale;
    block.differential = read.differential;
    block.channelOn = read.on.data();
    block.recordFrames = g.SolidSampleN;
    const files::SolidBlockResult result = files::readSolidBlock(block, frames.data());
    if (g.WarningOpen) ctx_.host.unloadWarning();
    if (!result.ok()) {
        g.SolidBlock = before.block;
        g.SolidBlockScale = before.scale;
        g.FreqDesc = freqBefore;
        g.FreqDescR = freqRBefore;
        ctx_.host.RefreshToolbarMainMenu();
        if (result.status != 0)
            modError::OutError(result.status, g);
        else
            modFile::ShowReadError(g.PathFileData);
        return false;
    }
    if (read.shown != g.ChannelOn || read.differential != g.ChannelDifferential) {
        const bool activeGone = g.ActiveChannel >= 1 && g.ActiveChannel <= modMain::ChannelsPerFrame &&
                                read.shown[modMain::ChannelSlot(g.ActiveChannel)] == 0;
        g.ChannelOn = read.shown;
        g.ChannelDifferential = read.differential;
        modMain::AccountChannelOnN(g);
        if (activeGone)
            for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
                if (g.ChannelOn[modMain::ChannelSlot(n)] == 1) {
                    g.ActiveChannel = n;
                    g.ChannelView[modMain::ChannelSlot(n)] = 1;
                    break;
                }
        ctx_.events.notifyChannelsChanged();
        ctx_.host.RefreshToolbarChannels();
        ctx_.host.RefreshStatusBar();
    }
    // The last block of a record holds only the frames the file has from its first frame on.
    const int32_t held = files::solidFramesHeld(block);
    files::clearFramesAfter(frames.data(), held, g.DataN);
    frames.commitTo(g.DataSignal);
    modMain::SetFramesHeld(g, held);
    // The working copy follows the samples.
    modMain::CopySignalFloat(g);
    ctx_.events.notifySamplesReplaced();
    // The block's own speed, for the status bar and the copies, whether or not a view draws it.
    ctx_.lib.Otmetchick(g);
    ctx_.host.SetStatusPanel(QStringLiteral("FreqRotor"), signalview::UpdateRotationText(g), g.FreqRotorText);
    modMain::RefreshAll(ctx_, 1);
    return true;
}

void MeasurementRun::RefreshToolbarMainMenuSolidBlock()
{
    const modMain::GlobalState& g = ctx_.g;
    const bool measuring = ctx_.run.measuring();
    // While measuring, the mode the measurement runs in (the set-up may have changed ModeRec).
    // Idle, blocks are offered only of a continuous record that is open.
    const int32_t blockN = measuring || modMain::ContinuousRecordOpen(g) ? g.SolidBlockN : 0;
    window_->showBlockControls(SolidBlockControls(measuring && ctx_.run.phase() != Phase::Starting ? mode_ : g.ModeRec,
                                                  measuring, blockN, {g.SolidBlock, g.SolidBlockScale}));
}

}  // namespace mainwin
