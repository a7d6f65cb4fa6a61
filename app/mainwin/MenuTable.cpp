/*
 * Turns the menus, the views' context menus and the main toolbar into flat row lists that are
 * built once and then only read. A small builder keeps a stack of open menus, so the nesting of
 * the menu and end calls becomes the parent name stored in each row. Rows refer to each other by
 * name alone: children name their menu, toolbar buttons name the menu item they share, and indexed
 * items carry a number in parentheses. The order of the calls is the order of the rows, so moving
 * a call moves the entry on screen. The public getters hand out references to function-local
 * statics, and the list of context menus is filtered from the menu rows.
 */
#include "mainwin/MenuTable.h"

namespace mainwin {

QString IndexedName(const QString& family, int index)
{
    // The spelling is a contract: CommandFamily cuts at the same parenthesis, and the toolbar
    // table writes such names out by hand. Family "mnuViewStyle" with index 10 gives
    // "mnuViewStyle(10)".
    return family + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QString CommandFamily(const QString& name)
{
    const qsizetype open = name.indexOf(QLatin1Char('('));
    // Needs a closing parenthesis at the end and at least one character before the opening one;
    // otherwise the name comes back whole. "mnuViewStyle(10)" gives "mnuViewStyle", while
    // "mnuFileOpen" has no parenthesis, so indexOf yields -1 and it is unchanged. What stands
    // between the parentheses is not checked.
    return open > 0 && name.endsWith(QLatin1Char(')')) ? name.left(open) : name;
}

namespace {

QString S(const char* text)
{
    // The captions are Cyrillic literals, so the file has to be compiled with its narrow strings
    // in UTF-8; a Latin-1 conversion would garble them.
    return QString::fromUtf8(text);
}

// Appends rows in order; `menu` opens a menu and makes it the parent of what follows until
// `end` returns to the enclosing one.
class Rows {
public:
    // Adds the menu's own row first and only then pushes its name, so the row points to the
    // enclosing menu and the rows after it point to this one. Each call needs a matching end.
    void menu(const char* name, const char* caption, bool context = false)
    {
        MenuRow r;
        r.kind = RowKind::Menu;
        r.name = S(name);
        r.parent = parents_.empty() ? QString() : parents_.back();
        r.caption = S(caption);
        // Only an outermost menu sets the flag. Submenus, items and separators below it inherit
        // the value, so passing `context` to a nested menu has no effect.
        if (parents_.empty()) inContext_ = context;
        r.context = inContext_;
        rows_.push_back(r);
        parents_.push_back(r.name);
    }
    // Must pair with an earlier menu call, since popping an empty stack is undefined. One end too
    // few would hang the next top-level menu under the previous one, and it would then keep that
    // menu's context flag.
    void end() { parents_.pop_back(); }

    void item(const char* name, const char* caption, Cmd cmd, const char* shortcut = "",
              bool checkable = false)
    {
        // Index -1 marks an item outside any indexed family; items of a family pass their real
        // number through add instead.
        add(S(name), S(caption), cmd, S(shortcut), checkable, -1);
    }
    void check(const char* name, const char* caption, Cmd cmd, const char* shortcut = "")
    {
        item(name, caption, cmd, shortcut, true);
    }
    // Items name(first..) with the given captions.
    void family(const char* name, int first, std::initializer_list<const char*> captions, Cmd cmd,
                bool checkable, std::initializer_list<const char*> shortcuts = {})
    {
        // The number goes both into the name and into the row's index, so a handler can use the
        // index without parsing the name. The position of a caption in the list therefore decides
        // its number: inserting one in the middle renumbers those after it.
        int i = first;
        auto sc = shortcuts.begin();
        for (const char* c : captions) {
            // Shortcuts pair with captions by position and may run out early; the remaining items
            // then get none. To give a shortcut to a late item, the places before it must be
            // filled.
            const QString shortcut = sc != shortcuts.end() ? S(*sc++) : QString();
            add(IndexedName(S(name), i), S(c), cmd, shortcut, checkable, i);
            ++i;
        }
    }
    void separator()
    {
        MenuRow r;
        r.kind = RowKind::Separator;
        // Needs an open menu, because back() on an empty stack is undefined. A separator has no
        // name and keeps the default command, so it can be found only by its place among its
        // parent's rows.
        r.parent = parents_.back();
        r.context = inContext_;
        rows_.push_back(r);
    }

    // Moves the rows out, so the builder is finished after this call and should not be added to or
    // taken from again.
    std::vector<MenuRow> take() { return std::move(rows_); }

    // The common end of item and family, also called directly where a loop computes names or
    // captions. Like separator, it must run between menu and end, as the parent is read from the
    // top of the stack.
    void add(const QString& name, const QString& caption, Cmd cmd, const QString& shortcut, bool checkable,
             int index)
    {
        MenuRow r;
        r.kind = RowKind::Item;
        r.name = name;
        r.parent = parents_.back();
        r.caption = caption;
        r.shortcut = shortcut;
        r.checkable = checkable;
        r.cmd = cmd;
        r.index = index;
        r.context = inContext_;
        rows_.push_back(r);
    }

private:
    std::vector<MenuRow> rows_;
    std::vector<QString> parents_;
    bool inContext_ = false;
};

std::vector<MenuRow> buildMenuRows()
{
    // Menus opened with the context flag come after those of the menu bar. ContextMenuNames keeps
    // this order, so rearranging the blocks below also rearranges its result.
    Rows t;
    using C = Cmd;

    t.menu("mnuFile", "Файл");
    t.check("mnuFileRecord", "Пуск измерений", C::Hook, "F9");
    t.separator();
    t.item("mnuFileOpen", "Открыть ...", C::Open, "Ctrl+O");
    t.item("mnuFileSave", "Сохранить ...", C::Save, "Ctrl+S");
    t.separator();
    t.check("mnuFileFiles", "Файлы", C::Launch);
    t.separator();
    t.item("mnuFileImport", "Импорт", C::Launch);
    t.item("mnuFileExport", "Экспорт", C::Export);
    t.separator();
    t.item("mnuFileCopy", "Копировать", C::Copy, "Ctrl+C");
    t.separator();
    t.item("mnuFileProperty", "Свойства", C::Property);
    t.separator();
    // Nine numbered places, 1 to 9, are created without captions; the table fixes only their
    // names, their command and the index passed to it.
    for (int n = 1; n <= 9; ++n)
        t.add(IndexedName(S("mnuFileRecentFile"), n), QString(), C::RecentFile, {}, false, n);
    t.separator();
    t.item("mnuFileExit", "Выход", C::Exit);
    t.end();

    t.menu("mnuView", "Вид");
    t.check("mnuViewToolbarMain", "Панель инструментов", C::Bar);
    t.check("mnuViewToolbarChannels", "Панель каналов", C::Bar);
    t.check("mnuViewStatusBar", "Информационная строка", C::Bar);
    t.separator();
    t.item("mnuViewSignal", "Сигнал", C::Launch, "F5");
    t.item("mnuViewSpectr", "Спектр", C::Launch, "F6");
    t.item("mnuViewSpectrum", "Каскад спектров", C::Launch, "F7");
    // The toolbar's button looks this item up by exactly this spelling, so a change to the name
    // has to be made in both tables.
    t.item("mnuViewTraectoia", "Траектория", C::Launch, "F8");
    t.item("mnuViewFormaRotor", "Форма ротора", C::Launch, "Ctrl+F5");
    t.item("mnuViewFormaRotorDiagram", "Диаграмма формы ротора", C::Launch, "Ctrl+F6");
    t.item("mnuViewFormaRotorSpectr", "Спектр формы ротора", C::Launch, "Ctrl+F7");
    t.item("mnuViewParameters", "Параметры", C::Launch);
    t.item("mnuViewTable", "Таблица", C::Launch);
    t.separator();
    t.menu("mnuViewChannels", "Каналы");
    // Names come from ChannelItem, the same helper ShowRecordChannels uses to tick these items, so
    // both sides agree on them. The index is the channel number itself, counted from 1, not a slot
    // counted from 0.
    for (int n = 1; n <= 32; ++n)
        t.add(ChannelItem(n), S("Канал №") + QString::number(n), C::Channel, {}, true, n);
    t.end();
    t.separator();
    t.menu("mnuViewBlock", "Блоки");
    t.item("mnuViewBlockFirst", "Первый", C::Hook);
    t.item("mnuViewBlockPrevious", "Предыдущий", C::Hook);
    t.item("mnuViewBlockNext", "Следующий", C::Hook);
    t.item("mnuViewBlockLast", "Последний", C::Hook);
    t.separator();
    t.item("mnuViewBlockMin", "Минимальный", C::Hook);
    t.item("mnuViewBlockMinus", "Уменьшить", C::Hook);
    t.item("mnuViewBlockPlus", "Увеличить", C::Hook);
    t.item("mnuViewBlockMax", "Максимальный", C::Hook);
    t.end();
    t.separator();
    t.check("mnuViewImposition", "Наложение сигналов", C::Imposition);
    t.check("mnuViewScan", "Сканирование каналов", C::Scan);
    t.item("mnuViewMarker", "Маркеры", C::Launch);
    t.item("mnuViewStatusFile", "Информация файла данных", C::Launch);
    t.separator();
    t.menu("mnuViewStyles", "Стиль");
    // The index selects the layout, so the order of the captions carries meaning. The shortcuts
    // run in step with them but skip Shift+F10: index 8 has Shift+F9, index 9 has Shift+F11 and
    // index 10 has Shift+F12.
    t.family("mnuViewStyle", 0,
             {"Сигнал", "Сигнал + Спектр", "Сигнал + Спектр + Каскад спектров",
              "Сигнал + Спектр + Траектория", "Форма ротора", "Форма ротора + Диаграмма",
              "Форма ротора + Сигнал", "Параметры", "Параметры + Сигнал", "Таблица + Сигнал", "Сигнал + АФХ"},
             C::Style, true,
             {"Shift+F1", "Shift+F2", "Shift+F3", "Shift+F4", "Shift+F5", "Shift+F6", "Shift+F7", "Shift+F8",
              "Shift+F9", "Shift+F11", "Shift+F12"});
    t.end();
    t.separator();
    t.menu("mnuViewColorsBack", "Фон окон");
    // Six captions and six shortcut places: the first five only hold the position, so that Ctrl+A
    // lands on index 5, the random choice.
    t.family("mnuViewColorBack", 0,
             {"Белый", "Стандарт", "Лампа накаливания", "Осциллограф", "Ультра", "Случайный"}, C::ColorBack,
             true, {"", "", "", "", "", "Ctrl+A"});
    t.end();
    t.end();

    t.menu("mnuReport", "Отчет");
    t.item("mnuReportMaster", "Мастер протокола", C::Hook);
    t.item("mnuReportProtokol", "Протокол", C::Hook);
    t.item("mnuReportPattern", "По шаблону", C::Hook);
    t.end();

    t.menu("mnuSetup", "Настройка");
    t.item("mnuSetupChannels", "Настройка каналов", C::SetupChannels, "F2");
    t.item("mnuSetupObject", "Описание режима", C::Launch, "F3");
    t.item("mnuSetupRecord", "Установка записи", C::Launch, "F4");
    t.item("mnuSetupCheckF", "Проверочные частоты", C::Launch, "F11");
    t.item("mnuSetupFiltr", "Фильтр", C::Launch, "F12");
    t.item("mnuSetupMedium", "Сглаживание", C::Hook);
    t.item("mnuSetupNoiseDown", "Шумоподавление", C::Hook, "Ctrl+F12");
    t.item("mnuSetupSpectrumAnalyser", "Спектральный анализ", C::Launch);
    t.item("mnuSetupOtmetchick", "Отметчик", C::Launch);
    t.item("mnuSetupVertuschka", "Вертушка", C::Launch);
    t.separator();
    t.item("mnuSetupReAccount", "Вырезка эффективного сигнала", C::Hook);
    t.separator();
    t.item("mnuSetupConfigs", "Конфигурации", C::Launch);
    t.item("mnuSetupParameters", "Параметры", C::Launch);
    t.end();

    t.menu("mnuService", "Сервис");
    t.item("mnuServiceLineka", "Линейка", C::Launch);
    t.item("mnuServiceEvaluation", "Оценка", C::Launch);
    t.item("mnuServiceDetectSensorIVP", "Тарировка датчиков вибрации", C::Launch);
    t.item("mnuServiceDetectSensor", "Тарировка датчиков биения", C::Launch);
    t.item("mnuServiceOtm", "Искуственный отметчик", C::Launch);
    // The name prefix does not decide the place: the parent comes from the open menu, so this item
    // sits under mnuService. The toolbar's ADC button refers to it by this name.
    t.item("mnuHelpADC", "Информация АЦП", C::HelpADC);
    t.item("mnuServiceDigitalLines", "Цифровые линии", C::Launch);
    t.item("mnuServiceGenerator", "Генератор", C::Launch);
    t.item("mnuServicePlayerSound", "Проигрыватель", C::Launch);
    t.item("mnuServiceStationaryMode", "Стационарный режим", C::Launch);
    t.end();

    t.menu("mnuPlugin", "Плагин");
    t.item("mnuPluginAF", "АФХ", C::Launch);
    t.item("mnuPluginBasein", "Тарировочный бассейн", C::Launch);
    t.item("mnuPluginVodovod", "Водовод", C::Launch);
    t.end();

    t.menu("mnuWindow", "Окно");
    // Indexes 0, 1 and 2 are cascade, horizontal tiling and vertical tiling. Three toolbar buttons
    // spell out the names with these indexes, so a new order here would change what those buttons
    // do.
    t.family("mnuWindowArrange", 0, {"Каскад", "Мозаика (горизонталь)", "Мозаика (вертикаль)"}, C::Arrange,
             false);
    t.item("mnuWindowClose", "Закрыть все окна", C::CloseAll);
    t.end();

    t.menu("mnuHelp", "?");
    t.item("mnuHelpAdvice", "Совет дня", C::Launch);
    t.separator();
    t.item("mnuHelpAbout", "О программе", C::Launch);
    t.end();

    // The views' context menus. Their option items are check marks that the views read; their
    // commands belong to the views and the signal edits.
    t.menu("mnuSignal", "Сигнал", true);
    t.check("mnuSignalStatusBarParameter", "Строка параметров сигнала", C::Hook);
    t.check("mnuSignalControl", "Элементы управления", C::Hook);
    t.check("mnuSignalStatusBar", "Информационная строка", C::Hook);
    t.separator();
    // A submenu of a context menu: it inherits the context flag but has a parent, and that parent
    // keeps it out of ContextMenuNames.
    t.menu("mnuSignalCursors", "Курсор");
    // The plural name belongs to the submenu and the singular one to the family inside it. They
    // need to stay distinct, because rows are linked by name.
    t.family("mnuSignalCursor", 0, {"Свободный", "Привязанный"}, C::Hook, true);
    t.end();
    t.check("mnuSignalScaleX", "Шкала Х", C::Hook);
    t.menu("mnuSignalScaleY", "Шкала Y");
    // These two are separate check items and not an indexed family: the digit is part of the name,
    // the index stays -1, and CommandFamily returns the name whole.
    t.check("mnuSignalScaleY1", "Один канал", C::Hook);
    t.check("mnuSignalScaleYall", "Все каналы", C::Hook);
    t.end();
    t.check("mnuSignalLineCenter", "Линия центрирования", C::Hook);
    t.check("mnuSignalLineZero", "Нулевая линия", C::Hook);
    t.check("mnuSignalOtmetchickLine", "Линии отметчика", C::Hook);
    t.check("mnuSignalBeginPoint", "Начальная точка", C::Hook);
    t.check("mnuSignalOtmetchick", "Порог отметчика", C::Hook);
    t.check("mnuSignalViewColorProperty", "Окно каналов", C::Hook);
    t.separator();
    t.item("mnuSignalDelete", "Вырезать", C::Hook);
    t.item("mnuSignalSmoothly", "Сгладить", C::Hook);
    t.item("mnuSignalZero", "Обнулить", C::Hook);
    t.item("mnuSignalMemory", "Запомнить", C::Hook);
    t.item("mnuSignalPaste", "Вставить", C::Hook);
    t.separator();
    t.item("mnuSignalShift", "Сдвинуть", C::Hook);
    t.item("mnuSignalMaxView", "Масштабировать", C::Hook);
    t.item("mnuSignalParameters", "Построение параметров", C::Hook);
    t.menu("mnuSignalRemark", "Выноска");
    t.item("mnuSignalRemarkAdd", "Вставить", C::Hook);
    t.item("mnuSignalRemarkClear", "Удалить", C::Hook);
    t.item("mnuSignalRemarkSetup", "Настройка", C::Hook);
    t.end();
    t.separator();
    t.item("mnuSignalCopy", "Копировать", C::Copy);
    t.item("mnuSignalCopyData", "Копировать значения", C::Hook);
    t.end();

    t.menu("mnuSpectr", "Спектр", true);
    t.check("mnuSpectrStatusBarParameter", "Строка параметров спектра", C::Hook);
    t.check("mnuSpectrStatusBar", "Информационная строка", C::Hook);
    t.separator();
    t.menu("mnuSpectrCursors", "Курсор");
    t.family("mnuSpectrCursor", 0, {"Свободный", "Привязанный"}, C::Hook, true);
    t.end();
    t.menu("mnuSpectrLines", "Линии ориентиры");
    t.menu("mnuSpectrGarmonica", "Гармоники");
    // Index 0 is added on its own because its caption is a word, while the loop uses the number as
    // the caption. Together they make one family of 21 items, 0 to 20.
    t.add(IndexedName(S("mnuSpectrGarmonicaN"), 0), S("Нет"), C::Hook, {}, true, 0);
    for (int k = 1; k <= 20; ++k)
        t.add(IndexedName(S("mnuSpectrGarmonicaN"), k), QString::number(k), C::Hook, {}, true, k);
    t.end();
    t.check("mnuSpectrLinesProbeFreq", "Проверочные частоты", C::Hook);
    t.end();
    t.menu("mnuSpectrViewTypes", "Тип диаграммы");
    t.family("mnuSpectrViewType", 0, {"Гистограмма", "График"}, C::Hook, true);
    t.end();
    t.menu("mnuSpectrEvaluations", "Оценка");
    // This family counts from 1, unlike the cursor and diagram type families of the same menu, so
    // its items have the indexes 1 to 3 and there is no item 0.
    t.family("mnuSpectrEvaluation", 1,
             {"Опорные конструкции гидроагрегата", "Стальные конструкции статора",
              "Лобовые части обмотки статора"},
             C::Hook, true);
    t.end();
    t.separator();
    t.item("mnuSpectrCopy", "Копировать", C::Copy);
    t.end();

    t.menu("mnuSpectrum", "Каскад спектров", true);
    t.check("mnuSpectrumStatusBar", "Информационная строка", C::Hook);
    t.menu("mnuSpectrumViewTypes", "Тип диаграммы");
    t.family("mnuSpectrumViewType", 0, {"Гистограма", "График"}, C::Hook, true);
    t.end();
    t.separator();
    t.item("mnuSpectrumCopy", "Копировать", C::Copy);
    t.end();

    t.menu("mnuTraectoria", "Траектория", true);
    t.check("mnuTraectoriaStatusBar", "Информационная строка", C::Hook);
    t.separator();
    t.check("mnuTraectoriaCursor", "Курсор", C::Hook);
    t.item("mnuTraectoriaCopy", "Копировать", C::Copy);
    t.separator();
    t.check("mnuTraectoriaFirstGarmonic", "Оборотная траектория", C::Hook);
    t.check("mnuTraectoriaCenterRotor", "Центр вращения", C::Hook);
    t.check("mnuTraectoriaOtmetchick", "Срабатывания отметчика", C::Hook);
    t.check("mnuTraectoriaBeginPoint", "Начальная точка", C::Hook);
    t.end();

    t.menu("mnuFormaRotorS", "Форма ротора", true);
    // The family sits directly in the context menu without a submenu, so the separator after it is
    // what sets the group apart. Its members are "mnuFormaView(0)" and "mnuFormaView(1)";
    // mnuFormaViewColor below is a separate item.
    t.family("mnuFormaView", 0, {"Прямоугольная", "Линейная"}, C::Hook, true);
    t.separator();
    t.check("mnuFormaViewColor", "Монотонная", C::Hook);
    t.check("mnuFormaViewScale", "Границы", C::Hook);
    t.check("mnuFormaValue", "Значения", C::Hook);
    t.separator();
    t.item("mnuFormRotorSpica", "Спицы", C::Hook);
    t.item("mnuFormaConsole", "Консоль", C::Hook);
    t.item("mnuFormaCopy", "Копировать", C::Copy);
    t.end();

    t.menu("mnuFormaRotorDiagrams", "Диаграмма формы ротора", true);
    // Both families of this menu count from 1. Their names share a beginning, but CommandFamily
    // compares nothing by prefix: it cuts at the parenthesis, so "mnuDiagramaViewType(1)" and
    // "mnuDiagramaView(1)" stay apart.
    t.family("mnuDiagramaViewType", 1, {"Гистограмма", "Диаграмма"}, C::Hook, true);
    t.separator();
    t.family("mnuDiagramaView", 1, {"Стандартная", "Расширенная"}, C::Hook, true);
    t.separator();
    t.check("mnuDiagramaViewColor", "Монотонная", C::Hook);
    t.check("mnuDiagramaViewScale", "Границы", C::Hook);
    t.check("mnuDiagramaValue", "Значения", C::Hook);
    t.separator();
    t.item("mnuFormaRotorDiagramConsole", "Консоль", C::Hook);
    t.item("mnuDiagramaCopy", "Копировать", C::Copy);
    t.end();

    t.menu("mnuFormaRotorSpectrs", "Спектр формы ротора", true);
    t.check("mnuSpectrFormsValue", "Значения", C::Hook);
    t.separator();
    t.item("mnuSpectrFormsConsole", "Консоль", C::Hook);
    t.item("mnuSpectrFormsCopy", "Копировать", C::Copy);
    t.end();

    t.menu("mnuParameters", "Параметры", true);
    // Runs as a Hook, so its handler is found by the item's name, whereas the copy items of the
    // signal and spectrum menus share the Copy command. The table's copy item works the same way
    // as this one.
    t.item("mnuParametersCopy", "Копировать", C::Hook);
    t.end();

    t.menu("mnuTable", "Таблица", true);
    // In the column items below, names count from 0 and captions from 1: k = 0 gives
    // "mnuTableViewCol(0)" with a caption ending in 1, and k = 9 gives index 9 with a caption
    // ending in 10.
    t.menu("mnuTableView", "Вид");
    // Designed as "Cтолбец1".."Cтолбец10" (a Latin C); the table gives them its captions.
    for (int k = 0; k <= 9; ++k)
        t.add(IndexedName(S("mnuTableViewCol"), k), S("Cтолбец") + QString::number(k + 1), C::Hook, {}, true, k);
    t.end();
    t.item("mnuTableCopy", "Копировать", C::Hook);
    t.end();

    return t.take();
}

std::vector<ToolbarRow> buildToolbarRows()
{
    std::vector<ToolbarRow> rows;
    // The action must be the exact name of an item in the menu rows, since button and item share
    // one QAction. No command is stored here; it comes with the menu row.
    auto button = [&](const char* key, const char* action, const char* tip) {
        rows.push_back({ToolbarRow::MenuAction, S(key), S(action), S(tip), Cmd::None});
    };
    // With no menu row behind it, such a button has to bring its own command, and its action name
    // becomes the only name it is known by.
    auto own = [&](const char* key, const char* action, const char* tip, Cmd cmd) {
        rows.push_back({ToolbarRow::OwnAction, S(key), S(action), S(tip), cmd});
    };
    // A widget has no key; its objectName travels in the action field.
    auto widget = [&](const char* name, const char* tip) {
        rows.push_back({ToolbarRow::Widget, QString(), S(name), S(tip), Cmd::None});
    };
    auto separator = [&](const char* key) {
        // A keyed separator also gets an objectName made from its key, so "Block1" becomes
        // "tbrMainBlock1" and can be addressed later. Without a key there is no name either, and
        // such separators cannot be told apart.
        const QString k = S(key);
        rows.push_back(
            {ToolbarRow::Separator, k, k.isEmpty() ? QString() : S("tbrMain") + k, QString(), Cmd::None});
    };

    button("Record", "mnuFileRecord", "Пуск измерений (F9)");
    button("Open", "mnuFileOpen", "Открыть ...");
    button("Save", "mnuFileSave", "Сохранить ...");
    separator("");
    button("Copy", "mnuFileCopy", "Копировать");
    separator("Block1");
    button("BlockFirst", "mnuViewBlockFirst", "Первый блок");
    button("BlockPrevious", "mnuViewBlockPrevious", "Предыдущий блок");
    separator("Block2");
    // The text boxes stand between the buttons that step backward and those that step forward,
    // with keyed separators on both sides.
    widget("txtBlock", "Активный блок / Количество блоков");
    separator("Block3");
    button("BlockNext", "mnuViewBlockNext", "Следующий блок");
    button("BlockLast", "mnuViewBlockLast", "Последний блок");
    separator("Block4");
    button("BlockMin", "mnuViewBlockMin", "Минимальный");
    button("BlockMinus", "mnuViewBlockMinus", "Уменьшить");
    separator("Block5");
    widget("txtSolidBlockM", "Масштаб блоков");
    separator("Block6");
    button("BlockPlus", "mnuViewBlockPlus", "Увеличить");
    button("BlockMax", "mnuViewBlockMax", "Максимальный");
    separator("Block7");
    button("Signal", "mnuViewSignal", "Сигнал (F5)");
    button("Spectr", "mnuViewSpectr", "Спектр (F6)");
    button("Spectrum", "mnuViewSpectrum", "Каскад спектров (F7)");
    // Key and action are spelled differently here. The action follows the menu row letter for
    // letter, as that is the name used for the link.
    button("Traectoria", "mnuViewTraectoia", "Траектория (F8)");
    button("FormaRotor", "mnuViewFormaRotor", "Форма ротора (Ctrl + F5)");
    button("FormaRotorDiagram", "mnuViewFormaRotorDiagram", "Диаграмма формы ротора  (Ctrl + F6)");
    button("FormaRotorSpectr", "mnuViewFormaRotorSpectr", "Спектр формы ротора  (Ctrl + F7)");
    button("Parameters", "mnuViewParameters", "Параметры");
    button("Table", "mnuViewTable", "Таблица");
    separator("");
    // These three run as Hooks under their own action names, as no menu item exists for them.
    own("S", "tbrMainS", "Виброперемещение", Cmd::Hook);
    own("V", "tbrMainV", "Виброскорость", Cmd::Hook);
    own("A", "tbrMainA", "Виброускорение", Cmd::Hook);
    separator("SeparatorSVA");
    button("Object", "mnuSetupObject", "Описание режима (F3)");
    button("SetupRecord", "mnuSetupRecord", "Установка записи (F4)");
    button("ProbeFreq", "mnuSetupCheckF", "Проверочные частоты (F11)");
    button("Filtr", "mnuSetupFiltr", "Фильтр (F12)");
    separator("");
    button("ADC", "mnuHelpADC", "Информация АЦП");
    // The indexed names are written by hand and must equal what IndexedName produces, with no
    // space before or inside the parentheses.
    button("WinCascade", "mnuWindowArrange(0)", "Окна каскадом");
    button("WinHorizont", "mnuWindowArrange(1)", "Окна мозаикой по горизонтали");
    button("WinVertical", "mnuWindowArrange(2)", "Окна мозаикой по вертикали");
    button("WinClose", "mnuWindowClose", "Закрыть все окна");
    return rows;
}

}  // namespace

const std::vector<MenuRow>& MenuRows()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // or pointers into the rows. Initialization of a local static is thread-safe in C++.
    static const std::vector<MenuRow> rows = buildMenuRows();
    return rows;
}

const std::vector<ToolbarRow>& ToolbarMainRows()
{
    static const std::vector<ToolbarRow> rows = buildToolbarRows();
    return rows;
}

const std::vector<QString>& ContextMenuNames()
{
    // Calls MenuRows while being initialized, which builds the menu table first if nobody has
    // asked for it yet. The dependency runs one way, so the two statics cannot wait for each
    // other.
    static const std::vector<QString> names = [] {
        std::vector<QString> n;
        // The empty parent is the needed second test: submenus and items of a context menu carry
        // the flag too. mnuSignal is taken, while mnuSignalCursors is left out.
        for (const MenuRow& r : MenuRows())
            if (r.kind == RowKind::Menu && r.context && r.parent.isEmpty()) n.push_back(r.name);
        return n;
    }();
    return names;
}

}  // namespace mainwin
