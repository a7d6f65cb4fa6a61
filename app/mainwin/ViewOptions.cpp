/*
 * Holds the view menus' options as one table and carries out a click on any of them from its row.
 * ClickViewOption works out the new state from the menu's tick marks, not from the stored setting,
 * then sets the marks, writes the setting and has the row's view lay itself out or rebuild.
 * FindViewOption leads from an item's name to its row, and RegisterViewOptions binds rows to menu
 * commands. The table is built once and never changes, which the pointers and references to its
 * rows rely on.
 */
#include "mainwin/ViewOptions.h"

#include "Names.h"
#include "mainwin/Launchers.h"
#include "mainwin/MenuTable.h"
#include "model/AppContext.h"
#include "model/ConfigKeys.h"
#include "model/ProgramHost.h"
#include "model/modConsole.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace mainwin {

namespace {

using modMain::ViewKind;

// Section and view are set once before a run of rows, and add() copies them into each row, so the
// order of the statements in buildTable() decides where a row belongs.
struct Builder {
    std::vector<ViewOption> rows;
    QString section;
    ViewKind view = ViewKind::Count;

    // A null key leaves section and key empty, which marks the option as never stored. The
    // reference returned is good only until the next add(), which may move the rows; the callers
    // finish the row at once.
    ViewOption& add(const char* item, const char* key, OptionKind kind, FollowUp follow)
    {
        ViewOption o;
        o.item = QString::fromLatin1(item);
        o.section = key ? section : QString();
        o.key = key ? QString::fromLatin1(key) : QString();
        o.kind = kind;
        o.view = view;
        o.follow = follow;
        rows.push_back(o);
        return rows.back();
    }
    ViewOption& toggle(const char* item, const char* key, FollowUp follow = FollowUp::Build)
    {
        return add(item, key, OptionKind::Toggle, follow);
    }
    // Makes one row stand for the numbered items first..last of a family. Elsewhere in the code a
    // negative `first` marks a single item without a number.
    ViewOption& group(const char* family, int first, int last, const char* key, OptionKind kind)
    {
        ViewOption& o = add(family, key, kind, FollowUp::Build);
        o.first = first;
        o.last = last;
        return o;
    }
};

std::vector<ViewOption> buildTable()
{
    using K = OptionKind;
    using F = FollowUp;
    Builder b;

    b.section = QStringLiteral("Signal");
    b.view = ViewKind::Signal;
    // The signal view's layout shows the parameter line's values again when the line is on.
    b.toggle("mnuSignalStatusBarParameter", "StatusBarParameter", F::Layout);
    b.toggle("mnuSignalControl", "Control", F::Layout);
    b.toggle("mnuSignalStatusBar", "StatusBar", F::Layout);
    b.group("mnuSignalCursor", 0, 1, "Cursor", K::Switchable).viewProcedure = true;
    // Still the cursor row, as nothing was added since. "Off" needs -1 here because 0 is the
    // number of a real cursor item.
    b.rows.back().offValue = -1;
    b.toggle("mnuSignalScaleX", "ScaleX");
    // This row and the next name each other, so ticking one clears the other; both may be off.
    b.toggle("mnuSignalScaleY1", "ScaleY1").exclusive = QStringLiteral("mnuSignalScaleYall");
    b.toggle("mnuSignalScaleYall", "ScaleYall").exclusive = QStringLiteral("mnuSignalScaleY1");
    b.toggle("mnuSignalLineCenter", "LineCenter").viewProcedure = true;
    b.toggle("mnuSignalLineZero", "LineZero");
    b.toggle("mnuSignalOtmetchickLine", "OtmetchickLine");
    b.toggle("mnuSignalBeginPoint", "BeginPoint").viewProcedure = true;
    b.toggle("mnuSignalOtmetchick", "Otmetchick");
    // The colour legend opens and closes with the mark (the legend's module).
    b.toggle("mnuSignalViewColorProperty", "SignalViewColorProperty").viewProcedure = true;

    b.section = QStringLiteral("Spectr");
    b.view = ViewKind::Spectr;
    // The spectrum view's layout fills its parameter bar again when the bar is on.
    b.toggle("mnuSpectrStatusBarParameter", "StatusBarParameter", F::Layout);
    b.toggle("mnuSpectrStatusBar", "StatusBar", F::Layout);
    b.group("mnuSpectrCursor", 0, 1, "Cursor", K::Switchable).offValue = -1;
    b.group("mnuSpectrGarmonicaN", 0, 20, "ViewGarmonic", K::Choice);
    b.toggle("mnuSpectrLinesProbeFreq", "ViewLinesProbeFreq");
    b.group("mnuSpectrViewType", 0, 1, "SpectrViewType", K::DrawingType);
    // The items count from 1, which leaves 0 free to mean that no evaluation is chosen.
    b.group("mnuSpectrEvaluation", 1, 3, "Evaluation", K::Switchable).offValue = 0;

    b.section = QStringLiteral("Spectrum");
    b.view = ViewKind::Spectrum;
    b.toggle("mnuSpectrumStatusBar", "StatusBar", F::Layout);
    b.group("mnuSpectrumViewType", 0, 1, "SpectrumViewType", K::DrawingType);

    b.section = QStringLiteral("Traectoria");
    b.view = ViewKind::Traectoria;
    b.toggle("mnuTraectoriaStatusBar", "StatusBar", F::Layout);
    // The orbit view takes its pointer from the mark when it draws.
    b.toggle("mnuTraectoriaCursor", "Cursor");
    b.toggle("mnuTraectoriaFirstGarmonic", "TraectoriaFirstGarmonic");
    b.toggle("mnuTraectoriaCenterRotor", "CenterRotor");
    b.toggle("mnuTraectoriaOtmetchick", "TraectoriaOtmetchick");
    b.toggle("mnuTraectoriaBeginPoint", "BeginPoint");

    b.section = QStringLiteral("FormaRotor");
    b.view = ViewKind::FormaRotor;
    b.group("mnuFormaView", 0, 1, "FormaView", K::Choice);
    b.toggle("mnuFormaViewColor", "FormaViewColor");
    b.toggle("mnuFormaViewScale", "FormaViewScale");
    b.toggle("mnuFormaValue", "FormaValue");
    // Only the view changes: the diagram's and the shape spectrum's options are stored in the
    // section "FormaRotor" too, so their keys must differ from those above.
    b.view = ViewKind::FormaRotorDiagram;
    b.group("mnuDiagramaViewType", 1, 2, "DiagramaViewType", K::Choice);
    b.group("mnuDiagramaView", 1, 2, "DiagramaView", K::Choice);
    b.toggle("mnuDiagramaViewColor", "DiagramaViewColor");
    b.toggle("mnuDiagramaViewScale", "DiagramaViewScale");
    b.toggle("mnuDiagramaValue", "DiagramaValue");
    b.view = ViewKind::FormaRotorSpectr;
    b.toggle("mnuSpectrFormsValue", "SpectrFormsValue");

    // The table's columns: all shown at every start, never stored.
    b.view = ViewKind::Table;
    // A Toggle over a range: each column has its own tick, independent of its neighbours.
    b.group("mnuTableViewCol", 0, 9, nullptr, K::Toggle);
    return b.rows;
}

// A single item accepts any index, so its callers need not pass a meaningful one.
bool inGroup(const ViewOption& o, int index)
{
    return o.first < 0 || (index >= o.first && index <= o.last);
}

void storeFlag(modMain::AppContext& ctx, const ViewOption& o, bool on)
{
    if (!o.key.isEmpty()) ctx.store.writeText(o.section, o.key, vb::boolText(on));
}

void followUp(modMain::AppContext& ctx, const ViewOption& o)
{
    modMain::IRefreshTarget* v = ctx.views.get(o.view);
    // Without a view registered for the option, the click still changes the mark and the setting.
    if (!v) return;
    if (o.follow == FollowUp::Layout)
        v->relayout();
    else
        v->rebuild();
}

}  // namespace

