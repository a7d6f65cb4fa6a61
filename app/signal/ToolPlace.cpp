/*
 * Moves window geometry between pixels on the screen and twips in the settings, reading and
 * writing the same four keys in the order left, top, width, height. Reading applies nothing: the
 * caller tests the values, then moves and sizes the window.
 */
#include "signal/ToolPlace.h"

#include <QScreen>
#include <QWidget>

#include "model/WindowParts.h"
#include "settings/SettingsStore.h"

namespace signalview {

StoredPlace ReadPlace(const QWidget* window, const platform::SettingsStore& store, const QString& section,
                      const PlaceKeys& keys)
{
    StoredPlace p;
    auto read = [&](const char* key) { return store.readInt32(section, QString::fromLatin1(key), -1); };
    p.x = read(keys[0]);
    p.y = read(keys[1]);
    p.w = read(keys[2]);
    p.h = read(keys[3]);
    // Without a screen both sizes stay 0, so a test that a place ends inside the screen fails.
    if (const QScreen* sc = window->screen()) {
        const int t = modMain::TwipsPerPixel(window);
        p.screenW = sc->geometry().width() * t;
        p.screenH = sc->geometry().height() * t;
    }
    return p;
}

void StorePlace(const QWidget* window, platform::SettingsStore& store, const QString& section, const PlaceKeys& keys)
{
    const int t = modMain::TwipsPerPixel(window);
    const QRect f = window->frameGeometry();
    const int values[] = {f.x(), f.y(), f.width(), f.height()};
    // Widened before multiplying, so the product cannot overflow an int.
    for (std::size_t i = 0; i < keys.size(); ++i)
        store.writeInt(section, QString::fromLatin1(keys[i]), static_cast<long long>(values[i]) * t);
}

void MoveTwips(QWidget* window, int32_t x, int32_t y)
{
    const int t = modMain::TwipsPerPixel(window);
    window->move(x / t, y / t);
}

void SizeTwips(QWidget* window, int32_t w, int32_t h)
{
    const int t = modMain::TwipsPerPixel(window);
    // What the decorations add around the client area; resize() takes the inner size, so this is
    // subtracted.
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(w / t - frame.width(), h / t - frame.height());
}

}  // namespace signalview
