/*
 * Looks up a program variable by the typed name and shows it in a window that fits its width to
 * the text. An edit of the combo box reaches showValue, which gets the line from ValueText,
 * measures it with WholeTextWidth and resizes only if the width changes. Values are read at that
 * moment through a reference to the shared state, so a shown value does not follow later changes,
 * and the state must outlive the window.
 */
#include "signal/frmViewValue.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>

#include "model/WindowParts.h"
#include "text/Numbers.h"

namespace signalview {

const QStringList& ValueNames()
{
    // The combo box keeps this order as written, so a new name has to be put in its sorted place
    // by hand.
    static const QStringList names = {
        QStringLiteral("DataNGlobal"),   QStringLiteral("DataSave"),     QStringLiteral("Imposition"),
        QStringLiteral("MinSizeWindow"), QStringLiteral("NameValScaleY"), QStringLiteral("PathFileData"),
        QStringLiteral("Pi"),            QStringLiteral("ScanTime"),     QStringLiteral("ViewScan"),
    };
    return names;
}

int WholeTextWidth(const QLineEdit* box, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins margins = box->textMargins();
    // The line edit keeps 2 pixels on either side of its text, and 1 for the cursor after it.
    const QSize contents(box->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * 2 + 1,
                         box->fontMetrics().height());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, box).width();
}

QString ValueText(const modMain::GlobalState& g, const QString& typed)
{
    for (const QString& name : ValueNames()) {
        // The whole name must match: "pi" finds Pi, but "Scan" finds nothing. A name added to
        // ValueNames needs its own branch below, or its value stays empty.
        if (name.compare(typed, Qt::CaseInsensitive) != 0) continue;
        QString value;
        if (name == QLatin1String("Pi"))
            value = vb::cstr(modMain::Pi);
        else if (name == QLatin1String("DataNGlobal"))
            value = vb::intText(modMain::DataNGlobal);
        else if (name == QLatin1String("MinSizeWindow"))
            value = vb::intText(modMain::MinSizeWindow);
        else if (name == QLatin1String("PathFileData"))
            value = g.PathFileData;
        else if (name == QLatin1String("DataSave"))
            value = vb::boolText(g.DataSave);
        else if (name == QLatin1String("Imposition"))
            value = vb::boolText(g.Imposition);
        else if (name == QLatin1String("ViewScan"))
            value = vb::boolText(g.ViewScan);
        else if (name == QLatin1String("ScanTime"))
            value = vb::intText(g.ScanTime);
        else if (name == QLatin1String("NameValScaleY"))
            value = g.NameValScaleY;
        return name + QStringLiteral(" = ") + value;
    }
    return QStringLiteral("Unknown value ...");
}

frmViewValue::frmViewValue(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), g_(ctx.g)
{
    setWindowTitle(QStringLiteral("Переменные"));
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->setInsertPolicy(QComboBox::NoInsert);
    cmbValue->addItems(ValueNames());
    // Filling an empty combo box selects its first name; -1 undoes that. The signals are connected
    // later, so showValue cannot run before baseWidth_ is measured.
    cmbValue->setCurrentIndex(-1);
    txtInfo = new QLineEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setFrame(false);
    QPalette p = txtInfo->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    txtInfo->setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmbValue);
    layout->addWidget(txtInfo);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int t = modMain::TwipsPerPixel(this);
    setMinimumWidth(4000 / t);
    connect(cmbValue, &QComboBox::currentTextChanged, this, &frmViewValue::showValue);
    connect(cmbValue, &QComboBox::editTextChanged, this, &frmViewValue::showValue);
    adjustSize();
    // Measured after adjustSize() has laid the box out; showValue never makes the box narrower
    // than this.
    baseWidth_ = txtInfo->width();
    modMain::CentreOnScreen(this);
}

void frmViewValue::showValue(const QString& typed)
{
    const QString text = ValueText(g_, typed);
    txtInfo->setText(text);
    // The box is as wide as its text needs (a data file's path in a deep folder), but no wider
    // than the screen leaves it (less the window's frame once more, so that the window centred
    // on the screen stays on it whole); a text wider still shows its end, the file's name.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int around = frameGeometry().width() - txtInfo->width() + (frameGeometry().width() - QWidget::width());
    const int room = screen ? screen->availableGeometry().width() - around : 0;
    const int needs = WholeTextWidth(txtInfo, text);
    // The base width wins over the screen limit, also when no screen is found and room is 0. With
    // a base of 244 and room for 1890, a text needing 60 gives 244, 900 gives 900 and 2500 gives
    // 1890.
    const int width = std::max(baseWidth_, std::min(needs, room));
    // While the width stays the same the window is not centred again, so it keeps the place the
    // user moved it to.
    if (width != txtInfo->minimumWidth()) {
        txtInfo->setMinimumWidth(width);
        // Applies the new minimum at once, so that the centring below works with the final size.
        layout()->activate();
        adjustSize();
        modMain::CentreOnScreen(this);
    }
    if (needs > width) txtInfo->setCursorPosition(static_cast<int>(text.size()));
}

}  // namespace signalview
