/*
 * Edits the set-up of the 32 input channels and of the input synchronisation in a modeless dialog.
 * The constructor builds the controls, loads them from the global state and sets the locks for a
 * running measurement; applying gathers the widgets into a plain form, which ApplyChannelSetup
 * checks and commits. EnableElements holds the rules of a row, and the other methods call it again
 * after changing one. Colours and calibration results do not wait for the commit: they go into the
 * global state at once. Calibration reads the channels at two gaps and derives the sensitivity of
 * a runout sensor from its two means.
 */
#include "setup/frmSetupChannels.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

#include "Names.h"
#include "files/DataFileLayout.h"
#include "model/DllBinding.h"
#include "model/ModuleGate.h"
#include "model/NextSetup.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "model/modError.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "setup/ChannelTablePrint.h"
#include "setup/FieldWidth.h"
#include "setup/SelectOnFocus.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace dll {
// The pointer type is taken from the declared function, so a change of its signature shows up at
// compile time in readMeans.
inline DllExport<decltype(::ReadDataChannels)> ReadDataChannels{"ReadDataChannels"};
}  // namespace dll

namespace setup {

using modMain::ChannelSlot;
using modMain::ChannelsPerFrame;
using modMain::PlaceTwips;

namespace {

const QString kTitle = QStringLiteral("Настройка каналов");
const QString kCalibrationTitle = QStringLiteral("Настройка");
constexpr int kReadFrames = 4096;  // frames of one calibration reading

// Geometry in twips.
constexpr int kDialogWidth = 11775, kDialogHeight = 7950;
constexpr int kTabLeft = 120, kTabTop = 120, kTabWidth = 11535;
// On the channel tabs the tab widget ends at 120 + 6735 = 6855, above the row of controls that
// starts at 6930. The synchronisation tab hides that row and reaches down to 120 + 7335 = 7455,
// just above the buttons at 7470.
constexpr int kTabHeightChannels = 6735, kTabHeightSynchro = 7335;
constexpr int kRowTop = 240, kRowPitch = 360, kRowHeight = 330;
constexpr int kFrameTop = 60;

// The ten captioned columns of a channel tab: caption, frame left and width.
struct Column {
    const char16_t* caption;
    int left, width;
};
// The columns adjoin: 60 + 600 = 660 is the left edge of the second, and so on to 10380 + 1050 =
// 11430, within the tab's 11535. Widening one means moving those right of it. buildRows picks its
// frames by index, so the order matters too.
constexpr std::array<Column, 10> kColumns = {{
    {u"Канал", 60, 600},
    {u"Цвет", 660, 420},
    {u"Тип", 1080, 2100},
    {u"Место", 3180, 1320},
    {u"Направление", 4500, 1320},
    {u"Диапазон", 5820, 1260},
    {u"Описание", 7080, 1200},
    {u"Кпр", 8280, 960},
    {u"\"0\"", 9240, 1140},
    {u"Формула", 10380, 1050},
}};
constexpr int kBoxLeft = 60;       // controls' left edge inside their column
constexpr int kButtonWidth = 270;  // the "..." buttons

// Red sits in the lowest byte: 0x0000FF is red and 0xFF0000 is blue. The top byte is dropped.
QColor fromBgr(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Tabs and rows count from 0, channels from 1: tab 1, row 0 is channel 17.
int channelOfTab(int tab, int row)
{
    return tab * 16 + row + 1;
}

// Changes the width alone and keeps the height and position that PlaceTwips gave, so a row can
// switch between its narrow and wide forms.
void setWidthTwips(QWidget* w, int twips)
{
    const double dpi = modMain::logicalDpi(w->parentWidget() ? w->parentWidget() : w);
    w->resize(modMain::twipsToPixels(twips, dpi), w->height());
}

// The list comes by value, so sorting it leaves the order of the caller's list, here the global
// place and direction names, as it was.
QStringList sortedCopy(QStringList list)
{
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

QComboBox* dropDown(QWidget* parent, const QString& name, const QString& tip)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setToolTip(tip);
    return c;
}

QComboBox* editableList(QWidget* parent, const QString& name, const QString& tip, const QStringList& items)
{
    QComboBox* c = dropDown(parent, name, tip);
    c->setEditable(true);
    // Without this, Enter in the field would add the typed text to the drop-down list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(sortedCopy(items));
    return c;
}

QLineEdit* textBox(QWidget* parent, const QString& name, const QString& tip, bool number)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(tip);
    if (number) {
        e->setAlignment(Qt::AlignRight);
        modMain::InstallNumberValidator(e);
    }
    return e;
}

// Gives names such as "txtKu(5)", where the number is the channel number and not a zero-based
// index.
QString indexed(const char* name, int n)
{
    return QString::fromLatin1(name) + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
}

// The picture of a colour set: a small swatch of its colour(s).
QIcon colorSetIcon(int set, const modMain::GlobalState& g)
{
    // A new pixmap has undefined contents, so each branch below has to cover all 16 by 16 pixels.
    QPixmap pm(16, 16);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    if (const auto c = FixedSetColor(set)) {
        p.fillRect(pm.rect(), fromBgr(*c));
    } else {
        // Four squares of 8 by 8 pixels: i = 2 is at x = 0, y = 8, the lower left one. The palette
        // and type sets show their first four colours.
        for (int i = 0; i < 4; ++i) {
            QColor c;
            if (set == ColorSetPalette)
                c = fromBgr(g.ChannelColorDefault[static_cast<std::size_t>(i)]);
            else if (set == ColorSetRandom)
                c = QColor::fromHsv(i * 90, 200, 230);
            else
                c = fromBgr(TypeColor(g, i));
            p.fillRect((i % 2) * 8, (i / 2) * 8, 8, 8, c);
        }
    }
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline of width 15 runs through pixels 0 and 15; a width of 16 would put its
    // right and bottom edges outside the pixmap.
    p.drawRect(0, 0, 15, 15);
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pm);
}

}  // namespace

// ---- ColorSwatch --------------------------------------------------------------------------

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
}

void ColorSwatch::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(rect(), color_);
    // The base class opens its own painter on this widget, and two may not be active at once. It
    // comes second so that the frame is drawn over the fill.
    p.end();
    QFrame::paintEvent(event);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // The widget that took the press also gets the release, even with the pointer elsewhere;
    // dragging off the swatch thus cancels the click. A disabled swatch gets no mouse events at
    // all.
    if (rect().contains(event->position().toPoint())) emit mouseUp();
}

