// The place and size of the small tool windows in the settings, in twips of their outer frame:
// stored when they close, applied at their first showing when the stored values pass the
// window's own test.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace platform {
class SettingsStore;
}

namespace signalview {

// Keys of left, top, width and height.
using PlaceKeys = std::array<const char*, 4>;

// The stored values in twips (-1 where missing), and the screen's size in twips.
struct StoredPlace {
    int32_t x = -1, y = -1, w = -1, h = -1;
    int screenW = 0, screenH = 0;
};
StoredPlace ReadPlace(const QWidget* window, const platform::SettingsStore& store, const QString& section,
                      const PlaceKeys& keys);
// Writes the outer frame's left, top, width and height in twips.
void StorePlace(const QWidget* window, platform::SettingsStore& store, const QString& section, const PlaceKeys& keys);
// Moves the outer frame's corner to x, y, and sizes the outer frame to w x h (twips).
void MoveTwips(QWidget* window, int32_t x, int32_t y);
void SizeTwips(QWidget* window, int32_t w, int32_t h);

}  // namespace signalview
