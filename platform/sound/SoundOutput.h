// Sound output: plays a mono or multichannel 16-bit PCM WAVE file written by the program,
// asynchronously, behind one small interface. On a desktop with a sound server the file is fed
// to Qt Multimedia's QAudioSink (a fresh sink for every play); where no sound server runs (a
// build machine, a service session) a silent output takes its place. Every failure is silent:
// the caller shows its picture and cursor whether or not sound comes out.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts playing the WAVE file at path and returns at once; a sound still playing is stopped
    // first. rate: the file's sample rate in Hz.
    virtual void play(const QString& path, int rate) = 0;
    // Stops the sound (nothing when none plays).
    virtual void stop() = 0;
    // True for the stand-in that plays nothing.
    virtual bool silent() const = 0;
};

// Plays nothing; counts the calls.
class SilentSoundOutput : public SoundOutput {
public:
    void play(const QString&, int) override { ++plays_; }
    void stop() override {}
    bool silent() const override { return true; }
    int plays() const { return plays_; }

private:
    int plays_ = 0;
};

// The environment the choice of output looks at: a variable's value (empty when unset) and
// whether a path exists.
struct SoundEnvironment {
    std::function<QString(const char*)> variable;
    std::function<bool(const QString&)> exists;
};
// The process's own environment and file system.
SoundEnvironment systemSoundEnvironment();

// Whether a sound server can be reached: PULSE_SERVER names one, or the PulseAudio socket
// (which PipeWire also serves) lies in the user's runtime folder ($XDG_RUNTIME_DIR, else
// /run/user/<uid>) or in the system-wide /run/pulse.
bool soundServerFound(const SoundEnvironment& env);

// The output to use: Qt Multimedia when a sound server is found, else the silent one.
std::unique_ptr<SoundOutput> makeSoundOutput(const SoundEnvironment& env = systemSoundEnvironment());

}  // namespace platform