// ---- Construction and load ----------------------------------------------------------------

frmSetupChannels::frmSetupChannels(modMain::AppContext& ctx, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx),
      g_(ctx.g),
      open_(std::make_unique<modMain::OpenWindowScope>(ctx.g, &modMain::WindowOpenFlags::SetupChannelsOpen))
{
    setObjectName(names::frmSetupChannels);
    setWindowTitle(kTitle);
    setModal(false);
    // The source of the random colour set: a number from 0 up to, but not including, 1.
    // ImageCombo1_Click draws one for each channel.
    random = [] { return QRandomGenerator::global()->generateDouble(); };
    const double dpi = modMain::logicalDpi(owner);
    setFixedSize(modMain::twipsToPixels(kDialogWidth, dpi), modMain::twipsToPixels(kDialogHeight, dpi));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    PlaceTwips(SSTab1, kTabLeft, kTabTop, kTabWidth, kTabHeightChannels);
    const QStringList tabs = {QStringLiteral("Каналы 1-16"), QStringLiteral("Каналы 17-32"),
                              QStringLiteral("Синхронизация")};
    // The page order fixes the tab numbers used elsewhere: 0 and 1 hold channels, 2 the
    // synchronisation. The stored tab number relies on it as well.
    for (int t = 0; t < 3; ++t) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1Page%1").arg(t));
        SSTab1->addTab(page, tabs[t]);
        if (t < 2)
            buildRows(t, page);
        else
            buildSynchroTab(page);
    }

    chkChannelDifferential = new QCheckBox(QStringLiteral("Дифференциальный режим"), this);
    chkChannelDifferential->setObjectName(QStringLiteral("chkChannelDifferential"));
    PlaceTwips(chkChannelDifferential, 120, 6975, 3000, 285);
    cmdSetup = new QPushButton(QStringLiteral("Настройка"), this);
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    cmdSetup->setToolTip(QStringLiteral("Одновременная настройка всех каналов биения"));
    PlaceTwips(cmdSetup, 3240, 6930, 1500, 375);
    ImageCombo1 = dropDown(this, QStringLiteral("ImageCombo1"), QStringLiteral("Цветовые наборы"));
    PlaceTwips(ImageCombo1, 4860, 6960, 2100, 315);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    PlaceTwips(Line1, 120, 7365, kTabWidth, 30);

    auto button = [this](QPushButton*& b, const char* name, const QString& text, int x) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter goes to "ОК" even when another button of this row has the
        // focus.
        b->setAutoDefault(false);
        PlaceTwips(b, x, 7470, 1215, 375);
    };
    button(cmdPrint, "cmdPrint", QStringLiteral("Печать"), 120);
    button(cmdReset, "cmdReset", QStringLiteral("Сброс"), 6435);
    button(cmdApply, "cmdApply", QStringLiteral("Применить"), 7770);
    button(cmdOK, "cmdOK", QStringLiteral("ОК"), 9105);
    button(cmdCancel, "cmdCancel", QStringLiteral("Отмена"), 10440);
    cmdOK->setDefault(true);

    connect(cmdApply, &QPushButton::clicked, this, &frmSetupChannels::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetupChannels::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdReset, &QPushButton::clicked, this, &frmSetupChannels::cmdReset_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSetupChannels::cmdPrint_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &frmSetupChannels::cmdSetup_Click);
    // clicked here, and activated for the lists, answer the user alone. The setChecked and
    // setCurrentIndex calls made while loading or resetting therefore do not run these slots.
    connect(chkChannelDifferential, &QCheckBox::clicked, this,
            &frmSetupChannels::chkChannelDifferential_Click);
    connect(ImageCombo1, &QComboBox::activated, this, &frmSetupChannels::ImageCombo1_Click);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmSetupChannels::SSTab1_Click);
    connect(&ctx_.run, &modMain::RunState::changed, this, &frmSetupChannels::followRunState);

    // Load.
    loadRows();
    // The set of the next measurement, which a record open meanwhile may not have.
    const int32_t differential = modMain::SetupOf(g_).ChannelDifferential;
    chkChannelDifferential->setChecked(differential == 1);
    // Has to follow loadRows, which may have checked rows above 16 that differential mode switches
    // off.
    if (differential == 1) applyDifferential();
    const std::array<ColorSet, 8>& sets = ColorSets();
    // Item i is colour set i + 1, because sets are numbered from 1. EnableElements, form and the
    // stored number convert in the same way.
    for (int i = 0; i < 8; ++i)
        ImageCombo1->addItem(colorSetIcon(i + 1, g_), sets[static_cast<std::size_t>(i)].text);
    loadSynchro();
    followRunState();
    int tab = ctx_.store.readInt32(settingskeys::Config, QStringLiteral("SetupChannelTab"), 0);
    // A stored tab counts only when it exists and is enabled: with differential mode on, a stored
    // 1 falls back to tab 0.
    if (tab < 0 || tab > 2 || !SSTab1->isTabEnabled(tab)) tab = 0;
    {
        // currentChanged is emitted only when the index really changes. It is blocked here so that
        // the call below lays out the window once in either case, including a start on tab 0.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(tab);
    }
    SSTab1_Click();
    const int set = ctx_.store.readInt32(settingskeys::Config, QStringLiteral("ColorCombo"), 1);
    // A stored number outside 1 to 8 leaves no set selected. Selecting one here does not recolour
    // the channels by itself, as ImageCombo1_Click answers activated only.
    ImageCombo1->setCurrentIndex(set >= 1 && set <= 8 ? set - 1 : -1);

    // FitToContents may enlarge the tabs for wide texts. The growth is kept because SSTab1_Click
    // places them anew from the designed twips at each tab change and would lose it. The designed
    // size is taken after SSTab1_Click has set the height for the tab shown.
    const QSize tabDesigned = SSTab1->size();
    modMain::FitToContents(this);
    tabGrowth_ = SSTab1->size() - tabDesigned;
    modMain::CentreOnScreen(this);
}

frmSetupChannels::~frmSetupChannels() = default;

