// The warning bubble: a floating, rounded, half-transparent black window without a title bar
// that shows up to three centred lines of yellowish text, as the waiting notice around long
// work and for the live measurement warnings.
//
// Caller protocol: when WarningOpen is clear, frmWarning::Load(owner, state) (the bubble is
// loaded fully transparent and sets WarningOpen); TextWarning(...) with the texts; the work;
// then, when WarningOpen is still set, frmWarning::Unload(). The user may drag the bubble and
// close it with its close picture; WarningOpen follows either way.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "model/GlobalState.h"

namespace modMain {

class CloseImage;

// Where the bubble puts its lines, all in twips.
struct WarningLayout {
    int width = 0, height = 0;        // window size
    int left = 0, top = 0;            // window place on the screen
    std::array<bool, 3> shown{};      // the line is not empty
    std::array<int, 3> x{}, y{};      // top left of each shown line
    int closeLeft = 0, closeTop = 0;  // the close picture
};

// Lays the bubble out for its three texts ("" for a line not wanted) from the drawn width and
// height of a text (twips) and the screen size (twips). The longest text by characters (the
// earlier on a tie) sets the width (+ 900) and the line height (n + 2 lines for n texts); the
// bubble is centred horizontally a third of the way down the screen; the lines stand one under
// the other from one line below the top.
WarningLayout LayoutWarning(const std::array<QString, 3>& texts,
                            const std::function<int(const QString&)>& textWidth,
                            const std::function<int(const QString&)>& textHeight, int screenWidth,
                            int screenHeight);

class frmWarning : public QWidget {
    Q_OBJECT
public:
    // Loads the bubble owned by the owner (the main window) unless it is loaded already: fully
    // transparent, WarningOpen set. Returns the bubble.
    static frmWarning* Load(QWidget* owner, WindowOpenFlags& flags);
    // The loaded bubble, or nullptr.
    static frmWarning* Instance();
    // Unloads the bubble when it is loaded (WarningOpen cleared).
    static void Unload();

    // Lays the window out for the non-empty texts, draws them and shows the window half
    // transparent; the bubble is painted before this returns, so the caller's long work that
    // follows does not leave it blank.
    void TextWarning(const QString& text1, const QString& text2, const QString& text3);

    // Gives the window its rounded region.
    void CreateCoolForm();

    const WarningLayout& layout() const { return layout_; }
    QRect RegionHandle() const { return region_; }
    CloseImage* imgClose() const { return imgClose_; }
    // The drawing kept for repaints.
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmWarning(QWidget* owner, WindowOpenFlags& flags);

    WindowOpenFlags& flags_;
    CloseImage* imgClose_ = nullptr;
    QImage picture_;
    WarningLayout layout_;
    QRect region_;
    static QPointer<frmWarning> instance_;
};

}  // namespace modMain
