// A pen path through many points, most of them in few columns (a dense spectrum drawn as a
// graph): each run of points in one column is drawn as its first, extreme and last points,
// which leaves the column's pixels exactly those of the whole run.
#pragma once

#include <cstdint>

#include "signal/GdiPainter.h"

namespace spectrview {

class MergedPath {
public:
    explicit MergedPath(signalview::GdiPainter& p) : p_(p) {}

    void add(int32_t x, int32_t y)
    {
        if (count_ > 0 && x == x_) {
            if (y < lo_) {
                lo_ = y;
                loCount_ = 1;
            } else if (y == lo_) {
                ++loCount_;
            }
            if (y > hi_) {
                hi_ = y;
                hiCount_ = 1;
            } else if (y == hi_) {
                ++hiCount_;
            }
            last_ = y;
            ++count_;
            return;
        }
        flush();
        x_ = x;
        first_ = last_ = lo_ = hi_ = y;
        loCount_ = hiCount_ = count_ = 1;
    }

    void finish() { flush(); }

private:
    void point(int32_t y)
    {
        if (!started_) {
            p_.moveTo(x_, y);
            started_ = true;
        } else {
            p_.lineTo(x_, y);
        }
    }

    void flush()
    {
        if (count_ == 0) return;
        point(first_);
        if (count_ > 1) {
            // The walk covers lo..hi, except the last point when it is an extreme reached only
            // there (a segment leaves out its end pixel).
            if (last_ == lo_ && loCount_ == 1) {
                point(hi_);
            } else if (last_ == hi_ && hiCount_ == 1) {
                point(lo_);
            } else {
                point(lo_);
                point(hi_);
            }
            point(last_);
        }
        count_ = 0;
    }

    signalview::GdiPainter& p_;
    bool started_ = false;
    int32_t x_ = 0, first_ = 0, last_ = 0, lo_ = 0, hi_ = 0;
    int loCount_ = 0, hiCount_ = 0, count_ = 0;
};

}  // namespace spectrview
