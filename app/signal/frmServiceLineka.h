// The angle ruler "Линейка": a see-through window laid over any picture on the screen. Its
// caption tells where the pointer lies across the ruler's inner width as an angle, 0° at the
// left inner edge to 360° one pixel before the right one (361 equal shares). Its inside is cut
// away (modLineka::SetWindowRegion), so what lies behind shows through and takes the mouse.
// Place and size survive in the settings section "Lineka" (twips). Where no window manager
// draws a frame (and so no caption), the ruler is a plain window that shows the angle and a
// degree scale itself.
#pragma once

#include <QRegion>
#include <QString>
#include <QWidget>
#include <optional>

#include "model/AppContext.h"
#include "model/OpenViews.h"

class QTimer;

namespace modLineka {

// Width of the edge the ruler keeps of its inside, in pixels: without a window manager a
// window has no frame of its own, and this edge is then what shows of the ruler.
constexpr int EdgeWidth = 2;

// The region a window keeps: its edge (the frame where the window system draws one outside
// the window) and the rectangles of its children that have windows of their own; the inside
// is left out.
QRegion WindowRegion(const QWidget* window);
// Gives the window that region and redraws it.
void SetWindowRegion(QWidget* window);

}  // namespace modLineka

namespace signalview {

// The caption for a pointer x pixels right of the left inner edge of a client `width` wide:
// "Линейка" outside, else floor(x / width x 361) followed by "°".
QString LinekaCaption(double x, int width);

class frmServiceLineka : public QWidget {
    Q_OBJECT
public:
    explicit frmServiceLineka(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmServiceLineka() override;

    // One poll of the pointer: the caption changes only when the pointer's x changed.
    void Timer1_Timer();
    QTimer* Timer1 = nullptr;
    // How many times the caption was set (a resting pointer sets none).
    int captionChanges() const { return captionChanges_; }
    // The window system draws a frame with the caption around the ruler: its inside is cut
    // away. Without one the ruler is a plain window.
    bool seeThrough() const { return seeThrough_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void storePlace();
    void applyRegion();

    modMain::AppContext& ctx_;
    std::optional<double> lastX_;
    bool firstResize_ = true;
    bool placeStored_ = false;
    int captionChanges_ = 0;
    bool seeThrough_ = false;
    modMain::OpenWindowScope open_;
};

}  // namespace signalview
