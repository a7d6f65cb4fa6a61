// The colour legend "Цвета": a floating, borderless, rounded window that lists the shown
// channels with their colour strokes while the signal window overlays all channels. A click on
// a row makes its channel active; with the bound cursor a second column shows each channel's
// value at the cursor. The right button steps through eight styles (opacity and background),
// the left button drags the window, the close picture closes it and clears the main window's
// item "Окно каналов". Where no compositor runs the window is opaque; the rounded shape needs
// none.
#pragma once

#include <QImage>
#include <QWidget>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "signal/ColorTools.h"

namespace modMain {
class CloseImage;
}

namespace signalview {

class frmViewColorProperty : public QWidget, public modMain::IRefreshTarget {
    Q_OBJECT
public:
    explicit frmViewColorProperty(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewColorProperty() override;

    // Lays the window out for the listed channels and draws it.
    void OutInfoColor();
    // Applies the current style (opacity and background), then lays out.
    void SetTransparencyAndBackColor();
    // Gives the window its rounded region.
    void CreateCoolForm();

    // Left button at height y: the row's channel becomes the active one.
    void pickRow(double y);
    // Right button: the next style, stored.
    void nextStyle();
    // The close picture.
    void closeClick();

    int style() const { return style_; }
    int appliedStyle() const { return applied_; }
    // The text height the layout works with, and the last layout.
    int e() const { return e_; }
    const LegendLayout& layout() const { return layout_; }
    const std::vector<int32_t>& rows() const { return rows_; }
    const QImage& picture() const { return picture_; }
    QRect coolRect() const { return cool_; }
    modMain::CloseImage* imgClose = nullptr;

    void refreshAll(const modMain::RefreshPass& pass) override;
    void rebuild() override { OutInfoColor(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool boundCursor() const;
    void storePlace();

    modMain::AppContext& ctx_;
    int style_ = 0;
    int applied_ = 0;
    int e_ = 0;
    LegendLayout layout_;
    std::vector<int32_t> rows_;
    QImage picture_;
    QRect cool_;
    bool placePending_ = true;
    bool placeStored_ = false;
    modMain::OpenWindowScope open_;
};

}  // namespace signalview
