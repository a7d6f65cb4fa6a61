// What this subsystem registers with the main window: its windows, commands and copy composers.
#include <memory>

#include "Modules.h"
#include "model/ProgramHost.h"
#include "reports/FolderProtocol.h"
#include "reports/ProtocolMaster.h"
#include "reports/TemplateReport.h"
#include "reports/frmReportWizard.h"

namespace modules {

void RegisterReports(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    // The wizard's choices live on between two runs of the protocol master.
    auto wizard = std::make_shared<reports::WizardState>();
    registry.registerCommand(QStringLiteral("mnuReportMaster"), [&ctx, wizard](int) {
        reports::RunProtocolMaster(ctx, *wizard, [&ctx, wizard](reports::WizardStep step) {
            reports::ShowWizardStep(step, ctx.g, *wizard, ctx.host.ownerWindow());
        });
    });
    registry.registerCommand(QStringLiteral("mnuReportProtokol"), [&ctx](int) { reports::RunFolderProtocol(ctx); });
    registry.registerCommand(QStringLiteral("mnuReportPattern"), [&ctx](int) {
        reports::RunReportByTemplate(ctx, [&ctx](const QString& start) {
            return reports::ShowTemplateDialog(ctx.host.ownerWindow(), start);
        });
    });
}

}  // namespace modules
