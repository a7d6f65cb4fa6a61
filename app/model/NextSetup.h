// The set-up of the next measurement beside the record in memory. The globals ModeRec, FreqADC,
// FreqDesc, FreqDescR, DataN, ChannelOn, ChannelOnN, ChannelDifferential and the unit measured
// (StationName, UnitNumber, ModeText, RemarkText, Polus, FreqSety, NumberRotorRecord,
// FreqNominal, FreqHarmonic1) describe the open record to every reader (views, the library,
// block reads, save, export); the set-up paths (a
// configuration opened, the channel set-up, the recording set-up) change the next measurement's
// set-up through these procedures, which keep the record's description while a record is open.
#pragma once

#include <QString>

#include "model/GlobalState.h"

namespace modMain {

class StateEvents;

// A record is open: a measurement runs, the sample store holds samples (not the empty store of
// the start or of the recording set-up's Apply), or a continuous record is open.
bool RecordOpen(const GlobalState& g, const StateEvents& events);

// The globals' values: the open record's description (or, with no record, the set-up itself).
MeasurementSetup RecordSetup(const GlobalState& g);
// The next measurement's set-up: the held one, else the globals'.
MeasurementSetup SetupOf(const GlobalState& g);

// A set-up chosen by the user. With no record open it becomes the globals (ChannelOnN counted);
// with one open the globals stay the record's and the set-up is held, unless it equals the
// record's (then nothing is held).
void HoldSetup(GlobalState& g, bool recordOpen, MeasurementSetup values);
void HoldSetup(GlobalState& g, const StateEvents& events, const MeasurementSetup& values);

// The held set-up becomes the globals (ChannelOnN counted, the refresh buffer worked out for its
// rate) and nothing is held any more; nothing changes when nothing is held. Run when a
// measurement starts and when the recording set-up's Apply ends the open record.
void TakeHeldSetup(GlobalState& g);

// Writes a set-up into the globals as it stands (a start that failed puts the record's back).
void WriteSetup(GlobalState& g, const MeasurementSetup& values);

// What differs between the record's set-up and the held one, in words ("частота АЦП 115650 Гц,
// число отсчётов 65536, гидроагрегат № 19, ..."); the ADC rate named is the one the measurement
// runs the module at (a measurement into memory: its channel rate on each of its channels).
// Empty when nothing is held.
QString HeldSetupDifferences(const GlobalState& g);

}  // namespace modMain
