/*
 * Shows the active channel's value as large as the window allows and copies it with a header.
 * Refreshes, resizes and the copy command meet in OutData, where computeText first runs the
 * computation for the channel's type, which leaves its results in the shared state, and then has
 * the text made from that state. For the window the text is kept in text_ and a build is
 * requested; build draws it into picture_, and paintEvent merely copies that picture. For the
 * clipboard the text goes out directly and the window's text stays as it was.
 */
#include "parameters/frmViewParameters.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/AnalysisLibrary.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/StateEvents.h"
#include "parameters/ValueText.h"
#include "text/Numbers.h"

namespace parameters {

namespace {

// Millivolts to codes on the widest range, halves to even.
int32_t levelCodes(int32_t millivolts)
{
    return vb::clngOr(millivolts / modMain::MillivoltPerCode, 0);
}

// The style hint steers Qt to another fixed-width font when the family is missing. The overlay
// lines are aligned with blanks, so a proportional font would break their columns.
QFont fontOf(int pointSize)
{
    QFont f(frmViewParameters::FontFamily());
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(pointSize);
    return f;
}

// The widest line by the line spacing times the number of lines: three lines at a spacing of 20
// are 60 high. An empty text still splits into one empty line, so its height is not zero.
QSizeF measureLines(const QFontMetricsF& m, const QStringList& lines)
{
    qreal w = 0;
    for (const QString& l : lines) w = std::max(w, m.horizontalAdvance(l));
    return {w, m.lineSpacing() * lines.size()};
}

}  // namespace

frmViewParameters::frmViewParameters(modMain::AppContext& ctx, QWidget* parent)
    : ViewWindow(ctx, modMain::ViewKind::Parameters, &modMain::WindowOpenFlags::ViewParametersOpen, parent)
{
    setObjectName(QStringLiteral("frmViewParameters"));
    setWindowTitle(QStringLiteral("Параметры"));
    // Qt no longer clears the background before painting, so paintEvent supplies the black itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

frmViewParameters::~frmViewParameters() = default;

QString frmViewParameters::FontFamily()
{
    return QStringLiteral("DejaVu Sans Mono");
}

QSize frmViewParameters::sizeHint() const
{
    // At 15 twips to the pixel this is 309 by 217 pixels.
    return {4635 / 15, 3255 / 15};  // the designed size in twips
}

// The computation has to come before ParameterValueText, which reads what it left in the state.
// Turning recompute off skips the level computation alone.
QString frmViewParameters::computeText(bool recompute, bool clipboard)
{
    modMain::GlobalState& g = g_;
    const int32_t ch = modMain::ActiveChannelOrNone(g);
    // No record in the store: no value to compute or show.
    if (!ch || !ctx_.events.holdsRecord()) return QString();
    switch (ValueSourceOf(g.ChannelType[modMain::ChannelSlot(ch)])) {
        case ValueSource::Levels:
            if (recompute) modMain::AccountVolumeAndProbe(ctx_, ch);
            break;
        case ValueSource::SignalMax:
            ctx_.lib.AccountSignalMax(g);
            break;
        case ValueSource::Marker: {
            ctx_.lib.Otmetchick(g);
            // A speed below 0 (or not a number) counts as 0, for the later users too.
            if (!(g.FreqRotorBegin >= 0)) g.FreqRotorBegin = 0;
            // Comparisons with NaN are false, so the negated test catches it, where a plain "below
            // 0" would let it through.
            if (!(g.FreqRotorEnd >= 0)) g.FreqRotorEnd = 0;
            // ParameterValueText returns this field for type 3, so it must be set after the speeds
            // are corrected and before the text is read.
            g.FreqRotorText = RotationText(g.FreqRotorBegin, g.FreqRotorEnd, g.FreqRotorPercent1, g.FreqRotorPercent2);
            break;
        }
        case ValueSource::CurrentMeter:
            ctx_.lib.Vertuschka(g, levelCodes(g.ImpulseOn), levelCodes(g.ImpulseOff));
            break;
        case ValueSource::None:
            break;
    }
    return ParameterValueText(g, ch, clipboard);
}

void frmViewParameters::OutData(bool recompute, bool toClipboard)
{
    const QString text = computeText(recompute, toClipboard);
    // The clipboard branch leaves text_ and the picture alone. Without a record the value is
    // empty, but the header lines are still copied.
    if (toClipboard) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(ValueClipboardText(g_, text));
        return;
    }
    text_ = text;
    requestBuild();
}

void frmViewParameters::CopyToBuffer()
{
    OutData(true, true);
}

void frmViewParameters::build()
{
    draw(text_);
    update();
}

void frmViewParameters::draw(const QString& text)
{
    const QSize size = this->size();
    // The picture is at least 1 by 1 pixel, since a painter cannot work on an empty image.
    if (picture_.size() != size) picture_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture_.fill(Qt::black);
    QPainter p(&picture_);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Measuring against the picture makes the metrics use its resolution, the same one the text is
    // drawn with.
    fontSize_ = FitFontSize([&](int s) { return measureLines(QFontMetricsF(fontOf(s), &picture_), lines); },
                            QSizeF(picture_.size()));
    p.setFont(fontOf(fontSize_));
    p.setPen(Qt::white);
    const QFontMetricsF m(p.font(), &picture_);
    QStringList shown = lines;
    QPointF at(0, 0);
    // Overlay lines start at the top left corner. The blanks of the centred form are added after
    // the size is chosen, so they may hang over the edge: in a picture 300 wide, a text of 290
    // with blanks of 12 makes a box of 314, which starts at -7 and puts the text itself at 5.
    if (!g_.Imposition) {
        // Centred, with a blank on either side.
        for (QString& l : shown) l = QStringLiteral(" ") + l + QStringLiteral(" ");
        const QSizeF box = measureLines(m, shown);
        at = QPointF((picture_.width() - box.width()) / 2, (picture_.height() - box.height()) / 2);
    }
    // drawText takes the baseline, not the top of the line, hence the added ascent.
    for (qsizetype i = 0; i < shown.size(); ++i)
        p.drawText(QPointF(at.x(), at.y() + m.ascent() + i * m.lineSpacing()), shown[i]);
}

void frmViewParameters::refreshAll(const modMain::RefreshPass&)
{
    OutData(true, false);
}

void frmViewParameters::refreshActiveChannel(const modMain::RefreshPass&)
{
    OutData(false, false);
}

void frmViewParameters::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Until the first build there is no picture, and the window is plain black.
    if (picture_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, picture_);
}

void frmViewParameters::resizeEvent(QResizeEvent* event)
{
    ViewWindow::resizeEvent(event);
    OutData(true, false);
}

void frmViewParameters::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        ctx_.host.PopupMenu(QStringLiteral("mnuParameters"), event->globalPosition().toPoint());
}

frmViewParameters* OpenParametersView(modMain::AppContext& ctx)
{
    return dynamic_cast<frmViewParameters*>(ctx.views.get(modMain::ViewKind::Parameters));
}

}  // namespace parameters