void frmSetupChannels::buildRows(int tab, QWidget* page)
{
    std::array<QGroupBox*, 10> frames{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        frames[c] = new QGroupBox(QString::fromUtf16(kColumns[c].caption), page);
        // 240 + 16 * 360 + 60 = 6060 twips: the top offset, sixteen rows and a bottom margin.
        PlaceTwips(frames[c], kColumns[c].left, kFrameTop, kColumns[c].width, kRowTop + 16 * kRowPitch + 60);
    }
    const QStringList& types = g_.ChannelTypeName;
    for (int row = 0; row < 16; ++row) {
        // The widget arrays are indexed with the channel number itself, the arrays of the global
        // state with ChannelSlot(n).
        const int n = channelOfTab(tab, row);
        const int y = kRowTop + kRowPitch * row;
        auto at = [y](QWidget* w, int width, int left = kBoxLeft) {
            PlaceTwips(w, left, y, width, kRowHeight);
        };
        chkChannel[n] = new QCheckBox(QString::number(n), frames[0]);
        chkChannel[n]->setObjectName(indexed("chkChannel", n));
        chkChannel[n]->setToolTip(QStringLiteral("Порядковый номер канала"));
        at(chkChannel[n], kColumns[0].width - 90);

        pctColor[n] = new ColorSwatch(frames[1]);
        pctColor[n]->setObjectName(indexed("pctColor", n));
        pctColor[n]->setToolTip(QStringLiteral("Цвет представления на графиках"));
        PlaceTwips(pctColor[n], 60, y + 30, 300, 240);

        cmbChannel[n] = dropDown(frames[2], indexed("cmbChannel", n), QStringLiteral("Тип канала"));
        // The position in this list is the channel type number, so the items must keep the order
        // of ChannelTypeName and are not sorted as the places and directions are.
        cmbChannel[n]->addItems(types);
        at(cmbChannel[n], kColumns[2].width - 120);

        cmbPlace[n] = editableList(frames[3], indexed("cmbPlace", n),
                                   QStringLiteral("Место расположения канала"), g_.PlaceName);
        at(cmbPlace[n], kColumns[3].width - 120);
        cmbDirect[n] = editableList(frames[4], indexed("cmbDirect", n),
                                    QStringLiteral("Направление расположения канала"), g_.DirectionName);
        at(cmbDirect[n], kColumns[4].width - 120);

        cmbVolume[n] =
            dropDown(frames[5], indexed("cmbVolume", n), QStringLiteral("Диапазон входного напряжения"));
        cmbVolume[n]->addItems(g_.VolumeList);
        at(cmbVolume[n], kColumns[5].width - 120);

        txtSensorName[n] =
            textBox(frames[6], indexed("txtSensorName", n), QStringLiteral("Описание датчика"), false);
        at(txtSensorName[n], kColumns[6].width - 120);

        // A number box with its "..." button right of the box's narrow form.
        auto boxWithButton = [&](QLineEdit*& box, QPushButton*& b, QWidget* frame, const char* boxName,
                                 const char* buttonName, const QString& tip, int width, int narrow) {
            // The box gets no tip here because its meaning depends on the channel type; loadRows
            // and EnableElements set the tip.
            box = textBox(frame, indexed(boxName, n), QString(), true);
            at(box, width);
            b = new QPushButton(QStringLiteral("..."), frame);
            b->setObjectName(indexed(buttonName, n));
            b->setToolTip(tip);
            b->setAutoDefault(false);
            // For txtKu the button starts at 60 + 495 + 15 = 570, inside the wide form of the box,
            // which ends at 60 + 795 = 855. The button can therefore be shown only with the box in
            // its narrow form; EnableElements sets both.
            at(b, kButtonWidth, kBoxLeft + narrow + 15);
            b->hide();
        };
        boxWithButton(txtKu[n], cmdSetKu[n], frames[7], "txtKu", "cmdSetKu",
                      QStringLiteral("Настройка чувствительности канала"), 795, 495);
        boxWithButton(txtZero[n], cmdSetK0[n], frames[8], "txtZero", "cmdSetK0",
                      QStringLiteral("Настройка нуля"), 615, 615);

        txtF[n] = textBox(frames[9], indexed("txtF", n), QStringLiteral("Формула"), false);
        at(txtF[n], kColumns[9].width - 120);

        for (QLineEdit* box : {txtKu[n], txtZero[n], txtF[n], txtSensorName[n]}) SelectAllOnFocus(box);
        // The texts take no more than their fields of the data file header keep.
        LimitToField(cmbPlace[n], files::PlaceWidth);
        LimitToField(cmbDirect[n], files::DirectionWidth);
        LimitToField(txtSensorName[n], files::SensorNameWidth);
        LimitToField(txtF[n], files::FormulaWidth);

        // The lambdas take n by value, since they run long after the loop has ended.
        connect(chkChannel[n], &QCheckBox::clicked, this, [this, n] { EnableElements(n); });
        connect(cmbChannel[n], &QComboBox::activated, this, [this, n] { cmbChannel_Click(n); });
        connect(pctColor[n], &ColorSwatch::mouseUp, this, [this, n] { pctColor_MouseUp(n); });
        connect(cmdSetKu[n], &QPushButton::clicked, this, [this, n] { cmdSetKu_Click(n); });
        connect(cmdSetK0[n], &QPushButton::clicked, this, [this, n] { cmdSetK0_Click(n); });
    }
}

