/*
 * Connects the computed parameter line to the signal window. Each parameterLineDue signal starts a
 * run: the library updates the shared state, a snapshot of it is computed into line_, the values
 * are published while a measurement runs, and show copies the result to the bar's panels. The
 * library calls must come before the snapshot, which only copies what they left in the state. The
 * line, the key batch and the table of key names are kept between runs.
 */
#include "parameters/ParameterLineView.h"

#include <QLabel>
#include <QLayout>
#include <algorithm>

#include "model/AnalysisLibrary.h"
#include "model/StateEvents.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "signal/PanelBar.h"
#include "signal/frmViewSignal.h"

namespace parameters {

namespace {

// Must name the same types that ComputeParameterLine sends to levels, since that routine reads the
// signal values computed under this test.
bool hasSignalValues(int32_t type)
{
    return (type >= 4 && type <= 11) || type == 16;
}

}  // namespace

// The keys lie channel by channel, ten to each: n = 2, k = 3 is entry 1 x 10 + 2 = 12. Both
// numbers must be in range, as they index the table directly. The reference stays valid because
// the table is static.
const QString& PublishedKey(int32_t n, int32_t k)
{
    static const auto keys = [] {
        std::array<QString, modMain::ChannelsPerFrame * kMaxPublished> out;
        for (int i = 1; i <= modMain::ChannelsPerFrame; ++i)
            for (int j = 1; j <= kMaxPublished; ++j)
                out[static_cast<size_t>((i - 1) * kMaxPublished + j - 1)] = settingskeys::chParameter(i, j);
        return out;
    }();
    return keys[static_cast<size_t>((n - 1) * kMaxPublished + k - 1)];
}

ParameterLineView::ParameterLineView(modMain::AppContext& ctx, signalview::frmViewSignal& view)
    : QObject(&view), ctx_(ctx), view_(view)
{
    setObjectName(QStringLiteral("ParameterLine"));
    connect(&view, &signalview::frmViewSignal::parameterLineDue, this, &ParameterLineView::OutStatusBarParameter);
}

void ParameterLineView::OutStatusBarParameter()
{
    modMain::GlobalState& g = ctx_.g;
    ++runs_;
    const int32_t ch = modMain::ActiveChannelOrNone(g);
    // With no active channel a fresh line, whose shown is 0, hides the panels; the run is counted,
    // but nothing is published.
    if (!ch) {
        line_ = ParameterLine{};
        show();
        return;
    }
    // The copy text is emptied before the library calls and set again once the line is complete,
    // so no text from an earlier run stands there meanwhile.
    view_.ParameterLineText[modMain::ChannelSlot(ch)].clear();
    AccountParameterLine(ctx_, ch, view_.StatusBarParameter().width(), line_);
    if (g.MeasureOn != 0) PublishParameterLine(ctx_.store, ch, line_, batch_);
    view_.ParameterLineText[modMain::ChannelSlot(ch)] = line_.copyText;
    show();
}

void AccountParameterLine(modMain::AppContext& ctx, int32_t ch, int32_t lineWidth, ParameterLine& line)
{
    modMain::GlobalState& g = ctx.g;
    ctx.lib.AccountSignalMax(g);
    ctx.lib.AccountVolumeField(g, ch);
    // Written to the shared state itself, ahead of AccountSignalValue and the snapshot, so both
    // work with 1 rather than 0.
    if (g.DimensionDivisor == 0) g.DimensionDivisor = 1;
    const int32_t type = g.ChannelType[modMain::ChannelSlot(ch)];
    if (hasSignalValues(type)) ctx.lib.AccountSignalValue(g, ch);
    ParameterLineInput in = ParameterLineSnapshot(g, ch, lineWidth);
    // The stationary mode's stream fills the store with measured frames without telling the views.
    in.record = ctx.events.holdsRecord() || g.StationaryModeRun;
    ComputeParameterLine(in, line);
}

void ParameterLineView::show()
{
    signalview::PanelBar& bar = view_.StatusBarParameter();
    // The line's width shared out, less the gaps between the panels: the last panel ends
    // within the bar.
    int width = line_.width;
    // With a bar of 1000, 5 panels and a spacing of 6, the equal share of 200 drops to (1000 - 24)
    // / 5 = 195.
    if (line_.shown > 1 && bar.layout())
        width = std::min(width, (bar.width() - bar.layout()->spacing() * (line_.shown - 1)) / line_.shown);
    for (int i = 1; i <= kLinePanels && i <= bar.count(); ++i) {
        signalview::BarPanel* p = bar.panel(i);
        const bool shown = i <= line_.shown;
        // A hidden panel keeps its text, tooltip and width until it is shown again.
        if (shown) {
            const LinePanel& lp = line_.panels[static_cast<size_t>(i - 1)];
            // Each setter is called only when its value differs, so a run with an unchanged result
            // leaves the widgets alone.
            if (p->text() != lp.text) p->setText(lp.text);
            if (p->toolTip() != lp.toolTip) p->setToolTip(lp.toolTip);
            if (line_.sized && (p->minimumWidth() != width || p->maximumWidth() != width)) p->setFixedWidth(width);
        }
        if (p->isPanelShown() != shown) p->setVisible(shown);
    }
}

// Fills only the first publishedN entries of the batch. After a displacement run with 10 values, a
// current-meter run with 3 leaves 7 old entries behind, which the length of the span below keeps
// from being written.
void PublishParameterLine(platform::SettingsStore& store, int32_t channel, const ParameterLine& line,
                          PublishBatch& batch)
{
    for (int i = 0; i < line.publishedN; ++i) {
        const PublishedValue& v = line.published[static_cast<size_t>(i)];
        batch[static_cast<size_t>(i)].first = PublishedKey(channel, v.key);
        batch[static_cast<size_t>(i)].second = v.value;
    }
    store.writeVolatile(settingskeys::Channel,
                        std::span<const std::pair<QString, QString>>(batch.data(), static_cast<size_t>(line.publishedN)));
}

// Can be called repeatedly: a window that already has its line gets the same object back, so the
// signal is not connected twice.
ParameterLineView* AttachParameterLine(modMain::AppContext& ctx, signalview::frmViewSignal& view)
{
    if (ParameterLineView* existing = ParameterLineOf(view)) return existing;
    return new ParameterLineView(ctx, view);
}

ParameterLineView* ParameterLineOf(signalview::frmViewSignal& view)
{
    return view.findChild<ParameterLineView*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace parameters
