// The shaft orbit window "Траектория движения вала" (tag "ViewTraectoria"): the path of the shaft
// centre in the plane of the active channel and the next one, with the pan bars under and right
// of the picture, the scale slider, the two frame-range bars, the status bar, a crosshair that
// reads distances from the axes' crossing, hand panning and an animation of the raw orbit on a
// double click.
//
// Shape (that of the spectrum and cascade windows): a ViewWindow that the recompute reaches
// through refreshAll/refreshActiveChannel and that draws through OrbitPicture onto the
// persistent picture of a PictureBox; the geometry is OrbitGeometry, the rotation lines of the
// once-per-revolution orbit come from the window's own cache (OrbitHarmonics). The orbit menu's
// check marks are read through the main window; a click on the "Cursor" panel runs as a click on
// its menu item, one on the "BeginPoint" panel runs the option's procedure itself.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "analysis/AnalysisWindow.h"
#include "analysis/OrbitHarmonics.h"
#include "analysis/OrbitPicture.h"

class QProgressBar;
class QScrollBar;
class QSlider;

namespace signalview {
class frmCopy;
class PanelBar;
class PictureBox;
}  // namespace signalview

namespace orbitview {

// The window's fixed parts, in pixels: heights of the pan bar, the range bars and the status
// bar; widths of the vertical pan bar and of the slider; the design size.
inline constexpr int kPanBarHeight = 17;      // FH
inline constexpr int kRangeBarHeight = 17;    // HL
inline constexpr int kStatusBarHeight = 17;   // SB
inline constexpr int kPanBarWidth = 17;       // FV
inline constexpr int kSliderWidth = 30;       // SL
inline constexpr int kDesignWidth = 540;      // 8100 twips
inline constexpr int kDesignHeight = 400;
// The animation: at most this many pictures a second, and never longer than this in all.
inline constexpr int kAnimationFramesPerSecond = 60;
inline constexpr double kLongestAnimationSeconds = 30;

// Frames the animation draws a second: one revolution a second (rate / rotation frequency), but
// fast enough to draw all `frames` within the longest animation; the record's rate when the
// rotation frequency is unknown.
double AnimationPace(int32_t freqDesc, double rotation, int32_t frames);

// The range bars' maximum: nearest(end / step - 1), held within the bar's 16-bit range and not
// below its minimum 1.
int32_t RangeBarMaximum(int32_t end, int32_t scrollStep);
// The first frame of the raw orbit at a position of the left range bar: position x step, except
// that the lowest position (1) is frame 1, so that a long record's first frames are reached.
int32_t RangeBarBegin(int32_t position, int32_t scrollStep);

// The text the slider shows at a position: "Авто" or the ladder value with its unit.
QString SliderText(modMain::GlobalState& g, int32_t position);

class frmViewTraectoria : public analysis::AnalysisWindow {
    Q_OBJECT
public:
    explicit frmViewTraectoria(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewTraectoria() override;

    // ---- The window's public methods -------------------------------------------------------
    // Draws the picture: what the drawing sets for the other steps (the pair, the scale and its
    // unit, the rotation lines of the pair) is computed now; the painting is one build at the
    // next turn of the event loop (flushBuild() paints now).
    void BuildTraectoria();
    // Composes the window's copy on the canvas: the header and the orbit with a black grid on
    // white paper; the picture on screen stays as it is.
    void CopyPicture(signalview::frmCopy& canvas);
    // Lays the bars and the picture out, brings the axes' crossing back to the picture's centre
    // and draws.
    void FormResize() override;
    void OutInfoToStatusBar();
    // The picture's pointer: an arrow in cursor mode, an open hand in hand mode.
    void SetTypeMouseCursor();
    void SetChannelsForBuild();

    // ---- Events (public so that the tools and tests can run them as the window does) --------
    void FlatScrollBarHChange(int position);
    void FlatScrollBarVChange(int position);
    void HScrollLChange(int position);
    void HScrollRChange(int position);
    void SliderVChange(int position);
    // Mouse on the picture: button 1 left, 2 right; buttons pressed during a move as Qt flags.
    void MouseDown(Qt::MouseButton button, double x, double y, const QPoint& global = QPoint());
    void MouseUp();
    void MouseMove(Qt::MouseButtons buttons, double x, double y);
    // The double click: the raw orbit drawn point by point, then the static picture again.
    void DblClick();
    void StatusBarPanelClick(const QString& key);

    // ---- State ----------------------------------------------------------------------------
    OrbitState& state() { return s_; }
    const OrbitState& state() const { return s_; }
    int32_t CursorX = -1, CursorY = -1;
    int32_t DragX = 0, DragY = 0;
    bool LayoutDone = false;
    const OrbitResult& lastBuild() const { return last_; }
    const OrbitHarmonics& harmonics() const { return harmonics_; }
    // The animation ran to its end (false after Esc) and how many pictures it showed.
    bool animationCompleted() const { return animationCompleted_; }
    int animationPictures() const { return animationPictures_; }
    QString sliderText() const;

    signalview::PictureBox& pctTraectoria() { return *picture_; }
    signalview::PanelBar& StatusBar1() { return *statusBar_; }
    QScrollBar& FlatScrollBarH() { return *panH_; }
    QScrollBar& FlatScrollBarV() { return *panV_; }
    QScrollBar& HScrollL() { return *rangeL_; }
    QScrollBar& HScrollR() { return *rangeR_; }
    QSlider& SliderV() { return *slider_; }
    QProgressBar& ProgressBar1() { return *progress_; }

    // IRefreshTarget
    void refreshAll(const modMain::RefreshPass& pass) override;
    void refreshActiveChannel(const modMain::RefreshPass& pass) override;
    void rebuild() override;

protected:
    void build() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class MouseTool;
    class AnimationGuard;

    void createControls();
    void Form_Load();
    // The range bars and the frame range as the load sets them, from the signal window.
    void resetRange();
    OrbitOptions options() const;
    void animate(OrbitBuilder& builder, signalview::GdiPainter& p);
    void drawCrosshair();
    void saveScale();

    OrbitState s_;
    OrbitResult last_;
    OrbitHarmonics harmonics_;
    FirstHarmonic lines_;  // the pair's rotation lines as the last refresh step computed them
    int32_t dataN_ = 0;  // the record length the range bars were set for
    bool loaded_ = false;
    bool crossDrawn_ = false;
    bool animating_ = false;
    bool buildAfterAnimation_ = false;
    bool animationCompleted_ = false;
    bool scaleSaved_ = false;
    int animationPictures_ = 0;
    signalview::PictureBox* picture_ = nullptr;
    signalview::PanelBar* statusBar_ = nullptr;
    QScrollBar* panH_ = nullptr;
    QScrollBar* panV_ = nullptr;
    QScrollBar* rangeL_ = nullptr;
    QScrollBar* rangeR_ = nullptr;
    QSlider* slider_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::unique_ptr<MouseTool> tool_;
};

// The open orbit window of the context, or nullptr.
frmViewTraectoria* OpenTraectoriaView(modMain::AppContext& ctx);

}  // namespace orbitview