void frmSetupChannels::buildSynchroTab(QWidget* page)
{
    auto label = [page](const QString& text, int y) {
        auto* l = new QLabel(text, page);
        PlaceTwips(l, 240, y + 45, 1800, 285);
    };
    label(QStringLiteral("Синхронизация"), 240);
    cmbInputMode =
        dropDown(page, QStringLiteral("cmbInputMode"),
                 QStringLiteral("Позволяет задать режим программной синхронизации ввода данных с АЦП"));
    // Filled before the signals are connected at the end of this method, so the index change it
    // causes does not reach ConfigSynchro.
    cmbInputMode->addItems(InputModeItems());
    PlaceTwips(cmbInputMode, 2160, 240, 3600, 330);
    txtInfo = new QTextEdit(page);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    QPalette grey = txtInfo->palette();
    // Gives the read-only text the background of a button, so that it does not look like a field
    // to type in.
    grey.setColor(QPalette::Base, palette().color(QPalette::Button));
    txtInfo->setPalette(grey);
    PlaceTwips(txtInfo, 240, 720, kTabWidth - 600, 1800);
    Line2 = new QFrame(page);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);
    PlaceTwips(Line2, 240, 2700, kTabWidth - 600, 30);

    label(QStringLiteral("Тип"), 2880);
    cmbSynchroAdType = dropDown(page, QStringLiteral("cmbSynchroAdType"),
                                QStringLiteral("Позволяет задать тип аналоговой синхронизации начала сбора"));
    cmbSynchroAdType->addItems(SynchroAdTypeItems());
    PlaceTwips(cmbSynchroAdType, 2160, 2880, kTabWidth - 2640, 330);
    label(QStringLiteral("Подрежим"), 3360);
    cmbSynchroAdMode =
        dropDown(page, QStringLiteral("cmbSynchroAdMode"),
                 QStringLiteral("Позволяет задать подрежим аналоговой синхронизации начала сбора"));
    // Left empty here: the sub-modes depend on the type, and ConfigSynchro fills them in.
    PlaceTwips(cmbSynchroAdMode, 2160, 3360, kTabWidth - 2640, 330);
    label(QStringLiteral("Номер канала"), 3840);
    cmbSynchroAdChannel =
        dropDown(page, QStringLiteral("cmbSynchroAdChannel"),
                 QStringLiteral("Позволяет задать номер канала, по которому будет осуществлятся "
                                "аналоговая синхронизация начала сбора"));
    // Item index plus one is the channel number; loadSynchro and resetSynchro count on that.
    for (int n = 1; n <= ChannelsPerFrame; ++n) cmbSynchroAdChannel->addItem(QString::number(n));
    PlaceTwips(cmbSynchroAdChannel, 2160, 3840, 1200, 330);
    label(QStringLiteral("Порог"), 4320);
    txtSynchroAdPorog =
        textBox(page, QStringLiteral("txtSynchroAdPorog"),
                QStringLiteral("Позволяет задать пороговое значение сигнала для режима аналоговой "
                               "синхранизации начала сбора. Значение задается в кодах (-8192..+8191)."),
                true);
    PlaceTwips(txtSynchroAdPorog, 2160, 4320, 1200, 330);

    // currentIndexChanged, unlike activated, also reports changes made by code, so loading and
    // resetting refresh the dependent fields too. It is connected last because ConfigSynchro
    // touches the other controls of this page.
    connect(cmbInputMode, &QComboBox::currentIndexChanged, this, &frmSetupChannels::ConfigSynchro);
    connect(cmbSynchroAdType, &QComboBox::currentIndexChanged, this, &frmSetupChannels::ConfigSynchro);
}

void frmSetupChannels::loadRows()
{
    // The on marks come from the set of the next measurement; the other fields of a row are read
    // from the global state directly.
    const modMain::PerChannel<int32_t> on = modMain::SetupOf(g_).ChannelOn;
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        const auto s = ChannelSlot(n);
        const int32_t type = g_.ChannelType[s];
        chkChannel[n]->setChecked(on[s] == 1);
        // Setting the index from code does not run cmbChannel_Click, so the stored sensitivity and
        // zero are not replaced by the defaults of the type.
        cmbChannel[n]->setCurrentIndex(type);
        cmbPlace[n]->setCurrentText(g_.ChannelPlace[s]);
        cmbDirect[n]->setCurrentText(g_.ChannelDirection[s]);
        txtKu[n]->setText(vb::cstr(g_.ChannelSens[s]));
        txtKu[n]->setToolTip(LoadKuTip(type));
        // For type 0 the field shows the begin point as BeginPointText words it with the channel's
        // sensitivity; for the other types it shows the stored offset.
        txtZero[n]->setText(type == 0 ? BeginPointText(g_.ChannelBeginPoint[s], g_.ChannelSens[s])
                                      : vb::cstr(g_.ChannelOffset[s]));
        txtZero[n]->setToolTip(LoadZeroTip(type));
        txtF[n]->setText(g_.ChannelFormula[s]);
        cmbVolume[n]->setCurrentIndex(g_.ChannelGain[s]);
        txtSensorName[n]->setText(g_.SensorName[s]);
        // Comes last in the row, because it reads the check mark and the type back from the
        // widgets filled above.
        EnableElements(n);
    }
}

void frmSetupChannels::loadSynchro()
{
    cmbInputMode->setCurrentIndex(g_.InputMode);
    cmbSynchroAdType->setCurrentIndex(g_.SynchroAdType);
    // Refills the sub-modes for the loaded type, which must happen before one is selected. The
    // call is explicit because no signal comes when the loaded indices equal the current ones.
    ConfigSynchro();
    cmbSynchroAdMode->setCurrentIndex(g_.SynchroAdMode);
    // Channel 1 is item 0; a stored 0 becomes -1, which selects nothing.
    cmbSynchroAdChannel->setCurrentIndex(g_.SynchroAdChannel - 1);
    txtSynchroAdPorog->setText(vb::intText(g_.SynchroAdPorog));
}

// ---- Locks ----------------------------------------------------------------------------------

bool frmSetupChannels::measuring() const
{
    return ctx_.run.measuring();
}

void frmSetupChannels::followRunState()
{
    // Runs at the start and at the end of a measurement. What is locked is the choice of channels,
    // their ranges, the calibration through the module, differential mode, the reset and the
    // synchronisation. Names, sensitivities and zeros of a switched-on row can still be edited.
    const bool free = !measuring();
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        chkChannel[n]->setEnabled(free);
        EnableElements(n);
    }
    chkChannelDifferential->setEnabled(free);
    cmdReset->setEnabled(free);
    cmbInputMode->setEnabled(free);
    ConfigSynchro();
}

// ---- Row rules ------------------------------------------------------------------------------

void frmSetupChannels::setRowTextColor(int n, const QColor& color)
{
    auto paint = [&color](QWidget* w, std::initializer_list<QPalette::ColorRole> roles) {
        QPalette p = w->palette();
        // The Disabled colour group is left alone, so a disabled control keeps the grey of the
        // style whatever colour its row has.
        for (QPalette::ColorRole r : roles)
            p.setColor(QPalette::Active, r, color), p.setColor(QPalette::Inactive, r, color);
        w->setPalette(p);
    };
    paint(chkChannel[n], {QPalette::WindowText});
    // Depending on the style and on whether it is editable, a drop-down list draws its text with
    // Text or with ButtonText, so both are set.
    for (QWidget* w : {static_cast<QWidget*>(cmbChannel[n]), static_cast<QWidget*>(cmbPlace[n]),
                       static_cast<QWidget*>(cmbDirect[n]), static_cast<QWidget*>(cmbVolume[n])})
        paint(w, {QPalette::Text, QPalette::ButtonText});
    for (QWidget* w : {static_cast<QWidget*>(txtKu[n]), static_cast<QWidget*>(txtZero[n]),
                       static_cast<QWidget*>(txtSensorName[n])})
        paint(w, {QPalette::Text});
}

