// Module information: the E-502 detection against the simulated modules, the two information
// texts, the window by module type and the command that finds the module first.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "AppTestContext.h"
#include "E140Simulator.h"
#include "E502Simulator.h"
#include "Names.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/modStart.h"
#include "setup/ModuleInformation.h"
#include "setup/frmViewInfoADC.h"
#include "ui/MessageBox.h"

namespace {

// Checks how the program finds a measuring module and describes it, using two simulators, one for
// the E14-140 and one for the E-502. ReadDevInfo fills the e502 state and sets the module type;
// the text functions turn that state, or the E14-140 buffers, into the text the window shows. The
// type in t.g decides which text the window takes, and the command runs the detection before it
// launches the window. Device records held in e502 must be given back with FreeDevRecords, which
// TearDown does before it reconfigures the simulators.
class ModuleInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
        ASSERT_EQ(E140SimConfigure(""), 1);
        e502sim::configure({});
    }
    void TearDown() override
    {
        // Done first, while the simulator still has the scenario the records came from.
        modE502::FreeDevRecords(e502);
        platform::setMessageSink(nullptr);
        e502sim::configure({});
        E140SimConfigure("");
    }

    static e502sim::Scenario modules(int n)
    {
        e502sim::Scenario s;
        for (int i = 0; i < n; ++i) {
            e502sim::Module m;
            // Serials run SN1, SN2 and so on, so a test can tell which module was opened.
            m.serial = "SN" + std::to_string(i + 1);
            s.modules.push_back(m);
        }
        return s;
    }

    apptest::AppTestContext t;
    modE502::E502State e502;
    platform::RecordingMessageSink boxes;
};

TEST_F(ModuleInfo, ReadDevInfoResultsAndTexts)
{
    struct Case {
        const char* name;
        e502sim::Scenario scenario;
        // 0 is success, 1 means no module on USB and -1 an unreadable list; a failed open or
        // information read returns the library's own error code.
        int32_t result;
        QString box;          // "" = no box
        QString moduleType;   // after the call ("E14" before it)
        int32_t devCount;
    };
    // Builds a scenario of n modules and lets the row change one thing in it, so each row shows
    // only its fault.
    auto with = [&](int n, auto change) {
        e502sim::Scenario s = modules(n);
        change(s);
        return s;
    };
    const Case cases[] = {
        {"none on USB", modules(0), 1, QString(), QStringLiteral("E14"), 0},
        {"list unreadable", with(1, [](auto& s) { s.listError = X502_ERROR_USB_LIST; }), -1,
         QStringLiteral("Ошибка получения списка USB-устройтв: Ошибка получения списка устройств USB"),
         QStringLiteral("E14"), 0},
        {"open fails", with(1, [](auto& s) { s.openError = X502_ERROR_ACCESS; }), X502_ERROR_ACCESS,
         QStringLiteral("Ошибка открытия модуля: Доступ к устройству запрещен"), QString(), 0},
        {"information unreadable", with(1, [](auto& s) { s.infoError = X502_ERROR_FLASH_READ; }),
         X502_ERROR_FLASH_READ, QString(), QString(), 0},
        {"one module", modules(1), 0, QString(), QStringLiteral("E502"), 1},
        {"two modules", modules(2), 0, QString(), QStringLiteral("E502"), 2},
        {"one gone between the calls", with(2, [](auto& s) { s.goneAfterCount = 1; }), 0, QString(),
         QStringLiteral("E502"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        // A known type before each call separates the outcomes: no module or an unreadable list
        // leaves "E14", a failed open or information read empties it, success writes "E502".
        t.g.ModuleType = QStringLiteral("E14");
        e502sim::configure(c.scenario);
        EXPECT_EQ(modE502::ReadDevInfo(e502, t.g), c.result);
        EXPECT_EQ(t.g.ModuleType, c.moduleType);
        EXPECT_EQ(e502.E502DevCount, c.devCount);
        // Nothing is freed between rows: after the one-module row holds 1 record, the two-module
        // row must hold 2, not 3. A failing row must hold none.
        EXPECT_EQ(e502sim::recordsHeld(), c.devCount);
        EXPECT_EQ(e502sim::handlesHeld(), 0);
        // The module is closed again on success too; only the records stay, for the window to
        // read.
        EXPECT_EQ(e502sim::modulesOpen(), 0);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            // ASSERT stops the test here, since indexing an empty list below would be undefined.
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.box);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Quandrell"));
            EXPECT_EQ(boxes.shown[0].icon(), 0);
        }
        // A failed open or read leaves nothing of the module for the window to show.
        if (c.result != 0) {
            EXPECT_TRUE(setup::InfoE502Text(e502).isEmpty());
        }
    }
    // The first of two modules is the one opened.
    e502sim::configure(modules(2));
    ASSERT_EQ(modE502::ReadDevInfo(e502, t.g), 0);
    EXPECT_EQ(e502sim::lastOpenedSerial(), "SN1");
    modE502::FreeDevRecords(e502);
    EXPECT_EQ(e502.E502DevCount, 0);
    EXPECT_EQ(e502sim::recordsHeld(), 0);
}

