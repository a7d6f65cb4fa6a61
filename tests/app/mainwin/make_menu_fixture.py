#!/usr/bin/env python3
"""Writes menus.json: the menus and toolbars of the main window as the window's design lists
them (menu bar, the nine context menus, the main and the channel toolbar). Run it by hand after
a deliberate change of the design; the test compares the built window with the file."""
import json
import sys


def item(name, caption, shortcut="", checkable=False):
    return {"name": name, "caption": caption, "shortcut": shortcut, "checkable": checkable}


def check(name, caption, shortcut=""):
    return item(name, caption, shortcut, True)


def menu(name, caption, items):
    return {"name": name, "caption": caption, "items": items}


SEP = "-"


def family(name, first, captions, checkable=False, shortcuts=None):
    out = []
    for i, c in enumerate(captions):
        sc = shortcuts[i] if shortcuts else ""
        out.append(item(f"{name}({first + i})", c, sc, checkable))
    return out


menu_bar = [
    menu("mnuFile", "Файл", [
        check("mnuFileRecord", "Пуск измерений", "F9"), SEP,
        item("mnuFileOpen", "Открыть ...", "Ctrl+O"), item("mnuFileSave", "Сохранить ...", "Ctrl+S"), SEP,
        check("mnuFileFiles", "Файлы"), SEP,
        item("mnuFileImport", "Импорт"), item("mnuFileExport", "Экспорт"), SEP,
        item("mnuFileCopy", "Копировать", "Ctrl+C"), SEP,
        item("mnuFileProperty", "Свойства"), SEP,
        *family("mnuFileRecentFile", 1, [""] * 9), SEP,
        item("mnuFileExit", "Выход"),
    ]),
    menu("mnuView", "Вид", [
        check("mnuViewToolbarMain", "Панель инструментов"), check("mnuViewToolbarChannels", "Панель каналов"),
        check("mnuViewStatusBar", "Информационная строка"), SEP,
        item("mnuViewSignal", "Сигнал", "F5"), item("mnuViewSpectr", "Спектр", "F6"),
        item("mnuViewSpectrum", "Каскад спектров", "F7"), item("mnuViewTraectoia", "Траектория", "F8"),
        item("mnuViewFormaRotor", "Форма ротора", "Ctrl+F5"),
        item("mnuViewFormaRotorDiagram", "Диаграмма формы ротора", "Ctrl+F6"),
        item("mnuViewFormaRotorSpectr", "Спектр формы ротора", "Ctrl+F7"),
        item("mnuViewParameters", "Параметры"), item("mnuViewTable", "Таблица"), SEP,
        menu("mnuViewChannels", "Каналы", [check(f"mnuViewChannel({n})", f"Канал №{n}") for n in range(1, 33)]), SEP,
        menu("mnuViewBlock", "Блоки", [
            item("mnuViewBlockFirst", "Первый"), item("mnuViewBlockPrevious", "Предыдущий"),
            item("mnuViewBlockNext", "Следующий"), item("mnuViewBlockLast", "Последний"), SEP,
            item("mnuViewBlockMin", "Минимальный"), item("mnuViewBlockMinus", "Уменьшить"),
            item("mnuViewBlockPlus", "Увеличить"), item("mnuViewBlockMax", "Максимальный"),
        ]), SEP,
        check("mnuViewImposition", "Наложение сигналов"), check("mnuViewScan", "Сканирование каналов"),
        item("mnuViewMarker", "Маркеры"), item("mnuViewStatusFile", "Информация файла данных"), SEP,
        menu("mnuViewStyles", "Стиль", family("mnuViewStyle", 0, [
            "Сигнал", "Сигнал + Спектр", "Сигнал + Спектр + Каскад спектров", "Сигнал + Спектр + Траектория",
            "Форма ротора", "Форма ротора + Диаграмма", "Форма ротора + Сигнал", "Параметры",
            "Параметры + Сигнал", "Таблица + Сигнал", "Сигнал + АФХ"], True,
            ["Shift+F1", "Shift+F2", "Shift+F3", "Shift+F4", "Shift+F5", "Shift+F6", "Shift+F7", "Shift+F8",
             "Shift+F9", "Shift+F11", "Shift+F12"])), SEP,
        menu("mnuViewColorsBack", "Фон окон", family("mnuViewColorBack", 0, [
            "Белый", "Стандарт", "Лампа накаливания", "Осциллограф", "Ультра", "Случайный"], True,
            ["", "", "", "", "", "Ctrl+A"])),
    ]),
    menu("mnuReport", "Отчет", [
        item("mnuReportMaster", "Мастер протокола"), item("mnuReportProtokol", "Протокол"),
        item("mnuReportPattern", "По шаблону"),
    ]),
    menu("mnuSetup", "Настройка", [
        item("mnuSetupChannels", "Настройка каналов", "F2"), item("mnuSetupObject", "Описание режима", "F3"),
        item("mnuSetupRecord", "Установка записи", "F4"), item("mnuSetupCheckF", "Проверочные частоты", "F11"),
        item("mnuSetupFiltr", "Фильтр", "F12"), item("mnuSetupMedium", "Сглаживание"),
        item("mnuSetupNoiseDown", "Шумоподавление", "Ctrl+F12"),
        item("mnuSetupSpectrumAnalyser", "Спектральный анализ"), item("mnuSetupOtmetchick", "Отметчик"),
        item("mnuSetupVertuschka", "Вертушка"), SEP,
        item("mnuSetupReAccount", "Вырезка эффективного сигнала"), SEP,
        item("mnuSetupConfigs", "Конфигурации"), item("mnuSetupParameters", "Параметры"),
    ]),
    menu("mnuService", "Сервис", [
        item("mnuServiceLineka", "Линейка"), item("mnuServiceEvaluation", "Оценка"),
        item("mnuServiceDetectSensorIVP", "Тарировка датчиков вибрации"),
        item("mnuServiceDetectSensor", "Тарировка датчиков биения"),
        item("mnuServiceOtm", "Искуственный отметчик"), item("mnuHelpADC", "Информация АЦП"),
        item("mnuServiceDigitalLines", "Цифровые линии"), item("mnuServiceGenerator", "Генератор"),
        item("mnuServicePlayerSound", "Проигрыватель"), item("mnuServiceStationaryMode", "Стационарный режим"),
    ]),
    menu("mnuPlugin", "Плагин", [
        item("mnuPluginAF", "АФХ"), item("mnuPluginBasein", "Тарировочный бассейн"),
        item("mnuPluginVodovod", "Водовод"),
    ]),
    menu("mnuWindow", "Окно", [
        *family("mnuWindowArrange", 0, ["Каскад", "Мозаика (горизонталь)", "Мозаика (вертикаль)"]),
        item("mnuWindowClose", "Закрыть все окна"), SEP,
    ]),
    menu("mnuHelp", "?", [item("mnuHelpAdvice", "Совет дня"), SEP, item("mnuHelpAbout", "О программе")]),
]

