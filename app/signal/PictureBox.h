// The drawing area of a view: a persistent picture (QImage, RGB32, 96 dpi) that the view draws
// into and that paintEvent only copies to the screen, its background (the gradient of the
// selected scheme, restored by every full drawing) and the small items drawn over it.
//
// An item is one figure of the picture with its own paint, hit box and drag: the guide lines a
// view offers, a cursor, a selection, a callout, a time marker. Items live in numbered layers;
// the view's drawing calls paintLayer at the point of its drawing order where each layer
// belongs. A mouse press goes to the topmost item whose hit box holds the point and that takes
// it; otherwise to the view's own tool (its cursor and drag handling), which sees every move.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <vector>

class QMouseEvent;

namespace modMain {
struct ColorsAndSynchro;
}

namespace signalview {

class GdiPainter;

class PictureItem {
public:
    virtual ~PictureItem() = default;
    // Draws the item onto the picture (called by the view's drawing, layer by layer).
    virtual void paint(GdiPainter& p) = 0;
    // Where the item takes mouse presses, in picture pixels; empty for an item that takes none.
    virtual QRect hitBox() const { return {}; }
    // A press inside the hit box (or, for the view's tool, anywhere); true when the item takes
    // the moves and the release that follow.
    virtual bool press(QMouseEvent* event) { (void)event; return false; }
    // Moves while the item holds the mouse; the view's tool also gets moves without a button.
    virtual void move(QMouseEvent* event) { (void)event; }
    virtual void release(QMouseEvent* event) { (void)event; }
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The persistent picture. Draw into it, then call update() to show it.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // The picture's size; a new size starts from the background.
    void setPictureSize(QSize size);
    QSize pictureSize() const { return image_.size(); }

    // The background restored by clear(); a null image means the back colour.
    void setBackground(const QImage& background);
    const QImage& background() const { return background_; }
    QColor backColor() const { return back_; }
    // The picture becomes its background (or the back colour), at the picture's size.
    void clear();
    // The same on another image (the copy draws without disturbing the picture on screen).
    void clearImage(QImage& image, bool withBackground) const;

    // Items, by layer; the box does not own them.
    void addItem(PictureItem* item, int layer);
    void removeItem(PictureItem* item);
    void paintLayer(GdiPainter& p, int layer) const;
    // The view's own mouse handling for presses no item takes (nullptr: none).
    void setTool(PictureItem* tool) { tool_ = tool; }

signals:
    // Files dropped onto the picture.
    void filesDropped(const QStringList& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Entry {
        PictureItem* item;
        int layer;
    };

    QImage image_;
    QImage background_;
    QColor back_ = Qt::white;
    std::vector<Entry> items_;  // sorted by layer, in insertion order within a layer
    PictureItem* tool_ = nullptr;
    PictureItem* grabbed_ = nullptr;
};

// What a view does on a resize and on a new background scheme: the picture takes `size`, the
// background of the selected scheme in this mode (see modMain::BuildBackground) and is cleared
// to it, to be shown at the next paint.
void PaintViewBackground(PictureBox& picture, const modMain::ColorsAndSynchro& g, QSize size, int mode);

}  // namespace signalview