TEST_F(ModuleInfo, E502TextShowsFlagsVersionsMacAndCalibration)
{
    e502sim::Scenario s = modules(1);
    e502sim::Module& m = s.modules[0];
    m.name = "E502-P1";
    m.serial = "2T178901";
    // Four bits are set, and the expected text has four "да" lines: two-channel DAC, USB, ADC
    // coefficients and module open. The other flag lines must read "нет".
    m.flags = 0x1 | 0x100 | 0x20000 | 0x1000000;
    // Shown as high byte, dot, low byte, in decimal: 0x0A is 10 and 0x03 is 3, giving 10.3.
    m.info.fpga_version = 0x0A03;
    m.info.plda_version = 7;
    m.info.board_revision = 4;
    // One number per byte, from the highest: 1.2.3.4.
    m.info.mcu_firmware_version = 0x01020304;
    // 0x00 and 0x09 need a leading zero, and 0xFF and 0x3C need capital letters.
    const uint8_t mac[6] = {0x00, 0x0A, 0xFF, 0x10, 0x3C, 0x09};
    std::copy(std::begin(mac), std::end(mac), m.info.factory_mac);
    // Each pair is offset, then scale, while the text prints the scale first. For r = 1 that is
    // offset -1 and scale 1,25; for r = 5, offset -3 and scale 2,25.
    for (int r = 0; r < 6; ++r) m.info.adc_calibration[r] = {-0.5 * (r + 1), 1.0 + 0.25 * r};
    m.info.dac_calibration[0] = {12.5, 0.998};
    m.info.dac_calibration[1] = {-3, 1};
    e502sim::configure(s);
    ASSERT_EQ(modE502::ReadDevInfo(e502, t.g), 0);

    // Compared as a whole, so a change of wording, line order, decimal comma or line break fails
    // the test.
    const QString expected = QStringLiteral(
        "Модуль АЦП: E502-P1\n"
        "Серийный номер: 2T178901\n"
        "\n"
        "Двухканальный ЦАП - да\n"
        "Гальваноразвязки - нет\n"
        "Сигнальный процессор BlackFin - нет\n"
        "Измертельный блок поддерживает интерфейс USB - да\n"
        "Измертельный блок поддерживает интерфейс Ethernet - нет\n"
        "Измертельный блок поддерживает интерфейс PCI/PCI-Express - нет\n"
        "Измертельный блок выполнен в индустриалном исполнении - нет\n"
        "Во Flash-памяти присутствует информация о модуле - нет\n"
        "Во Flash-памяти присутствуют действительные калибровочные коэффициенты АЦП - да\n"
        "Во Flash-памяти присутствуют действительные калибровочные коэффициенты ЦАП - нет\n"
        "Прошивка ПЛИС загружена - нет\n"
        "Модуль открыт - да\n"
        "\n"
        "Версия ПЛИС: 10.3\n"
        "Версия ПЛИС аналоговой части: 7\n"
        "Ревизия платы: 4\n"
        "Версия прошивки контроллера Cortex-M4: 1.2.3.4\n"
        "Заводской MAC-адрес: 00.0A.FF.10.3C.09\n"
        "\n"
        "Калибровочные коэффициенты измерительного модуля\n"
        "Калибровочные коэффициенты АЦП\n"
        "диапазон ±10,0В: коэффициент шкалы 1; смещение нуля -0,5\n"
        "диапазон ±5,0В: коэффициент шкалы 1,25; смещение нуля -1\n"
        "диапазон ±2,0В: коэффициент шкалы 1,5; смещение нуля -1,5\n"
        "диапазон ±1,0В: коэффициент шкалы 1,75; смещение нуля -2\n"
        "диапазон ±0,5В: коэффициент шкалы 2; смещение нуля -2,5\n"
        "диапазон ±0,2В: коэффициент шкалы 2,25; смещение нуля -3\n"
        "Калибровочные коэффициенты ЦАП\n"
        "канал 1: коэффициент шкалы 0,998; смещение нуля 12,5\n"
        "канал 2: коэффициент шкалы 1; смещение нуля -3");
    EXPECT_EQ(setup::InfoE502Text(e502), expected);
    EXPECT_EQ(setup::OutHexByte(10), QStringLiteral("0A"));
    EXPECT_EQ(setup::OutHexByte(255), QStringLiteral("FF"));
}