const std::vector<ViewOption>& ViewOptions()
{
    // Static, because FindViewOption hands out pointers into it and the registered commands keep
    // references to its rows.
    static const std::vector<ViewOption> table = buildTable();
    return table;
}

const ViewOption* FindViewOption(const QString& item)
{
    const QString family = CommandFamily(item);
    for (const ViewOption& o : ViewOptions())
        if (o.item == family) return &o;
    return nullptr;
}

QString OptionItem(const ViewOption& o, int index)
{
    return o.first < 0 ? o.item : IndexedName(o.item, index);
}

// Empty for an option that is not stored and for a key that the list of settings does not know.
QString OptionDefault(const ViewOption& o)
{
    if (o.key.isEmpty()) return QString();
    const modMain::ConfigKey* k = modMain::FindConfigKey(o.section, o.key);
    return k ? k->def : QString();
}

// Marks, settings and the copies in the global state all change before followUp(), so that the
// view redraws from the new state. An index outside a group changes nothing.
void ClickViewOption(modMain::AppContext& ctx, const ViewOption& o, int index)
{
    modMain::ProgramHost& h = ctx.host;
    switch (o.kind) {
        case OptionKind::Toggle: {
            if (o.first >= 0 && !inGroup(o, index)) return;
            const QString item = OptionItem(o, index);
            const bool on = !h.isChecked(item);
            h.SetMenuChecked(item, on);
            storeFlag(ctx, o, on);
            if (on && !o.exclusive.isEmpty()) {
                // The partner is cleared in the menu and in the store without a follow-up of its
                // own; the one below serves both, as they belong to the same view. Switching an
                // option off leaves its partner alone.
                h.SetMenuChecked(o.exclusive, false);
                if (const ViewOption* other = FindViewOption(o.exclusive)) storeFlag(ctx, *other, false);
            }
            // The global state has its own copy of this flag, which must agree with the mark
            // before the view is rebuilt.
            if (o.key == QLatin1String("TraectoriaOtmetchick")) ctx.g.TraectoriaOtmetchick = on;
            followUp(ctx, o);
            return;
        }
        case OptionKind::Choice:
        case OptionKind::Switchable:
        case OptionKind::DrawingType: {
            if (!inGroup(o, index)) return;
            // Read before the loop below, which overwrites the marks.
            const bool wasTicked = h.isChecked(OptionItem(o, index));
            // Only a Switchable group can end with no tick. With evaluation 2 ticked, a click on 2
            // clears all three marks and stores 0, while a click on 3 moves the tick and stores 3.
            // In the other groups a click on the ticked item leaves it ticked and still rebuilds
            // the view.
            const bool off = o.kind == OptionKind::Switchable && wasTicked;
            for (int k = o.first; k <= o.last; ++k) h.SetMenuChecked(OptionItem(o, k), !off && k == index);
            ctx.store.writeText(o.section, o.key, vb::intText(off ? o.offValue : index));
            // Just two rows have this kind, one in the Spectr view and one in the Spectrum view,
            // so the else branch means the latter. A further row of this kind would need its own
            // branch.
            if (o.kind == OptionKind::DrawingType) {
                const auto type = static_cast<int16_t>(index);
                if (o.view == ViewKind::Spectr)
                    ctx.g.SpectrViewType = type;
                else
                    ctx.g.SpectrumViewType = type;
            }
            followUp(ctx, o);
            return;
        }
    }
}

