/*
 * Keeps a view's drawing in an off-screen picture, so a paint event only copies finished pixels
 * and drawing code must call update() to show its changes. Items sit in one list sorted by layer;
 * painting walks it forwards and a mouse press walks it backwards, so the item drawn last is asked
 * first. Whoever accepts a press is held in grabbed_ and receives the moves and the release until
 * the button goes up.
 */
#include "signal/PictureBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cstring>

#include "model/modDisplayState.h"
#include "signal/GdiPainter.h"

namespace signalview {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is down, and the tool would miss the
    // others.
    setMouseTracking(true);
    setAcceptDrops(true);
    setPictureSize(QSize(1, 1));
}

void PictureBox::setPictureSize(QSize size)
{
    // An empty size such as 0 x 50 becomes 1 x 50, so the new image is not null.
    size = size.expandedTo(QSize(1, 1));
    if (image_.size() == size) return;
    image_ = QImage(size, QImage::Format_RGB32);
    SetPictureResolution(image_);
    clear();
}

void PictureBox::setBackground(const QImage& background)
{
    background_ = background;
}

void PictureBox::clearImage(QImage& image, bool withBackground) const
{
    // The copy moves four bytes a pixel, so size and format must match. After a resize the old
    // background no longer matches, and the back colour is used until a new one is set.
    if (withBackground && !background_.isNull() && background_.size() == image.size() &&
        background_.format() == image.format()) {
        // Row by row: the picture keeps its own buffer (a painter may hold it) and its resolution.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(image.scanLine(y), background_.constScanLine(y), static_cast<size_t>(image.width()) * 4);
        return;
    }
    image.fill(back_);
}

void PictureBox::clear()
{
    clearImage(image_, true);
}

void PictureBox::addItem(PictureItem* item, int layer)
{
    // Adding an item again moves it to the new layer instead of listing it twice.
    removeItem(item);
    // Finds the first entry of a higher layer: with layers 1, 2, 2, 3, a new item of layer 2 goes
    // in before the 3.
    const auto at = std::upper_bound(items_.begin(), items_.end(), layer,
                                     [](int l, const Entry& e) { return l < e.layer; });
    items_.insert(at, {item, layer});
}

void PictureBox::removeItem(PictureItem* item)
{
    items_.erase(std::remove_if(items_.begin(), items_.end(), [item](const Entry& e) { return e.item == item; }),
                 items_.end());
    // A removed item must not receive the rest of a drag.
    if (grabbed_ == item) grabbed_ = nullptr;
}

void PictureBox::paintLayer(GdiPainter& p, int layer) const
{
    for (const Entry& e : items_)
        if (e.layer == layer) e.item->paint(p);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->item->hitBox().contains(at) && it->item->press(event)) {
            grabbed_ = it->item;
            return;
        }
    if (tool_ && tool_->press(event)) grabbed_ = tool_;
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    if (grabbed_)
        grabbed_->move(event);
    else if (tool_)
        tool_->move(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    PictureItem* target = grabbed_ ? grabbed_ : tool_;
    // Cleared before the call, so the handler already runs with the mouse free.
    grabbed_ = nullptr;
    if (target) target->release(event);
}

void PictureBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void PictureBox::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    emit filesDropped(paths);
}

void PaintViewBackground(PictureBox& picture, const modMain::ColorsAndSynchro& g, QSize size, int mode)
{
    QImage background;
    modMain::BuildBackground(g, background, size, mode);
    picture.setPictureSize(size);
    picture.setBackground(background);
    picture.clear();
    picture.update();
}

}  // namespace signalview
