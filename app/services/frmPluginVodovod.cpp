/*
 * Draws a penstock's cross-section with the velocities of its current meters and lets the user
 * edit the geometry behind it. An edit runs through an event method, which changes layout_ and
 * writes the same value to the settings; BuildPicture then copies the readings and requests a
 * build. build() later draws from layout_, that copy and frame_, and keeps what it drew for the
 * tooltip. Drawing waits until FormResize has met a large enough window.
 */
#include "services/frmPluginVodovod.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "Names.h"
#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "setup/SelectOnFocus.h"
#include "signal/GdiPainter.h"
#include "signal/PictureBox.h"
#include "text/Numbers.h"

using vodovod::Box;

namespace {

const QString kCaption = QStringLiteral("Водовод");
const QString kToSettings = QStringLiteral("Настройка");
const QString kToDiagram = QStringLiteral("Диаграмма");

// Sizes in pixels (15 twips to the pixel): the form 12000 x 9000, a radius column 700 wide, the
// tables where the form puts them, and the channel chooser.
constexpr int kFormWidth = 800, kFormHeight = 600;
// 700 twips are 46.67 pixels, rounded to 47. The same number is the least width of the ray titles
// in the placement table.
constexpr int kRadiusColumnWidth = 47;
constexpr int kRadiusTableX = 8, kRadiusTableY = 120, kRadiusTableW = 424, kRadiusTableH = 48;
constexpr int kPlaceTableX = 8, kPlaceTableY = 208, kPlaceTableW = 425, kPlaceTableH = 165;
constexpr int kChooserWidth = 57;
// cmdView sits this far from the right and bottom edges; the tables leave this much room.
constexpr int kButtonRight = 81, kButtonBottom = 33, kButtonW = 75, kButtonH = 25;
// In the 800 x 600 window the tables become 784 wide and the placement table 384 high, so it ends
// at 208 + 384 = 592.
constexpr int kTableMargin = 16, kPlaceTableBottom = 216;
// cmbCell_KeyPress takes character codes, so eventFilter turns Qt::Key_Escape into this one.
constexpr int kKeyEscape = 27;

}  // namespace

// The picture's mouse: moves show the velocity of the dot under the pointer.
class frmPluginVodovod::MouseTool : public signalview::PictureItem {
public:
    explicit MouseTool(frmPluginVodovod& view) : view_(view) {}
    // Paints nothing: the diagram is already in the picture box's image, and this item is there
    // for its mouse moves.
    void paint(signalview::GdiPainter&) override {}
    void move(QMouseEvent* event) override { view_.pctVodovod_MouseMove(event->position().x(), event->position().y()); }

private:
    frmPluginVodovod& view_;
};

// The controls must exist before Form_Load fills them. The size is set last, so that FormResize
// finds both the controls and the layout in place.
frmPluginVodovod::frmPluginVodovod(modMain::AppContext& ctx, QWidget* parent)
    : AnalysisWindow(ctx, modMain::ViewKind::PluginVodovod, &modMain::WindowOpenFlags::PluginVodovodOpen, parent)
{
    setObjectName(names::frmPluginVodovod);
    setWindowTitle(kCaption);
    createControls();
    Form_Load();
    resize(kFormWidth, kFormHeight);
}

// The picture box is a child widget, deleted by the base class after the member tool_ is gone.
// Without this line it would hold a pointer to a dead tool in between.
frmPluginVodovod::~frmPluginVodovod()
{
    pctVodovod->setTool(nullptr);
}

