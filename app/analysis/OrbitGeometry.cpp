/*
 * Turns sensor directions, channel settings and scale values into the signs, factors, pixel
 * positions and texts of an orbit picture. The functions share no mutable state, so the order
 * comes from their data: DirectionRule gives the signs that FirstHarmonicPath and GridLines
 * multiply in, and UnitsPerCode gives the factor for OrbitAmplitude, whose two results AutoScale
 * compares. Fractional positions and amplitudes become integers through Nearest.
 */
#include "analysis/OrbitGeometry.h"

#include <algorithm>
#include <cmath>

#include "model/modDisplay.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace orbitview {

namespace {

const QString kUpstream = QStringLiteral("ВБ");
const QString kDownstream = QStringLiteral("НБ");
const QString kLeftBank = QStringLiteral("ЛБ");
const QString kRightBank = QStringLiteral("ПБ");

// 2π and the step of the ellipse as the program takes them.
constexpr double kTwoPi = 6.28318530716;
constexpr double kEllipseStep = kTwoPi / 1000;

// The sign of a bank direction on the across axis (ЛБ to the right) and of an upstream or
// downstream direction on the up axis (ВБ up, so negative on the screen); 0 for any other.
int32_t acrossSign(const QString& d)
{
    if (d == kLeftBank) return 1;
    if (d == kRightBank) return -1;
    return 0;
}

int32_t upSign(const QString& d)
{
    if (d == kUpstream) return -1;
    if (d == kDownstream) return 1;
    return 0;
}

double radians(double degrees)
{
    return degrees / 180 * modMain::Pi;
}

QString text(double v)
{
    return vb::cstr(v);
}

}  // namespace

int32_t Nearest(double x)
{
    // NaN has to leave first: clamp would pass it through, and casting it to an integer is
    // undefined. Infinities are caught by the clamp and become plus or minus 2^28.
    if (std::isnan(x)) return 0;
    const double r = vb::roundHalfEven(std::clamp(x, -static_cast<double>(kFarPixel), static_cast<double>(kFarPixel)));
    return static_cast<int32_t>(r);
}

OrbitAxes DirectionRule(const QString& dirX, const QString& dirY, int32_t x, int32_t y, int32_t hBefore,
                        int32_t vBefore)
{
    OrbitAxes a;
    a.h = hBefore;
    a.v = vBefore;
    // The first direction decides which channel is across. With x = 1, y = 2 and directions ВБ-ЛБ,
    // channel 2 goes across with sign 1 and channel 1 goes up with sign -1.
    if (const int32_t s = upSign(dirX)) {
        // X runs up and down: Y must be a bank.
        a.h = y;
        a.v = x;
        a.signV = s;
        a.signH = acrossSign(dirY);
        // Two directions on the same axis leave this sign 0, so the pair is unresolved although h
        // and v have already been assigned.
        a.resolved = a.signH != 0;
    } else if (const int32_t s2 = acrossSign(dirX)) {
        a.h = x;
        a.v = y;
        a.signH = s2;
        a.signV = upSign(dirY);
        a.resolved = a.signV != 0;
    }
    return a;
}

double UnitsPerCode(float sens, int32_t gain)
{
    if (!std::isfinite(sens) || sens == 0.0f) return 0;
    // Ranges outside 0..3 count as the nearest valid one. Range 2 at sensitivity 8 gives 1.25 / 16
    // / 8 = 0.009765625 units per code.
    const int32_t range = std::clamp(gain, 0, 3);
    return modMain::MillivoltPerCode / std::pow(4.0, range) / static_cast<double>(sens);
}

int32_t OrbitAmplitude(int32_t channelMax, float beginPoint, bool accountOffset, double unitsPerCode)
{
    // The begin point keeps its sign until after the sum: -300 with a largest deviation of 100
    // gives 200, not 400.
    const double m = accountOffset ? std::fabs(static_cast<double>(beginPoint) + channelMax) : channelMax;
    return Nearest(m * unitsPerCode);
}

int32_t AutoScale(const std::array<int32_t, modMain::ScaleYTableN>& table, int32_t tableMax, int32_t aX,
                  int32_t aY, int32_t current)
{
    // tableMax is an inclusive index, held within the array; a negative one skips the loop and
    // keeps the current scale.
    const int32_t last = std::min(tableMax, modMain::ScaleYTableN - 1);
    for (int32_t i = 0; i <= last; ++i) {
        const int32_t s = table[static_cast<size_t>(i)];
        // Strictly greater, so amplitudes 100 and 80 on a ladder 50, 100, 200 choose 200. The
        // first match is the smallest fitting scale only while the table ascends.
        if (s > aX && s > aY) return s;
    }
    return current;
}

