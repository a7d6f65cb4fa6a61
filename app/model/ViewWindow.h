// The base of every MDI view (signal, spectrum, cascade, orbit, rotor shape, parameters, table,
// plug-ins). It gives a view:
// - its context (state, settings, notifications, run state, main window), received once;
// - its window-open flag, set from its creation until it is closed or destroyed (and its place
//   in the recompute's view set, so RefreshAll reaches it through IRefreshTarget): a window
//   closed now and deleted later is no longer open, so a layout may open its successor at once;
// - coalesced rebuilds: any number of requestBuild() calls in one turn of the event loop give
//   one build() at the next turn, and while a measurement runs at most kMaxBuildsPerSecond;
// - the rule that a view draws only what it holds itself: it copies the shared results it needs
//   in its refresh step (the shared arrays are "the last computed result" and are overwritten by
//   later steps), and build() draws from those copies.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "model/AppContext.h"
#include "model/OpenViews.h"

namespace modMain {

class ViewWindow : public QWidget, public IRefreshTarget {
    Q_OBJECT
public:
    static constexpr int kMaxBuildsPerSecond = 50;

    // flag: the view's window-open flag (may be nullptr); kind: where the recompute reaches it
    // (ViewKind::Count for a view the recompute does not call).
    ViewWindow(AppContext& ctx, ViewKind kind, bool WindowOpenFlags::*flag, QWidget* parent = nullptr);
    ~ViewWindow() override;

    // Asks for one build() at the next turn of the event loop (coalesced; capped while measuring).
    void requestBuild();
    // Runs a requested build now (the copy command and tests need the picture up to date).
    void flushBuild();
    bool buildPending() const { return timer_.isActive(); }
    // How many times build() ran (tests and benchmarks of the coalescing).
    int buildCount() const { return builds_; }

    // IRefreshTarget: by default a refresh or a rebuild asks for a build.
    void refreshAll(const RefreshPass& pass) override;
    void rebuild() override { requestBuild(); }

protected:
    // Draws the view from what it holds.
    virtual void build() = 0;
    void closeEvent(QCloseEvent* event) override;

    AppContext& ctx_;
    GlobalState& g_;

private:
    void runBuild();

    std::optional<OpenWindowScope> open_;
    QTimer timer_;
    QElapsedTimer sinceBuild_;
    int builds_ = 0;
};

}  // namespace modMain