copy = lambda name: item(name, "Копировать")
context_menus = [
    menu("mnuSignal", "Сигнал", [
        check("mnuSignalStatusBarParameter", "Строка параметров сигнала"),
        check("mnuSignalControl", "Элементы управления"), check("mnuSignalStatusBar", "Информационная строка"), SEP,
        menu("mnuSignalCursors", "Курсор", family("mnuSignalCursor", 0, ["Свободный", "Привязанный"], True)),
        check("mnuSignalScaleX", "Шкала Х"),
        menu("mnuSignalScaleY", "Шкала Y", [check("mnuSignalScaleY1", "Один канал"),
                                           check("mnuSignalScaleYall", "Все каналы")]),
        check("mnuSignalLineCenter", "Линия центрирования"), check("mnuSignalLineZero", "Нулевая линия"),
        check("mnuSignalOtmetchickLine", "Линии отметчика"), check("mnuSignalBeginPoint", "Начальная точка"),
        check("mnuSignalOtmetchick", "Порог отметчика"), check("mnuSignalViewColorProperty", "Окно каналов"), SEP,
        item("mnuSignalDelete", "Вырезать"), item("mnuSignalSmoothly", "Сгладить"), item("mnuSignalZero", "Обнулить"),
        item("mnuSignalMemory", "Запомнить"), item("mnuSignalPaste", "Вставить"), SEP,
        item("mnuSignalShift", "Сдвинуть"), item("mnuSignalMaxView", "Масштабировать"),
        item("mnuSignalParameters", "Построение параметров"),
        menu("mnuSignalRemark", "Выноска", [item("mnuSignalRemarkAdd", "Вставить"),
                                            item("mnuSignalRemarkClear", "Удалить"),
                                            item("mnuSignalRemarkSetup", "Настройка")]), SEP,
        copy("mnuSignalCopy"), item("mnuSignalCopyData", "Копировать значения"),
    ]),
    menu("mnuSpectr", "Спектр", [
        check("mnuSpectrStatusBarParameter", "Строка параметров спектра"),
        check("mnuSpectrStatusBar", "Информационная строка"), SEP,
        menu("mnuSpectrCursors", "Курсор", family("mnuSpectrCursor", 0, ["Свободный", "Привязанный"], True)),
        menu("mnuSpectrLines", "Линии ориентиры", [
            menu("mnuSpectrGarmonica", "Гармоники",
                 family("mnuSpectrGarmonicaN", 0, ["Нет"] + [str(k) for k in range(1, 21)], True)),
            check("mnuSpectrLinesProbeFreq", "Проверочные частоты"),
        ]),
        menu("mnuSpectrViewTypes", "Тип диаграммы", family("mnuSpectrViewType", 0, ["Гистограмма", "График"], True)),
        menu("mnuSpectrEvaluations", "Оценка", family("mnuSpectrEvaluation", 1, [
            "Опорные конструкции гидроагрегата", "Стальные конструкции статора",
            "Лобовые части обмотки статора"], True)), SEP,
        copy("mnuSpectrCopy"),
    ]),
    menu("mnuSpectrum", "Каскад спектров", [
        check("mnuSpectrumStatusBar", "Информационная строка"),
        menu("mnuSpectrumViewTypes", "Тип диаграммы",
             family("mnuSpectrumViewType", 0, ["Гистограма", "График"], True)), SEP,
        copy("mnuSpectrumCopy"),
    ]),
    menu("mnuTraectoria", "Траектория", [
        check("mnuTraectoriaStatusBar", "Информационная строка"), check("mnuTraectoriaCursor", "Курсор"), SEP,
        check("mnuTraectoriaFirstGarmonic", "Оборотная траектория"),
        check("mnuTraectoriaCenterRotor", "Центр вращения"),
        check("mnuTraectoriaOtmetchick", "Срабатывания отметчика"),
        check("mnuTraectoriaBeginPoint", "Начальная точка"), SEP,
        copy("mnuTraectoriaCopy"),
    ]),
    menu("mnuFormaRotorS", "Форма ротора", [
        *family("mnuFormaView", 0, ["Прямоугольная", "Линейная"], True), SEP,
        check("mnuFormaViewColor", "Монотонная"), check("mnuFormaViewScale", "Границы"),
        check("mnuFormaValue", "Значения"), SEP,
        item("mnuFormRotorSpica", "Спицы"), item("mnuFormaConsole", "Консоль"), copy("mnuFormaCopy"),
    ]),
    menu("mnuFormaRotorDiagrams", "Диаграмма формы ротора", [
        *family("mnuDiagramaViewType", 1, ["Гистограмма", "Диаграмма"], True), SEP,
        *family("mnuDiagramaView", 1, ["Стандартная", "Расширенная"], True), SEP,
        check("mnuDiagramaViewColor", "Монотонная"), check("mnuDiagramaViewScale", "Границы"),
        check("mnuDiagramaValue", "Значения"), SEP,
        item("mnuFormaRotorDiagramConsole", "Консоль"), copy("mnuDiagramaCopy"),
    ]),
    menu("mnuFormaRotorSpectrs", "Спектр формы ротора", [
        check("mnuSpectrFormsValue", "Значения"), SEP,
        item("mnuSpectrFormsConsole", "Консоль"), copy("mnuSpectrFormsCopy"),
    ]),
    menu("mnuParameters", "Параметры", [copy("mnuParametersCopy")]),
    menu("mnuTable", "Таблица", [
        menu("mnuTableView", "Вид", family("mnuTableViewCol", 0, [""] * 10, True)),
        copy("mnuTableCopy"),
    ]),
]


