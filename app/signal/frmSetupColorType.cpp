/*
 * Lets the user assign a numbered colour, a kit, to each channel type. A press on a type opens the
 * palette and locks the buttons and the other types; a press on a colour writes the kit into the
 * global state, closes the palette and unlocks them. Labels and pictures have no click signal of
 * their own, so eventFilter routes their presses. Reset and Apply both recompute the program, but
 * only Apply writes the settings.
 */
#include "signal/frmSetupColorType.h"

#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/WindowParts.h"
#include "settings/SettingsStore.h"

namespace signalview {

namespace {

// The position is the type's number: entry t goes with ColorTypeKit[t], while the arrays of
// pictures and labels hold the same type at t + 1.
const std::array<const char*, ColorTypeRows> kTypeLabels = {
    "Биение",  "Вибрация", "Тензометрия", "Отметчик",      "Виток",      "Напряжение",    "Давление",
    "Температура", "Перемещение", "Мощность", "Ток", "Сопротивление", "Вертушка", "Параметры", "Виброскорость",
    "Виброускорение"};

// Kits count from 1, so kit 1 is entry 0 of ColorTable.
bool validKit(int kit)
{
    return kit >= 1 && kit <= modMain::ColorTableN;
}

}  // namespace

// Tries the type's current kit, then its default, then 1. An unknown type also gives 1, so callers
// can use the result minus 1 as a table index without another check.
int KitOfType(const modMain::GlobalState& g, int type)
{
    if (type < 0 || type >= modMain::ChannelTypeN) return 1;
    const int kit = g.ColorTypeKit[static_cast<std::size_t>(type)];
    if (validKit(kit)) return kit;
    const int def = g.ColorTypeKitDefault[static_cast<std::size_t>(type)];
    return validKit(def) ? def : 1;
}

QPixmap KitPicture(const modMain::GlobalState& g, int kit)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    // An invalid kit gives a fully transparent picture instead of reading outside the table.
    if (!validKit(kit)) return pm;
    const int32_t c = g.ColorTable[static_cast<std::size_t>(kit - 1)];
    // Red is in the lowest byte: 0x0000FF becomes (255, 0, 0), pure red.
    const QColor colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(0, 0, 19, 19);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    // Keeps the number readable on its disc: light grey 200 gets black text, while pure red, with
    // a lightness of about 127, gets white.
    p.setPen(colour.lightness() > 140 ? Qt::black : Qt::white);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString::number(kit));
    return pm;
}

frmSetupColorType::frmSetupColorType(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), ctx_(ctx)
{
    setWindowTitle(QStringLiteral("Цвета типа канала"));
    const modMain::GlobalState& g = ctx_.g;
    for (int t = 0; t < ColorTypeRows; ++t) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("pctColorTypeChannel(%1)").arg(t + 1));
        modMain::PlaceTwips(picture, 120, 120 + t * 360, 300, 300);
        auto* label = new QLabel(QString::fromUtf8(kTypeLabels[static_cast<std::size_t>(t)]), this);
        label->setObjectName(QStringLiteral("lblTypeChannel(%1)").arg(t + 1));
        modMain::PlaceTwips(label, 480, 150, 1200, 255);
        // The y given above is the same for every row; this puts the label 2 pixels below the top
        // of its own row's picture.
        label->move(label->x(), picture->y() + 2);
        picture->installEventFilter(this);
        label->installEventFilter(this);
        picture->setCursor(Qt::PointingHandCursor);
        label->setCursor(Qt::PointingHandCursor);
        pctColorTypeChannel[static_cast<std::size_t>(t + 1)] = picture;
        lblTypeChannel[static_cast<std::size_t>(t + 1)] = label;
    }
    auto button = [this](const QString& text, int i) {
        auto* b = new QPushButton(text, this);
        // An auto-default button would take over the Enter key when focused; without it, OK stays
        // the default.
        b->setAutoDefault(false);
        modMain::PlaceTwips(b, 1800, 120 + i * 480, 1155, 375);
        return b;
    };
    cmdReset = button(QStringLiteral("Сброс"), 0);
    cmdApply = button(QStringLiteral("Применить"), 1);
    cmdOK = button(QStringLiteral("ОК"), 2);
    cmdOK->setDefault(true);
    cmdCancel = button(QStringLiteral("Отмена"), 3);
    connect(cmdReset, &QPushButton::clicked, this, &frmSetupColorType::cmdReset_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmSetupColorType::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetupColorType::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    fraSelect = new QGroupBox(this);
    modMain::PlaceTwips(fraSelect, 3120, 60, 3345, 3120 + 600);
    for (int k = 1; k <= modMain::ColorTableN; ++k) {
        auto* kit = new QLabel(fraSelect);
        kit->setObjectName(QStringLiteral("pctSelect(%1)").arg(k));
        kit->setPixmap(KitPicture(g, k));
        // The list of names may be shorter than the colour table; a kit without a name gets an
        // empty tool tip.
        kit->setToolTip(k - 1 < g.ColorName.size() ? g.ColorName[k - 1] : QString());
        // Eight kits to a row: kit 10 has index 9, so it lands in column 1 of row 1, at 510, 570
        // twips inside the group box.
        modMain::PlaceTwips(kit, 120 + ((k - 1) % 8) * 390, 180 + ((k - 1) / 8) * 390, 300, 300);
        kit->setCursor(Qt::PointingHandCursor);
        kit->installEventFilter(this);
        pctSelect[static_cast<std::size_t>(k)] = kit;
    }
    const int t = modMain::TwipsPerPixel(this);
    // The widths with and without the palette are least widths: both grow with the texts.
    setFixedSize(ColorTypeWideTwips / t, (120 + ColorTypeRows * 360 + 120) / t);
    modMain::FitToContents(this);
    // Read after fitting and before setNarrow changes the width, otherwise the palette would later
    // open in a window too narrow for it.
    wideWidth_ = width();
    // Reaches at least to the palette's left edge, wherever fitting has put it.
    narrowWidth_ = std::max(ColorTypeNarrowTwips / t, fraSelect->x());
    setNarrow(true);
    ShowKits();
    modMain::CentreOnScreen(this);
}

