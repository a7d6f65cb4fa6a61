// Everything a data-file open sets in the state, as one JSON object keyed by the variable names:
// the header-derived state, the block geometry, Config\ViewScan and, per channel, the frame
// count and a checksum of the samples (FNV-1a over the little-endian codes of frames 1..DataN).
#pragma once

#include <QJsonObject>

#include "files/modFile.h"
#include "model/GlobalState.h"

namespace testfiles {

QJsonObject dumpState(const modMain::GlobalState& g, const modFile::DataFileRecords& f);

}  // namespace testfiles
