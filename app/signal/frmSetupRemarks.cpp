/*
 * Edits the look of the callouts on sliders and shows the result at once in a preview picture. The
 * constructor loads the stored appearance into the sliders; after that, a changed slider value
 * redraws the preview through values(), which gathers the slider positions into one appearance.
 * The same values() supplies what is written to the store, so the preview and the stored result
 * come from one source.
 */
#include "signal/frmSetupRemarks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include "model/AppContext.h"
#include "signal/frmViewSignal.h"

namespace signalview {

namespace {

// The preview picture: 5295 x 5295 twips.
constexpr int kPreviewSize = 353;

}  // namespace

frmSetupRemarks::frmSetupRemarks(modMain::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSetupRemarks"));
    setWindowTitle(QStringLiteral("Настройка вида выносок"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* grid = new QGridLayout(this);
    pctViewRemarks_ = new QLabel(this);
    pctViewRemarks_->setObjectName(QStringLiteral("pctViewRemarks"));
    pctViewRemarks_->setFixedSize(kPreviewSize, kPreviewSize);
    // The picture spans ten grid rows, two for each of the five sliders (caption and slider), and
    // the buttons take row 10. Another slider needs a larger span and a lower button row.
    grid->addWidget(pctViewRemarks_, 0, 0, 10, 1);

    int row = 0;
    auto addSlider = [&](const char* name, const char* caption, int low, int high) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(name));
        // The range is set before the signal is connected: raising the minimum from 0 to 1 changes
        // the value, and BuildViewRemarks would then read slider pointers that are not yet
        // assigned.
        s->setRange(low, high);
        s->setPageStep(1);
        s->setTickPosition(QSlider::TicksBelow);
        grid->addWidget(label, row++, 1);
        grid->addWidget(s, row++, 1);
        connect(s, &QSlider::valueChanged, this, &frmSetupRemarks::BuildViewRemarks);
        return s;
    };
    back1_ = addSlider("SliderBackColor1", "Цвет фона выноски значения уровня", 1, 15);
    back2_ = addSlider("SliderBackColor2", "Цвет фона выноски значения интервала", 1, 15);
    line_ = addSlider("SliderLineColor", "Цвет линий и шрифта", 0, 15);
    width_ = addSlider("SliderLineWidth", "Толщина линий", 1, 5);
    font_ = addSlider("SliderFontSize", "Размер шрифта", 8, 12);

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // Without this a focused button would become the default one, and Enter would press it
        // instead of ОК.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* reset = addButton("cmdReset", "Сброс");
    QPushButton* apply = addButton("cmdApply", "Применить");
    QPushButton* ok = addButton("cmdOK", "ОК");
    QPushButton* cancel = addButton("cmdCancel", "Отмена");
    ok->setDefault(true);
    grid->addLayout(buttons, 10, 0, 1, 2);
    connect(reset, &QPushButton::clicked, this, &frmSetupRemarks::cmdReset);
    connect(apply, &QPushButton::clicked, this, &frmSetupRemarks::cmdApply);
    connect(ok, &QPushButton::clicked, this, [this] {
        cmdApply();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The stored appearance, limited to the sliders' ranges.
    const RemarkAppearance a = ReadRemarkAppearance(ctx_.store);
    // All five sliders must exist by now, because a changed value runs BuildViewRemarks, which
    // reads them all.
    back1_->setValue(a.backColor1);
    back2_->setValue(a.backColor2);
    line_->setValue(a.lineColor);
    width_->setValue(a.lineWidth);
    font_->setValue(a.fontSize);
    // Needed for the case where no slider moved: stored values of 1, 1, 0, 1 and 8 equal the
    // minimums, so no signal has drawn the preview.
    BuildViewRemarks();
    setFixedSize(sizeHint());
}

// Starts from the stored appearance, so anything in it that no slider covers keeps its stored
// value.
RemarkAppearance frmSetupRemarks::values() const
{
    RemarkAppearance a = ReadRemarkAppearance(ctx_.store);
    a.backColor1 = back1_->value();
    a.backColor2 = back2_->value();
    a.lineColor = line_->value();
    a.lineWidth = width_->value();
    a.fontSize = font_->value();
    return a;
}

// Finds the slider by its object name, such as "SliderLineWidth"; an unknown name gives null.
QSlider* frmSetupRemarks::slider(const QString& name) const
{
    return findChild<QSlider*>(name);
}

QPushButton* frmSetupRemarks::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

// A new QImage has undefined pixels, so the picture depends on PreviewRemarks to paint its whole
// area.
void frmSetupRemarks::BuildViewRemarks()
{
    preview_ = QImage(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
    SetPictureResolution(preview_);
    PreviewRemarks(preview_, values());
    pctViewRemarks_->setPixmap(QPixmap::fromImage(preview_));
}

// Moving the sliders redraws the preview through their signals; the defaults reach the store only
// with a later cmdApply or ОК.
void frmSetupRemarks::cmdReset()
{
    const RemarkAppearance d;
    back1_->setValue(d.backColor1);
    back2_->setValue(d.backColor2);
    line_->setValue(d.lineColor);
    width_->setValue(d.lineWidth);
    font_->setValue(d.fontSize);
}

// BuildSignal is handed no appearance, so the store is written first. If no signal window is open,
// writing is all that happens.
void frmSetupRemarks::cmdApply()
{
    WriteRemarkAppearance(ctx_.store, values());
    if (frmViewSignal* v = OpenSignalView(ctx_)) v->BuildSignal();
}

}  // namespace signalview