void frmSetupColorType::setNarrow(bool narrow)
{
    fraSelect->setVisible(!narrow);
    setFixedWidth(narrow ? narrowWidth_ : wideWidth_);
}

// The type is not checked here; callers pass 0 to ColorTypeRows - 1.
void frmSetupColorType::showKit(int type, int kit)
{
    shown_[static_cast<std::size_t>(type)] = kit;
    pctColorTypeChannel[static_cast<std::size_t>(type + 1)]->setPixmap(KitPicture(ctx_.g, kit));
}

void frmSetupColorType::ShowKits()
{
    const modMain::GlobalState& g = ctx_.g;
    for (int t = 0; t < ColorTypeRows; ++t) {
        // KitOfType returns at least 1, so kit - 1 below cannot turn negative.
        const int kit = KitOfType(g, t);
        showKit(t, kit);
        pctColorTypeChannel[static_cast<std::size_t>(t + 1)]->setToolTip(
            QString::number(kit) + QStringLiteral(": ") + (kit - 1 < g.ColorName.size() ? g.ColorName[kit - 1] : QString()));
    }
}

void frmSetupColorType::typeClick(int type)
{
    if (type < 0 || type >= ColorTypeRows) return;
    type_ = type;
    // Only the chosen label stays enabled. eventFilter asks for that state, so the other rows
    // ignore presses until a colour is picked.
    for (int t = 0; t < ColorTypeRows; ++t) lblTypeChannel[static_cast<std::size_t>(t + 1)]->setEnabled(t == type);
    for (QPushButton* b : {cmdReset, cmdApply, cmdOK, cmdCancel}) b->setEnabled(false);
    setNarrow(false);
}

void frmSetupColorType::selectClick(int kit)
{
    // Without a type chosen there is nothing to assign, and an invalid kit must not reach the
    // state.
    if (type_ < 0 || !validKit(kit)) return;
    for (int t = 0; t < ColorTypeRows; ++t) lblTypeChannel[static_cast<std::size_t>(t + 1)]->setEnabled(true);
    for (QPushButton* b : {cmdReset, cmdApply, cmdOK, cmdCancel}) b->setEnabled(true);
    setNarrow(true);
    // Takes effect in the global state at once; the settings and the recompute wait for Apply or
    // OK.
    ctx_.g.ColorTypeKit[static_cast<std::size_t>(type_)] = kit;
    showKit(type_, kit);
    // Ends the choice, so a further palette press does nothing until a type is chosen again.
    type_ = -1;
}

void frmSetupColorType::refreshProgram()
{
    // No waiting notice during this recompute.
    const bool warning = ctx_.g.WarningOpen;
    ctx_.g.WarningOpen = true;
    modMain::RefreshAll(ctx_, 1);
    // Puts back the former value rather than false, so a flag that was already set stays set.
    ctx_.g.WarningOpen = warning;
    ctx_.host.RefreshToolbarChannels();
}

void frmSetupColorType::cmdReset_Click()
{
    // Replaces the kits of all types at once, and leaves the stored settings as they are.
    ctx_.g.ColorTypeKit = ctx_.g.ColorTypeKitDefault;
    ShowKits();
    refreshProgram();
}

void frmSetupColorType::cmdApply_Click()
{
    // Writes one key per channel type, ColorTypeKit0 onwards. Going through KitOfType means that
    // an invalid entry is stored as the valid kit used in its place.
    for (int t = 0; t < modMain::ChannelTypeN; ++t)
        ctx_.store.writeInt(QStringLiteral("Config"), QStringLiteral("ColorTypeKit%1").arg(t), KitOfType(ctx_.g, t));
    refreshProgram();
}

void frmSetupColorType::cmdOK_Click()
{
    cmdApply_Click();
    accept();
}

// Picture and label of a row act as one: both follow the label's enabled state, and a press on a
// locked row is consumed without effect. Other events go on to the dialog.
bool frmSetupColorType::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int t = 0; t < ColorTypeRows; ++t)
            if (watched == pctColorTypeChannel[static_cast<std::size_t>(t + 1)] ||
                watched == lblTypeChannel[static_cast<std::size_t>(t + 1)]) {
                // A disabled label takes no click.
                if (lblTypeChannel[static_cast<std::size_t>(t + 1)]->isEnabled()) typeClick(t);
                return true;
            }
        // Starts at 1 because pctSelect is indexed by the kit number itself.
        for (int k = 1; k <= modMain::ColorTableN; ++k)
            if (watched == pctSelect[static_cast<std::size_t>(k)]) {
                selectClick(k);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace signalview
