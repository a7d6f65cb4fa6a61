// What the services that rewrite samples of the record in memory share: the refusal without a
// record, and the steps after a write (unsaved record, the views told of the new samples).
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "model/AppContext.h"

namespace services {

// "Нет записи в памяти.": a command that writes samples has no record to write into.
QString NoRecordText();

// After channels' samples were rewritten in DataSignal and in the working copy: the record in
// memory counts as unsaved and the change is announced (the data generation moves on).
void ChannelSamplesWritten(modMain::AppContext& ctx, std::initializer_list<int32_t> channels);

}  // namespace services
