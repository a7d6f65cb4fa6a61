#include "setup/frmSetupProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <bit>

#include "model/ConfigStore.h"
#include "model/DllBinding.h"
#include "model/ProgramHost.h"
#include "model/frmHelp.h"
#include "model/Refresh.h"
#include "model/StateEvents.h"
#include "ui/MessageBox.h"

namespace dll {
inline DllExport<decltype(::AccountFilter)> AccountFilter{"AccountFilter"};
}  // namespace dll

namespace {

// The hourglass for the duration of an Apply.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

// ---- Check frequencies -----------------------------------------------------------------------

frmSetupProbe::frmSetupProbe(modMain::AppContext& ctx, QWidget* parent)
    : frmSetupGrid(ctx, setup::GridTable::Probe, QStringLiteral("frmSetupProbe"),
                   QStringLiteral("Проверочные частоты"), QStringLiteral("ProbeType"),
                   &modMain::WindowOpenFlags::SetupProbeOpen, modMain::ViewKind::SetupProbe, parent)
{
    chkSave->setChecked(ctx_.g.SaveProbe);
    finishLoad();
}

void frmSetupProbe::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmSetupProbe::Form_Activate()
{
    if (ctx_.g.ProbeIndex == 0) return;
    goToActiveChannel(ctx_.g.ProbeIndex);
    ctx_.g.ProbeIndex = 0;
}

bool frmSetupProbe::Apply()
{
    BusyPointer busy;
    const auto r = readGrid();
    if (!r) return false;
    modMain::GlobalState& g = ctx_.g;
    showResult(*r);
    setup::StoreValues(g, setup::GridTable::Probe, r->values);
    g.SaveProbe = chkSave->isChecked();
    // The spectrum window's parameter bar follows in the recompute below.
    modMain::SaveConfigReg(g, ctx_.store);
    g.DataSave = false;  // the table belongs to the data file's header
    modMain::RefreshAll(ctx_, 1);
    return true;
}

// ---- Filters ---------------------------------------------------------------------------------

frmSetupFilter::frmSetupFilter(modMain::AppContext& ctx, QWidget* parent)
    : frmSetupGrid(ctx, setup::GridTable::Filter, QStringLiteral("frmSetupFilter"), QStringLiteral("Фильтр"),
                   QStringLiteral("FilterType"), &modMain::WindowOpenFlags::SetupFilterOpen,
                   modMain::ViewKind::SetupFilter, parent)
{
    cmdHelp = new QPushButton(QStringLiteral("?"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setToolTip(QStringLiteral("Помощь"));
    cmdHelp->setAutoDefault(false);
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        ctx_.g.HelpText = setup::FilterHelpText();
        modMain::frmHelp::ShowModal(ctx_.g, this);
    });
    chkSave->setChecked(ctx_.g.SaveFilter);
    finishLoad(cmdHelp);
    goToActiveChannel(1);
}

// While measuring, the filtered record shows until the next copy of the stream brings its
// frames back (the measurement run puts them back into every frame).
bool frmSetupFilter::Apply()
{
    BusyPointer busy;
    modMain::GlobalState& g = ctx_.g;
    auto r = readGrid();
    if (!r) return false;
    auto valuesOf = [&](int32_t n) { return r->values.begin() + (n - 1) * modMain::FilterValuesPerChannel; };
    auto anySet = [&](int32_t n) {
        return std::any_of(valuesOf(n), valuesOf(n) + modMain::FilterValuesPerChannel, [](float v) { return v != -1.0f; });
    };

    // The lowest switched-on marker channel with a filter value: asked about once.
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const auto s = modMain::ChannelSlot(n);
        if (g.ChannelOn[s] != 1 || g.ChannelType[s] != 3 || !anySet(n)) continue;
        const int answer = platform::MsgBox(QStringLiteral("Фильтровать сигнал отметчика?"),
                                            platform::MbYesNoCancel | platform::MbExclamation, QStringLiteral("Фильтр"));
        if (answer == platform::MrCancel) return false;  // nothing stored, nothing filtered
        if (answer == platform::MrNo) {
            std::fill(valuesOf(n), valuesOf(n) + modMain::FilterValuesPerChannel, -1.0f);
            const int row = model_.rowOf(n);
            if (row > 0)
                for (int k = 0; k < model_.columns(); ++k)
                    r->cells[static_cast<std::size_t>(row) * model_.columns() + k].clear();
        }
        break;
    }

    // The transform needs a power-of-two frame count; any other record is not filtered at all.
    bool filters = false;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        filters = filters || (g.ChannelOn[modMain::ChannelSlot(n)] == 1 && anySet(n));
    if (filters && (g.DataN < 2 || !std::has_single_bit(static_cast<uint32_t>(g.DataN)))) {
        platform::MsgBox(QStringLiteral("Фильтрация невозможна: количество отсчетов записи (") + QString::number(g.DataN) +
                             QStringLiteral(") не является степенью двойки."),
                         platform::MbCritical | platform::MbOkOnly, QStringLiteral("Фильтр"));
        return false;
    }

    showResult(*r);
    setup::StoreValues(g, setup::GridTable::Filter, r->values);
    g.SaveFilter = chkSave->isChecked();
    modMain::SaveConfigReg(g, ctx_.store);
    if (filters) {
        // Transforming every channel of a long record takes a while: the notice is up from here
        // until the recompute below takes it down.
        modMain::ShowWaitNotice(ctx_);
        // The rate of the samples in memory; the frames the record holds are the block filtered
        // (the zero frames after a short block's last are no samples and stay zero).
        ctx_.lib.finishReading();
        dll::AccountFilter(g.ChannelOn.data(), g.Filter.front().data(), g.FFTRe.data(), g.FFTIm.data(),
                           g.DataSignal.data(), modMain::FramesHeld(g), g.FreqDesc, g.BlockSizeFFT);
        ctx_.lib.SamplesRewritten(g);
        ctx_.events.notifySamplesReplaced();
    }
    modMain::RefreshAll(ctx_, 1);
    g.DataSave = false;
    return true;
}
