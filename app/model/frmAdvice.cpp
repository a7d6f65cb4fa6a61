/*
 * Shows numbered tips one at a time and remembers, between runs too, which one comes next.
 * Everything turns on g_.AdviceN, which between calls holds the number of the next tip, not of the
 * one on show. ShowAdvice brings that number into range, shows its tip, then advances the number
 * and writes it to the settings. The Next button calls ShowAdvice as it is, while Previous first
 * steps the number back. The check box keeps its flag in the shared state and the settings in the
 * same way.
 */
#include "model/frmAdvice.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "model/DialogPictures.h"
#include "model/WindowParts.h"
#include "settings/SettingsStore.h"

namespace modMain {

namespace {

// Tip n stands at index n - 1, so the order here is the numbering the user sees, and a saved
// AdviceN points into it: moving a tip changes which one comes up next. The array's size is
// AdviceCount, so the count and the list must change together. A text too many does not compile,
// but one too few leaves a null pointer at the end without any error. Line breaks are written CR
// LF and turned into LF by ShowAdvice.
const std::array<const char16_t*, AdviceCount> kTips = {
    // 1
    u"Для увеличения быстродействия программы, отключите представление строк параметров сигнала, спектра. Включайте представление строк параметров только при необходимости. Также для увеличения быстродействия, можно уменьшить размер блока БПФ спектрального анализа (рекомендуемой значение 32768).",
    // 2
    u"Для быстрого просматривания каналов наведите мышкой на панель каналов и при нажатии правой кнопки будет происходить выбор последующего канала, при совместном удержании с Shift-ом - выбор предыдущего канала.",
    // 3
    u"Для быстрого изменения масштаба представления сигнала, наведите мышкой на панель масштаба информационной строки окна сигнала. При нажатии правой кнопки мыши происходит уменьшение масштаба, левой - увеличение.",
    // 4
    u"Для более точного представления спектра в режиме реального времени при измерении, в установках записи правильно укажите количесто полюсов ротора генератора, для правильного расчета частоты вращения и частоты дискретизации сбора данных.",
    // 5
    u"При измерении на стационарных, установившихся режимах работы гидроагрегата, рекомендуемые значения установок записи:\r\n"
    u"количество оборотов цикла записи - 32;\r\n"
    u"количество отсчетов цикла записи - 32768.",
    // 6
    u"В установках записи, время обновления данных устанавливается в зависимости от мощности компьютера. Время обновления данных, указывает через который промежуток времени проводить обновление данных в открытых окнах, а также проводить все сопутствующие расчеты.",
    // 7
    u"Для качественного отображения данных каскада спектра, необходимо иметь \"длинный\" сигнал. Увеличение длины сигнала можно осуществлять при помощи увеличения количества оборотов цикла записи и увеличением количества отсчетов цикла записи, в установках записи.",
    // 8
    u"Для загрузки файлов можно применять функции перетаскивания файлов. Для этого найдите необходимый файл и с помощью мыши перетащите его на любое окно программы Quandrell.",
    // 9
    u"Кнопки быстрого доступа:\r\n"
    u"F1 - вызов помощи\r\n"
    u"F2 - настройка каналов\r\n"
    u"F3 - описание режима\r\n"
    u"F4 - установка записи\r\n"
    u"F5 - окно сигнала\r\n"
    u"F6 - окно спектра\r\n"
    u"F7 - окно каскада спектров\r\n"
    u"F8 - окно траектории движения вала\r\n"
    u"F9 - пуск/останов измерений (сбора данных)\r\n"
    u"F10 - вызов меню\r\n"
    u"F11 - установка проверочных частот\r\n"
    u"F12 - установка фильтра сигнала\r\n"
    u"Ctrl + F5 - окно формы ротора\r\n"
    u"Ctrl + F6 - окно диаграммы формы ротора\r\n"
    u"Ctrl + F7 - окно спектра формы ротора\r\n"
    u"Ctrl + A - установка случайного фона окон\r\n"
    u"Ctrl + С - копирование в буфер обмена содержимого активного окна\r\n"
    u"Ctrl + О - открыть файл\r\n"
    u"Ctrl + S - сохранить файл\r\n"
    u"Shift + F1 - Стиль: отображение окна сигнала\r\n"
    u"Shift + F2 - Стиль: отображение окна сигнала и спектра\r\n"
    u"Shift + F3 - Стиль: отображение окна сигнала, спектра и каскада\r\n"
    u"Shift + F4 - Стиль: отображение окна сигнала, спектра и траектории\r\n"
    u"Shift + F5 - Стиль: отображение окна формы ротора\r\n"
    u"Shift + F6 - Стиль: отображение окна формы ротора и диаграммы\r\n"
    u"Shift + F7 - Стиль: отображение окна формы ротора и сигнала",
    // 10
    u"Для изменения диапазона  представления спектра (0-10Гц; 0-100Гц; 0-1кГц; 0-10кГц) нажмите на информационной строке окна спектра кнопку масштаба (М:). Левая кнопка увеличение диапазона, правая - уменьшение.",
    // 11
    u"Для более точного анализа спектра сигнала, используйте курсор спектра. Для включения, изменения курсора на окне спектра нажмите на информационной строке кнопку курсора (С:). С0 - курсор отключен, С1 - свободный курсор, С2 - привязанный курсор. При передвижении курсора на информационной строке в панеле С - отображается значение частоты, на панели L - уровень.",
    // 12
    u"Для изменения типа отображения спектра, на информационной строке нажмите кнопку - G. Спектр может быть представлен двумя типами - графиком и гистограммой.",
    // 13
    u"Применение фильтра.\r\n"
    u"ФВЧ - фильтр высокой частоты. Очистка всех частот от 0 до заданного значения.\r\n"
    u"ФНЧ - фильтр низкой частоты. Очистка всех частот от заданного значения и выше.\r\n"
    u"Фикс. - фиксированный фильтр. Очистка частоты заданного значения.\r\n"
    u"Тунель - тунельный филтьр. Очистка всех частот кроме заданного значения.\r\n"
    u"Значения частот можно вводить как по гармоникам так и на прямую, с указанием требуемого значения частоты.",
    // 14
    u"Данные боя вала.\r\n"
    u"Положительное значение данных боя вала указывает на какую величину вал переместился от датчика (с учетом расстояния при настройки).\r\n"
    u"Первая гармоника (оборотная составляющая) указывает на \"легкую\" точку (место установки груза).",
};

}  // namespace

// Takes the number as shown, from 1. A number outside the list gives an empty string and does not
// wrap; ShowAdvice wraps it beforehand.
QString AdviceText(int n)
{
    if (n < 1 || n > AdviceCount) return {};
    return QString::fromUtf16(kTips[static_cast<std::size_t>(n - 1)]);
}

// Goes round at both ends, but not by remainder: whatever lies past the last tip becomes 1, and
// whatever lies below 1 becomes the last. With 14 tips, 15 and 20 both give 1, while 0 and -5 both
// give 14. A damaged or outdated number from the settings therefore still leads to a tip.
int WrapAdviceN(int32_t n)
{
    if (n > AdviceCount) return 1;
    if (n < 1) return AdviceCount;
    return n;
}

// The shared state and the settings store are held by reference and used by the button and check
// box handlers, so both must outlive the dialog.
frmAdvice::frmAdvice(AppContext& ctx, QWidget* parent)
    : QDialog(parent, DialogFrameFlags()), g_(ctx.g), store_(ctx.store)
{
    setObjectName(QStringLiteral("frmAdvice"));
    setWindowTitle(QStringLiteral("Совет дня"));

    Picture = new QLabel(this);
    Picture->setPixmap(AdvicePicture(72));
    Picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    txtTitle = new QLineEdit(this);
    txtTitle->setReadOnly(true);
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    txtTitle->setFont(titleFont);

    txtAdvice = new QPlainTextEdit(this);
    txtAdvice->setReadOnly(true);
    // With the bar always there, the text wraps at the same width for short and long tips.
    txtAdvice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAdvice->setMinimumSize(420, 200);

    chkShow = new QCheckBox(QStringLiteral("Показывать при запуске"), this);
    cmdPrevious = new QPushButton(QStringLiteral("< Предыдущий"), this);
    cmdNext = new QPushButton(QStringLiteral("Следующий >"), this);
    cmdClose = new QPushButton(QStringLiteral("Закрыть"), this);
    // Enter moves on to the next tip, unless another button has the focus.
    cmdNext->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(txtTitle);
    text->addWidget(txtAdvice);
    auto* top = new QHBoxLayout;
    top->addWidget(Picture);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkShow);
    buttons->addStretch(1);
    buttons->addWidget(cmdPrevious);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Set before the signal is connected, so that showing the saved state does not write it back
    // to the settings.
    chkShow->setChecked(g_.Advice);
    connect(chkShow, &QCheckBox::toggled, this, [this](bool on) {
        g_.Advice = on;
        store_.writeBool(QStringLiteral("Config"), QStringLiteral("Advice"), on);
    });
    connect(cmdNext, &QPushButton::clicked, this, &frmAdvice::ShowAdvice);
    connect(cmdPrevious, &QPushButton::clicked, this, [this] {
        // Back past the tip on show to the one before it.
        g_.AdviceN -= 2;
        ShowAdvice();
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // Opening the dialog already uses up a tip: the number saved here makes the next opening start
    // with the following one. It comes after the widgets are made, since it writes into both text
    // fields.
    ShowAdvice();
    adjustSize();
    CentreOnScreen(this);
}

// Shows the tip AdviceN points to and leaves the number one further on. Calling it again therefore
// shows a different tip; it is no plain refresh.
void frmAdvice::ShowAdvice()
{
    const int n = WrapAdviceN(g_.AdviceN);
    g_.AdviceN = n;
    txtTitle->setText(QStringLiteral(" Совет №") + QString::number(n));
    // The text box breaks lines at LF.
    txtAdvice->setPlainText(AdviceText(n).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // May go one past the last tip: after tip 14 of 14, 15 is kept and saved as it is, and the
    // next call wraps it to 1.
    g_.AdviceN = n + 1;
    // Saved at every tip, so closing the dialog, in whatever way, has nothing left to store.
    store_.writeInt(QStringLiteral("Config"), QStringLiteral("AdviceN"), n + 1);
}

}  // namespace modMain
