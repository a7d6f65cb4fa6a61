#include "ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

MessageSink* g_sink = nullptr;

MessageSink& programSink()
{
    static const QString logPath = qEnvironmentVariable("QUANDRELL_MESSAGE_LOG");
    static FileMessageSink fileSink(logPath);
    static WidgetMessageSink widgetSink;
    if (!logPath.isEmpty()) return fileSink;
    return widgetSink;
}

QDialogButtonBox::StandardButton toStandard(int result)
{
    switch (result) {
    case MrOk: return QDialogButtonBox::Ok;
    case MrCancel: return QDialogButtonBox::Cancel;
    case MrAbort: return QDialogButtonBox::Abort;
    case MrRetry: return QDialogButtonBox::Retry;
    case MrIgnore: return QDialogButtonBox::Ignore;
    case MrYes: return QDialogButtonBox::Yes;
    case MrNo: return QDialogButtonBox::No;
    default: return QDialogButtonBox::NoButton;
    }
}

std::vector<int> buttonResults(int flags)
{
    switch (flags & 7) {
    case MbOkCancel: return {MrOk, MrCancel};
    case MbAbortRetryIgnore: return {MrAbort, MrRetry, MrIgnore};
    case MbYesNoCancel: return {MrYes, MrNo, MrCancel};
    case MbYesNo: return {MrYes, MrNo};
    case MbRetryCancel: return {MrRetry, MrCancel};
    default: return {MrOk};
    }
}

}  // namespace

int defaultAnswer(int flags)
{
    const auto results = buttonResults(flags);
    size_t index = (flags & MbDefaultButton3) ? 2 : (flags & MbDefaultButton2) ? 1 : 0;
    if (index >= results.size()) index = 0;
    return results[index];
}

namespace {

// Room left around a box on its screen for the window system's frame and title bar.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

// The style's picture of the box's icon; none without an icon.
std::optional<QStyle::StandardPixmap> iconOf(int flags)
{
    switch (flags & 0x70) {
    case MbCritical: return QStyle::SP_MessageBoxCritical;
    case MbQuestion: return QStyle::SP_MessageBoxQuestion;
    case MbExclamation: return QStyle::SP_MessageBoxWarning;
    case MbInformation: return QStyle::SP_MessageBoxInformation;
    default: return std::nullopt;
    }
}

// Sizes the text: its own size, wrapped as a message box wraps it (at half the screen's width,
// at most 500 pixels, once it is wider; a word longer than a line, a path, is broken where it
// must be); then, where the box would stand beyond the screen's available area (room left for
// the frame), the text is given as much less height and scrolls in what is left.
void fitText(QDialog* box, QTextEdit* text, const QRect& area)
{
    const QSize most(area.width() - kFrameWidth, area.height() - kFrameHeight);
    const int softLimit = std::min(area.width() / 2, 500);
    // Measured on a copy: the view lays its own document out at its width of the moment.
    QTextDocument doc;
    doc.setDefaultFont(text->font());
    doc.setDocumentMargin(text->document()->documentMargin());
    doc.setDefaultTextOption(text->document()->defaultTextOption());
    doc.setPlainText(text->toPlainText());
    const int width = std::min(static_cast<int>(std::ceil(doc.idealWidth())) + 1, softLimit);
    doc.setTextWidth(width);
    QSize room(width, static_cast<int>(std::ceil(doc.size().height())));
    // The box with the whole text.
    auto boxWith = [box, text](QSize r) {
        text->setFixedSize(r);
        box->layout()->activate();
        return box->sizeHint();
    };
    QSize total = boxWith(room);
    // As wide as the title needs, where the screen has the room.
    const int titleNeeds = std::min(box->fontMetrics().horizontalAdvance(box->windowTitle()) + 50, most.width());
    if (total.width() < titleNeeds) total = boxWith(room += QSize(titleNeeds - total.width(), 0));
    // Too tall: the text scrolls up and down, its scroll bar beside it.
    if (total.height() > most.height()) {
        const int bar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text);
        const int least = 3 * text->fontMetrics().lineSpacing();
        boxWith(QSize(room.width() + bar, std::max(least, room.height() - (total.height() - most.height()))));
    }
}

}  // namespace

