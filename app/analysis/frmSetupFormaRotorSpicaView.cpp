/*
 * Binds four spoke fields of the shared state to the dialog's controls and writes them to the
 * store. The constructor clamps the counts, sets the controls and only then connects them, so
 * loading runs no handler. From then on each handler writes its field directly, which is why
 * cmdApply_Click reads no widget: it stores what the state holds and asks an open chart to
 * rebuild. Rejecting the dialog does not put the earlier values back into the state.
 */
#include "analysis/frmSetupFormaRotorSpicaView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "analysis/RotorFrame.h"
#include "model/WindowParts.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace rotorview {

namespace {

const QString kSection = QStringLiteral("FormaRotor");
// Sets both the length of the list and the clamp on load; the two must agree, because a value is
// turned straight into a list index.
constexpr int32_t kMostSpokes = 36;
constexpr int32_t kMostFirstPole = 360;

// The item at index i reads i + 1 (index 35 is "36"). Loading subtracts 1 and the handlers add it,
// so the list must stay unsorted and start at 1. The parent owns the list.
QComboBox* numberList(QWidget* parent, const char* name, int32_t last)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    for (int32_t n = 1; n <= last; ++n) list->addItem(vb::intText(n));
    return list;
}

}  // namespace

frmSetupFormaRotorSpicaView::frmSetupFormaRotorSpicaView(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx),
      g_(ctx.g)
{
    setWindowTitle(QStringLiteral("Установка спиц ротора"));
    // A label lies 60 twips below the y of its row, where the control starts: row 480 puts the
    // label at 540.
    auto label = [this](const char* text, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        modMain::PlaceTwips(l, 120, y + 60, 1900, 255);
    };
    label("Количество спиц", 120);
    cmbSpicaN = numberList(this, "cmbSpicaN", kMostSpokes);
    modMain::PlaceTwips(cmbSpicaN, 2160, 120, 1455, 315);
    label("Первая спица на полюсе", 480);
    cmbSpicaPolus = numberList(this, "cmbSpicaPolus", kMostFirstPole);
    modMain::PlaceTwips(cmbSpicaPolus, 2160, 480, 1455, 315);
    label("Направление", 840);
    cmbSpicaDirection = new QComboBox(this);
    cmbSpicaDirection->setObjectName(QStringLiteral("cmbSpicaDirection"));
    cmbSpicaDirection->addItems({QStringLiteral("левое"), QStringLiteral("правое")});
    modMain::PlaceTwips(cmbSpicaDirection, 2160, 840, 1455, 315);
    chkVisible = new QCheckBox(QStringLiteral("Представление на диаграмме"), this);
    chkVisible->setObjectName(QStringLiteral("chkVisible"));
    modMain::PlaceTwips(chkVisible, 120, 1200, 3495, 255);

    cmdApply = new QPushButton(QStringLiteral("Применить"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    modMain::PlaceTwips(cmdApply, 120, 1560, 1095, 345);
    modMain::PlaceTwips(cmdOK, 1320, 1560, 1095, 345);
    modMain::PlaceTwips(cmdCancel, 2520, 1560, 1095, 345);
    const int t = modMain::TwipsPerPixel(this);
    // Twips become whole pixels by integer division: at 15 twips per pixel the size is 250 x 138.
    setFixedSize(3750 / t, 2070 / t);
    modMain::FitToContents(this);

    // Load: the settings, held to the lists (what the chart draws with them too).
    g_.SpicaN = std::clamp(g_.SpicaN, 1, kMostSpokes);
    // The clamp has to come before the indexes are set: a first pole of 0 would give index -1 and
    // a blank box. Here 0 becomes 1 and 400 becomes 360, in the state itself.
    g_.SpicaP = std::clamp(g_.SpicaP, 1, kMostFirstPole);
    cmbSpicaN->setCurrentIndex(g_.SpicaN - 1);
    cmbSpicaPolus->setCurrentIndex(g_.SpicaP - 1);
    // Any value other than 0 selects the second item. The state is not normalised here, so a 5
    // stays 5, and is stored as 5, until another item is chosen.
    cmbSpicaDirection->setCurrentIndex(g_.SpicaD != 0 ? 1 : 0);
    chkVisible->setChecked(g_.SpicaV == 1);

    // A choice takes effect in the state at once.
    connect(cmbSpicaN, &QComboBox::currentIndexChanged, this, [this](int i) { g_.SpicaN = i + 1; });
    connect(cmbSpicaPolus, &QComboBox::currentIndexChanged, this, [this](int i) { g_.SpicaP = i + 1; });
    // The direction is recognised by its text, so this literal must match the first item added
    // above; any other text gives 1.
    connect(cmbSpicaDirection, &QComboBox::currentIndexChanged, this,
            [this](int i) { g_.SpicaD = cmbSpicaDirection->itemText(i) == QStringLiteral("левое") ? 0 : 1; });
    // clicked comes from the user's action and not from setChecked, so setting the box in code
    // would leave the state unchanged.
    connect(chkVisible, &QCheckBox::clicked, this, [this](bool on) { g_.SpicaV = on ? 1 : 0; });
    connect(cmdApply, &QPushButton::clicked, this, &frmSetupFormaRotorSpicaView::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetupFormaRotorSpicaView::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    modMain::CentreOnScreen(this);
}

void frmSetupFormaRotorSpicaView::cmdApply_Click()
{
    ctx_.store.writeText(kSection, QStringLiteral("SpicaN"), vb::intText(g_.SpicaN));
    ctx_.store.writeText(kSection, QStringLiteral("SpicaP"), vb::intText(g_.SpicaP));
    ctx_.store.writeText(kSection, QStringLiteral("SpicaD"), vb::intText(g_.SpicaD));
    ctx_.store.writeText(kSection, QStringLiteral("SpicaV"), vb::intText(g_.SpicaV));
    // Only an open chart is redrawn; a closed one is not opened again.
    if (RotorFrame* chart = OpenRotorWindow(ctx_, modMain::ViewKind::FormaRotor)) chart->requestBuild();
}

// The settings are stored before accept closes the dialog with the Accepted result.
void frmSetupFormaRotorSpicaView::cmdOK_Click()
{
    cmdApply_Click();
    accept();
}

}  // namespace rotorview