// Brings the row's controls into line with its check mark, type and the run state. It works from
// the widgets, not from the stored set-up, so it can be called again after any change; callers set
// the mark and the type first.
void frmSetupChannels::EnableElements(int n)
{
    if (!modMain::IsChannelNumber(n)) return;
    const auto s = ChannelSlot(n);
    const bool on = chkChannel[n]->isChecked();
    const bool free = !measuring();
    const int type = cmbChannel[n]->currentIndex();

    // The line dialog is part of the program only when its module is.
    pctColor[n]->setEnabled(on && ctx_.host.hasWindow(names::frmSetupLine));
    for (QWidget* w : {static_cast<QWidget*>(cmbChannel[n]), static_cast<QWidget*>(cmbPlace[n]),
                       static_cast<QWidget*>(cmbDirect[n]), static_cast<QWidget*>(txtSensorName[n]),
                       static_cast<QWidget*>(txtKu[n]), static_cast<QWidget*>(txtZero[n]),
                       static_cast<QWidget*>(cmdSetK0[n]), static_cast<QWidget*>(txtF[n])})
        w->setEnabled(on);
    // The range and the sensitivity calibration are closed during a measurement, the latter
    // because it reads the module. cmdSetK0 computes from samples in memory and stays open.
    cmbVolume[n]->setEnabled(on && free);
    cmdSetKu[n]->setEnabled(on && free);

    if (on) {
        // While the set "by type" is selected, the colour follows the type on each pass and is
        // written to the global state, not just shown.
        if (ImageCombo1 && ImageCombo1->currentIndex() == ColorSetType - 1)
            g_.ChannelColor[s] = TypeColor(g_, type);
        pctColor[n]->setColor(fromBgr(g_.ChannelColor[s]));
        setRowTextColor(n, g_.ColorType && type >= 0 ? fromBgr(TypeColor(g_, type)) : QColor(Qt::black));
    } else {
        // Only the swatch turns grey. ChannelColor is not touched, so the channel has its colour
        // again when it is switched back on.
        pctColor[n]->setColor(palette().color(QPalette::Button));
        setRowTextColor(n, QColor(0x80, 0x80, 0x80));
    }

    // Hidden first, so that a row without a type, or one whose layout says keep, shows neither of
    // the two.
    cmdSetKu[n]->hide();
    txtF[n]->hide();
    if (type >= 0) {
        const RowLayout l = RowLayoutFor(type);
        txtKu[n]->show();
        // With keep set, the widths, the tips and the zero controls stay as the previous type left
        // them.
        if (!l.keep) {
            setWidthTwips(txtKu[n], l.kuWidth);
            txtKu[n]->setToolTip(l.kuTip);
            cmdSetKu[n]->setVisible(l.setKuShown);
            txtZero[n]->setVisible(l.zeroShown);
            if (l.zeroShown) {
                setWidthTwips(txtZero[n], l.zeroWidth);
                txtZero[n]->setToolTip(l.zeroTip);
            }
            cmdSetK0[n]->setVisible(l.setK0Shown);
            txtF[n]->setVisible(l.formulaShown);
        }
    }

    // cmdSetup calibrates all runout sensors together and needs at least one switched-on row of
    // type 0. Since any row can decide that, every call looks through them all, stopping at the
    // first found.
    bool runout = false;
    for (int c = 1; c <= ChannelsPerFrame && !runout; ++c)
        runout = chkChannel[c] && chkChannel[c]->isChecked() && cmbChannel[c]->currentIndex() == 0;
    if (cmdSetup) cmdSetup->setEnabled(runout && free);
}

void frmSetupChannels::cmbChannel_Click(int n)
{
    const TypeDefaults d = TypeDefaultsFor(cmbChannel[n]->currentIndex(), g_.ClearanceBegin, g_.ClearanceEnd);
    // A type without a default leaves the typed text in place. The defaults go into the fields
    // only; the stored sensitivity and zero stay as they are until applied.
    if (d.ku) txtKu[n]->setText(*d.ku);
    if (d.zero) txtZero[n]->setText(*d.zero);
    EnableElements(n);
}

// ---- Colours --------------------------------------------------------------------------------

void frmSetupChannels::SaveSetColor(int32_t color)
{
    // Switched-off channels get the colour as well. EnableElements does not put the type colour
    // back, because the list stands on a fixed set when this runs.
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        g_.ChannelColor[ChannelSlot(n)] = color;
        EnableElements(n);
    }
}

void frmSetupChannels::ImageCombo1_Click()
{
    const QString text = ImageCombo1->currentText();
    const std::array<ColorSet, 8>& sets = ColorSets();
    int set = 0;
    // The set is looked up by its text; without a match set stays 0 and no colour changes.
    for (int i = 0; i < 8; ++i)
        if (sets[static_cast<std::size_t>(i)].text == text) set = i + 1;
    if (set == 0) return;
    if (const auto c = FixedSetColor(set)) {
        SaveSetColor(*c);
        return;
    }
    // These sets differ from channel to channel: the random one draws a new number for each, and
    // the type set reads the type chosen in the row, applied or not.
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        int32_t& color = g_.ChannelColor[ChannelSlot(n)];
        if (set == ColorSetPalette)
            color = g_.ChannelColorDefault[ChannelSlot(n)];
        else if (set == ColorSetRandom)
            color = RandomSetColor(random());
        else
            color = TypeColor(g_, cmbChannel[n]->currentIndex());
    }
    for (int n = 1; n <= ChannelsPerFrame; ++n) EnableElements(n);
}

void frmSetupChannels::pctColor_MouseUp(int n)
{
    if (!ctx_.host.hasWindow(names::frmSetupLine)) return;
    // Tells the line dialog which channel to edit, so it has to be set before the launch. The
    // swatch is refreshed from the global state once the launch returns.
    g_.LineChannel = n;
    ctx_.host.launchModal(names::frmSetupLine);
    pctColor[n]->setColor(fromBgr(g_.ChannelColor[ChannelSlot(n)]));
}

// ---- Differential mode and tabs -------------------------------------------------------------

