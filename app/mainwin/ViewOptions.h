// The options of the views: the check items of the views' context menus, which the main window
// owns. One table says for every option which item (or group of items) it is, how a click
// changes the marks, under which settings key the new state is stored (the default is the
// configuration load's, so that a click and a start agree), and what the view does after it.
// The views read the marks when they draw; the window reached is the open one of its kind, so
// an option of a closed view only changes its mark and its key.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "model/OpenViews.h"

namespace modMain {
struct AppContext;
}

namespace mainwin {

class Registry;

enum class OptionKind {
    Toggle,       // the mark is inverted and stored as "True"/"False"
    Choice,       // the group's mark moves to the clicked item; its index is stored
    Switchable,   // a choice whose ticked item, clicked again, clears the group; offValue is stored then
    DrawingType,  // a choice that is also held in a global (SpectrViewType, SpectrumViewType)
};

// What the option's view does after the change.
enum class FollowUp {
    Build,   // draws again
    Layout,  // lays its bars and controls out again, then draws
};

struct ViewOption {
    QString item;    // the item, or the family of a group ("mnuSpectrCursor")
    int first = -1;  // the group's first and last index; -1 for a single item
    int last = -1;
    QString section;  // where the state is stored; empty: kept for the run only
    QString key;
    OptionKind kind = OptionKind::Toggle;
    modMain::ViewKind view = modMain::ViewKind::Count;
    FollowUp follow = FollowUp::Build;
    QString exclusive;  // a toggle: the item cleared (and its key stored) when this one comes on
    int offValue = 0;   // Switchable: what is stored when no item is ticked
    // The procedure belongs to the view's module, which also runs it from the view's own bars
    // (the signal view's cursor kind, centre line and begin point, the colour legend).
    bool viewProcedure = false;
};

// Every option, menu after menu in the order of the menus.
const std::vector<ViewOption>& ViewOptions();
// The option of an item or of a group's family ("mnuSpectrCursor(1)" or "mnuSpectrCursor").
const ViewOption* FindViewOption(const QString& item);
// The item of the index within the option's group (the item itself for a single item).
QString OptionItem(const ViewOption& o, int index);
// The text a fresh settings store stands for: the configuration load's default of the key.
QString OptionDefault(const ViewOption& o);

// A click on the option's item (index within its group; ignored when outside it): the marks,
// the stored value, then the view's follow-up.
void ClickViewOption(modMain::AppContext& ctx, const ViewOption& o, int index = -1);

// The procedures the views' status bars reach besides the menus.
void SetTypeCursorViewSpectr(modMain::AppContext& ctx, int16_t index);
void TraectoriaCursorChange(modMain::AppContext& ctx);
void TraectoriaBeginPointView(modMain::AppContext& ctx);

// Registers the command of every option item whose procedure is the main window's, and the
// "Консоль" commands of the rotor-shape views; "Спицы" is registered when its dialog is.
void RegisterViewOptions(Registry& registry, modMain::AppContext& ctx);

}  // namespace mainwin
