/*
 * Puts the questions, store access and redraws around the sample edits and ties them to menu items
 * and toolbar buttons. A command that changes samples first settles what it needs (active channel,
 * selection, answers), then calls toWrite(), edits the global state, calls written() and
 * recomputes through RefreshAll. The edit has to sit between those two calls, because a spectrum
 * thread and the views use the same store. Memory, MaxView and CopyData leave the samples alone
 * and skip the pair. One command object serves the registered entries, so the run kept by Memory
 * is there for Paste.
 */
#include "mainwin/SignalEditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QProgressBar>
#include <cmath>
#include <memory>

#include "Names.h"
#include "mainwin/Launchers.h"
#include "mainwin/ValueCopy.h"
#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/CommandEvents.h"
#include "model/DllBinding.h"
#include "model/ProgramHost.h"
#include "model/StateEvents.h"
#include "model/Refresh.h"
#include "model/frmWait.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "signal/frmViewSignal.h"
#include "text/Numbers.h"
#include "ui/InputBox.h"
#include "ui/MessageBox.h"

namespace mainwin {

namespace {

// The signatures are taken from the functions' declarations with decltype, so they are not written
// out a second time here.
dll::DllExport<decltype(::FFT)> libFFT{"FFT"};
dll::DllExport<decltype(::ShiftSignal)> libShiftSignal{"ShiftSignal"};
dll::DllExport<decltype(::AccountSignalValue)> libAccountSignalValue{"AccountSignalValue"};

const QString kParametersTitle = QStringLiteral("Параметры");

// The wait cursor while an edit runs.
class BusyCursor {
public:
    // Qt stacks override cursors: this pushes one and the destructor pops one, also when the scope
    // is left by a return or an exception.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop a second time and take off a cursor set elsewhere.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// True for the Yes button alone; closing the box in another way counts as a refusal.
bool askYesNo(const QString& text, const QString& title)
{
    return platform::MsgBox(text, platform::MbYesNo | platform::MbExclamation, title) == platform::MrYes;
}

}  // namespace

FftFunction LibraryFft()
{
    return [](double* re, double* im, int32_t n, int32_t direction, int32_t limit) {
        return libFFT(re, im, n, direction, limit);
    };
}

SignalEditCommands::SignalEditCommands(modMain::AppContext& ctx) : fft(LibraryFft()), ctx_(ctx) {}

void SignalEditCommands::toWrite()
{
    ctx_.lib.finishReading();
}

void SignalEditCommands::written()
{
    // False means unsaved changes. The running results are reset before the views are told, so a
    // view that redraws on the notice finds them already reset.
    ctx_.g.DataSave = false;
    ctx_.lib.SamplesRewritten(ctx_.g);
    ctx_.events.notifySamplesReplaced();
}

void SignalEditCommands::Delete()
{
    const std::optional<FrameRange> r = NormalisedSelection(ctx_.g);
    if (!r) return;
    // CutFrames would refuse the whole record too, but without a word to the user. With 1000
    // frames held, a selection of 1..1000 stops here, while 1..999 goes on and leaves one frame.
    if (r->count() >= modMain::FramesHeld(ctx_.g)) {
        platform::MsgBox(QStringLiteral("Нельзя удалить весь сигнал: должен остаться хотя бы один отсчёт."),
                         platform::MbOkOnly | platform::MbExclamation, QStringLiteral("Удаление"));
        return;
    }
    if (!askYesNo(modText::TextMessage(37), QStringLiteral("Удаление"))) return;
    {
        // The inner braces restore the cursor before the recompute starts. CutFrames' result is
        // not looked at, as the selection is already clipped to the record and known to leave a
        // frame.
        BusyCursor busy;
        toWrite();
        CutFrames(ctx_.g, *r);
        written();
    }
    modMain::RefreshAll(ctx_, 1);
}

void SignalEditCommands::Smoothly()
{
    // 0 stands for no active channel, which works as a test because channel numbers start at 1.
    const int32_t a = modMain::ActiveChannelOrNone(ctx_.g);
    const std::optional<FrameRange> r = NormalisedSelection(ctx_.g);
    if (!a || !r) return;
    {
        BusyCursor busy;
        toWrite();
        StraightLine(ctx_.g, a, *r);
        // The selection is dropped before written(), so whoever reacts to the notice no longer
        // sees it. Zero, by contrast, keeps its selection.
        ctx_.g.SelectBegin = ctx_.g.SelectEnd = 0;
        written();
    }
    modMain::RefreshAll(ctx_, 1);
}

void SignalEditCommands::Zero()
{
    const int32_t a = modMain::ActiveChannelOrNone(ctx_.g);
    const std::optional<FrameRange> r = NormalisedSelection(ctx_.g);
    if (!a || !r) return;
    toWrite();
    ZeroFrames(ctx_.g, a, *r);
    written();
    modMain::RefreshAll(ctx_, 1);
}

void SignalEditCommands::Memory()
{
    const int32_t a = modMain::ActiveChannelOrNone(ctx_.g);
    const std::optional<FrameRange> r = NormalisedSelection(ctx_.g);
    if (!a || !r) return;
    // Copies the codes themselves, so later edits of the record do not change the remembered run;
    // a new run replaces the old one. Nothing in the store is written, hence no toWrite() here.
    memory_ = RememberFrames(ctx_.g, a, *r);
    ctx_.host.SetMenuEnabled(QStringLiteral("mnuSignalPaste"), true);
    modMain::RefreshAll(ctx_, 1);
}

void SignalEditCommands::Paste()
{
    const int32_t a = modMain::ActiveChannelOrNone(ctx_.g);
    const std::optional<FrameRange> r = NormalisedSelection(ctx_.g);
    // Nothing remembered yet: nothing to paste.
    if (!a || !r || memory_.empty()) return;
    toWrite();
    // The selection gives just the starting frame; the length is that of the remembered run. Codes
    // are copied without scaling, also when the run came from another channel.
    PasteFrames(ctx_.g, a, r->begin, memory_);
    written();
    modMain::RefreshAll(ctx_, 1);
}

void SignalEditCommands::Shift()
{
    const int32_t a = modMain::ActiveChannelOrNone(ctx_.g);
    if (!a) return;
    const QString title = QStringLiteral("Угол сдвига");
    const QString stored = ctx_.store.readText(QStringLiteral("Signal"), QStringLiteral("Corner"), QStringLiteral("0"));
    const std::optional<double> storedAngle = vb::parseDouble(stored);
    // A stored angle of 0 is offered as an empty box. Since blank input ends the command,
    // confirming that box at once shifts nothing.
    const QString offered = storedAngle && *storedAngle == 0 ? QString() : stored;
    const std::optional<QString> text = platform::InputBox(title, title, offered);
    if (!text || text->trimmed().isEmpty()) return;
    const std::optional<double> number = vb::parseDouble(*text);
    if (!number) return;
    // Rounding comes before the range test: 12.5 becomes 12 and 360.4 becomes 360, which is
    // accepted, while 361 gets the message.
    const double angle = vb::roundHalfEven(*number);
    if (angle < -360 || angle > 360) {
        platform::MsgBox(modText::TextMessage(38), platform::MbOkOnly | platform::MbExclamation, title);
        return;
    }
    const auto degrees = static_cast<int32_t>(angle);
    ctx_.store.writeText(QStringLiteral("Signal"), QStringLiteral("Corner"), vb::intText(degrees));
    modMain::GlobalState& g = ctx_.g;
    toWrite();
    // Works on the store in place over the frames held, which may be fewer than the store has room
    // for.
    libShiftSignal(g.DataSignal.data(), modMain::FramesHeld(g), a, degrees, g.OtmetchickN,
                   g.OtmetchickPos.data());
    written();
    modMain::RefreshAll(ctx_, 1);
}

void SignalEditCommands::MaxView()
{
    modMain::GlobalState& g = ctx_.g;
    const int32_t a = modMain::ActiveChannelOrNone(g);
    if (!a) return;
    const std::optional<FrameRange> sel = NormalisedSelection(g);
    // Without a selection both of its bounds are passed as 0. The results go straight into the
    // state's SignalValue fields, before the view is opened and redrawn.
    libAccountSignalValue(g.DataSignal.data(), a, g.WindowBegin, g.WindowEnd, sel ? sel->begin : 0, sel ? sel->end : 0,
                          g.ChannelSens.data(), g.ChannelOffset.data(), g.ChannelGain.data(), g.ChannelZero.data(),
                          &g.SignalValueMax, &g.SignalValueMin, &g.SignalValueMean);
    signalview::frmViewSignal* view = signalview::OpenSignalView(ctx_);
    if (!view) return;
    // Zoom in by the selection's share of the window, whole factors of 2; a selection of one
    // frame, or one wider than half the window, only redraws.
    if (sel && sel->count() >= 2) {
        // The divisor is end minus begin, which is 0 for a single frame; the test for two frames
        // above prevents that. A window of 1..1001 with 101..201 selected gives 1000 / 100 = 10.
        const double r = vb::roundHalfEven(static_cast<double>(g.WindowEnd - g.WindowBegin) / (sel->end - sel->begin));
        if (r >= 2) {
            // For a ratio of 10, log2 is 3.32 and the slider moves 3 steps, a factor of 8.
            // Rounding down keeps the zoom from exceeding the ratio, and the slider's maximum caps
            // the result.
            const auto steps = static_cast<int32_t>(std::floor(std::log2(r)));
            const int32_t s = std::min(view->sliderH() + steps, view->sliderHMaximum());
            if (s != view->sliderH()) {
                view->setSliderH(s);
                view->SliderHA();
            }
        }
    }
    view->BuildSignal();
}

void SignalEditCommands::Parameters()
{
    modMain::GlobalState& g = ctx_.g;
    const int32_t a = modMain::ActiveChannelOrNone(g);
    if (!a) return;
    const int32_t type = g.ChannelType[modMain::ChannelSlot(a)];
    // Type 3 takes its parameter from the marker impulses, type 12 from the channel's own samples;
    // other types have none to build.
    if (type != 3 && type != 12) return;
    int32_t t = 0;
    // A wrong number brings the message and the question again; cancel or blank input leaves with
    // nothing changed. After the loop t is a whole number from 1 to ChannelsPerFrame and differs
    // from a.
    for (;;) {
        const std::optional<QString> text =
            platform::InputBox(QStringLiteral("Введите номер нового канала для построение параметров:"), kParametersTitle);
        if (!text || text->trimmed().isEmpty()) return;
        const std::optional<double> n = vb::parseDouble(*text);
        if (!n || *n != std::trunc(*n) || *n < 1 || *n > modMain::ChannelsPerFrame) {
            platform::MsgBox(QStringLiteral("Номер канала должен быть числовым значением от 1 до 32."),
                             platform::MbOkOnly | platform::MbCritical, kParametersTitle);
            continue;
        }
        t = static_cast<int32_t>(*n);
        // DeriveMeterVelocity reads the source while it writes the target, so the two must not be
        // the same channel.
        if (t == a) {
            platform::MsgBox(QStringLiteral("Канал для построения параметров должен отличаться от исходного канала."),
                             platform::MbOkOnly | platform::MbCritical, kParametersTitle);
            continue;
        }
        break;
    }
    // No and Cancel act alike: both leave before the occupied channel is touched.
    if (g.ChannelOn[modMain::ChannelSlot(t)] == 1 &&
        platform::MsgBox(QStringLiteral("Выбранный Вами канал для построения параметров занят.\r\nЗаменить данные канала ?"),
                         platform::MbYesNoCancel | platform::MbExclamation, kParametersTitle) != platform::MrYes)
        return;
    toWrite();
    if (type == 3) {
        // Tested before SetUpDerivedChannel, so a refusal leaves the channel set-up as it was. The
        // count is limited to the size of the position array, the same way DeriveMarkerSpeed
        // limits it.
        if (std::min(g.OtmetchickN, static_cast<int32_t>(g.OtmetchickPos.size())) < 2) {
            platform::MsgBox(QStringLiteral("Для построения параметров нужно не менее двух импульсов отметчика."),
                             platform::MbOkOnly | platform::MbExclamation, kParametersTitle);
            return;
        }
        // The divisor 10 must match the factor in DeriveMarkerSpeed: 1500.5 об/мин is stored as
        // code 15005.
        SetUpDerivedChannel(g, a, t, QStringLiteral("об/мин"), 10);
        DeriveMarkerSpeed(g, t);
    } else {
        // The divisor 100 belongs to the factor in DeriveMeterVelocity: 2.5 м/с is stored as 250.
        // The set-up makes t the active channel, so the source has to be passed on as a.
        SetUpDerivedChannel(g, a, t, QStringLiteral("м/с"), 100);
        DeriveMeterVelocity(g, a, t);
    }
    written();
    modMain::RefreshAll(ctx_, 1);
    ctx_.host.RefreshToolbarChannels();
    ctx_.host.RefreshStatusBar();
}

void SignalEditCommands::CopyData()
{
    modMain::GlobalState& g = ctx_.g;
    // No record in the store: no value to copy; the clipboard keeps what it holds.
    if (!ctx_.events.holdsRecord()) {
        platform::MsgBox(NothingToCopyText, platform::MbExclamation | platform::MbOkOnly,
                         modText::TextMessage(5));
        return;
    }
    const int32_t blocks = ValueCopyBlocks(g);
    g.WaitText = QStringLiteral("Копирование данных сигнала в буфер обмена");
    modMain::frmWait* wait = modMain::frmWait::Load(ctx_.host.ownerWindow(), g);
    // No other command may run while the copy lets events through for its Cancel.
    wait->hide();
    // Qt applies a changed modality only when the window is shown again, hence the hide before and
    // the show after.
    wait->setWindowModality(Qt::ApplicationModal);
    wait->show();
    // At least 1, because a QProgressBar with the range 0..0 turns into a busy indicator.
    wait->ProgressBar->setRange(0, std::max(1, 2 * blocks));
    const std::string text = BuildValueCopy(g, [&](int32_t block) {
        modMain::LetEventsThrough();
        // Returning false asks BuildValueCopy to stop. The window is looked up again after events
        // were let through, since it may have been closed meanwhile; the pointer from Load is not
        // used past this point.
        if (g.WaitCancel) return false;
        if (modMain::frmWait* w = modMain::frmWait::Instance()) w->ProgressBar->setValue(block);
        return true;
    });
    if (modMain::frmWait* w = modMain::frmWait::Instance()) w->ProgressBar->setValue(2 * blocks);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (g.WaitOpen) modMain::frmWait::Unload();
}

void SignalEditCommands::filterChannel(const QString& title, const QString& what,
                                       void (*filter)(modMain::GlobalState&, int32_t), int32_t refreshMode)
{
    const int32_t a = modMain::ActiveChannelOrNone(ctx_.g);
    if (!a) return;
    if (!askYesNo(QStringLiteral("Функцию %1 в основном целесообразно применять для медленноменяющихся сигналов. "
                                 "Для быстроизменяющихся сигналов, например сигналов прямоугольной формы, данная "
                                 "функция приведет к сильному изменению формы сигнала.\r\n\r\nПрименить %2?")
                      .arg(what, title.toLower()),
                  title))
        return;
    {
        // The recompute runs inside this scope, so the wait cursor covers it too and is gone
        // before the closing note appears.
        BusyCursor busy;
        toWrite();
        filter(ctx_.g, a);
        written();
        modMain::RefreshAll(ctx_, refreshMode);
    }
    platform::MsgBox(QStringLiteral("%1 завершено!\r\n\r\nМножественное применение функции %2 приводит к изменению "
                                    "общего вида сигнала!")
                         .arg(title, what),
                     platform::MbOkOnly | platform::MbInformation, title);
}

void SignalEditCommands::Medium()
{
    filterChannel(QStringLiteral("Сглаживание"), QStringLiteral("сглаживания"), SmoothChannel, -1);
}

void SignalEditCommands::NoiseDown()
{
    filterChannel(QStringLiteral("Шумоподавление"), QStringLiteral("шумоподавления"), NoiseDownChannel, 1);
}

void SignalEditCommands::ReAccount()
{
    toWrite();
    modMain::AccountCutSignal(ctx_);
    written();
    modMain::RefreshAll(ctx_, 1);
}

void SignalEditCommands::AccountSignalSVA(const QString& key)
{
    toWrite();
    // The conversion writes the store itself, so toWrite() has to come first even though the
    // request may still be refused. A refusal returns without written(), which leaves the saved
    // state as it was.
    const ConversionResult r = ConvertSVA(ctx_.g, key, fft);
    switch (r) {
    case ConversionResult::NotApplicable: return;
    case ConversionResult::NotPowerOfTwo:
        platform::MsgBox(QStringLiteral("Преобразование возможно только для записи, число отсчётов которой является "
                                        "степенью двойки."),
                         platform::MbOkOnly | platform::MbExclamation, modText::TextMessage(5));
        return;
    case ConversionResult::RateTooLow:
        platform::MsgBox(QStringLiteral("Преобразование возможно только при частоте дискретизации выше 400 Гц."),
                         platform::MbOkOnly | platform::MbExclamation, modText::TextMessage(5));
        return;
    // A clipped conversion is still a finished one: after the message it goes on to written() and
    // the refreshes like an unclipped one.
    case ConversionResult::Clipped:
        platform::MsgBox(QStringLiteral("Преобразованнный сигнал получился большого уровня.\r\nПроизошло обрезание "
                                        "сигнала и возможно его потеря."),
                         platform::MbOkOnly | platform::MbCritical, QStringLiteral("Ошибка"));
        break;
    case ConversionResult::Converted: break;
    }
    written();
    ctx_.host.RefreshToolbarMainMenu();
    ctx_.host.RefreshStatusBar();
    modMain::RefreshAll(ctx_, 1);
}

void RegisterSignalEdits(Registry& registry, modMain::AppContext& ctx)
{
    // The registered functions share ownership of this object, so it lives as long as one of them
    // does. It holds ctx by reference, so the context must outlive the registry's commands.
    auto edits = std::make_shared<SignalEditCommands>(ctx);
    const std::pair<const char*, void (SignalEditCommands::*)()> commands[] = {
        {"mnuSignalDelete", &SignalEditCommands::Delete},       {"mnuSignalSmoothly", &SignalEditCommands::Smoothly},
        {"mnuSignalZero", &SignalEditCommands::Zero},           {"mnuSignalMemory", &SignalEditCommands::Memory},
        {"mnuSignalPaste", &SignalEditCommands::Paste},         {"mnuSignalShift", &SignalEditCommands::Shift},
        {"mnuSignalMaxView", &SignalEditCommands::MaxView},     {"mnuSignalParameters", &SignalEditCommands::Parameters},
        {"mnuSignalCopyData", &SignalEditCommands::CopyData},   {"mnuSetupMedium", &SignalEditCommands::Medium},
        {"mnuSetupNoiseDown", &SignalEditCommands::NoiseDown},  {"mnuSetupReAccount", &SignalEditCommands::ReAccount},
    };
    // `method = method` is needed because a structured binding cannot be captured by its plain
    // name in C++17. The int a command is called with is ignored.
    for (const auto& [item, method] : commands)
        registry.registerCommand(QString::fromLatin1(item), [edits, method = method](int) { ((*edits).*method)(); });
    for (const auto& [button, key] : {std::pair{names::tbrMainS, "S"}, std::pair{names::tbrMainV, "V"},
                                      std::pair{names::tbrMainA, "A"}})
        registry.registerCommand(button, [edits, k = QString::fromLatin1(key)](int) { edits->AccountSignalSVA(k); });
}

}  // namespace mainwin
