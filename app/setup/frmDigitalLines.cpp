/*
 * Moves a sixteen-bit word between two columns of check boxes and the module's TTL lines. A read
 * fetches the word, splits it into bits and shows them in the disabled input boxes; a write
 * gathers the output boxes into a word and sends it. The enable box sends its own state at each
 * click, apart from that word. The three slots test the run state first, and followMeasuring greys
 * their controls whenever that state changes. A non-zero status from the module is passed to the
 * error output.
 */
#include "setup/frmDigitalLines.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/RunState.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "model/modError.h"
#include "setup/ModuleAccess.h"

namespace setup {

std::array<bool, DigitalLineCount> LinesOfWord(int32_t word)
{
    std::array<bool, DigitalLineCount> lines{};
    for (int b = 0; b < DigitalLineCount; ++b) lines[static_cast<std::size_t>(b)] = (word >> b) & 1;
    return lines;
}

int32_t WordOfLines(const std::array<bool, DigitalLineCount>& lines)
{
    int32_t word = 0;
    for (int b = 0; b < DigitalLineCount; ++b)
        if (lines[static_cast<std::size_t>(b)]) word |= 1 << b;
    return word;
}

}  // namespace setup

namespace {

// Sixteen boxes "Канал №1".."Канал №16" in two columns of eight.
void addLineBoxes(QGridLayout* grid, std::array<QCheckBox*, setup::DigitalLineCount>& boxes, const QString& prefix,
                  QWidget* parent)
{
    // Captions count from 1, names and array indices from 0. Box 9 is "Канал №10" in row 1 of the
    // second column, and stands for bit 9 of the word.
    for (int i = 0; i < setup::DigitalLineCount; ++i) {
        auto* box = new QCheckBox(QStringLiteral("Канал №%1").arg(i + 1), parent);
        box->setObjectName(prefix + QStringLiteral("(%1)").arg(i));
        grid->addWidget(box, i % 8, i / 8);
        boxes[static_cast<std::size_t>(i)] = box;
    }
}

}  // namespace

frmDigitalLines::frmDigitalLines(modMain::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmDigitalLines"));
    setWindowTitle(QStringLiteral("Цифровые линии"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* in = new QGroupBox(QStringLiteral("Вход"), this);
    auto* inGrid = new QGridLayout(in);
    addLineBoxes(inGrid, chkCnannelIn, QStringLiteral("chkCnannelIn"), in);
    for (QCheckBox* box : chkCnannelIn) box->setEnabled(false);  // display only
    cmdRead = new QPushButton(QStringLiteral("Чтение"), in);
    cmdRead->setObjectName(QStringLiteral("cmdRead"));
    // The boxes fill rows 0 to 7, so the button takes row 8 across both columns.
    inGrid->addWidget(cmdRead, 8, 0, 1, 2);

    auto* out = new QGroupBox(QStringLiteral("Выход"), this);
    auto* outGrid = new QGridLayout(out);
    addLineBoxes(outGrid, chkCnannelOut, QStringLiteral("chkCnannelOut"), out);
    chkDigitalLinesEnable = new QCheckBox(QStringLiteral("Высокоимпендансное состояние"), out);
    chkDigitalLinesEnable->setObjectName(QStringLiteral("chkDigitalLinesEnable"));
    outGrid->addWidget(chkDigitalLinesEnable, 8, 0, 1, 2);
    cmdRecord = new QPushButton(QStringLiteral("Запись"), out);
    cmdRecord->setObjectName(QStringLiteral("cmdRecord"));
    outGrid->addWidget(cmdRecord, 9, 0, 1, 2);

    cmdClose = new QPushButton(QStringLiteral("Закрыть"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Buttons of a QDialog are auto-default unless told otherwise, and Enter could then press
    // "Запись" and write the outputs.
    for (QPushButton* b : {cmdRead, cmdRecord, cmdClose}) b->setAutoDefault(false);

    auto* frames = new QHBoxLayout;
    frames->addWidget(in);
    frames->addWidget(out);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    connect(cmdRead, &QPushButton::clicked, this, &frmDigitalLines::cmdRead_Click);
    connect(cmdRecord, &QPushButton::clicked, this, &frmDigitalLines::cmdRecord_Click);
    connect(chkDigitalLinesEnable, &QCheckBox::clicked, this, &frmDigitalLines::chkDigitalLinesEnable_Click);
    // Escape closes the window like "Закрыть" (QDialog's reject); it never writes the outputs.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The dialog may stay open while a measurement starts or ends. With this as the context
    // object, the connection ends together with the window.
    connect(&ctx_.run, &modMain::RunState::changed, this, [this] { followMeasuring(); });
    followMeasuring();

    const double dpi = modMain::logicalDpi(this);
    const QSize size(modMain::twipsToPixels(6855, dpi), modMain::twipsToPixels(3870, dpi));
    // The designed size is a minimum: in a direction where the fonts need more room, the layout's
    // hint wins.
    setFixedSize(size.expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);
}

void frmDigitalLines::followMeasuring()
{
    // "Закрыть" is not in the list, so the window can be closed during a measurement.
    const bool idle = !ctx_.run.measuring();
    for (QWidget* w : std::initializer_list<QWidget*>{chkDigitalLinesEnable, cmdRead, cmdRecord}) w->setEnabled(idle);
}

void frmDigitalLines::cmdRead_Click()
{
    if (ctx_.run.measuring()) return;
    int32_t word = 0;
    const int32_t status = setup::TtlIn(word);
    // Returning here leaves the input boxes with the last good reading.
    if (status != 0) {
        modError::OutError(status, ctx_.g);
        return;
    }
    const auto lines = setup::LinesOfWord(word);
    for (int i = 0; i < setup::DigitalLineCount; ++i)
        chkCnannelIn[static_cast<std::size_t>(i)]->setChecked(lines[static_cast<std::size_t>(i)]);
}

void frmDigitalLines::cmdRecord_Click()
{
    if (ctx_.run.measuring()) return;
    // All sixteen lines go out in one word, so an unchecked box sends 0 for its line.
    std::array<bool, setup::DigitalLineCount> lines{};
    for (int i = 0; i < setup::DigitalLineCount; ++i)
        lines[static_cast<std::size_t>(i)] = chkCnannelOut[static_cast<std::size_t>(i)]->isChecked();
    const int32_t status = setup::TtlOut(setup::WordOfLines(lines));
    if (status != 0) modError::OutError(status, ctx_.g);
}

void frmDigitalLines::chkDigitalLinesEnable_Click()
{
    // Qt toggles the box before it emits clicked, so undoing the click means inverting the state
    // found here. setChecked does not emit clicked, so the slot is not entered again.
    if (ctx_.run.measuring()) {
        // The box cannot be clicked while measuring; a click that got through changes nothing.
        chkDigitalLinesEnable->setChecked(!chkDigitalLinesEnable->isChecked());
        return;
    }
    const int32_t status = setup::EnableTtlOut(chkDigitalLinesEnable->isChecked());
    if (status != 0) modError::OutError(status, ctx_.g);
}
