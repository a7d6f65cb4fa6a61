/*
 * Connects the Signal menu's items to the settings and the signal window. RegisterSignalMenu hands
 * the registry one handler per command; the switching handlers take the host's menu mark as the
 * current state, flip it, store the new value under Signal and then update the window concerned.
 * The handlers hold ctx by reference, so it must outlive the registry's use of them.
 */
#include "signal/SignalMenu.h"

#include "Names.h"
#include "mainwin/Launchers.h"
#include "model/AppContext.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "settings/SettingsStore.h"
#include "signal/Callouts.h"
#include "signal/frmSetupRemarks.h"
#include "signal/frmViewSignal.h"
#include "text/Numbers.h"

namespace signalview {

namespace {

const QString kSignal = QStringLiteral("Signal");

QString cursorItem(int32_t index)
{
    return QStringLiteral("mnuSignalCursor(%1)").arg(index);
}

void toggleLine(modMain::AppContext& ctx, const QString& item, const QString& key)
{
    const bool on = !ctx.host.isChecked(item);
    ctx.host.SetMenuChecked(item, on);
    ctx.store.writeText(kSignal, key, vb::boolText(on));
    // Without an open window there is nothing to redraw; the mark and the setting have already
    // been changed.
    if (frmViewSignal* v = OpenSignalView(ctx)) v->BuildSignal();
}

}  // namespace

// The two cursor items exclude each other, and both may be off. Choosing 1 while 0 is marked moves
// the mark and stores 1; choosing 1 again clears it, drops the selection and stores -1.
void SetTypeCursorViewSignal(modMain::AppContext& ctx, int32_t index)
{
    // Other values are turned away because 1 - index below must name the other item.
    if (index != 0 && index != 1) return;
    const bool wasChecked = ctx.host.isChecked(cursorItem(index));
    ctx.host.SetMenuChecked(cursorItem(index), !wasChecked);
    ctx.host.SetMenuChecked(cursorItem(1 - index), false);
    if (wasChecked) {
        ctx.g.SelectBegin = ctx.g.SelectEnd = 0;
        ctx.store.writeText(kSignal, QStringLiteral("Cursor"), QStringLiteral("-1"));
    } else {
        ctx.store.writeText(kSignal, QStringLiteral("Cursor"), vb::intText(index));
    }
    if (frmViewSignal* v = OpenSignalView(ctx)) {
        v->SetTypeMouseCursor();
        v->BuildSignal();
    }
    // Runs also when no window is open, as the selection in the state may have changed.
    modMain::RefreshActiveChannel(ctx);
}

void SignalLineCenter(modMain::AppContext& ctx)
{
    toggleLine(ctx, QStringLiteral("mnuSignalLineCenter"), QStringLiteral("LineCenter"));
}

void SignalBeginPoint(modMain::AppContext& ctx)
{
    toggleLine(ctx, QStringLiteral("mnuSignalBeginPoint"), QStringLiteral("BeginPoint"));
}

void RegisterSignalMenu(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerCommand(QStringLiteral("mnuSignalCursor"), [&ctx](int index) { SetTypeCursorViewSignal(ctx, index); });
    registry.registerCommand(QStringLiteral("mnuSignalLineCenter"), [&ctx](int) { SignalLineCenter(ctx); });
    registry.registerCommand(QStringLiteral("mnuSignalBeginPoint"), [&ctx](int) { SignalBeginPoint(ctx); });
    registry.registerCommand(QStringLiteral("mnuSignalRemarkAdd"), [&ctx](int) {
        if (frmViewSignal* v = OpenSignalView(ctx)) v->AddRemark();
    });
    registry.registerCommand(QStringLiteral("mnuSignalRemarkClear"), [&ctx](int) {
        if (frmViewSignal* v = OpenSignalView(ctx))
            v->RemarkClear();
        else {
            // With no window to do it, the state is cleared directly and the menu item has to be
            // disabled here.
            signalview::RemarkClear(ctx.g);
            ctx.host.SetMenuEnabled(QStringLiteral("mnuSignalRemarkClear"), false);
        }
    });
    registry.registerCommand(QStringLiteral("mnuSignalRemarkSetup"), [&ctx](int) {
        // exec() blocks until the dialog closes, so the dialog can live on the stack.
        frmSetupRemarks dialog(ctx, ctx.host.ownerWindow());
        dialog.exec();
    });
    // "Окно каналов": the colour legend of the overlay mode, shown or closed with the mark.
    registry.registerCommand(QStringLiteral("mnuSignalViewColorProperty"), [&ctx](int) {
        const QString item = QStringLiteral("mnuSignalViewColorProperty");
        const bool on = !ctx.host.isChecked(item);
        ctx.host.SetMenuChecked(item, on);
        ctx.store.writeText(kSignal, QStringLiteral("SignalViewColorProperty"), vb::boolText(on));
        if (on)
            ctx.host.launchWindow(names::frmViewColorProperty);
        else
            ctx.host.unloadWindow(names::frmViewColorProperty);
    });
    // A measurement starts: every callout goes, without a drawing of its own.
    registry.registerCommand(names::RemarkClearAll, [&ctx](int) { signalview::RemarkClearAll(ctx.g); });
}

}  // namespace signalview
