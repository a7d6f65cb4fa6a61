/*
 * Edits a working copy of the marker settings, f_, and on request turns it into a channel of the
 * record in memory. Boxes and up-downs write to f_ through the handlers set by bindNumber, while
 * the switch and the edge buttons write to it directly. Apply works from f_ alone: it runs its
 * checks, writes the pulses and the channel's description into the global state, and then has the
 * rest of the program refresh. The settings store is read once on opening and written only by OK.
 */
#include "services/frmServiceOtmetchick.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "services/DialogControls.h"
#include "services/ServiceSamples.h"
#include "services/UpDown.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace {

const QString kTitle = QStringLiteral("Искусственный отметчик");

QLineEdit* numberBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(70);
    services::SetupNumberBox(box);
    return box;
}

// The limits bind the arrows only; a number typed into the box next to it can lie outside them.
services::UpDown* upDown(QWidget* parent, const char* name, int lo, int hi)
{
    auto* ud = new services::UpDown(lo, hi, parent);
    ud->setObjectName(QString::fromLatin1(name));
    return ud;
}

}  // namespace

frmServiceOtmetchick::frmServiceOtmetchick(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmServiceOtmetchick"));
    setWindowTitle(kTitle);

    Label4 = new QLabel(QStringLiteral("Канал отметчика"), this);
    txtChannelO = numberBox(this, "txtChannelO");
    udChannelO = upDown(this, "udChannelO", 1, 32);
    Label1 = new QLabel(QStringLiteral("Количество периодов"), this);
    txtPeriodN = numberBox(this, "txtPeriodN");
    udPeriodN = upDown(this, "udPeriodN", 1, 1024);
    chkOnZero = new QCheckBox(QStringLiteral("Срабатывание отметчика при переходе через ноль"), this);
    chkOnZero->setObjectName(QStringLiteral("chkOnZero"));
    lblChannelA = new QLabel(QStringLiteral("Опорный канал"), this);
    txtChannelA = numberBox(this, "txtChannelA");
    udChannelA = upDown(this, "udChannelA", 1, 32);
    fraFront = new QGroupBox(this);
    fraFront->setObjectName(QStringLiteral("fraFront"));
    // Both buttons are children of the frame, so they exclude each other.
    optFront[0] = new QRadioButton(QStringLiteral("Срабатывание отметчика по фронту"), fraFront);
    optFront[1] = new QRadioButton(QStringLiteral("Срабатывание отметчика по спаду"), fraFront);
    auto* edges = new QVBoxLayout(fraFront);
    for (int i = 0; i < 2; ++i) {
        QRadioButton* b = optFront[static_cast<std::size_t>(i)];
        b->setObjectName(QStringLiteral("optFront(%1)").arg(i));
        edges->addWidget(b);
        // Button 0 is the rising edge and sets Front to true, button 1 sets it to false. The
        // opening code below uses the same mapping in reverse.
        connect(b, &QRadioButton::clicked, this, [this, i] { f_.Front = i == 0; });
    }
    lblShiftF = new QLabel(QStringLiteral("Фазовый сдвиг"), this);
    txtShiftF = numberBox(this, "txtShiftF");
    udShiftF = upDown(this, "udShiftF", 0, 359);

    cmdApply = services::CommandButton(this, "cmdApply", QStringLiteral("Применить"));
    cmdOK = services::CommandButton(this, "cmdOK", QStringLiteral("ОК"), true);
    cmdCancel = services::CommandButton(this, "cmdCancel", QStringLiteral("Отмена"));

    auto* grid = new QGridLayout;
    // Lays out one label, box and up-down as a grid row. Rows 2 and 4 are left to the switch and
    // the edge frame, which span both columns.
    const auto row = [grid](int r, QLabel* label, QLineEdit* box, services::UpDown* ud) {
        grid->addWidget(label, r, 0);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(box);
        pair->addWidget(ud);
        pair->addStretch();
        grid->addLayout(pair, r, 1);
    };
    row(0, Label4, txtChannelO, udChannelO);
    row(1, Label1, txtPeriodN, udPeriodN);
    grid->addWidget(chkOnZero, 2, 0, 1, 2);
    row(3, lblChannelA, txtChannelA, udChannelA);
    grid->addWidget(fraFront, 4, 0, 1, 2);
    row(5, lblShiftF, txtShiftF, udShiftF);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdApply);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // The bindings are made before the boxes are filled, because the first setText calls are also
    // what bring the up-downs to the stored values.
    bindNumber(txtChannelO, udChannelO, &services::MarkerFields::ChannelO);
    bindNumber(txtPeriodN, udPeriodN, &services::MarkerFields::PeriodN);
    bindNumber(txtChannelA, udChannelA, &services::MarkerFields::ChannelA);
    bindNumber(txtShiftF, udShiftF, &services::MarkerFields::ShiftF);
    // `clicked` is not emitted by setChecked, so the opening code sets OnZero and calls
    // ConfigElements itself when the stored switch is on.
    connect(chkOnZero, &QCheckBox::clicked, this, [this] {
        f_.OnZero = chkOnZero->isChecked() ? 1 : 0;
        ConfigElements();
    });
    connect(cmdApply, &QPushButton::clicked, this, &frmServiceOtmetchick::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmServiceOtmetchick::cmdOK_Click);
    // "Отмена" and Escape close without storing anything.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    const double dpi = modMain::logicalDpi(this);
    setFixedSize(QSize(modMain::twipsToPixels(4470, dpi), modMain::twipsToPixels(3630, dpi)).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);

    // Opening: the stored fields into the boxes and their up-downs, the edge, the switch. The
    // switch's handling runs only when it turns the box on (the box starts clear), so with the
    // switch off every control stays enabled until the box is clicked.
    f_ = services::LoadMarkerFields(ctx_.store);
    // Filling a box fires its textChanged handler, which writes to f_. Reading from a separate
    // copy keeps the stored values independent of those writes.
    const services::MarkerFields stored = f_;
    txtChannelO->setText(QString::number(stored.ChannelO));
    txtPeriodN->setText(QString::number(stored.PeriodN));
    txtChannelA->setText(QString::number(stored.ChannelA));
    txtShiftF->setText(QString::number(stored.ShiftF));
    optFront[stored.Front ? 0 : 1]->setChecked(true);
    if (stored.OnZero != 0) {
        chkOnZero->setChecked(true);
        // Any stored value other than 0 becomes 1, the same value a click on the switch gives.
        f_.OnZero = 1;
        ConfigElements();
    }

    connect(&ctx_.run, &modMain::RunState::changed, this, [this] { followMeasuring(); });
    // The signal reports later changes only, so a dialog opened during a measurement needs this
    // first call.
    followMeasuring();
}

