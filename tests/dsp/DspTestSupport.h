// Building blocks of the analysis tests: a frame record, a channel configuration and an
// independent numpy oracle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dsptest {

inline constexpr int kSlots = 32;

// Frames of 32 int16 slots, addressed by frame index (from 0) and channel number (1..32).
struct Record {
    explicit Record(int64_t frameCount) : frames(frameCount), data(static_cast<size_t>(frameCount) * kSlots, 0) {}
    int16_t& at(int64_t index, int channel) { return data[static_cast<size_t>(index) * kSlots + channel - 1]; }
    int16_t at(int64_t index, int channel) const { return data[static_cast<size_t>(index) * kSlots + channel - 1]; }
    void fill(int channel, int16_t code)
    {
        for (int64_t i = 0; i < frames; ++i) at(i, channel) = code;
    }
    int16_t* ptr() { return data.data(); }
    int32_t count() const { return static_cast<int32_t>(frames); }

    int64_t frames;
    std::vector<int16_t> data;
};

// The program's per-channel arrays, all channels off.
struct Channels {
    Channels()
    {
        sens.fill(1.25f);
        offset.fill(0.0f);
    }
    // Switches channel (1..32) on with the given type.
    void use(int channel, int type)
    {
        on[channel - 1] = 1;
        view[channel - 1] = 1;
        type_[channel - 1] = type;
    }
    const int32_t* type() const { return type_.data(); }

    std::array<int32_t, kSlots> on{};
    std::array<int32_t, kSlots> view{};
    std::array<int32_t, kSlots> type_{};
    std::array<int32_t, kSlots> gain{};
    std::array<int32_t, kSlots> zero{};
    std::array<float, kSlots> sens{};
    std::array<float, kSlots> offset{};
};

// Runs a Python script with numpy and returns what it printed; nothing when no Python with
// numpy is at hand (the caller then skips).
std::optional<std::string> runNumpy(const std::string& script);

// Parses whitespace-separated numbers.
std::vector<double> parseNumbers(const std::string& text);

}  // namespace dsptest
