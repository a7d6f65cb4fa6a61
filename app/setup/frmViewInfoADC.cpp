/*
 * Composes the module information text and shows it in a read-only box. InfoE140Text and
 * InfoE502Text only format data that was already read, so they need neither a window nor a device.
 * The constructor chooses by ModuleType: OutInfoE140 reads the module at that moment, while
 * OutInfoE502 formats the state the caller passed in. With another module type the box stays
 * empty.
 */
#include "setup/frmViewInfoADC.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "model/modError.h"
#include "model/modStart.h"
#include "text/Numbers.h"

namespace setup {

QString OutHexByte(uint8_t byte)
{
    // arg() pads with zeros but gives lower-case digits, hence toUpper: 10 becomes "0a", then
    // "0A".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString InfoE140Text(const E140Info& info, const QString& quandrellVersion, const QString& lusbapiVersion)
{
    QString text = modMain::LibraryVersionLine(QStringLiteral("Quandrell.dll"), quandrellVersion) +
                   QStringLiteral("\n\n") + modMain::LibraryVersionLine(QStringLiteral("Lusbapi.dll"), lusbapiVersion) +
                   QStringLiteral("\n\n");
    // The version lines are already in the text, so they also appear after a failed read;
    // info.texts is not looked at then.
    if (info.status != 0) return text + QStringLiteral("> Нет данных АЦП!!!");
    for (const QString& t : info.texts) text += t + QStringLiteral("\n\n");
    return text;
}

QString InfoE502Text(const modE502::E502State& s)
{
    // front() below needs at least one record.
    if (s.E502DevRecords.empty()) return QString();
    const X502DevRecord& r = s.E502DevRecords.front();
    const X502DevInfo& d = s.E502DevInfo;
    QStringList lines;
    lines << QStringLiteral("Модуль АЦП: ") + AnsiText(r.name, X502_DEVNAME_SIZE)
          << QStringLiteral("Серийный номер: ") + AnsiText(r.serial, X502_SERIAL_SIZE) << QString();

    // Each row tests one bit of the record's flags and gives one line, in table order. Flags of
    // 0x101, for example, give "да" for the DAC and the USB interface and "нет" for the rest.
    static const struct {
        uint32_t mask;
        const char16_t* label;
    } flags[] = {
        {0x1, u"Двухканальный ЦАП - "},
        {0x2, u"Гальваноразвязки - "},
        {0x4, u"Сигнальный процессор BlackFin - "},
        {0x100, u"Измертельный блок поддерживает интерфейс USB - "},
        {0x200, u"Измертельный блок поддерживает интерфейс Ethernet - "},
        {0x400, u"Измертельный блок поддерживает интерфейс PCI/PCI-Express - "},
        {0x8000, u"Измертельный блок выполнен в индустриалном исполнении - "},
        {0x10000, u"Во Flash-памяти присутствует информация о модуле - "},
        {0x20000, u"Во Flash-памяти присутствуют действительные калибровочные коэффициенты АЦП - "},
        {0x40000, u"Во Flash-памяти присутствуют действительные калибровочные коэффициенты ЦАП - "},
        {0x800000, u"Прошивка ПЛИС загружена - "},
        {0x1000000, u"Модуль открыт - "},
    };
    for (const auto& f : flags)
        lines << QString::fromUtf16(f.label) + ((r.flags & f.mask) ? QStringLiteral("да") : QStringLiteral("нет"));
    lines << QString();

    const uint32_t fw = d.mcu_firmware_version;
    QStringList mac;
    for (uint8_t b : d.factory_mac) mac << OutHexByte(b);
    lines << QStringLiteral("Версия ПЛИС: ") + QString::number(d.fpga_version >> 8) + QLatin1Char('.') +
                 QString::number(d.fpga_version & 0xFF)
          << QStringLiteral("Версия ПЛИС аналоговой части: ") + QString::number(d.plda_version)
          << QStringLiteral("Ревизия платы: ") + QString::number(d.board_revision)
          << QStringLiteral("Версия прошивки контроллера Cortex-M4: ") +
                 QStringLiteral("%1.%2.%3.%4").arg(fw >> 24).arg((fw >> 16) & 0xFF).arg((fw >> 8) & 0xFF).arg(fw & 0xFF)
          << QStringLiteral("Заводской MAC-адрес: ") + mac.join(QLatin1Char('.')) << QString();

    auto pair = [](const X502Calibration& c) {
        return vb::cstr(c.scale) + QStringLiteral("; смещение нуля ") + vb::cstr(c.offset);
    };
    // The same index picks the range text and its adc_calibration entry, so this order must match
    // the library's range order.
    static const char16_t* const ranges[X502_ADC_RANGE_COUNT] = {u"±10,0", u"±5,0", u"±2,0",
                                                                  u"±1,0",  u"±0,5", u"±0,2"};
    lines << QStringLiteral("Калибровочные коэффициенты измерительного модуля")
          << QStringLiteral("Калибровочные коэффициенты АЦП");
    for (int i = 0; i < X502_ADC_RANGE_COUNT; ++i)
        lines << QStringLiteral("диапазон ") + QString::fromUtf16(ranges[i]) + QStringLiteral("В: коэффициент шкалы ") +
                     pair(d.adc_calibration[i]);
    lines << QStringLiteral("Калибровочные коэффициенты ЦАП");
    // Channels are shown from 1 while the array counts from 0: dac_calibration[0] is "канал 1".
    for (int i = 0; i < X502_DAC_CHANNEL_COUNT; ++i)
        lines << QStringLiteral("канал %1: коэффициент шкалы ").arg(i + 1) + pair(d.dac_calibration[i]);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace setup

// The context and the E-502 state are held by reference, so both must outlive the window.
frmViewInfoADC::frmViewInfoADC(modMain::AppContext& ctx, const modE502::E502State& e502, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), e502_(e502), open_(ctx.g, &modMain::WindowOpenFlags::ViewInfoADCOpen)
{
    setObjectName(QStringLiteral("frmViewInfoADC"));
    setWindowTitle(QStringLiteral("Информация АЦП"));
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtInfo->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: black; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtInfo);

    // At 96 dpi, with 15 twips to the pixel, the window is 800 x 710 pixels.
    const double dpi = modMain::logicalDpi(this);
    resize(modMain::twipsToPixels(12000, dpi), modMain::twipsToPixels(10650, dpi));
    modMain::CentreOnScreen(this);

    // Comes last because both functions write into txtInfo, which must exist by then.
    if (ctx_.g.ModuleType == QLatin1String("E14"))
        OutInfoE140();
    else if (ctx_.g.ModuleType == QLatin1String("E502"))
        OutInfoE502();
}

void frmViewInfoADC::OutInfoE140()
{
    const setup::E140Info info = setup::ReadMainInfoE140();
    // The error is reported first, but the text is still filled in: InfoE140Text turns the same
    // status into its "no data" line.
    if (info.status != 0) modError::OutError(info.status, ctx_.g);
    txtInfo->setPlainText(setup::InfoE140Text(info, modMain::ReadFileVersion(QStringLiteral("Quandrell.dll")),
                                              modMain::ReadFileVersion(QStringLiteral("Lusbapi.dll"))));
}

void frmViewInfoADC::OutInfoE502()
{
    // Nothing is detected here. The text shows what the state holds when the window opens, and it
    // is empty when no record is held.
    txtInfo->setPlainText(setup::InfoE502Text(e502_));
}
