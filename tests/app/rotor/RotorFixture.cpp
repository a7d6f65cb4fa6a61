#include "RotorFixture.h"

#include "signal/GdiPainter.h"

namespace rotortest {

void FillShape(modMain::GlobalState& g, int32_t poles, int32_t turns,
               const std::function<double(int32_t, int32_t)>& deviation)
{
    g.Polus = poles;
    g.FormaN = turns;
    for (int32_t f = 0; f <= std::min(turns, 99); ++f)
        for (int32_t k = 1; k <= std::min(poles, 199); ++k) g.FormaData[modMain::FormaSlot(f, k)] = deviation(f, k);
}

void RotorFixture::SetUp()
{
    t = std::make_unique<apptest::AppTestContext>();
    t->lib.passThrough = false;
    g().ColorGrid = kGrid;
    g().ColorBackKitSel = 0;
}

void RotorFixture::TearDown()
{
    t.reset();
}

void RotorFixture::colouredBackground()
{
    g().ColorBackKitSel = 1;
    const int32_t scheme[6] = {20, 40, 60, 30, 30, 30};
    for (int v = 0; v < 6; ++v) g().ColorBackKit[modMain::BackKitSlot(1, v)] = scheme[v];
}

bool IsColor(const QImage& image, int x, int y, int32_t bgr)
{
    if (!image.rect().contains(x, y)) return false;
    return signalview::BgrFromRgb(image.pixel(x, y)) == bgr;
}

int CountColorIn(const QImage& image, const QRect& r, int32_t bgr)
{
    int n = 0;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (signalview::BgrFromRgb(image.pixel(x, y)) == bgr) ++n;
    return n;
}

int CountColor(const QImage& image, int32_t bgr)
{
    return CountColorIn(image, image.rect(), bgr);
}

}  // namespace rotortest
