#include "services/VodovodSettings.h"

#include <cmath>

#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace vodovod {

namespace {

constexpr std::array<double, 7> kBuiltInRadii = {3693, 3368, 3013, 2610, 2130, 1507, 225};

// The standard frame: rows are rays 1..4, columns radii 1..7.
constexpr int kBuiltInRays = 4;
constexpr int32_t kBuiltInPlaces[kBuiltInRays][7] = {
    {1, 17, 2, 18, 3, 19, 4},
    {20, 5, 21, 6, 22, 7, 0},
    {23, 8, 24, 9, 25, 10, 26},
    {11, 27, 12, 28, 13, 29, 0},
};

bool InRange(Box box, int32_t v)
{
    switch (box) {
        case Box::Diameter: return v > 0;  // a penstock has a positive diameter
        case Box::RayN: return v >= 1 && v <= kMaxRays;
        case Box::RayU: return v >= 0 && v <= 360;
        case Box::RadiusN: return v >= 1 && v <= kMaxRadii;
    }
    return false;
}

}  // namespace

double BuiltInRadius(int i)
{
    return i >= 1 && i <= static_cast<int>(kBuiltInRadii.size()) ? kBuiltInRadii[static_cast<size_t>(i - 1)] : 0;
}

int32_t BuiltInPlace(int r, int k)
{
    if (k < 1 || k > kBuiltInRays || r < 1 || r > 7) return 0;
    return kBuiltInPlaces[k - 1][r - 1];
}

VodovodLayout::VodovodLayout()
{
    for (int i = 1; i <= kMaxRadii; ++i) Radius(i) = BuiltInRadius(i);
    for (int r = 1; r <= kMaxRadii; ++r)
        for (int k = 1; k <= kMaxRays; ++k) Place(r, k) = BuiltInPlace(r, k);
}

QString RadiusKey(int i)
{
    return QStringLiteral("R%1").arg(i);
}

QString PlaceKey(int r, int k)
{
    return QStringLiteral("R%1L%2").arg(r).arg(k);
}

VodovodLayout ReadLayout(const platform::SettingsStore& store)
{
    const QString& section = settingskeys::PluginVodovod;
    VodovodLayout l;
    for (Box box : {Box::Diameter, Box::RayN, Box::RayU, Box::RadiusN}) {
        const int32_t fallback = BoxMember(l, box);
        const int32_t v = store.readInt32(section, BoxKey(box), fallback);
        if (InRange(box, v)) SetBoxMember(l, box, v);
    }
    for (int i = 1; i <= l.RadiusN; ++i) {
        const QString text = store.readText(section, RadiusKey(i));
        if (text.trimmed().isEmpty()) continue;
        if (const std::optional<double> v = vb::parseDouble(text); v && std::isfinite(*v)) l.Radius(i) = *v;
    }
    for (int r = 1; r <= l.RadiusN; ++r)
        for (int k = 1; k <= l.RayN; ++k) {
            const QString text = store.readText(section, PlaceKey(r, k));
            if (text.trimmed().isEmpty()) continue;
            const std::optional<double> v = vb::parseDouble(text);
            const std::optional<int32_t> c = v ? vb::clng(*v) : std::nullopt;
            // A channel the window cannot show counts as an empty key.
            if (c && *c >= 1 && *c <= kMaxChannel) l.Place(r, k) = *c;
        }
    return l;
}

QString BoxKey(Box box)
{
    switch (box) {
        case Box::Diameter: return QStringLiteral("VD");
        case Box::RayN: return QStringLiteral("RayN");
        case Box::RayU: return QStringLiteral("RayU");
        case Box::RadiusN: return QStringLiteral("RadiusN");
    }
    return {};
}

std::optional<int32_t> BoxValue(Box box, const QString& text)
{
    const std::optional<double> number = modMain::NumberBoxValue(text);
    if (!number) return std::nullopt;
    const std::optional<int32_t> whole = vb::clng(*number);
    if (!whole || !InRange(box, *whole)) return std::nullopt;
    return whole;
}

int32_t BoxMember(const VodovodLayout& layout, Box box)
{
    switch (box) {
        case Box::Diameter: return layout.VD;
        case Box::RayN: return layout.RayN;
        case Box::RayU: return layout.RayU;
        case Box::RadiusN: return layout.RadiusN;
    }
    return 0;
}

void SetBoxMember(VodovodLayout& layout, Box box, int32_t value)
{
    switch (box) {
        case Box::Diameter: layout.VD = value; break;
        case Box::RayN: layout.RayN = value; break;
        case Box::RayU: layout.RayU = value; break;
        case Box::RadiusN: layout.RadiusN = value; break;
    }
}

RadiusCellEdit TypeIntoRadiusCell(const QString& text, int keyAscii)
{
    RadiusCellEdit e;
    e.text = text;
    if (keyAscii == kKeyBackspace) {
        if (!text.trimmed().isEmpty()) {
            e.text.chop(1);
            e.changed = true;
        }
    } else {
        const int kept = modMain::KeyPressNumber(keyAscii);
        // Control codes pass the filter but add no character.
        if (kept <= 26) return e;
        e.text += QChar(kept);
        e.changed = true;
    }
    if (!e.text.isEmpty())
        if (const std::optional<double> v = modMain::NumberBoxValue(e.text); v && std::isfinite(*v)) e.radius = v;
    return e;
}

}  // namespace vodovod
