// A working copy of the state families that a data-file header fills. An open reads the
// header into this copy, checks it, and only then assigns it to the program's state in one
// step, so that a refused file leaves the state exactly as it was.
#pragma once

#include <array>
#include <cstdint>

#include "model/GlobalState.h"

namespace files {

struct HeaderStage : modMain::FileVersion,
                     modMain::RecordSettings,
                     modMain::ChannelModel,
                     modMain::ObjectDescription,
                     modMain::TimeMarkers {
    // The header-carried members of the other families.
    bool Imposition = false;
    bool ViewScan = false;
    int32_t ViewStyle = 0;
    double StepDesc = 0;
    double DurationRecord = 0;
    double FreqHarmonic1 = 0;
    std::array<float, modMain::ProbeTableN> ProbeFreq{};
    bool SaveProbe = false, SaveFilter = false;  // read only: keep the tables in memory
    int16_t InputMode = 0, SynchroAdType = 0, SynchroAdMode = 0, SynchroAdChannel = 0, SynchroAdPorog = 0;
    int32_t FreqDesc = 0;
    int32_t FreqDescR = 0;
    int32_t DataN = 0;
    int32_t DataValidN = 0;  // frames of the store that a continuous record's block holds, 0 = DataN
    // The header length of the layout read: where the samples start.
    int32_t HeaderSize = 0;
    // The synchronisation values as stored (int32), checked before they are narrowed.
    int32_t StoredInputMode = 0, StoredSynchroAdType = 0, StoredSynchroAdMode = 0;
    int32_t StoredSynchroAdChannel = 0, StoredSynchroAdPorog = 0;
};

// A copy of the header-carried families of g.
void captureStage(HeaderStage& s, const modMain::GlobalState& g);

// Assigns the staged families to g (cannot fail).
void commitStage(const HeaderStage& s, modMain::GlobalState& g);

}  // namespace files
