// The configuration as a whole in the settings store: the clean-exit check and load at start,
// the save, the reset to the defaults and the removal of the published parameter values.
#pragma once

#include <QString>
#include <cstdint>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace modMain {

// What the configuration load needs of the main window and of the modules that run between
// its steps. The main window implements it; every method does nothing by default, so a host
// overrides what it has.
class ConfigLoadHost {
public:
    virtual ~ConfigLoadHost() = default;

    // The configuration countdown window `frmWaitLoadConfig`, shown modally; true when the
    // user chose "Отмена" (reset the configuration), false for "OK" or the end of the count.
    virtual bool WaitLoadConfigCancelled() { return false; }

    // Menu check marks of the main window, named by the key that stores them (the section
    // tells which menu: "Config" for the main window's own items, "Signal", "Spectr",
    // "Spectrum", "Traectoria", "FormaRotor" for the views' options).
    // A check item: `checked` is its mark. For Config\ViewToolbarMain, ViewToolbarChannels and
    // ViewStatusBar the bar takes its visibility from the mark.
    virtual void SetMenuCheck(const QString& section, const QString& key, bool checked)
    {
        (void)section, (void)key, (void)checked;
    }
    // A choice among items: the item with this index gets the mark and the others lose theirs.
    virtual void SetMenuChoice(const QString& section, const QString& key, int32_t index)
    {
        (void)section, (void)key, (void)index;
    }
    // The file list window `frmViewFiles` (Config\ViewFiles set).
    virtual void ShowViewFiles() {}
    virtual void SpectrViewTypeChange(int16_t type) { (void)type; }
    virtual void SpectrumViewTypeChange(int16_t type) { (void)type; }
    // The overlay command "Наложение сигналов": its check mark, and its Click (which inverts the
    // mark, takes `Imposition` from it, stores it and redraws).
    virtual bool ImpositionChecked() { return false; }
    virtual void ImpositionClick() {}
    // Enables or disables the menu item "Окно каналов".
    virtual void SetColorPropertyEnabled(bool enabled) { (void)enabled; }

    // Procedures of other modules that the load runs after reading their inputs.
    virtual void OutScaleSpectr() {}  // sets SpectrDivisions from ScaleSpectr
    virtual void AccountStepDesc(GlobalState& g, int32_t frames);  // the line spacing (Refresh.h)
    virtual void ControlInitDir() {}                                // makes InitDirOpen usable
    virtual void AccountBufferRefresh(GlobalState& g);  // BufferRefreshN from TimeRefresh and FreqDescR

    // A record is open (NextSetup.h, RecordOpen): the load keeps its rates, frame count, mode,
    // channel set, unit description and window, and holds the configuration's for the next
    // measurement.
    virtual bool RecordOpen() const { return false; }
};

// Clean-exit check, then the load: reads Config\GoodRun (missing = 0), writes "0" at once
// (the main window's clean close writes "1"), and when it read 0 shows the countdown window,
// whose "Отмена" resets the configuration; then LoadConfigReg. A store whose file was set
// aside unread (SettingsStore::loadFailure) shows no countdown: nothing is known of the last
// run, and the user has been told what happened to its settings.
void LoadConfig(GlobalState& g, platform::SettingsStore& store, ConfigLoadHost& host);

// Reads every configuration key into the state and the main window's menus; a missing key, a
// text that does not convert and a value outside the key's range give the key's default. With a
// record open (host.RecordOpen()) the keys of the next measurement's rates, frame count, mode,
// channel set and unit description (station, unit, operating mode, mode description, rotor poles,
// mains frequency, revolutions per cycle, nominal speed, first harmonic) load into the held
// set-up (HoldSetup), the line spacing key is not read, and the record's frames held and visible
// window stay.
void LoadConfigReg(GlobalState& g, platform::SettingsStore& store, ConfigLoadHost& host);

// Writes the object description, the channel model, the synchronisation, the record settings
// and the paths; a set-up held for the next measurement is written in place of the record's
// rates, frame count, mode, channel set and unit description. Reads nothing and changes no field.
void SaveConfigReg(const GlobalState& g, platform::SettingsStore& store);

// Deletes the configuration's sections (not `Generator` or sections of other owners), keeps the
// recent-file list and writes Channel\Active1 = "1". The state is not touched. Store errors
// are ignored.
void ResetConfigReg(platform::SettingsStore& store);

// Deletes the parameter values published while measuring (Channel\Ch<i>Parameter<j>,
// i, j = 1..32). Missing keys are no error.
void DeleteParameterKeys(platform::SettingsStore& store);

// The sections ResetConfigReg deletes, in order.
const QStringList& ResetSections();

}  // namespace modMain