double OrbitOffset(bool accountOffset, bool statusFilterConst, float beginPoint, int32_t zero)
{
    if (accountOffset) return Nearest(beginPoint);
    if (statusFilterConst) return zero;
    return 0;
}

FrameRange ClampFrames(int32_t begin, int32_t end, int32_t dataN)
{
    if (dataN < 1) return {};
    FrameRange r;
    r.begin = std::clamp(begin, 1, dataN);
    // The already clamped begin is the lower bound, so a reversed range shrinks to one frame:
    // 50..20 of 100 frames becomes 50..50.
    r.end = std::clamp(end, r.begin, dataN);
    return r;
}

std::vector<QPoint> FirstHarmonicPath(const FirstHarmonic& a, int32_t signH, int32_t signV, double unitsPerPixel,
                                      int32_t cx, int32_t cy)
{
    std::vector<QPoint> out;
    out.reserve(1003);
    const double ph = radians(a.phiH + 90.0), pv = radians(a.phiV + 90.0);
    // The amplitudes are double ones, hence the halving: 100 units at 2 units per pixel give a
    // radius of 25 pixels. unitsPerPixel must not be 0.
    const double kx = signH / unitsPerPixel / 2, ky = signV / unitsPerPixel / 2;
    // t advances by adding the step, as a counted loop of the original does, so the last point
    // is the one at or just below 2π + Δ.
    for (double t = 0; t <= kTwoPi + kEllipseStep; t += kEllipseStep)
        out.push_back({Nearest(kx * (a.aH * std::cos(ph + t)) + cx), Nearest(ky * (a.aV * std::cos(pv + t)) + cy)});
    return out;
}

bool CentreInside(int32_t ox, int32_t oy, int32_t width, int32_t height)
{
    return ox >= 0 && ox <= width && oy >= 0 && oy <= height;
}

Dart DirectionDart(int32_t ox, int32_t oy, int32_t width, int32_t height)
{
    double length = 0, angle = 0;
    // The vector runs from the orbit centre to the picture centre, so u below, turned by 180
    // degrees, points back at the orbit centre; s1 and s2 are its two perpendiculars.
    modMain::AccountVector(width / 2.0 - ox, height / 2.0 - oy, length, angle);
    const double c = vb::roundHalfEven(angle);
    auto dir = [&](double degrees) { return std::array<double, 2>{std::sin(radians(c - degrees)), std::cos(radians(c - degrees))}; };
    const auto u = dir(180), s1 = dir(90), s2 = dir(270);
    auto step = [](QPoint from, const std::array<double, 2>& d, double n) {
        return QPoint(Nearest(from.x() + n * d[0]), Nearest(from.y() + n * d[1]));
    };
    // Starting 30 pixels behind the middle puts the 60-pixel arrow's midpoint on the picture
    // centre. In a 400 x 400 picture with u = (1, 0), P0 is (170, 200) and the tip (230, 200).
    const QPoint p0(Nearest(width / 2.0 - 30 * u[0]), Nearest(height / 2.0 - 30 * u[1]));
    const QPoint tip = step(p0, u, 60);
    Dart d;
    d.left[0] = p0;
    // The shaft is 10 pixels wide on each side and 40 long; the head widens to 20 and takes the
    // last 20 pixels to the tip.
    d.left[1] = step(p0, s1, 10);
    d.left[2] = step(d.left[1], u, 40);
    d.left[3] = step(d.left[2], s1, 10);
    d.left[4] = tip;
    d.right[0] = p0;
    d.right[1] = step(p0, s2, 10);
    d.right[2] = step(d.right[1], u, 40);
    d.right[3] = step(d.right[2], s2, 10);
    d.right[4] = tip;
    return d;
}

