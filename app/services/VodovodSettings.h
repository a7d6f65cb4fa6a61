// What the penstock window keeps in section "Plugin\Vodovod": the diameter, the rays and their
// first angle, the mounting radii and which channel sits at each mounting position; the rules of
// its four number boxes and of typing into the radius table. Free of widgets.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace platform {
class SettingsStore;
}

namespace vodovod {

inline constexpr int kMaxRadii = 100;
inline constexpr int kMaxRays = 100;
inline constexpr int32_t kMaxChannel = 32;

// The mounting radius i (1-based) of the standard frame in mm; 0 beyond the seventh.
double BuiltInRadius(int i);
// The channel of the standard frame at radius r on ray k (1-based); 0 = none.
int32_t BuiltInPlace(int r, int k);

struct VodovodLayout {
    int32_t VD = 7490;     // penstock diameter, mm
    int32_t RayN = 8;      // rays of the frame
    int32_t RayU = 0;      // angle of the first ray, whole degrees
    int32_t RadiusN = 7;   // mounting radii
    std::array<double, kMaxRadii> radii{};             // [i - 1]
    std::array<int32_t, kMaxRadii * kMaxRays> places{};  // [(r - 1) * kMaxRays + (k - 1)]

    // The built-in frame and defaults.
    VodovodLayout();

    double Radius(int i) const { return radii[static_cast<size_t>(i - 1)]; }
    double& Radius(int i) { return radii[static_cast<size_t>(i - 1)]; }
    int32_t Place(int r, int k) const { return places[slot(r, k)]; }
    int32_t& Place(int r, int k) { return places[slot(r, k)]; }

private:
    static size_t slot(int r, int k) { return static_cast<size_t>((r - 1) * kMaxRays + (k - 1)); }
};

// ---- Keys (section settingskeys::PluginVodovod) -------------------------------------------

QString RadiusKey(int i);            // "R3"
QString PlaceKey(int r, int k);      // "R3L2": radius 3, ray 2

// Reads the layout: the four numbers, then the radii 1..RadiusN and the cells of radii
// 1..RadiusN on rays 1..RayN. A missing or empty key, and a stored value that the window would
// not take (a number outside its box's range, a radius that is no number, a channel outside
// 1..32), leave the built-in value.
VodovodLayout ReadLayout(const platform::SettingsStore& store);

// ---- The four number boxes ---------------------------------------------------------------

enum class Box { Diameter, RayN, RayU, RadiusN };
QString BoxKey(Box box);  // "VD", "RayN", "RayU", "RadiusN"
// The value a box's text gives, or nothing when the text is to be ignored: an empty text, one
// that is no whole number (a lone "-", "+" or ","), and a number outside the box's range
// (diameter above 0, rays and radii 1..100, first angle 0..360). A fraction is rounded.
std::optional<int32_t> BoxValue(Box box, const QString& text);
int32_t BoxMember(const VodovodLayout& layout, Box box);
void SetBoxMember(VodovodLayout& layout, Box box, int32_t value);

// ---- Typing into the radius table --------------------------------------------------------

inline constexpr int kKeyBackspace = 8;
struct RadiusCellEdit {
    bool changed = false;          // the key changed the cell's text
    QString text;                  // the cell's text after the key
    std::optional<double> radius;  // the radius to take and store with the text; nothing: none
};
// A key typed into a radius cell (its character code): Backspace removes the last character
// of a text that is not blank; another key that the number filter keeps is appended. A key the
// filter drops changes nothing. A resulting text that is a number gives the radius; an empty
// text, or one that is no number ("-", "12-"), leaves the radius and its key as they were.
RadiusCellEdit TypeIntoRadiusCell(const QString& text, int keyAscii);

}  // namespace vodovod
