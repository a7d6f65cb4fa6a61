// WAVE files: the import of an 8-bit or 16-bit PCM WAVE file (one program channel per WAVE
// channel), the export of the switched-on channels as one multichannel 16-bit PCM WAVE file, and
// the mono sound file of the active channel that the sound player plays.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "model/AppContext.h"
#include "model/GlobalState.h"

namespace modFileWave {

inline constexpr int HeaderSize = 44;  // the canonical RIFF/WAVE PCM header that the writers write
inline constexpr int MaxChannels = 32;

// Reads the WAVE file at PathFileData into the state. The RIFF chunks are walked: the "fmt " chunk is
// read at its own length, and chunks other than "fmt " and "data" ("LIST", "fact", "PAD " and
// any other) are skipped. A file that is not a RIFF WAVE file, has no format or data chunk, is
// not PCM, has other than 8 or 16 bits per sample, 0 or more than 32 channels, a sample rate of
// 0, no whole frame, or a data chunk that runs past the end of the file is refused with a
// message (title "Ошибка"); the state and the settings store are then unchanged. A file of more
// than 1,048,576 frames is resampled to that many and says so. True when the file was loaded.
bool ReadFile(modMain::AppContext& c);

// Writes the switched-on channels of frames 1..DataN as one 16-bit PCM WAVE file at path (the
// export), replacing the file only once it is completely written. Changes nothing in g
// (PathFileData included). A record without a switched-on channel or sampling rate, or with a
// rate so high that ReadFile could not take the file back (it spreads the frames over more at a
// higher rate), is refused, and a write failure reported, with a message; false then.
bool SaveFile(const modMain::GlobalState& g, const QString& path);
// The bytes that SaveFile writes, in bytes (resized, its memory kept); false, with the text of
// the refusal in why, for a record that SaveFile refuses.
bool ExportBytes(const modMain::GlobalState& g, std::vector<std::uint8_t>& bytes, QString& why);

// Writes the active channel as a mono 16-bit WAVE file at path with the given sample rate (the
// sound player's file): sample j = k x (code of frame j - ChannelZero), k = round(32000 /
// ChannelMax) when that maximum is at least 1, else 1, held at the ends of the 16-bit range. The
// file is replaced as a whole. False (with a message) when there is no active channel or record,
// the rate is below 1, or the file cannot be written.
bool BuildFile(const modMain::GlobalState& g, const QString& path, int32_t rate);
// The same without a message: the reason it could not be written, or an empty text.
QString WriteSoundFile(const modMain::GlobalState& g, const QString& path, int32_t rate);

}  // namespace modFileWave