std::vector<GridLine> GridLines(int32_t centre, int32_t side, int32_t smallerSide, int32_t scaleXY, int32_t sign,
                                int32_t divisor)
{
    std::vector<GridLine> out;
    const double step = smallerSide / 10.0;
    // A step of zero or less would keep the loop below from ever passing its limit.
    if (!(step > 0)) return out;
    const double div = divisor != 0 ? divisor : 1;
    // No picture edge is farther from the centre than this, even when the centre lies outside the
    // picture, so one loop serves both directions.
    const double reach = std::fabs(static_cast<double>(centre)) + side;
    // Labels count in whole base units, a fifth of the scale per line, and are divided for display
    // only when stored. Scale 100 on a smaller side of 400 gives 20, 40, 60 at 40, 80, 120 pixels
    // from the centre.
    int32_t i = Nearest(scaleXY / 5.0);
    for (double d = step; d <= reach; d += step) {
        const int32_t before = Nearest(centre - d);
        // Each side is tested separately because an off-centre axis may have only one of the two
        // lines in view. A line at pixel 0 is left out, one at `side` is kept.
        if (before > 0 && before <= side) out.push_back({before, -sign * static_cast<double>(i) / div, true});
        const int32_t after = Nearest(centre + d);
        if (after > 0 && after <= side) out.push_back({after, sign * static_cast<double>(i) / div, false});
        i = Nearest(scaleXY / 5.0 + i);
    }
    return out;
}

QString DirectionsCaption(const QString& dirX, const QString& dirY)
{
    return kCaption + QStringLiteral(" (") + dirX + QLatin1Char('-') + dirY + QLatin1Char(')');
}

QString DimensionPanelText(int32_t scaleXY, int32_t divisor, const QString& unit)
{
    const double div = divisor != 0 ? divisor : 1;
    return QStringLiteral("D: ") + text(scaleXY / div) + QLatin1Char(' ') + unit + QLatin1Char(' ');
}

QString WindowPanelText(const QString& beginTime, const QString& endTime)
{
    return QStringLiteral("W: ") + beginTime + QStringLiteral(" - ") + endTime + QLatin1Char(' ');
}

QString CursorPanelText(bool cursorMode, const QString& x, const QString& y)
{
    if (!cursorMode) return QStringLiteral("C0 ");
    return QStringLiteral("C1 = X: ") + x + QStringLiteral("мкм Y: ") + y + QStringLiteral("мкм ");
}

QString BeginPointPanelText(const modMain::GlobalState& g, int32_t h, int32_t v)
{
    auto value = [&](int32_t c) {
        if (!modMain::IsChannelNumber(c)) return QStringLiteral("-");
        const size_t s = modMain::ChannelSlot(c);
        const double upc = UnitsPerCode(g.ChannelSens[s], g.ChannelGain[s]);
        if (upc == 0) return QStringLiteral("-");
        // floor rounds towards minus infinity, so -2.5 shows as -3.
        return text(std::floor(static_cast<double>(g.ChannelBeginPoint[s]) * upc));
    };
    return QStringLiteral("BP = X: ") + value(h) + QStringLiteral("мкм Y: ") + value(v) + QStringLiteral("мкм ");
}

QString CursorReadout(int32_t axis, double pointer, double unitsPerPixel)
{
    // Positions left of or above the axis read positive: axis 200, pointer 150 and 0.5 units per
    // pixel give 25, while pointer 251 gives -26.
    const double v = std::floor((axis - pointer) * unitsPerPixel);
    return std::isfinite(v) ? text(v) : QStringLiteral("-");
}

QString CopyHeaderText(const modMain::GlobalState& g, int32_t x, int32_t y)
{
    const QString crlf = QStringLiteral("\r\n");
    auto channelLine = [&](int32_t c) {
        QString type = QStringLiteral("-"), place = QStringLiteral("-"), direction = QStringLiteral("-");
        // The number is checked before ChannelSlot turns it into an index; a channel that fails
        // keeps all three dashes.
        if (modMain::IsChannelNumber(c) && c <= modMain::ChannelLimit(g)) {
            const size_t s = modMain::ChannelSlot(c);
            const int32_t t = g.ChannelType[s];
            // A type outside the name list gives an empty name, not a dash.
            type = t >= 0 && t < g.ChannelTypeName.size() ? g.ChannelTypeName[t] : QString();
            place = g.ChannelPlace[s];
            direction = g.ChannelDirection[s];
        }
        return QStringLiteral("Тип измерения: ") + type + QStringLiteral("\tМесто: ") + place +
               QStringLiteral("\tНаправление: ") + direction;
    };
    QStringList lines;
    lines << QStringLiteral("Станция: ") + g.StationName + QStringLiteral("     Гидроагрегат №") +
                 vb::intText(g.UnitNumber);
    lines << QStringLiteral("Режим: ") + g.ModeText;
    lines << QStringLiteral("Частота вращения: ") + g.FreqRotorText;
    lines << QStringLiteral("Дата и время: ") + vb::dateTimeText(g.DateTimeRecord);
    lines << QString();
    lines << channelLine(x);
    lines << channelLine(y);
    lines << QString();
    lines << QStringLiteral("Траектория");
    return lines.join(crlf) + crlf;
}

}  // namespace orbitview
