// The windows that the recompute-and-redraw reaches, by kind. A window that the recompute must
// refresh attaches itself here for as long as it is open (OpenWindowScope does it together with
// the window-open flag), and `RefreshAll` calls the open ones in its fixed order through the
// small typed interface below. Nothing here knows a window class; a window that is not open is
// simply not attached.
#pragma once

#include <array>
#include <cstdint>

#include "model/GlobalState.h"

namespace modMain {

// In the order RefreshAll reaches them.
enum class ViewKind : int {
    Spectr,             // frmViewSpectr
    Spectrum,           // frmViewSpectrum (cascade)
    Signal,             // frmViewSignal
    Traectoria,         // frmViewTraectoria
    FormaRotor,         // frmViewFormaRotor
    FormaRotorDiagram,  // frmViewFormaRotorDiagram
    FormaRotorSpectr,   // frmViewFormaRotorSpectr
    FileProperty,       // frmViewFileProperty
    PlayerSound,        // frmPlayerSound
    SetupProbe,         // frmSetupProbe
    SetupFilter,        // frmSetupFilter
    ColorProperty,      // frmViewColorProperty
    Parameters,         // frmViewParameters
    Table,              // frmViewTable
    Marker,             // frmViewMarker
    PluginVodovod,      // frmPluginVodovod
    PluginAF,           // frmPluginAF
    Count
};

// What one pass of the recompute tells the windows it reaches.
struct RefreshPass {
    int32_t mode = 0;                  // RefreshAll's mode (1: spread the zero lines)
    bool measuring = false;            // a measurement runs
    bool signalParameterLine = false;  // "Строка параметров сигнала" is shown
    bool spectrParameterBar = false;   // "Строка параметров спектра" is shown
    int32_t rotorShapeResult = 0;      // the rotor-shape computation's result code (rotor windows)
};

// A window's part in the recompute. Both calls run synchronously, in the recompute's order:
// a window takes its own copy of the shared results it draws here (the shared arrays are
// overwritten by later steps), and may defer the drawing itself (see ViewWindow).
class IRefreshTarget {
public:
    virtual ~IRefreshTarget() = default;
    // Its step of RefreshAll.
    virtual void refreshAll(const RefreshPass& pass) = 0;
    // Its step of RefreshActiveChannel (only the windows that step names act on it).
    virtual void refreshActiveChannel(const RefreshPass& pass) { (void)pass; }
    // Redraw from what it holds: a view option, the background scheme or the layout changed.
    virtual void rebuild() {}
    // A bar or the controls of the window were shown or hidden: lay it out again and draw.
    virtual void relayout() { rebuild(); }
};

class ViewSet {
public:
    void attach(ViewKind kind, IRefreshTarget* target) { slots_[index(kind)] = target; }
    void detach(ViewKind kind, IRefreshTarget* target)
    {
        if (slots_[index(kind)] == target) slots_[index(kind)] = nullptr;
    }
    // The open window of that kind, or nullptr.
    IRefreshTarget* get(ViewKind kind) const { return slots_[index(kind)]; }

    // Calls f(target) for every open window, in the recompute's order.
    template <class F>
    void forEach(F&& f) const
    {
        for (IRefreshTarget* t : slots_)
            if (t) f(*t);
    }

private:
    static std::size_t index(ViewKind kind) { return static_cast<std::size_t>(kind); }
    std::array<IRefreshTarget*, static_cast<std::size_t>(ViewKind::Count)> slots_{};
};

// Held by a window for as long as it is open: sets its window-open flag (where it has one) and
// attaches it to the view set (where the recompute reaches it); both are undone on destruction.
class OpenWindowScope {
public:
    OpenWindowScope(GlobalState& g, bool WindowOpenFlags::*flag, ViewSet* views = nullptr,
                    ViewKind kind = ViewKind::Count, IRefreshTarget* target = nullptr)
        : g_(g), flag_(flag), views_(views), kind_(kind), target_(target)
    {
        if (flag_) g_.*flag_ = true;
        if (views_ && target_ && kind_ != ViewKind::Count) views_->attach(kind_, target_);
    }
    ~OpenWindowScope()
    {
        if (views_ && target_ && kind_ != ViewKind::Count) views_->detach(kind_, target_);
        if (flag_) g_.*flag_ = false;
    }
    OpenWindowScope(const OpenWindowScope&) = delete;
    OpenWindowScope& operator=(const OpenWindowScope&) = delete;

private:
    GlobalState& g_;
    bool WindowOpenFlags::*flag_;
    ViewSet* views_;
    ViewKind kind_;
    IRefreshTarget* target_;
};

}  // namespace modMain