// Widgets made later lie above their earlier siblings, so the order of creation puts the picture
// over the settings face. The boxes are connected here, before they are filled, which is why
// Form_Load needs Loading.
void frmPluginVodovod::createControls()
{
    // The settings face, under the picture.
    int y = 8;
    // The captions' column is as wide as its longest caption at this platform's font (260 at
    // the least), the boxes beside it.
    const QStringList captions = {QStringLiteral("Диаметр водовода, мм"), QStringLiteral("Количество лучей рамы"),
                                  QStringLiteral("Градус установки первого луча"),
                                  QStringLiteral("Количество радиусов установки вертушек")};
    int captionW = 260;
    for (const QString& c : captions) captionW = std::max(captionW, fontMetrics().size(0, c).width());
    // Makes one caption with its box and moves y, captured by reference, down for the next: the
    // four rows start at 8, 33, 58 and 83. The order of the calls is therefore the order on the
    // screen.
    const auto boxRow = [this, &y, captionW](const QString& name, const QString& label, const QString& tip) {
        auto* l = new QLabel(label, this);
        l->setGeometry(8, y, captionW, 21);
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setGeometry(8 + captionW + 4, y, 80, 21);
        if (!tip.isEmpty()) b->setToolTip(tip);
        modMain::InstallNumberValidator(b);
        setup::SelectAllOnFocus(b);
        y += 25;
        return b;
    };
    txtDiameterVodovod = boxRow(QStringLiteral("txtDiameterVodovod"), captions[0],
                                QStringLiteral("Диаметр водовода, мм"));
    txtRayN = boxRow(QStringLiteral("txtRayN"), captions[1],
                     QStringLiteral("Количество лучей рамы"));
    txtRayU = boxRow(QStringLiteral("txtRayU"), captions[2], QString());
    txtRadiusN = boxRow(QStringLiteral("txtRadiusN"), captions[3],
                        QStringLiteral("Количество радиусов установки вертушек"));
    // One handler serves the four boxes. b is captured by value because the loop variable no
    // longer exists when the signal comes.
    for (Box b : {Box::Diameter, Box::RayN, Box::RayU, Box::RadiusN})
        connect(box(b), &QLineEdit::textChanged, this, [this, b] { BoxChange(b); });

    // A table under its label; its cells are changed by the window's own key and click rules.
    const auto table = [this](const QString& name, const QString& label, QRect place) {
        auto* l = new QLabel(label, this);
        l->setGeometry(place.x(), place.y() - 20, 400, 18);
        auto* t = new QTableWidget(this);
        t->setObjectName(name);
        t->setGeometry(place);
        // Editing in place stays off: the table's own editor would change a cell's text without
        // changing layout_ or the settings.
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        return t;
    };
    msfgRadius = table(QStringLiteral("msfgRadius"), QStringLiteral("Радиусы установки вертушек"),
                       QRect(kRadiusTableX, kRadiusTableY, kRadiusTableW, kRadiusTableH));
    msfgRadius->verticalHeader()->hide();
    msfgRadius->installEventFilter(this);
    msfgPlace = table(QStringLiteral("msfgPlace"), QStringLiteral("Расположение каналов вертушек"),
                      QRect(kPlaceTableX, kPlaceTableY, kPlaceTableW, kPlaceTableH));
    msfgPlace->verticalHeader()->setMinimumWidth(kRadiusColumnWidth);
    connect(msfgPlace, &QTableWidget::cellClicked, this, &frmPluginVodovod::msfgPlace_Click);

    cmbCell = new QComboBox(this);
    cmbCell->setObjectName(QStringLiteral("cmbCell"));
    // BuildTablePlace takes its column width from the chooser, so the width has to be fixed before
    // the first table is built.
    cmbCell->setFixedWidth(kChooserWidth);
    cmbCell->hide();
    cmbCell->installEventFilter(this);
    // activated comes only from the user's choice, so the setCurrentIndex in msfgPlace_Click
    // stores nothing.
    connect(cmbCell, &QComboBox::activated, this, &frmPluginVodovod::cmbCell_Click);

    // The diagram face over it, and the switch over both.
    pctVodovod = new signalview::PictureBox(this);
    pctVodovod->setObjectName(QStringLiteral("pctVodovod"));
    tool_ = std::make_unique<MouseTool>(*this);
    pctVodovod->setTool(tool_.get());
    acceptDrops(pctVodovod);

    cmdView = new QPushButton(kToSettings, this);
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdView->resize(kButtonW, kButtonH);
    connect(cmdView, &QPushButton::clicked, this, &frmPluginVodovod::cmdView_Click);
    cmdView->raise();
}

