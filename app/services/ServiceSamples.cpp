/*
 * Supplies the refusal text for a missing record, and marks rewritten samples as unsaved before
 * announcing them.
 */
#include "services/ServiceSamples.h"

#include "model/StateEvents.h"

namespace services {

QString NoRecordText()
{
    return QStringLiteral("Нет записи в памяти.");
}

void ChannelSamplesWritten(modMain::AppContext& ctx, std::initializer_list<int32_t> channels)
{
    (void)channels;
    ctx.g.DataSave = false;
    ctx.events.notifySamplesReplaced();
}

}  // namespace services
