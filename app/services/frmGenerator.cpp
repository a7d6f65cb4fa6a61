#include "services/frmGenerator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "services/DialogControls.h"
#include "services/ServiceSamples.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace {

QSlider* makeSlider(QWidget* parent, const char* name, int lo, int hi, int large, int small)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setPageStep(large);
    s->setSingleStep(small);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(std::max(1, (hi - lo) / 10));
    return s;
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& caption, std::initializer_list<QSlider*> sliders)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(f);
    for (QSlider* s : sliders) {
        s->setParent(f);
        l->addWidget(s);
    }
    return f;
}

// "### ##0" without the blanks the pattern leaves in front of a short number.
QString grouped(int32_t v)
{
    return vb::formatTrimmed(v, QStringLiteral("### ##0"));
}

}  // namespace

frmGenerator::frmGenerator(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmGenerator"));
    setWindowTitle(QStringLiteral("Генератор"));

    sldN = makeSlider(this, "sldN", 1, 32, 5, 1);
    sldA = makeSlider(this, "sldA", 0, 10000, 1000, 1);
    sldF1 = makeSlider(this, "sldF1", 0, services::GeneratorF1Max, 10, 1);
    sldF1->setToolTip(QStringLiteral("Грубо"));
    sldF2 = makeSlider(this, "sldF2", 0, services::GeneratorF2Max, 10, 1);
    sldF2->setToolTip(QStringLiteral("Точно"));
    sldS = makeSlider(this, "sldS", 0, 359, 5, 1);
    SliderC = makeSlider(this, "SliderC", 0, 10000, 5, 1);

    fraN = makeFrame(this, "fraN", QStringLiteral("Канал"), {sldN});
    fraA = makeFrame(this, "fraA", QStringLiteral("Амплитуда, мВ"), {sldA});
    fraF = makeFrame(this, "fraF", QStringLiteral("Частота, Гц"), {sldF1, sldF2});
    fraS = makeFrame(this, "fraS", QStringLiteral("Фаза"), {sldS});
    FrameC = makeFrame(this, "FrameC", QStringLiteral("Постоянная составляющая"), {SliderC});

    optType[0] = new QRadioButton(QStringLiteral("Синусоидальный сигнал"), this);
    optType[1] = new QRadioButton(QStringLiteral("Прямоугольный сигнал"), this);
    for (int i = 0; i < 2; ++i) {
        QRadioButton* b = optType[static_cast<std::size_t>(i)];
        b->setObjectName(QStringLiteral("optType(%1)").arg(i));
        connect(b, &QRadioButton::clicked, this, [this, i] { v_.Type = i; });
    }
    optType[0]->setChecked(true);

    cmdClear = services::CommandButton(this, "cmdClear", QStringLiteral("Очистить"));
    cmdAdd = services::CommandButton(this, "cmdAdd", QStringLiteral("Добавить"), true);
    cmdClose = services::CommandButton(this, "cmdClose", QStringLiteral("Закрыть"));
    connect(cmdAdd, &QPushButton::clicked, this, &frmGenerator::cmdAdd_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmGenerator::cmdClear_Click);
    // Escape closes the window like "Закрыть" (QDialog's reject).
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* types = new QVBoxLayout;
    types->addWidget(optType[0]);
    types->addWidget(optType[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* f : {fraN, fraA, fraF, fraS, FrameC}) layout->addWidget(f);
    layout->addLayout(types);
    layout->addLayout(buttons);

    // A slider's position is its value, however it moved (click, drag, keys).
    const auto follow = [this](QSlider* s, auto setter) {
        connect(s, &QSlider::valueChanged, this, [this, setter](int pos) {
            if (loading_) return;
            setter(pos);
            OutValue();
        });
    };
    follow(sldN, [this](int p) { v_.N = p; });
    follow(sldA, [this](int p) { v_.A = p; });
    follow(sldF1, [this](int p) { v_.F1 = p; });
    follow(sldF2, [this](int p) { v_.F2 = p; });
    follow(sldS, [this](int p) { v_.S = p; });
    follow(SliderC, [this](int p) { v_.Const = p; });
    connect(sldF1, &QSlider::valueChanged, this, [this] { sldF1_Change(); });

    const double dpi = modMain::logicalDpi(this);
    setFixedSize(QSize(modMain::twipsToPixels(5055, dpi), modMain::twipsToPixels(7230, dpi)).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);

    // Load: the stored values into the sliders; the coarse slider's change handling runs at
    // once (a coarse frequency at the top leaves no fine part).
    v_ = services::LoadGeneratorValues(ctx_.store);
    loading_ = true;
    sldN->setValue(v_.N);
    sldA->setValue(v_.A);
    sldF1->setValue(v_.F1);
    sldF1_Change();
    sldF2->setValue(static_cast<int>(vb::roundHalfEven(v_.F2)));
    sldS->setValue(v_.S);
    SliderC->setValue(v_.Const);
    loading_ = false;
    optType[static_cast<std::size_t>(v_.Type)]->setChecked(true);
    OutValue();

    connect(&ctx_.run, &modMain::RunState::changed, this, [this] { followMeasuring(); });
    followMeasuring();
}

void frmGenerator::sldF1_Change()
{
    // The highest frequency is 1000 Hz with no fraction.
    if (sldF1->value() == sldF1->maximum()) {
        const bool wasLoading = loading_;
        loading_ = true;
        sldF2->setValue(0);
        loading_ = wasLoading;
        sldF2->setEnabled(false);
        v_.F2 = 0;
        OutValue();
    } else {
        sldF2->setEnabled(true);
    }
}

void frmGenerator::OutValue()
{
    fraN->setTitle(QStringLiteral("Канал: ") + QString::number(v_.N));
    fraA->setTitle(QStringLiteral("Амплитуда: ") + grouped(v_.A) + QStringLiteral(" мВ"));
    fraF->setTitle(QStringLiteral("Частота: ") + vb::format(v_.frequency(), QStringLiteral("Standard")) +
                   QStringLiteral(" Гц"));
    fraS->setTitle(QStringLiteral("Фаза: ") + QString::number(v_.S) + QStringLiteral("°"));
    FrameC->setTitle(QStringLiteral("Постоянная составляющая: ") + grouped(v_.Const) + QStringLiteral(" мВ"));
}

void frmGenerator::followMeasuring()
{
    const bool idle = !ctx_.run.measuring();
    cmdAdd->setEnabled(idle);
    cmdClear->setEnabled(idle);
}

bool frmGenerator::haveRecord() const
{
    if (ctx_.g.DataN >= 1 && ctx_.g.FreqDesc >= 1) return true;
    platform::MsgBox(services::NoRecordText(), platform::MbExclamation, QStringLiteral("Внимание"));
    return false;
}

void frmGenerator::cmdAdd_Click()
{
    if (ctx_.run.measuring()) return;
    if (sldF1->value() == 0 && sldF2->value() == 0) {
        platform::MsgBox(QStringLiteral("Значение частоты должно быть больше нуля."), platform::MbExclamation,
                         QStringLiteral("Внимание"));
        return;
    }
    if (!haveRecord()) return;
    services::SaveGeneratorValues(ctx_.store, v_);
    services::AddGeneratorSignal(ctx_.g, v_);
    samplesWritten();
}

void frmGenerator::cmdClear_Click()
{
    if (ctx_.run.measuring()) return;
    if (!haveRecord()) return;
    services::ClearGeneratorChannel(ctx_.g, v_.N);
    samplesWritten();
}

void frmGenerator::samplesWritten()
{
    services::ChannelSamplesWritten(ctx_, {v_.N});
    modMain::RefreshAll(ctx_, -1);
}