std::unique_ptr<QDialog> MakeMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setWindowTitle(request.title);
    auto* grid = new QGridLayout(box.get());
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int column = 0;
    if (const auto icon = iconOf(request.flags)) {
        const QStyle* style = box->style();
        const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get());
        auto* picture = new QLabel(box.get());
        picture->setObjectName(QStringLiteral("lblIcon"));
        picture->setPixmap(style->standardIcon(*icon, nullptr, box.get()).pixmap(side, side));
        grid->addWidget(picture, 0, column++, Qt::AlignTop);
    }
    // The text reads as a message box's label: no frame, the window's colour, selectable as the
    // style has it; it keeps no focus from the buttons.
    auto* text = new QTextEdit(box.get());
    text->setObjectName(QStringLiteral("txtMessage"));
    text->setFrameShape(QFrame::NoFrame);
    text->viewport()->setBackgroundRole(QPalette::Window);
    text->setFocusPolicy(Qt::NoFocus);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->document()->setDocumentMargin(0);
    text->setPlainText(request.text);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextInteractionFlags(
        box->style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, box.get())));
    grid->addWidget(text, 0, column);
    auto* buttons = new QDialogButtonBox(box.get());
    buttons->setObjectName(QStringLiteral("buttons"));
    for (int r : buttonResults(request.flags)) buttons->addButton(toStandard(r));
    QObject::connect(buttons, &QDialogButtonBox::clicked, box.get(), [dialog = box.get(), buttons](QAbstractButton* b) {
        const QDialogButtonBox::StandardButton pressed = buttons->standardButton(b);
        for (int r : {MrOk, MrCancel, MrAbort, MrRetry, MrIgnore, MrYes, MrNo})
            if (toStandard(r) == pressed) dialog->done(r);
    });
    grid->addWidget(buttons, 1, 0, 1, column + 1);
    if (QPushButton* preferred = buttons->button(toStandard(defaultAnswer(request.flags)))) {
        preferred->setDefault(true);
        preferred->setFocus();
    }
    const QScreen* screen = parent ? parent->window()->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    fitText(box.get(), text, screen ? screen->availableGeometry() : QRect(0, 0, 800, 600));
    return box;
}

int ResultOf(const MessageRequest& request, int dialogResult)
{
    const auto results = buttonResults(request.flags);
    if (std::find(results.begin(), results.end(), dialogResult) != results.end()) return dialogResult;
    // Closed with Escape or the window's close box: the escape answer, Cancel before No.
    for (int escape : {MrCancel, MrNo})
        if (std::find(results.begin(), results.end(), escape) != results.end()) return escape;
    return results.front();
}

int WidgetMessageSink::show(const MessageRequest& request)
{
    // Owned by the window it opened over, which may be closed and deleted while the box waits.
    const QPointer<QDialog> box = MakeMessageBox(request, QApplication::activeWindow()).release();
    const int result = box->exec();
    const int answer = ResultOf(request, box ? result : 0);
    delete box.data();
    return answer;
}

int RecordingMessageSink::show(const MessageRequest& request)
{
    shown.push_back(request);
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return defaultAnswer(request.flags);
}

int FileMessageSink::show(const MessageRequest& request)
{
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Joined, not filled into a pattern: a title or text with "%1" must stay as it is.
        file.write((u'[' + request.title + QStringLiteral("] flags ") + QString::number(request.flags) +
                    u'\n' + request.text + QStringLiteral("\n\n"))
                       .toUtf8());
    }
    return defaultAnswer(request.flags);
}

MessageSink& messageSink()
{
    return g_sink ? *g_sink : programSink();
}

void setMessageSink(MessageSink* sink)
{
    g_sink = sink;
}

int MsgBox(const QString& text, int flags, const QString& title)
{
    return messageSink().show(MessageRequest{text, title, flags});
}

}  // namespace platform