TEST_F(ModuleInfo, E140TextHasEightBuffersWithLineBreaks)
{
    // The DAC block marked not active: its buffer stays empty and only its two breaks appear.
    ASSERT_EQ(E140SimConfigure("inactive = dac"), 1);
    // Read once; the checks below compare the joined text with these same buffers.
    const setup::E140Info info = setup::ReadMainInfoE140();
    ASSERT_EQ(info.status, 0);
    EXPECT_TRUE(info.texts[0].startsWith(QStringLiteral("Модуль E140 подключен к виртуальному слоту #0\n")));
    EXPECT_TRUE(info.texts[1].startsWith(QStringLiteral("******* Общая информация о модуле *******\n")));
    EXPECT_TRUE(info.texts[5].isEmpty());
    EXPECT_TRUE(info.texts[6].startsWith(QStringLiteral("******* Общая информация об используемом устройстве цифрового")));
    EXPECT_TRUE(info.texts[7].startsWith(QStringLiteral("******* Текущие параметры работы АЦП *******\n")));

    // The library versions are passed in, so the expected text does not depend on the libraries
    // installed.
    const QString text = setup::InfoE140Text(info, QStringLiteral("3.4.20.630"), QStringLiteral("3.4.0.2"));
    QString expected =
        QStringLiteral("Библиотека libQuandrell.so версии 3.4.20.630\n\nБиблиотека libLusbapi.so версии 3.4.0.2\n\n");
    // Each buffer is followed by two line breaks, an empty one too.
    for (const QString& b : info.texts) expected += b + QStringLiteral("\n\n");
    EXPECT_EQ(text, expected);
    // Around the empty buffer 5 the breaks of buffers 4 and 5 meet, which makes four in a row.
    EXPECT_TRUE(text.contains(info.texts[4] + QStringLiteral("\n\n\n\n") + info.texts[6]));

    // A buffer without a terminator is read to its end, not beyond.
    char full[setup::InfoTextBytes];
    // Filled to the last byte with no zero, so only the length passed to AnsiText can stop it.
    std::fill(std::begin(full), std::end(full), 'x');
    EXPECT_EQ(setup::AnsiText(full, setup::InfoTextBytes).size(), setup::InfoTextBytes);
}