def button(key, name, tip):
    return {"key": key, "name": name, "toolTip": tip}


def sep(key=""):
    return {"separator": ("tbrMain" + key) if key else ""}


toolbar_main = [
    button("Record", "mnuFileRecord", "Пуск измерений (F9)"), button("Open", "mnuFileOpen", "Открыть ..."),
    button("Save", "mnuFileSave", "Сохранить ..."), sep(),
    button("Copy", "mnuFileCopy", "Копировать"), sep("Block1"),
    button("BlockFirst", "mnuViewBlockFirst", "Первый блок"),
    button("BlockPrevious", "mnuViewBlockPrevious", "Предыдущий блок"), sep("Block2"),
    {"widget": "txtBlock", "toolTip": "Активный блок / Количество блоков", "text": "1"}, sep("Block3"),
    button("BlockNext", "mnuViewBlockNext", "Следующий блок"),
    button("BlockLast", "mnuViewBlockLast", "Последний блок"), sep("Block4"),
    button("BlockMin", "mnuViewBlockMin", "Минимальный"), button("BlockMinus", "mnuViewBlockMinus", "Уменьшить"),
    sep("Block5"),
    {"widget": "txtSolidBlockM", "toolTip": "Масштаб блоков", "text": "1:1"}, sep("Block6"),
    button("BlockPlus", "mnuViewBlockPlus", "Увеличить"), button("BlockMax", "mnuViewBlockMax", "Максимальный"),
    sep("Block7"),
    button("Signal", "mnuViewSignal", "Сигнал (F5)"), button("Spectr", "mnuViewSpectr", "Спектр (F6)"),
    button("Spectrum", "mnuViewSpectrum", "Каскад спектров (F7)"),
    button("Traectoria", "mnuViewTraectoia", "Траектория (F8)"),
    button("FormaRotor", "mnuViewFormaRotor", "Форма ротора (Ctrl + F5)"),
    button("FormaRotorDiagram", "mnuViewFormaRotorDiagram", "Диаграмма формы ротора  (Ctrl + F6)"),
    button("FormaRotorSpectr", "mnuViewFormaRotorSpectr", "Спектр формы ротора  (Ctrl + F7)"),
    button("Parameters", "mnuViewParameters", "Параметры"), button("Table", "mnuViewTable", "Таблица"), sep(),
    button("S", "tbrMainS", "Виброперемещение"), button("V", "tbrMainV", "Виброскорость"),
    button("A", "tbrMainA", "Виброускорение"), sep("SeparatorSVA"),
    button("Object", "mnuSetupObject", "Описание режима (F3)"),
    button("SetupRecord", "mnuSetupRecord", "Установка записи (F4)"),
    button("ProbeFreq", "mnuSetupCheckF", "Проверочные частоты (F11)"),
    button("Filtr", "mnuSetupFiltr", "Фильтр (F12)"), sep(),
    button("ADC", "mnuHelpADC", "Информация АЦП"),
    button("WinCascade", "mnuWindowArrange(0)", "Окна каскадом"),
    button("WinHorizont", "mnuWindowArrange(1)", "Окна мозаикой по горизонтали"),
    button("WinVertical", "mnuWindowArrange(2)", "Окна мозаикой по вертикали"),
    button("WinClose", "mnuWindowClose", "Закрыть все окна"),
]

toolbar_channels = ([button("Setup", "mnuSetupChannels", "Настройка каналов (F2)"), sep()]
                    + [button(f"Ch{n}", f"tbrChannelsCh{n}", "") for n in range(1, 33)]
                    + [sep(), button("Imposition", "mnuViewImposition", "Наложение сигналов"),
                       button("Scan", "mnuViewScan", "Сканирование каналов")])

fixture = {"menuBar": menu_bar, "contextMenus": context_menus, "ToolbarMain": toolbar_main,
           "ToolbarChannels": toolbar_channels}
out = sys.argv[1] if len(sys.argv) > 1 else "menus.json"
with open(out, "w", encoding="utf-8") as f:
    json.dump(fixture, f, ensure_ascii=False, indent=1)
    f.write("\n")