void frmPluginVodovod::Form_Load()
{
    // While this is set BoxChange returns at once. Otherwise each setText below would save the
    // value just loaded, and the radius count would also build the tables in the middle of
    // loading.
    Loading = true;
    layout_ = vodovod::ReadLayout(ctx_.store);
    for (Box b : {Box::Diameter, Box::RayN, Box::RayU, Box::RadiusN})
        box(b)->setText(vb::intText(vodovod::BoxMember(layout_, b)));
    // Channel c is item c - 1, which msfgPlace_Click relies on when it selects the current
    // channel.
    for (int c = 1; c <= vodovod::kMaxChannel; ++c) cmbCell->addItem(QString::number(c));
    readings_ = vodovod::TakeReadings(g_);
    Loading = false;
    BuildTableRadius();
    BuildTablePlace();
}

// Lets the loops and BoxChange treat the four boxes alike; nullptr comes only for a value outside
// the four.
QLineEdit* frmPluginVodovod::box(Box b) const
{
    switch (b) {
        case Box::Diameter: return txtDiameterVodovod;
        case Box::RayN: return txtRayN;
        case Box::RayU: return txtRayU;
        case Box::RadiusN: return txtRadiusN;
    }
    return nullptr;
}

void frmPluginVodovod::save(const QString& key, const QString& text)
{
    ctx_.store.writeText(settingskeys::PluginVodovod, key, text);
}

// ---- Drawing --------------------------------------------------------------------------------

void frmPluginVodovod::BuildPicture()
{
    // The readings are copied now but drawn later, so of several calls before one build only the
    // newest copy is drawn.
    readings_ = vodovod::TakeReadings(g_);
    requestBuild();
}

void frmPluginVodovod::refreshAll(const modMain::RefreshPass&)
{
    BuildPicture();
}

// Draws again from the copy already taken; unlike refreshAll, it takes no new readings.
void frmPluginVodovod::rebuild()
{
    requestBuild();
}

void frmPluginVodovod::build()
{
    // Nothing until a resize has been large enough to set the centre.
    if (!centred_) return;
    vodovod::PictureResult result =
        vodovod::BuildVodovodPicture(pctVodovod->image(), frame_, layout_, readings_, limits_);
    // When nothing was drawn, last_ and drawn_ keep describing the previous drawing, and the
    // tooltip goes on using them together.
    if (!result.drawn) return;
    last_ = std::move(result);
    // readings_ may be replaced while the old picture is still on the screen. This copy keeps the
    // tooltip's velocity equal to the one drawn.
    drawn_ = readings_;
    pctVodovod->update();
}

void frmPluginVodovod::FormResize()
{
    // At 800 x 600 the button goes to (719, 567) and the centre of the diagram to (400, 300).
    const int w = width(), h = height();
    cmdView->move(w - kButtonRight, h - kButtonBottom);
    pctVodovod->setGeometry(0, 0, w, h);
    // The picture keeps its drawing where it still fits; new room is black.
    if (pctVodovod->pictureSize() != QSize(std::max(w, 1), std::max(h, 1))) {
        // A deep copy is needed because the fill below wipes the image. The old drawing goes back
        // at the top left corner, cut off where the new size is smaller.
        const QImage old = pctVodovod->image().copy();
        pctVodovod->setPictureSize(QSize(w, h));
        QImage& image = pctVodovod->image();
        image.fill(Qt::black);
        // The painter is a temporary that ends with this statement, so it no longer holds the
        // image when the next build paints on it.
        QPainter(&image).drawImage(0, 0, old);
    }
    // At a width of 16 or less the result would be zero or negative, so the tables keep their last
    // width; the height below is guarded in the same way at 216.
    if (w - kTableMargin > 0) {
        msfgRadius->resize(w - kTableMargin, msfgRadius->height());
        msfgPlace->resize(w - kTableMargin, msfgPlace->height());
    }
    if (h - kPlaceTableBottom > 0) msfgPlace->resize(msfgPlace->width(), h - kPlaceTableBottom);

    frame_.W = w;
    frame_.H = h;
    // A window below 315 x 215 keeps the former centre and requests no build here. centred_ is not
    // cleared, so once a large size has been seen, later builds still run with the old centre and
    // the new W and H.
    if (w < kDrawWidth || h < kDrawHeight) return;
    frame_.cx = vodovod::Nearest(w / 2.0);
    frame_.cy = vodovod::Nearest(h / 2.0);
    centred_ = true;
    BuildPicture();
}

// ---- Tables ---------------------------------------------------------------------------------