TEST_F(ModuleInfo, WindowFillsItsTextByModuleType)
{
    e502sim::configure(modules(1));
    // The window does not detect anything here: it shows the e502 state that this call fills. The
    // type the call sets is overwritten by each row below.
    ASSERT_EQ(modE502::ReadDevInfo(e502, t.g), 0);
    struct Case {
        QString type;
        QString startsWith;  // "" = empty text
    };
    const Case cases[] = {
        {QStringLiteral("E14"), QStringLiteral("Библиотека libQuandrell.so версии ")},
        {QStringLiteral("E502"), QStringLiteral("Модуль АЦП: E502\n")},
        {QStringLiteral("E440"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        t.g.ModuleType = c.type;
        {
            // Lives in an inner block so that its destructor has run before the open flag is
            // checked again.
            frmViewInfoADC w(t.ctx, e502);
            EXPECT_TRUE(t.g.ViewInfoADCOpen);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Информация АЦП"));
            EXPECT_TRUE(w.txtInfo->isReadOnly());
            const QString text = w.txtInfo->toPlainText();
            if (c.startsWith.isEmpty())
                EXPECT_TRUE(text.isEmpty());
            else
                EXPECT_TRUE(text.startsWith(c.startsWith)) << text.left(80).toStdString();
        }
        EXPECT_FALSE(t.g.ViewInfoADCOpen);
    }
    EXPECT_TRUE(boxes.shown.empty());

    // No module answering the E14-140 read: the status box and "no data" after the versions.
    ASSERT_EQ(E140SimConfigure("attached = no"), 1);
    // The last row left the type empty, which would give an empty text and no read of the module.
    t.g.ModuleType = QStringLiteral("E14");
    frmViewInfoADC w(t.ctx, e502);
    EXPECT_TRUE(w.txtInfo->toPlainText().endsWith(QStringLiteral("\n\n> Нет данных АЦП!!!")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Error #")));
}

TEST_F(ModuleInfo, CommandFindsTheModuleFirst)
{
    struct Case {
        const char* name;
        const char* e140;
        int e502Modules;
        bool reminder;
        QString moduleType;
        bool window;
        bool notice;
    };
    // The E14-140 is tried first and wins even with an E-502 present, as the first row shows. With
    // neither found, the reminder setting decides: on gives the notice and no window, off opens
    // the window without a notice.
    const Case cases[] = {
        {"E14-140 answers", "", 1, true, QStringLiteral("E14"), true, false},
        {"E-502 found", "attached = no", 1, true, QStringLiteral("E502"), true, false},
        {"none, reminded", "attached = no", 0, true, QStringLiteral("?"), false, true},
        {"none, not reminded", "attached = no", 0, false, QStringLiteral("?"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(E140SimConfigure(c.e140), 1);
        e502sim::configure(modules(c.e502Modules));
        // A type that no detection writes, so "?" afterwards means nothing was found.
        t.g.ModuleType = QStringLiteral("?");
        t.g.ReminderDetectADC = c.reminder;
        t.host.calls.clear();
        boxes.shown.clear();
        setup::ShowModuleInformation(t.ctx, e502);
        EXPECT_EQ(t.g.ModuleType, c.moduleType);
        // The host only records the launch by name; no window is built here.
        EXPECT_EQ(t.host.calls.contains(QStringLiteral("launch frmViewInfoADC")), c.window);
        ASSERT_EQ(boxes.shown.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(1));
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Внимание"));
            EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
        }
    }
    // While measuring the module is the stream's: nothing is asked, nothing opens.
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    t.host.calls.clear();
    // Counted before the call, so an unchanged number shows that no E14-140 interface was created
    // during the measurement.
    const uint32_t created = E140SimCalls(E140StepCreate);
    setup::ShowModuleInformation(t.ctx, e502);
    EXPECT_TRUE(t.host.calls.isEmpty());
    EXPECT_EQ(E140SimCalls(E140StepCreate), created);
}

}  // namespace
