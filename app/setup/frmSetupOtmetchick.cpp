/*
 * Two small dialogs edit whole-number thresholds, one for the marker and one for the current
 * meter, on shared helpers that build the boxes and buttons, parse the texts and report a bad one.
 * Both fill their boxes from the global state and change it only in Apply, which writes the values
 * to the settings store as well and then refreshes the views. Apply returns false when it refuses
 * an input, and OK passes that result to ApplyThenClose. The marker dialog has two modes: the user
 * either gives the level and the edge or gives two rejection values from which the library finds
 * them.
 */
#include "setup/frmSetupOtmetchick.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "model/AnalysisLibrary.h"
#include "model/Refresh.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "setup/SelectOnFocus.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace {

// The validator works on typing only; the text is parsed again by wholeOf when it is applied.
QLineEdit* numberBox(QWidget* parent, const QString& name, int32_t value)
{
    auto* box = new QLineEdit(vb::intText(value), parent);
    box->setObjectName(name);
    modMain::InstallNumberValidator(box);
    setup::SelectAllOnFocus(box);
    return box;
}

// The whole number of a box, halves to even; nothing for a text that is no number.
std::optional<int32_t> wholeOf(const QLineEdit* box)
{
    const auto v = modMain::NumberBoxValue(box->text().trimmed());
    // 2.5 gives 2 and 3.5 gives 4. A number outside 32 bits also gives nothing, so callers need a
    // single test for both failures.
    return v ? vb::clng(*v) : std::nullopt;
}

// The label is the same constant that stands beside the box, so the message names the field as the
// user sees it.
void refuseNotANumber(const QString& label, const QString& title)
{
    platform::MsgBox(QStringLiteral("Поле \"") + label + QStringLiteral("\" должно содержать целое число!"),
                     platform::MbCritical | platform::MbOkOnly, title);
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and the focused one would
    // then take Enter. With this off, Enter goes to the button set as default, which is OK in both
    // dialogs.
    b->setAutoDefault(false);
    return b;
}

// Has to be called after the layout is complete, since the size it fixes comes from the layout's
// hint.
void centre(QWidget* w)
{
    w->adjustSize();
    w->setFixedSize(w->sizeHint());
    modMain::CentreOnScreen(w);
}

// Used twice each, as the label beside a box and, except for the level, as the field name in the
// refusal message.
const QString kDrebezg = QStringLiteral("Отстройка от дребезга срабатывания");
const QString kNoise = QStringLiteral("Отстройка от шума");
const QString kLevel = QStringLiteral("Уровень срабатывания отметчика");
const QString kOn = QStringLiteral("Уровень включения вертушки, мВ");
const QString kOff = QStringLiteral("Уровень отключения вертушки, мВ");

}  // namespace

// ---- Marker ----------------------------------------------------------------------------------

