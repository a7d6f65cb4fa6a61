#include "signal/frmViewValue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/WindowParts.h"
#include "text/Numbers.h"

namespace signalview {

const QStringList& ValueNames()
{
    static const QStringList names = {
        QStringLiteral("DataNGlobal"),   QStringLiteral("DataSave"),     QStringLiteral("Imposition"),
        QStringLiteral("MinSizeWindow"), QStringLiteral("NameValScaleY"), QStringLiteral("PathFileData"),
        QStringLiteral("Pi"),            QStringLiteral("ScanTime"),     QStringLiteral("ViewScan"),
    };
    return names;
}

QString ValueText(const modMain::GlobalState& g, const QString& typed)
{
    for (const QString& name : ValueNames()) {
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
    modMain::CentreOnScreen(this);
}

void frmViewValue::showValue(const QString& typed)
{
    txtInfo->setText(ValueText(g_, typed));
}

}  // namespace signalview