void frmPluginVodovod::BuildTableRadius()
{
    // clear() also drops the titles, so titles and cells are all made anew. layout_ counts radii
    // from 1 and the table counts columns from 0: R3 is column 2.
    msfgRadius->clear();
    msfgRadius->setRowCount(1);
    msfgRadius->setColumnCount(layout_.RadiusN);
    for (int i = 1; i <= layout_.RadiusN; ++i) {
        msfgRadius->setColumnWidth(i - 1, kRadiusColumnWidth);
        msfgRadius->setHorizontalHeaderItem(i - 1, new QTableWidgetItem(QStringLiteral("R") + QString::number(i)));
        msfgRadius->setItem(0, i - 1, new QTableWidgetItem(vb::cstr(layout_.Radius(i))));
    }
}

void frmPluginVodovod::BuildTablePlace()
{
    // Rows are rays and columns are radii, while Place takes the radius first: the cell at row 1,
    // column 2 shows Place(3, 2).
    msfgPlace->clear();
    msfgPlace->setColumnCount(layout_.RadiusN);
    msfgPlace->setRowCount(layout_.RayN);
    for (int r = 1; r <= layout_.RadiusN; ++r) {
        msfgPlace->setColumnWidth(r - 1, cmbCell->width());
        msfgPlace->setHorizontalHeaderItem(r - 1, new QTableWidgetItem(QStringLiteral("R") + QString::number(r)));
    }
    for (int k = 1; k <= layout_.RayN; ++k) {
        msfgPlace->setVerticalHeaderItem(k - 1, new QTableWidgetItem(QStringLiteral("Луч №") + QString::number(k)));
        for (int r = 1; r <= layout_.RadiusN; ++r) {
            const int32_t c = layout_.Place(r, k);
            // Channel 0 marks a place without a meter and shows as an empty text. The item is made
            // all the same, because the click and chooser methods look it up.
            msfgPlace->setItem(k - 1, r - 1, new QTableWidgetItem(c != 0 ? QString::number(c) : QString()));
        }
    }
}

// ---- Events ---------------------------------------------------------------------------------

void frmPluginVodovod::cmdView_Click()
{
    // isHidden asks about the picture's own state; isVisible would also be false while the whole
    // window is not shown.
    const bool show = pctVodovod->isHidden();
    pctVodovod->setVisible(show);
    // The caption names the face that the next click leads to, not the one on view.
    cmdView->setText(show ? kToSettings : kToDiagram);
    cmdView->raise();
}

void frmPluginVodovod::BoxChange(Box b)
{
    const QString text = box(b)->text();
    // An empty box is a moment in typing a new number: layout_ and the setting keep their last
    // value, as they do for a text that BoxValue refuses.
    if (Loading || text.isEmpty()) return;
    const std::optional<int32_t> v = vodovod::BoxValue(b, text);
    if (!v) return;
    vodovod::SetBoxMember(layout_, b, *v);
    save(vodovod::BoxKey(b), vb::intText(*v));
    BuildPicture();
    // A new number of rays shows in the placement table at its next building.
    if (b == Box::RadiusN) {
        // Runs the requested build now, so the diagram has the new number of radii before the two
        // tables are filled again.
        flushBuild();
        BuildTableRadius();
        BuildTablePlace();
    }
}

void frmPluginVodovod::msfgRadius_KeyPress(int keyAscii)
{
    const int column = msfgRadius->currentColumn();
    // The current column is -1 while no cell is current.
    if (column < 0 || column >= layout_.RadiusN) return;
    QTableWidgetItem* cell = msfgRadius->item(0, column);
    if (!cell) return;
    const vodovod::RadiusCellEdit e = vodovod::TypeIntoRadiusCell(cell->text(), keyAscii);
    if (!e.changed) return;
    cell->setText(e.text);
    // A key can change the text without giving a radius. The cell then shows the new text, while
    // layout_ and the setting keep the last radius.
    if (!e.radius) return;
    layout_.Radius(column + 1) = *e.radius;
    save(vodovod::RadiusKey(column + 1), e.text);
}

