// "Водовод": the penstock cross-section with the current meters' velocities. The window has two
// faces, switched by cmdView: the diagram (the picture pctVodovod, covering the whole window) and
// the settings under it (the diameter, the rays, the first ray's angle, the number of mounting
// radii, the radius table and the placement table with its floating channel chooser). Every
// accepted change is saved at once in section "Plugin\Vodovod".
//
// Shape (that of the analysis views): a ViewWindow that the recompute reaches through
// refreshAll; it takes its own copy of the meters' readings there and draws from it through
// VodovodPicture onto the persistent picture of a PictureBox, so its builds are coalesced and
// capped while measuring. The tooltip over a dot is found from the dots' places, not from the
// pixel under the mouse.
#pragma once

#include <QString>
#include <memory>

#include "analysis/AnalysisWindow.h"
#include "services/VodovodGeometry.h"
#include "services/VodovodPicture.h"
#include "services/VodovodSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace signalview {
class PictureBox;
}

class frmPluginVodovod : public analysis::AnalysisWindow {
    Q_OBJECT
public:
    // The picture is drawn only from this size on.
    static constexpr int kDrawWidth = 315;
    static constexpr int kDrawHeight = 215;

    explicit frmPluginVodovod(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmPluginVodovod() override;

    // ---- The window's public methods -------------------------------------------------------
    // Takes the meters' readings and draws the diagram (one build at the next turn of the event
    // loop; flushBuild() draws now).
    void BuildPicture();
    void BuildTableRadius();
    void BuildTablePlace();
    // Lays the controls out; when the picture is large enough, centres the diagram and draws.
    void FormResize() override;

    // ---- Events (public so that tests can run them as the window does) ----------------------
    void cmdView_Click();
    // The text of a number box changed.
    void BoxChange(vodovod::Box box);
    // A key typed into the radius table's current cell (its character code), and Delete.
    void msfgRadius_KeyPress(int keyAscii);
    void msfgRadius_KeyUpDelete();
    // A click on a placement cell (row k - 1, column r - 1): the chooser goes over it.
    void msfgPlace_Click(int row, int column);
    // The chooser's item chosen, and its keys (Escape 27, Backspace 8).
    void cmbCell_Click(int index);
    void cmbCell_KeyPress(int keyAscii);
    void pctVodovod_MouseMove(double x, double y);

    // ---- State ----------------------------------------------------------------------------
    const vodovod::VodovodLayout& layout() const { return layout_; }
    const vodovod::VelocityLimits& limits() const { return limits_; }
    const vodovod::PictureFrame& frame() const { return frame_; }
    const vodovod::PictureResult& lastBuild() const { return last_; }
    bool loading() const { return Loading; }

    signalview::PictureBox* pctVodovod = nullptr;
    QPushButton* cmdView = nullptr;
    QLineEdit* txtDiameterVodovod = nullptr;
    QLineEdit* txtRayN = nullptr;
    QLineEdit* txtRayU = nullptr;
    QLineEdit* txtRadiusN = nullptr;
    QTableWidget* msfgRadius = nullptr;
    QTableWidget* msfgPlace = nullptr;
    QComboBox* cmbCell = nullptr;

    // IRefreshTarget
    void refreshAll(const modMain::RefreshPass& pass) override;
    void rebuild() override;

protected:
    void build() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class MouseTool;

    void createControls();
    void Form_Load();
    QLineEdit* box(vodovod::Box b) const;
    void save(const QString& key, const QString& text);

    bool Loading = false;
    vodovod::VodovodLayout layout_;
    vodovod::VelocityLimits limits_ = vodovod::BuiltInLimits();
    vodovod::MeterReadings readings_;  // taken for the next build
    vodovod::MeterReadings drawn_;     // those of the picture on screen (the tooltip reads them)
    vodovod::PictureFrame frame_;
    bool centred_ = false;  // a resize has been large enough to set the centre
    vodovod::PictureResult last_;
    int placeRow_ = -1, placeColumn_ = -1;  // the placement cell under the chooser
    std::unique_ptr<MouseTool> tool_;
};
