/*
 * One single-shot timer holds the pending build: requestBuild starts it, and its timeout or
 * flushBuild leads to runBuild, whose clock spaces builds during a measurement.
 */
#include "model/ViewWindow.h"

#include <QCloseEvent>

#include "model/RunState.h"

namespace modMain {

ViewWindow::ViewWindow(AppContext& ctx, ViewKind kind, bool WindowOpenFlags::*flag, QWidget* parent)
    : QWidget(parent), ctx_(ctx), g_(ctx.g)
{
    open_.emplace(ctx.g, flag, &ctx.views, kind, this);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);  // the cap must never fire early
    connect(&timer_, &QTimer::timeout, this, &ViewWindow::runBuild);
}

ViewWindow::~ViewWindow() = default;

void ViewWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        open_.reset();
        timer_.stop();
    }
}

void ViewWindow::requestBuild()
{
    // Restarting a running timer would push the build back with each request.
    if (timer_.isActive()) return;
    int delay = 0;
    if (ctx_.run.measuring() && sinceBuild_.isValid()) {
        // Builds start 20 ms apart: 5 ms after the last one the gap is 15, after 25 ms it is -5
        // and the delay stays 0.
        const qint64 gap = 1000 / kMaxBuildsPerSecond - sinceBuild_.elapsed();
        if (gap > 0) delay = static_cast<int>(gap);
    }
    timer_.start(delay);
}

void ViewWindow::flushBuild()
{
    if (!timer_.isActive()) return;
    timer_.stop();
    runBuild();
}

void ViewWindow::refreshAll(const RefreshPass&)
{
    requestBuild();
}

void ViewWindow::runBuild()
{
    // Restarted before build(), so the time spent drawing counts towards the gap.
    sinceBuild_.restart();
    ++builds_;
    build();
}

}  // namespace modMain
