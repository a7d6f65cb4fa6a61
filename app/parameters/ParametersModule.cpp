// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "Names.h"
#include "model/ProgramHost.h"
#include "parameters/ParameterLineView.h"
#include "parameters/frmViewParameters.h"
#include "parameters/frmViewTable.h"
#include "signal/frmViewSignal.h"

namespace modules {

void RegisterParameters(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    // The signal window carries the parameter line: every signal window built gets one.
    if (const mainwin::WindowFactory* signal = registry.window(names::frmViewSignal)) {
        registry.registerWindow(names::frmViewSignal, [&ctx, make = *signal](QWidget* owner) -> QWidget* {
            QWidget* w = make(owner);
            if (auto* view = qobject_cast<signalview::frmViewSignal*>(w)) parameters::AttachParameterLine(ctx, *view);
            return w;
        });
    }
    registry.registerWindow(names::frmViewParameters,
                            [&ctx](QWidget* owner) { return new parameters::frmViewParameters(ctx, owner); });
    registry.registerWindow(names::frmViewTable, [&ctx](QWidget* owner) { return new parameters::frmViewTable(ctx, owner); });
    registry.registerCommand(QStringLiteral("mnuParametersCopy"), [&ctx](int) {
        if (parameters::frmViewParameters* w = parameters::OpenParametersView(ctx)) w->CopyToBuffer();
    });
    registry.registerCommand(QStringLiteral("mnuTableCopy"), [&ctx](int) {
        if (parameters::frmViewTable* w = parameters::OpenTableView(ctx)) w->CopyToClipboard();
    });
    // The ten column items: the check mark changes whether the table is open or not.
    registry.registerCommand(QStringLiteral("mnuTableViewCol"), [&ctx](int index) {
        if (parameters::frmViewTable* w = parameters::OpenTableView(ctx)) {
            w->ColumnItemClick(index);
            return;
        }
        const QString item = QStringLiteral("mnuTableViewCol(%1)").arg(index);
        ctx.host.SetMenuChecked(item, !ctx.host.isChecked(item));
    });
}

}  // namespace modules