void frmPluginVodovod::msfgRadius_KeyUpDelete()
{
    const int column = msfgRadius->currentColumn();
    if (column < 0 || column >= layout_.RadiusN) return;
    // The cell is left empty while the radius becomes 0 and the key holds "0", so the next
    // BuildTableRadius shows a number there again.
    if (QTableWidgetItem* cell = msfgRadius->item(0, column)) cell->setText(QString());
    layout_.Radius(column + 1) = 0;
    save(vodovod::RadiusKey(column + 1), QStringLiteral("0"));
}

void frmPluginVodovod::msfgPlace_Click(int row, int column)
{
    if (row < 0 || column < 0) return;
    // The chooser's events come later and carry no cell, so the place is remembered here.
    placeRow_ = row;
    placeColumn_ = column;
    msfgPlace->setCurrentCell(row, column);
    // The rectangle is in the viewport's coordinates but the chooser is a child of the window, so
    // its corner is mapped before the move. Scrolling and headers are thereby allowed for.
    const QRect cell = msfgPlace->visualItemRect(msfgPlace->item(row, column));
    const QPoint corner = msfgPlace->viewport()->mapTo(this, cell.topLeft());
    cmbCell->move(corner);
    const int32_t c = layout_.Place(column + 1, row + 1);
    // Channel 5 selects item 4; 0 or a number beyond the list gives -1, which selects nothing.
    cmbCell->setCurrentIndex(c >= 1 && c <= vodovod::kMaxChannel ? c - 1 : -1);
    cmbCell->show();
    cmbCell->raise();
}

void frmPluginVodovod::cmbCell_Click(int index)
{
    if (placeRow_ < 0 || placeColumn_ < 0 || index < 0) return;
    const QString text = cmbCell->itemText(index);
    if (QTableWidgetItem* cell = msfgPlace->item(placeRow_, placeColumn_)) cell->setText(text);
    cmbCell->hide();
    const int r = placeColumn_ + 1, k = placeRow_ + 1;
    save(vodovod::PlaceKey(r, k), text);
    // The items are the plain numbers put in by Form_Load, so the conversion cannot fail.
    layout_.Place(r, k) = text.toInt();
    BuildPicture();
}

void frmPluginVodovod::cmbCell_KeyPress(int keyAscii)
{
    if (keyAscii == kKeyEscape) {
        cmbCell->hide();
        return;
    }
    // Backspace takes the meter off its place: the cell is emptied and the channel becomes 0 at
    // once.
    if (keyAscii != vodovod::kKeyBackspace) return;
    cmbCell->hide();
    if (placeRow_ < 0 || placeColumn_ < 0) return;
    if (QTableWidgetItem* cell = msfgPlace->item(placeRow_, placeColumn_)) cell->setText(QString());
    const int r = placeColumn_ + 1, k = placeRow_ + 1;
    // An emptied key brings the standard frame's channel back at the next opening.
    save(vodovod::PlaceKey(r, k), QString());
    layout_.Place(r, k) = 0;
    BuildPicture();
}

void frmPluginVodovod::pctVodovod_MouseMove(double x, double y)
{
    const int32_t c = vodovod::DotChannelAt(last_.dots, x, y);
    // When no channel is found the tooltip keeps its last text.
    if (!modMain::IsChannelNumber(c)) return;
    pctVodovod->setToolTip(vodovod::VelocityText(drawn_.flow[modMain::ChannelSlot(c)]));
}

bool frmPluginVodovod::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfgRadius && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace) {
            msfgRadius_KeyPress(vodovod::kKeyBackspace);
            return true;
        }
        const QString text = key->text();
        // Only a single printable character is taken. Arrows have no text and Tab has a control
        // character, so they pass on to the table and still move between its cells.
        if (text.size() == 1 && text.at(0).isPrint()) {
            msfgRadius_KeyPress(text.at(0).unicode());
            return true;
        }
    } else if (watched == msfgRadius && event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            msfgRadius_KeyUpDelete();
            return true;
        }
    } else if (watched == cmbCell && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps these two keys from the combo box; its other keys, such as the
        // arrows, work as usual.
        if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
            cmbCell_KeyPress(key == Qt::Key_Escape ? kKeyEscape : vodovod::kKeyBackspace);
            return true;
        }
    }
    return AnalysisWindow::eventFilter(watched, event);
}