// Ties one box and its up-down to one field of f_, given as a pointer to member so that the four
// numbers share this code. The text is the single way in: an arrow step rewrites the text, and the
// text's handler then sets the field.
void frmServiceOtmetchick::bindNumber(QLineEdit* box, services::UpDown* ud, int32_t services::MarkerFields::*field)
{
    // A text that is a whole number within the 32-bit range sets the field (halves to even);
    // any other text leaves it. The up-down follows, within its own range.
    connect(box, &QLineEdit::textChanged, this, [this, ud, field](const QString& text) {
        const std::optional<double> v = modMain::NumberBoxValue(text);
        // The field keeps its last good number, so box and field can differ: emptying a box that
        // held 12 leaves 12 in f_, and Apply uses that 12.
        if (!v) return;
        // A value of 2.5 gives 2 and 3.5 gives 4, while 3000000000 does not fit and leaves the
        // field unchanged.
        const std::optional<int32_t> n = vb::clng(*v);
        if (!n) return;
        // The number is stored as typed, without clamping: 40 in a channel box puts 40 in f_,
        // although the up-down ends at 32.
        f_.*field = *n;
        ud->setValueQuietly(*n);
    });
    connect(ud, &services::UpDown::valueChanged, box, [box](int v) { box->setText(QString::number(v)); });
}

void frmServiceOtmetchick::ConfigElements()
{
    const bool onZero = f_.OnZero != 0;
    // Only the enabled state changes. The fields behind disabled controls keep their values and
    // still go through Apply's checks and into the store.
    for (QWidget* w : std::initializer_list<QWidget*>{lblChannelA, txtChannelA, udChannelA, fraFront, optFront[0],
                                                      optFront[1]})
        w->setEnabled(onZero);
    for (QWidget* w : std::initializer_list<QWidget*>{lblShiftF, txtShiftF, udShiftF}) w->setEnabled(!onZero);
}

void frmServiceOtmetchick::followMeasuring()
{
    // OK stays enabled and also goes through cmdApply_Click, which is why that method tests for a
    // measurement again.
    cmdApply->setEnabled(!ctx_.run.measuring());
}

// All checks and questions come before the first write, so a return from any of them leaves the
// record as it was. The method reports no result, and a caller cannot tell whether the marker was
// made.
void frmServiceOtmetchick::cmdApply_Click()
{
    // The record is the measurement's while one runs.
    if (ctx_.run.measuring()) return;
    modMain::GlobalState& g = ctx_.g;
    // The typed fields pass this check before they serve as array indexes below. The number of
    // frames held takes part, so the outcome can depend on the record and not only on the fields.
    if (const auto error = services::MarkerFieldsError(f_, modMain::FramesHeld(g))) {
        platform::MsgBox(*error, platform::MbExclamation, QStringLiteral("Внимание"));
        return;
    }
    // The question appears only when the target channel is switched on, and any answer other than
    // Yes stops here.
    if (g.ChannelOn[modMain::ChannelSlot(f_.ChannelO)] == 1 &&
        platform::MsgBox(QStringLiteral("Предлагаемый канал отметчика, занят. Заменить?"),
                         platform::MbYesNo | platform::MbExclamation, kTitle) != platform::MrYes)
        return;
    // The reference channel must be on even when the zero-crossing switch is off and its box is
    // disabled.
    if (g.ChannelOn[modMain::ChannelSlot(f_.ChannelA)] == 0) {
        platform::MsgBox(QStringLiteral("Опорный канал отключен!"), platform::MbExclamation, kTitle);
        return;
    }

    // Samples first, then the channel's description, then the notices: whatever reacts to the
    // notices or is redrawn by the refreshes below finds the finished channel.
    services::WriteMarkerPulses(g, f_.ChannelO, f_.PeriodN, f_.ShiftF);
    services::ConfigureMarkerChannel(g, f_.ChannelO);
    services::ChannelSamplesWritten(ctx_, {f_.ChannelO});
    ctx_.events.notifyChannelsChanged();

    ctx_.host.RefreshToolbarChannels();
    ctx_.host.RefreshToolbarMainMenu();
    ctx_.host.RefreshStatusBar();
    modMain::RefreshAll(ctx_, 1);
    platform::MsgBox(QStringLiteral("Искусственный отметчик успешно сформирован."), platform::MbInformation, kTitle);
}

void frmServiceOtmetchick::cmdOK_Click()
{
    cmdApply_Click();
    // Saves f_ and not the texts of the boxes, so an entry that could not be read as a number is
    // stored as the last good value.
    services::SaveMarkerFields(ctx_.store, f_);
    close();
}