void frmSetupChannels::applyDifferential()
{
    // Differential mode uses two inputs for a channel, which leaves channels 1 to 16. The rest are
    // switched off in their rows, since ApplyChannelSetup takes the check marks from there.
    SSTab1->setTabEnabled(1, false);
    for (int n = 17; n <= ChannelsPerFrame; ++n) {
        chkChannel[n]->setChecked(false);
        EnableElements(n);
    }
    // Brings the user back to the first channels when another tab was open; on tab 0 already, it
    // does nothing.
    SSTab1->setCurrentIndex(0);
}

void frmSetupChannels::chkChannelDifferential_Click()
{
    // Switching the mode off merely opens the second tab again. Channels 17 to 32 stay unchecked,
    // as their earlier marks are not remembered.
    if (chkChannelDifferential->isChecked())
        applyDifferential();
    else
        SSTab1->setTabEnabled(1, true);
}

void frmSetupChannels::SSTab1_Click()
{
    const int tab = SSTab1->currentIndex();
    const bool channels = tab != 2;
    for (QWidget* w : {static_cast<QWidget*>(chkChannelDifferential), static_cast<QWidget*>(cmdSetup),
                       static_cast<QWidget*>(ImageCombo1), static_cast<QWidget*>(Line1)})
        w->setVisible(channels);
    // The tab widget has a different height for channels and synchronisation, so it is placed anew
    // at each change. The growth found by the constructor is added afterwards, in pixels.
    PlaceTwips(SSTab1, kTabLeft, kTabTop, kTabWidth, channels ? kTabHeightChannels : kTabHeightSynchro);
    SSTab1->resize(SSTab1->size() + tabGrowth_);  // what the texts made the tabs grow by
    // Drops text selections left in the rows, so that a tab does not come back with marked fields.
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        cmbPlace[n]->lineEdit()->deselect();
        cmbDirect[n]->lineEdit()->deselect();
        txtKu[n]->deselect();
    }
    // Written at once rather than on applying, so the next opening returns to this tab even after
    // "Отмена".
    ctx_.store.writeText(settingskeys::Config, QStringLiteral("SetupChannelTab"), QString::number(tab));
}

// ---- Synchronisation ------------------------------------------------------------------------

void frmSetupChannels::ConfigSynchro()
{
    if (!cmbSynchroAdMode) return;  // still being built
    const int mode = cmbInputMode->currentIndex();
    txtInfo->setPlainText(SynchroInfoText(mode));
    // The analog fields count only with item 3 of the input mode, and are closed while a
    // measurement runs.
    const bool analog = mode == 3 && !measuring();
    for (QWidget* w : {static_cast<QWidget*>(cmbSynchroAdType), static_cast<QWidget*>(cmbSynchroAdMode),
                       static_cast<QWidget*>(cmbSynchroAdChannel), static_cast<QWidget*>(txtSynchroAdPorog)})
        w->setEnabled(analog);
    // clear() below loses the selection, so the position is remembered and set again. It is the
    // position that survives, not the text, since the new type may bring other items.
    const int subMode = cmbSynchroAdMode->currentIndex();
    const int type = cmbSynchroAdType->currentIndex();
    cmbSynchroAdMode->clear();
    // Type 0 has a list of its own; the other types, and no selection (-1), share the second one.
    cmbSynchroAdMode->addItems(SynchroAdModeItems(type == 0 ? 0 : 1));
    cmbSynchroAdMode->setCurrentIndex(subMode);
}

void frmSetupChannels::resetSynchro()
{
    cmbInputMode->setCurrentIndex(0);
    cmbSynchroAdType->setCurrentIndex(0);
    // Comes after the type, whose change refills this list through ConfigSynchro and would
    // otherwise act on the selection made here.
    cmbSynchroAdMode->setCurrentIndex(0);
    // The index of the last item: 31 for channel 32.
    cmbSynchroAdChannel->setCurrentIndex(ChannelsPerFrame - 1);
    txtSynchroAdPorog->setText(QStringLiteral("1000"));
}

// ---- Apply, OK, Cancel, Reset ---------------------------------------------------------------

ChannelSetupForm frmSetupChannels::form() const
{
    // Copies the widgets as they are, as texts and indices; an unselected list gives -1. Nothing
    // is converted or refused here, which is left to ApplyChannelSetup.
    ChannelSetupForm f;
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        ChannelRowForm& r = f.rows[ChannelSlot(n)];
        r.on = chkChannel[n]->isChecked();
        // An enabled swatch shows the channel's colour; a switched-off row keeps its own.
        r.swatch = g_.ChannelColor[ChannelSlot(n)];
        r.type = cmbChannel[n]->currentIndex();
        r.place = cmbPlace[n]->currentText();
        r.direction = cmbDirect[n]->currentText();
        r.gain = cmbVolume[n]->currentIndex();
        r.sensor = txtSensorName[n]->text();
        r.ku = txtKu[n]->text();
        r.zero = txtZero[n]->text();
        r.formula = txtF[n]->text();
    }
    f.differential = chkChannelDifferential->isChecked();
    f.synchro.mode = cmbInputMode->currentIndex();
    f.synchro.type = cmbSynchroAdType->currentIndex();
    f.synchro.subMode = cmbSynchroAdMode->currentIndex();
    // This is the item index, one less than the channel number.
    f.synchro.channel = cmbSynchroAdChannel->currentIndex();
    f.synchro.porog = txtSynchroAdPorog->text();
    // Back to the numbering from 1; with no set selected, -1 + 1 gives 0.
    f.colorSet = ImageCombo1->currentIndex() + 1;
    return f;
}

void frmSetupChannels::cmdApply_Click()
{
    applyChecked();
}

void frmSetupChannels::cmdOK_Click()
{
    // Runs the same commit as "Применить"; the result says whether the checks passed.
    modMain::ApplyThenClose(this, [this] { return applyChecked(); });
}

bool frmSetupChannels::applyChecked()
{
    // The commit's warnings are boxes, and their event loop may let another window unload this one.
    const QPointer<frmSetupChannels> self(this);
    const ApplyChecks checks = ApplyChannelSetup(ctx_, form());
    // checks is a local object and can still be read when the window is gone; the members assigned
    // below cannot. The same test is repeated after the message box, which also runs an event
    // loop.
    if (!self) return checks.passed();
    ErrorAllOff = checks.allOff;
    ErrorZeroKu = checks.zeroKu;
    ErrorMarkers = checks.markers;
    if (!checks.passed()) {
        platform::MsgBox(checks.message(), platform::MbExclamation, kTitle);
        if (!self) return false;
    }
    // The rows keep the set as set: it waits for the next measurement while the record keeps its own.
    if (!checks.recordChannelsKept.isEmpty())
        platform::MsgBox(checks.recordChannelsKept, platform::MbExclamation, modText::TextMessage(5));
    return checks.passed();
}

