/*
 * Drives the main window through its own menu entries and channel selection, so each view is
 * prepared from whatever state the previous one left; PrepareForLayout picks one window and hands
 * it to PrepareFor.
 */
#include "LayoutRecord.h"

#include <QStringList>

#include "frmMain.h"

namespace layoutcheck {

void ShowOneChannel(frmMain& w, int channel)
{
    // The same entry also turns the overlay on below, so it is clicked only while the overlay is
    // set.
    if (w.context().g.Imposition) w.Click(QStringLiteral("mnuViewImposition"));
    w.SelectActiveChannel(channel);
}

namespace {

const QStringList& rotorWindows()
{
    static const QStringList rotor = {
        QStringLiteral("frmViewFormaRotor"), QStringLiteral("frmViewFormaRotorDiagram"),
        QStringLiteral("frmViewFormaRotorSpectr"), QStringLiteral("frmViewConsole")};
    return rotor;
}

}  // namespace

void PrepareFor(frmMain& w, const QString& window)
{
    if (rotorWindows().contains(window)) {
        ShowOneChannel(w, kCoilChannel);
        // The harmonic spectrum with its values over the bars: labels that small windows thin.
        const QString values = QStringLiteral("mnuSpectrFormsValue");
        // Clicked only when unchecked, so a repeated call leaves the values shown.
        if (!w.menus().isChecked(values)) w.Click(values);
        if (window == QLatin1String("frmViewConsole")) {
            w.Click(QStringLiteral("mnuViewFormaRotor"));
            w.Click(QStringLiteral("mnuFormaConsole"));
        }
    } else if (window == QLatin1String("frmPluginAF")) {
        ShowOneChannel(w, kRunoutChannel);
        w.Click(QStringLiteral("mnuViewImposition"));
        // Selected after the overlay is on, so channel 2 joins channel 1 instead of replacing it.
        w.SelectActiveChannel(kRunoutChannel + 1);
    } else {
        ShowOneChannel(w, kRunoutChannel);
    }
}

void PrepareForLayout(frmMain& w, const QStringList& windows)
{
    for (const QString& window : windows)
        if (rotorWindows().contains(window) || window == QLatin1String("frmPluginAF")) {
            PrepareFor(w, window);
            // Stops here because preparing a later window would select other channels over these.
            return;
        }
    // Also reached for an empty list.
    ShowOneChannel(w, kRunoutChannel);
}

}  // namespace layoutcheck
