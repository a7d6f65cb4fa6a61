// The channel-type colour dialog "Цвета типа канала": each channel type 0..15 gets one of the
// 64 colour kits. A click on a type opens the palette (the dialog widens, everything but the
// type and the palette is disabled); a kit chosen there is in use at once for the rest of the
// program run; "Применить" and "ОК" store the kits (Config\ColorTypeKit<t>), "Сброс" restores
// the default kits without storing them.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>

#include "model/AppContext.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace signalview {

constexpr int ColorTypeRows = 16;  // types 0..15; type 16 has no row
constexpr int ColorTypeNarrowTwips = 3120;
constexpr int ColorTypeWideTwips = 6585;

// The picture of kit k (1..64): a disc of 20 x 20 pixels in the kit's colour with k on it.
QPixmap KitPicture(const modMain::GlobalState& g, int kit);
// The kit in use for type t: a stored kit outside 1..64 counts as the type's default.
int KitOfType(const modMain::GlobalState& g, int type);

class frmSetupColorType : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupColorType(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Shows each type's kit picture and its tooltip.
    void ShowKits();
    // A click on type t's label or picture: the palette opens for it.
    void typeClick(int type);
    // A click on palette kit k (1..64): the chosen type takes it at once.
    void selectClick(int kit);
    void cmdReset_Click();
    void cmdApply_Click();
    void cmdOK_Click();

    bool paletteOpen() const { return type_ >= 0; }
    // The kit each row picture shows now.
    int shownKit(int type) const { return shown_[static_cast<std::size_t>(type)]; }

    std::array<QLabel*, ColorTypeRows + 1> pctColorTypeChannel{};  // index t + 1
    std::array<QLabel*, ColorTypeRows + 1> lblTypeChannel{};       // index t + 1
    std::array<QLabel*, 65> pctSelect{};                           // index 1..64
    QGroupBox* fraSelect = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showKit(int type, int kit);
    void setNarrow(bool narrow);
    void refreshProgram();

    modMain::AppContext& ctx_;
    int narrowWidth_ = 0, wideWidth_ = 0;  // pixels, without and with the palette
    int type_ = -1;  // the type whose palette is open
    std::array<int, ColorTypeRows> shown_{};
};

}  // namespace signalview