void frmSetupChannels::reject()
{
    // QDialog's own closeEvent calls reject, which would lead back here. The override below
    // accepts the event without it and so breaks the circle.
    close();  // Esc closes like "Отмена"
}

void frmSetupChannels::closeEvent(QCloseEvent* event)
{
    event->accept();  // a close is always a plain close, never a reject that keeps the window
}

void frmSetupChannels::cmdReset_Click()
{
    // Resets the fields only; apart from the colours that EnableElements may set by type, the
    // stored set-up stays until it is applied.
    if (measuring()) return;
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        chkChannel[n]->setChecked(false);
        // Does not load the defaults of type 0, because cmbChannel_Click answers the user's choice
        // only; the plain 1 and 0 below therefore stand.
        cmbChannel[n]->setCurrentIndex(0);
        // The first name of the sorted list, or an empty text when the list has no items.
        cmbPlace[n]->setCurrentText(cmbPlace[n]->itemText(0));
        cmbDirect[n]->setCurrentText(cmbDirect[n]->itemText(0));
        txtKu[n]->setText(QStringLiteral("1"));
        txtZero[n]->setText(QStringLiteral("0"));
        cmbVolume[n]->setCurrentIndex(0);
        txtF[n]->clear();
        txtSensorName[n]->clear();
        EnableElements(n);
    }
    resetSynchro();
}

// ---- Focus ----------------------------------------------------------------------------------

bool frmSetupChannels::event(QEvent* e)
{
    // The focus rule runs when the dialog first becomes active and when the main window asks
    // for a field again; not each time a message box of the dialog gives the activation back.
    if (e->type() == QEvent::WindowActivate && (!activated_ || g_.SetupChannelsFocus != 0)) {
        // Set before the focus moves, so that later activations count as repeated ones unless a
        // field is asked for.
        activated_ = true;
        Form_Activate();
    }
    return QDialog::event(e);
}

void frmSetupChannels::Form_Activate()
{
    // A control that is disabled or lies on a tab not shown cannot take the focus: skipped.
    auto focus = [](QWidget* w) {
        if (w && w->isEnabled() && w->isVisibleTo(w->window()) && w->isVisible())
            w->setFocus(Qt::OtherFocusReason);
    };
    const int32_t n = modMain::ActiveChannelOrNone(g_);
    if (n) {
        // The check box comes first and keeps the focus if the field asked for cannot take it, for
        // example the range of a row that is switched off.
        focus(chkChannel[n]);
        switch (g_.SetupChannelsFocus) {
            case 1:
                focus(cmbChannel[n]);
                break;
            case 2:
                focus(cmbPlace[n]);
                break;
            case 3:
                focus(cmbDirect[n]);
                break;
            case 4:
                focus(cmbVolume[n]);
                break;
            case 5:
                focus(txtSensorName[n]);
                break;
            default:
                break;
        }
    }
    // The request is used up. Left non-zero, it would make event() move the focus at every later
    // activation.
    g_.SetupChannelsFocus = 0;
}

// ---- Runout calibration ---------------------------------------------------------------------

bool frmSetupChannels::moduleFree()
{
    // Tells the user why when it refuses. It is asked again between the two readings, because the
    // prompts let time pass in which a measurement can begin.
    if (measuring() || modMain::ModuleGate::busy()) {
        platform::MsgBox(QStringLiteral("Модуль АЦП занят измерением: настройка датчиков во время измерений "
                                        "невозможна."),
                         platform::MbExclamation, kCalibrationTitle);
        return false;
    }
    // The sensitivity is taken over the distance between the gaps, so the end must lie strictly
    // above the beginning: 500 and 500 are refused.
    if (g_.ClearanceEnd <= g_.ClearanceBegin) {
        platform::MsgBox(QStringLiteral("Конечный зазор (") + vb::intText(g_.ClearanceEnd) +
                             QStringLiteral(" мкм) должен быть больше начального (") +
                             vb::intText(g_.ClearanceBegin) + QStringLiteral(" мкм)."),
                         platform::MbExclamation, kCalibrationTitle);
        return false;
    }
    return true;
}

bool frmSetupChannels::readMeans(std::size_t first)
{
    // Room for a whole frame, as a reading covers all channels. The means go to the global state
    // only after a zero status, so a failed reading leaves the earlier ones there.
    std::array<double, ChannelsPerFrame> means{};
    const auto status = modMain::ModuleGate::RunBlocking(ctx_, modMain::ModuleGate::ReadingText(), [&means] {
        return dll::ReadDataChannels(means.data(), kReadFrames);
    });
    // No status means that the reading did not run. moduleFree is called for the message it shows;
    // its result is not needed.
    if (!status) {
        // A measurement was started meanwhile: the module is not ours.
        moduleFree();
        return false;
    }
    if (*status != 0) {
        modError::OutError(*status, g_);
        return false;
    }
    // first is 0 for the starting gap and ChannelsPerFrame for the final one. With 32 channels,
    // slot 4 has its two means at 4 and 36.
    std::copy(means.begin(), means.end(), g_.ChannelMeanRead.begin() + static_cast<std::ptrdiff_t>(first));
    return true;
}

bool frmSetupChannels::readAtBothGaps(const QString& sensors, const QString& firstTail,
                                      const QString& secondTail)
{
    // Stops at the first Cancel or failed reading. True means that both halves of ChannelMeanRead
    // come from this run; after a false the first half may already be new.
    if (platform::MsgBox(QStringLiteral("Установите начальный зазор - ") + vb::intText(g_.ClearanceBegin) +
                             QStringLiteral(" мкм, между валом и ") + sensors + firstTail,
                         platform::MbInformation | platform::MbOkCancel, kCalibrationTitle) != platform::MrOk)
        return false;
    if (!readMeans(0)) return false;
    if (platform::MsgBox(QStringLiteral("Установите конечный зазор - ") + vb::intText(g_.ClearanceEnd) +
                             QStringLiteral(" мкм, между валом и ") + sensors + secondTail,
                         platform::MbOkCancel, kCalibrationTitle) != platform::MrOk)
        return false;
    // A measurement may have been started while the prompt was up.
    return moduleFree() && readMeans(ChannelsPerFrame);
}

