// The parameter line of the signal window: computes the line whenever the window asks for it
// (its layout, the recompute and the active channel's refresh emit parameterLineDue), shows the
// panels, keeps the channel's copy text and, while a measurement runs, publishes the values in
// the settings store's section "Channel" as "Ch<n>Parameter<k>" (one batch per run, through the
// store's cache of volatile keys).
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <utility>

#include "model/AppContext.h"
#include "parameters/ParameterLine.h"

namespace platform {
class SettingsStore;
}
namespace signalview {
class frmViewSignal;
}

namespace parameters {

// The keys and values of one publication, reused from run to run.
using PublishBatch = std::array<std::pair<QString, QString>, kMaxPublished>;

// The line of channel ch from the state: the library's maxima and band levels (and, for the
// level types, the channel's signal values), then the panels, copy text and published values.
void AccountParameterLine(modMain::AppContext& ctx, int32_t ch, int32_t lineWidth, ParameterLine& line);

// Writes the line's values of channel ch as "Ch<n>Parameter<k>" of section "Channel", in one
// batch through the store's cache of volatile keys.
void PublishParameterLine(platform::SettingsStore& store, int32_t channel, const ParameterLine& line,
                          PublishBatch& batch);

class ParameterLineView : public QObject {
    Q_OBJECT
public:
    // Lives as a child of the signal window.
    ParameterLineView(modMain::AppContext& ctx, signalview::frmViewSignal& view);

    // One run of the line: the library's maxima and levels of the active channel (and its
    // signal values for the level types), the panels, the copy text and the publication.
    void OutStatusBarParameter();

    // The line as last computed.
    const ParameterLine& line() const { return line_; }
    // How many runs there were.
    int runs() const { return runs_; }

private:
    void show();

    modMain::AppContext& ctx_;
    signalview::frmViewSignal& view_;
    ParameterLine line_;
    PublishBatch batch_{};
    int runs_ = 0;
};

// Gives the signal window its parameter line (the window owns it).
ParameterLineView* AttachParameterLine(modMain::AppContext& ctx, signalview::frmViewSignal& view);
// The parameter line of a signal window, or nullptr.
ParameterLineView* ParameterLineOf(signalview::frmViewSignal& view);

// "Ch<n>Parameter<k>" for n = 1..32, k = 1..10, built once.
const QString& PublishedKey(int32_t n, int32_t k);

}  // namespace parameters
