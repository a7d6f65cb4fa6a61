// A stand-in for the library's block read of a continuous record, for the tests and the dump
// tool while the library is not at hand: the same arguments, result codes and frame order.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace testfiles {

int32_t readSolidBlockStandIn(int32_t frameCount, int32_t channelCount, int32_t headerBytes, int32_t firstBlock,
                              const QByteArray& nativePath, int32_t differential, const int32_t* channelOn,
                              int16_t* frames, int32_t decimation);

}  // namespace testfiles
