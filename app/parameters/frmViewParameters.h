// The parameter value window "Параметры": the active channel's main parameter as white text on
// black, in the largest monospaced font (200 down to 8 points) that fits the window, drawn into
// a persistent picture; its copy puts the text with four header lines on the clipboard.
// The recompute reaches it (RefreshAll: OutData(true, false); the active channel's refresh:
// OutData(false, false)); a resize draws again.
#pragma once

#include <QImage>
#include <QString>

#include "model/ViewWindow.h"

namespace parameters {

class frmViewParameters : public modMain::ViewWindow {
    Q_OBJECT
public:
    explicit frmViewParameters(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewParameters() override;

    // Builds the active channel's value text (recompute: the levels of types 0, 1, 14 and 15 are
    // computed first; the other types always run their computation) and draws it, or puts it with
    // the header on the clipboard.
    void OutData(bool recompute, bool toClipboard);
    // OutData(true, true).
    void CopyToBuffer();

    // The picture pctOut as last drawn, the text and font size drawn.
    const QImage& pctOut() const { return picture_; }
    const QString& shownText() const { return text_; }
    int fontSize() const { return fontSize_; }

    // The monospaced Cyrillic font the window writes with.
    static QString FontFamily();

    QSize sizeHint() const override;

    void refreshAll(const modMain::RefreshPass& pass) override;
    void refreshActiveChannel(const modMain::RefreshPass& pass) override;
    void rebuild() override {}

protected:
    void build() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString computeText(bool recompute, bool clipboard);
    void draw(const QString& text);

    QImage picture_;
    QString text_;
    int fontSize_ = 8;
};

// The open value window, or nullptr.
frmViewParameters* OpenParametersView(modMain::AppContext& ctx);

}  // namespace parameters