// Acts as a click on the menu item does: the index already ticked switches the cursor off, and an
// index outside 0..1 does nothing.
void SetTypeCursorViewSpectr(modMain::AppContext& ctx, int16_t index)
{
    if (const ViewOption* o = FindViewOption(QStringLiteral("mnuSpectrCursor")))
        ClickViewOption(ctx, *o, index);
}

// Flips the current state, so two calls in a row cancel out.
void TraectoriaCursorChange(modMain::AppContext& ctx)
{
    if (const ViewOption* o = FindViewOption(QStringLiteral("mnuTraectoriaCursor"))) ClickViewOption(ctx, *o);
}

void TraectoriaBeginPointView(modMain::AppContext& ctx)
{
    if (const ViewOption* o = FindViewOption(QStringLiteral("mnuTraectoriaBeginPoint")))
        ClickViewOption(ctx, *o);
}

// Call it after the views' own modules have registered their commands, because an item found in
// the registry is left as it is. The commands hold `ctx` by reference, so it must outlive them.
void RegisterViewOptions(Registry& registry, modMain::AppContext& ctx)
{
    for (const ViewOption& o : ViewOptions())
        // A view's own module may have registered an item already (the table's column items
        // also switch the open table's columns): that registration stays.
        if (!o.viewProcedure && !registry.hasCommand(o.item))
            registry.registerCommand(o.item, [&ctx, &o](int index) { ClickViewOption(ctx, o, index); });
    // The rotor-shape text report of the three rotor-shape views.
    for (const char* console : {"mnuFormaConsole", "mnuFormaRotorDiagramConsole", "mnuSpectrFormsConsole"})
        registry.registerCommand(QLatin1String(console),
                                 [&ctx](int) { modMain::OutConsoleFormaRotor(ctx.g); });
    // Depends on the window being registered already: without it the menu item gets no command
    // here.
    if (registry.hasWindow(names::frmSetupFormaRotorSpicaView))
        registry.registerCommand(QStringLiteral("mnuFormRotorSpica"),
                                 [&ctx](int) { ctx.host.launchWindow(names::frmSetupFormaRotorSpicaView); });
}

}  // namespace mainwin