frmSetupOtmetchick::frmSetupOtmetchick(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), open_(ctx.g, &modMain::WindowOpenFlags::SetupOtmetchickOpen)
{
    const modMain::GlobalState& g = ctx_.g;
    setObjectName(QStringLiteral("frmSetupOtmetchick"));
    setWindowTitle(QStringLiteral("Отметчик"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    chkOtmetchickAuto = new QCheckBox(QStringLiteral("Автоматическая настройка уровня срабатывания"), this);
    chkOtmetchickAuto->setObjectName(QStringLiteral("chkOtmetchickAuto"));
    auto* autoFrame = new QGroupBox(this);
    txtOtmetchickDrebezg = numberBox(autoFrame, QStringLiteral("txtOtmetchickDrebezg"), g.OtmetchickDrebezg);
    txtOtmetchickNoise = numberBox(autoFrame, QStringLiteral("txtOtmetchickNoise"), g.OtmetchickNoise);
    lblDrebezg_ = new QLabel(kDrebezg, autoFrame);
    lblNoise_ = new QLabel(kNoise, autoFrame);
    auto* autoForm = new QFormLayout(autoFrame);
    autoForm->addRow(lblDrebezg_, txtOtmetchickDrebezg);
    autoForm->addRow(lblNoise_, txtOtmetchickNoise);

    auto* manualFrame = new QGroupBox(this);
    txtOtmetchickLevel = numberBox(manualFrame, QStringLiteral("txtOtmetchickLevel"), g.OtmetchickLevel);
    lblLevel_ = new QLabel(kLevel, manualFrame);
    // Button 0 stands for OtmetchickDirect 1 and button 1 for -1. Both have the same parent, which
    // makes them exclusive: checking one clears the other.
    optOtmetchick[0] = new QRadioButton(QStringLiteral("При увеличении уровня"), manualFrame);
    optOtmetchick[1] = new QRadioButton(QStringLiteral("При уменьшении уровня"), manualFrame);
    for (int i = 0; i < 2; ++i)
        optOtmetchick[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optOtmetchick(%1)").arg(i));
    auto* manualForm = new QFormLayout(manualFrame);
    manualForm->addRow(lblLevel_, txtOtmetchickLevel);
    manualForm->addRow(optOtmetchick[0]);
    manualForm->addRow(optOtmetchick[1]);

    cmdApply = button(this, QStringLiteral("Применить"), QStringLiteral("cmdApply"));
    cmdOK = button(this, QStringLiteral("ОК"), QStringLiteral("cmdOK"));
    cmdClose = button(this, QStringLiteral("Закрыть"), QStringLiteral("cmdClose"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdApply, cmdOK, cmdClose}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkOtmetchickAuto);
    layout->addWidget(autoFrame);
    layout->addWidget(manualFrame);
    layout->addLayout(buttons);

    chkOtmetchickAuto->setChecked(g.OtmetchickAuto == 1);
    showLevel();
    // Called once by hand, because toggled is not connected yet and would not be emitted anyway
    // for a box that stays unchecked.
    followAuto();
    connect(chkOtmetchickAuto, &QCheckBox::toggled, this, [this] { followAuto(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { modMain::ApplyThenClose(this, [this] { return Apply(); }); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    centre(this);
}

// Shows the level and edge now in the global state. It serves both the first filling and the
// automatic search, whose results Apply displays through it.
void frmSetupOtmetchick::showLevel()
{
    txtOtmetchickLevel->setText(vb::intText(ctx_.g.OtmetchickLevel));
    // A direction other than 1 selects the second button, so one of the two is checked whatever
    // value was loaded.
    optOtmetchick[ctx_.g.OtmetchickDirect == 1 ? 0 : 1]->setChecked(true);
}

// Enables the boxes of the chosen mode with their labels and disables the others. In automatic
// mode the level and the edge stay visible but locked, as they come from the library.
void frmSetupOtmetchick::followAuto()
{
    const bool automatic = chkOtmetchickAuto->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{txtOtmetchickDrebezg, txtOtmetchickNoise, lblDrebezg_, lblNoise_})
        w->setEnabled(automatic);
    for (QWidget* w : std::initializer_list<QWidget*>{txtOtmetchickLevel, lblLevel_, optOtmetchick[0], optOtmetchick[1]})
        w->setEnabled(!automatic);
}

void frmSetupOtmetchick::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmSetupOtmetchick::Form_Activate()
{
    // In automatic mode the level box is disabled and cannot take the focus, so the focus stays
    // where it is.
    if (txtOtmetchickLevel->isEnabled()) txtOtmetchickLevel->setFocus();
}

bool frmSetupOtmetchick::Apply()
{
    modMain::GlobalState& g = ctx_.g;
    platform::SettingsStore& store = ctx_.store;
    const QString& section = settingskeys::Otmetchick;
    const bool automatic = chkOtmetchickAuto->isChecked();
    // Checked before anything is stored: both rejection values are needed in automatic mode.
    const auto drebezg = wholeOf(txtOtmetchickDrebezg);
    const auto noise = wholeOf(txtOtmetchickNoise);
    // In manual mode the rejection boxes are not judged: a bad text there does not stop Apply, and
    // the stored values stay as they were.
    if (automatic && (!drebezg || !noise)) {
        // One field is named at a time; when both are bad, the first one on the form is reported.
        // Nothing has been changed yet, so a refusal leaves the global state and the store as they
        // were.
        refuseNotANumber(drebezg ? kNoise : kDrebezg, windowTitle());
        return false;
    }
    g.OtmetchickAuto = automatic ? 1 : 0;
    store.writeInt(section, QStringLiteral("OtmetchickAuto"), g.OtmetchickAuto);
    if (automatic) {
        // Both values must be in the global state before the search below, because the library is
        // handed that state and not the boxes.
        g.OtmetchickDrebezg = *drebezg;
        g.OtmetchickNoise = *noise;
        store.writeInt(section, QStringLiteral("OtmetchickDrebezg"), g.OtmetchickDrebezg);
        store.writeInt(section, QStringLiteral("OtmetchickNoise"), g.OtmetchickNoise);
        // The library finds the level and the edge; they are shown, not stored.
        ctx_.lib.Otmetchick(g);
        // The search result is in the global state now; the boxes still show the earlier level and
        // edge.
        showLevel();
    } else {
        // A level text that is no whole number leaves the previous level in force, while the edge
        // below is taken in either case.
        if (const auto level = wholeOf(txtOtmetchickLevel)) {
            g.OtmetchickLevel = *level;
            store.writeInt(section, QStringLiteral("OtmetchickLevel"), g.OtmetchickLevel);
        }
        // Stored as a sign, 1 for a rising level and -1 for a falling one; showLevel reads it back
        // the same way.
        g.OtmetchickDirect = optOtmetchick[0]->isChecked() ? 1 : -1;
        store.writeInt(section, QStringLiteral("OtmetchickDirect"), g.OtmetchickDirect);
    }
    modMain::RefreshAll(ctx_, 1);
    return true;
}

// ---- Current meter ---------------------------------------------------------------------------

frmSetupVertuschka::frmSetupVertuschka(modMain::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSetupVertuschka"));
    setWindowTitle(QStringLiteral("Вертушка"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    txtImpulseOn = numberBox(this, QStringLiteral("txtImpulseOn"), ctx_.g.ImpulseOn);
    txtImpulseOff = numberBox(this, QStringLiteral("txtImpulseOff"), ctx_.g.ImpulseOff);
    cmdReset = button(this, QStringLiteral("Сброс"), QStringLiteral("cmdReset"));
    cmdApply = button(this, QStringLiteral("Применить"), QStringLiteral("cmdApply"));
    cmdOK = button(this, QStringLiteral("ОК"), QStringLiteral("cmdOK"));
    cmdClose = button(this, QStringLiteral("Закрыть"), QStringLiteral("cmdClose"));
    cmdOK->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(kOn, txtImpulseOn);
    form->addRow(kOff, txtImpulseOff);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdReset, cmdApply, cmdOK, cmdClose}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Fills in the texts 3500 and 1000 only. The global state and the store keep their values
    // until Apply, so closing the dialog drops the reset.
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        txtImpulseOn->setText(QStringLiteral("3500"));
        txtImpulseOff->setText(QStringLiteral("1000"));
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { modMain::ApplyThenClose(this, [this] { return Apply(); }); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    centre(this);
}

bool frmSetupVertuschka::Apply()
{
    // Both boxes are parsed before either value is stored, so one bad text cannot leave a new
    // switch-on level paired with an old switch-off level.
    const auto on = wholeOf(txtImpulseOn);
    const auto off = wholeOf(txtImpulseOff);
    if (!on || !off) {
        // If the switch-on level parsed, the fault is in the switch-off level; otherwise the
        // switch-on level is named, also when both are bad.
        refuseNotANumber(on ? kOff : kOn, windowTitle());
        return false;
    }
    modMain::GlobalState& g = ctx_.g;
    g.ImpulseOn = *on;
    g.ImpulseOff = *off;
    // These two go to the Config section, unlike the marker's values, which have the Otmetchick
    // section.
    ctx_.store.writeInt(settingskeys::Config, QStringLiteral("ImpulseOn"), g.ImpulseOn);
    ctx_.store.writeInt(settingskeys::Config, QStringLiteral("ImpulseOff"), g.ImpulseOff);
    modMain::RefreshAll(ctx_, 1);
    return true;
}