QString frmSetupChannels::calibrationRowText(int n) const
{
    return QStringLiteral("Место: ") + cmbPlace[n]->currentText() + QStringLiteral("; Направление: ") +
           cmbDirect[n]->currentText() + QStringLiteral("; Описание: ") + g_.SensorName[ChannelSlot(n)];
}

void frmSetupChannels::cmdSetup_Click()
{
    if (!moduleFree()) return;
    std::vector<int> rows;
    QString list;
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        // Only switched-on rows of type 0, the runout sensors, take part. The numbers are gathered
        // once, so the prompt and the calculation below speak of the same rows.
        if (!chkChannel[n]->isChecked() || cmbChannel[n]->currentIndex() != 0) continue;
        rows.push_back(n);
        list += QStringLiteral("\nКанал №") + vb::intText(n) + QStringLiteral(" (") + calibrationRowText(n) +
                QStringLiteral(");");
    }
    if (rows.empty()) {
        platform::MsgBox(QStringLiteral("Датчики биения вала отсутствуют в конфигурации каналов."),
                         platform::MbExclamation, modText::TextMessage(5));
        return;
    }
    // Each entry ends with ';' and the last is turned into a full stop. The list cannot be empty
    // here, because rows is not.
    list.back() = QLatin1Char('.');
    if (!readAtBothGaps(QStringLiteral("ВСЕМИ датчиками биения:"), list, QString())) return;
    for (int n : rows) {
        const auto s = ChannelSlot(n);
        const double m1 = g_.ChannelMeanRead[s];
        const double m2 = g_.ChannelMeanRead[s + ChannelsPerFrame];
        // A missing result is taken as 0 and goes through the same test as a computed one. A
        // refused sensor gets a message, and the loop goes on with the rest.
        const double ku = RunoutKu(m1, m2, g_.ClearanceBegin, g_.ClearanceEnd).value_or(0.0);
        if (ku >= RunoutKuMin) {
            // The field below is filled from the stored float, not from the double, so that text
            // and stored value agree.
            g_.ChannelSens[s] = static_cast<float>(ku);
            txtKu[n]->setText(vb::cstr(g_.ChannelSens[s]));
        } else {
            platform::MsgBox(QStringLiteral("Зазор в канале №") + vb::intText(n) + QStringLiteral(" (") +
                                 cmbPlace[n]->currentText() + QStringLiteral(") слишком мал (Ку=") +
                                 vb::cstr(ku) + QStringLiteral(")!"),
                             platform::MbCritical, kCalibrationTitle);
        }
        g_.ChannelBeginPoint[s] = static_cast<float>(m2);
        // The text depends on the stored sensitivity, so it is made after ChannelSens has been
        // dealt with.
        txtZero[n]->setText(BeginPointText(g_.ChannelBeginPoint[s], g_.ChannelSens[s]));
    }
    modLogFile::LogSetupChannels(g_);
}

void frmSetupChannels::cmdSetKu_Click(int n)
{
    // The channel number is tested first, since moduleFree may show a message box.
    if (!modMain::IsChannelNumber(n) || !moduleFree()) return;
    const QString channel = QStringLiteral(" канала №") + vb::intText(n) + QStringLiteral(" (") +
                            calibrationRowText(n) + QStringLiteral(").");
    if (!readAtBothGaps(QStringLiteral("датчиком биения,"), channel, channel)) return;
    const auto s = ChannelSlot(n);
    // The readings fill the means of all channels, but only this row's slot is used; the other
    // sensors keep their sensitivity.
    const double m2 = g_.ChannelMeanRead[s + ChannelsPerFrame];
    const double ku = RunoutKu(g_.ChannelMeanRead[s], m2, g_.ClearanceBegin, g_.ClearanceEnd).value_or(0.0);
    if (ku >= RunoutKuMin) {
        g_.ChannelSens[s] = static_cast<float>(ku);
        txtKu[n]->setText(vb::cstr(g_.ChannelSens[s]));
        txtKu[n]->setFocus(Qt::OtherFocusReason);
        // Leaves the new value selected, so that typing replaces it.
        txtKu[n]->selectAll();
        g_.ChannelBeginPoint[s] = static_cast<float>(m2);
        txtZero[n]->setText(BeginPointText(g_.ChannelBeginPoint[s], g_.ChannelSens[s]));
    } else {
        platform::MsgBox(
            QStringLiteral("Зазор слишком мал (Ку=") + vb::cstr(ku) + QStringLiteral(" мВ/мкм)!"),
            platform::MbCritical, kCalibrationTitle);
    }
    // Reached whether the sensitivity was taken or refused, but not after a cancelled or failed
    // reading.
    modLogFile::LogSetupChannel(g_, n);
}

void frmSetupChannels::cmdSetK0_Click(int n)
{
    // Works from samples already in memory and needs neither the module nor the two gaps. Only the
    // field changes; the stored value follows when the set-up is applied.
    if (const auto zero = ZeroFromSamplesText(g_, n))
        txtZero[n]->setText(*zero);
    else
        platform::MsgBox(QStringLiteral("В памяти нет отсчетов сигнала."), platform::MbExclamation,
                         kCalibrationTitle);
}

// ---- Print ----------------------------------------------------------------------------------

std::vector<PrintLine> frmSetupChannels::printLines() const
{
    // The synchronisation is passed on as the texts now on display, applied or not, together with
    // the differential mark. For the rest, ChannelTableLines is given the global state.
    SynchroPrint y;
    y.mode = cmbInputMode->currentText();
    y.info = txtInfo->toPlainText();
    y.type = cmbSynchroAdType->currentText();
    y.subMode = cmbSynchroAdMode->currentText();
    y.channel = cmbSynchroAdChannel->currentText();
    y.porog = txtSynchroAdPorog->text();
    return ChannelTableLines(g_, chkChannelDifferential->isChecked(), y);
}

void frmSetupChannels::cmdPrint_Click()
{
    QPrinter printer;
    if (!ChoosePrinter(printer, this)) return;  // the print dialog's Cancel prints nothing
    PrintChannelTable(printer, printLines());
}

}  // namespace setup
