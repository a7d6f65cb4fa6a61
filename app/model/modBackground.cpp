/*
 * Paints gradients and keeps recent ones for reuse. BuildBackground first handles the cases
 * without a gradient, then searches a shared list and calls PaintGradient only on a miss.
 * PaintGradient draws with a Walker, whose colour changes by a fixed step after each pass; the
 * divisor given to the Walker decides how much of the scheme's change is spent on the way.
 */
#include "model/modBackground.h"

#include <QPainter>
#include <algorithm>
#include <list>
#include <tuple>

#include "text/Text.h"

namespace modMain {

namespace {

int component(float value)
{
    // The walk may run past the range of a colour channel; only the drawn value is cut to 0..255,
    // so 260.4 draws as 255 while rgb keeps 260.4.
    return static_cast<int>(std::clamp(vb::roundHalfEven(static_cast<double>(value)), 0.0, 255.0));
}

int nearest(double value)
{
    return static_cast<int>(vb::roundHalfEven(value));
}

// The colour walks from the start values by step per drawn line, in single precision.
struct Walker {
    float rgb[3];
    float step[3];

    Walker(const BackgroundScheme& scheme, float divisor)
    {
        for (int i = 0; i < 3; ++i) {
            rgb[i] = static_cast<float>(scheme[i]);
            step[i] = static_cast<float>(scheme[i + 3]) / divisor;
        }
    }
    void halveSteps()
    {
        for (float& s : step) s /= 2.0f;
    }
    QColor color() const { return QColor(component(rgb[0]), component(rgb[1]), component(rgb[2])); }
    void advance()
    {
        for (int i = 0; i < 3; ++i) rgb[i] += step[i];
    }
};

// Outline of the rectangle with corners (x1, y1) and (x2, y2), both included.
void outline(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    // Rounding can carry the last rectangle past the centre on an odd side: with a width of 803,
    // left 402 meets right 401.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    p.fillRect(QRect(x1, y1, x2 - x1 + 1, 1), c);
    p.fillRect(QRect(x1, y2, x2 - x1 + 1, 1), c);
    p.fillRect(QRect(x1, y1, 1, y2 - y1 + 1), c);
    p.fillRect(QRect(x2, y1, 1, y2 - y1 + 1), c);
}

struct CacheEntry {
    std::tuple<int, int, int, BackgroundScheme, QRgb> key;
    QImage image;
};

// A handful of views with a few sizes each; the oldest gradient goes first.
constexpr size_t CacheCapacity = 16;

std::list<CacheEntry>& cache()
{
    static std::list<CacheEntry> entries;
    return entries;
}

}  // namespace

BackgroundScheme SchemeFromKit(const int32_t* colorBackKit, int scheme)
{
    BackgroundScheme values{};
    if (!colorBackKit || scheme < 1 || scheme > 5) return values;
    // Scheme 2 takes the entries 1, 6, 11, 16, 21 and 26.
    for (int v = 0; v < 6; ++v) values[v] = colorBackKit[v * 5 + scheme - 1];
    return values;
}

QImage PaintGradient(QSize size, int mode, const BackgroundScheme& scheme, QColor back)
{
    const int W = size.width(), H = size.height();
    QImage image(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    image.fill(back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (mode) {
        case 0: {
            // The step is the change divided by H, but only half of H is walked, so half the
            // change is reached at the middle: with H 400 and a red change of -200, red falls 0.5
            // a line, 100 in all.
            Walker w(scheme, static_cast<float>(H));
            for (int i = 0; i <= nearest(H * 0.5); ++i) {
                const QColor c = w.color();
                p.fillRect(QRect(0, i, W, 1), c);
                p.fillRect(QRect(0, H - i, W, 1), c);
                w.advance();
            }
            break;
        }
        case 1: {
            Walker w(scheme, static_cast<float>(H));
            // This walk covers the whole height, so halved steps end at the same half change: 400
            // lines of -0.25 make -100.
            w.halveSteps();
            for (int i = 0; i <= H; ++i) {
                p.fillRect(QRect(0, i, W, 1), w.color());
                w.advance();
            }
            break;
        }
        case 2:
            // The walk follows the longer side so that neither inset jumps by more than one pixel;
            // the other inset keeps the proportion. At 800 by 400, left 100 gives top 50.
            if (W > H) {
                Walker w(scheme, static_cast<float>(W));
                for (int left = 0; left <= nearest(W / 2.0); ++left) {
                    const int top = nearest(static_cast<double>(left) * H / W);
                    outline(p, left, top, W - left, H - top, w.color());
                    w.advance();
                }
            } else {
                Walker w(scheme, static_cast<float>(H));
                for (int top = 0; top <= nearest(H / 2.0); ++top) {
                    const int left = nearest(static_cast<double>(top) * W / H);
                    outline(p, left, top, W - left, H - top, w.color());
                    w.advance();
                }
            }
            break;
        default:
            break;
    }
    return image;
}

void BuildBackground(QImage& picture, QSize size, int mode, int colorBackKitSel,
                     const BackgroundScheme& scheme, QColor back)
{
    const int W = std::max(size.width(), 1), H = std::max(size.height(), 1);
    if (colorBackKitSel < 1 || colorBackKitSel > 5) {
        picture = QImage(W, H, QImage::Format_RGB32);
        picture.fill(back);
        return;
    }
    if (size.width() <= MinSizeWindow || size.height() <= MinSizeWindow) {
        picture = QImage(W, H, QImage::Format_RGB32);
        picture.fill(back);
        QPainter p(&picture);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, W, H), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Окно мало!"));
        return;
    }

    // The key holds the scheme's six values, not its selected number, so edited colours lead to a
    // new painting instead of a stale picture.
    const auto key = std::make_tuple(W, H, mode, scheme, back.rgb());
    auto& entries = cache();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key == key) {
            // A hit moves to the front, so pop_back drops the gradient unused for the longest
            // time.
            entries.splice(entries.begin(), entries, it);
            picture = entries.front().image;
            return;
        }
    }
    entries.push_front({key, PaintGradient(QSize(W, H), mode, scheme, back)});
    if (entries.size() > CacheCapacity) entries.pop_back();
    picture = entries.front().image;
}

}  // namespace modMain
