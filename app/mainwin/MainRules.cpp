/*
 * Works out, from channel state and configuration names, what the main window should show or
 * allow, without touching widgets. Channel numbers count from 1 and go through ChannelSlot to
 * become array indexes. Numbers and types read from the state are range-checked before they index
 * a table, and a bad one gives nothing, 0 or an empty text. The right-click rule builds on the
 * next and previous searches, which share one cyclic walk.
 */
#include "mainwin/MainRules.h"

#include "mainwin/MenuTable.h"
#include "text/Numbers.h"

namespace mainwin {

namespace {

// The values of each row below follow the field order of TypeRow, so reordering those fields
// changes what the table means. Types 1, 14 and 15 show the conversion buttons, each with one of
// them off: "S" for 1, "V" for 14 and "A" for 15.
constexpr bool F = false, T = true;

// Types 0..16 in order.
const std::array<TypeRow, modMain::ChannelTypeN> kTypeRows = {{
    /*  0 Биение            */ {F, T, T, Avail::Pair, F, T, SvaMode::Hidden, {F, F, F}},
    /*  1 Виброперемещение  */ {F, T, T, Avail::Pair, F, T, SvaMode::Shown, {F, T, T}},
    /*  2 Тензометрия       */ {F, T, T, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /*  3 Отметчик          */ {T, F, F, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /*  4 Виток             */ {F, T, F, Avail::Off, T, F, SvaMode::Hidden, {F, F, F}},
    /*  5 Напряжение        */ {F, T, T, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /*  6 Давление          */ {F, F, F, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /*  7 Температура       */ {F, T, T, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /*  8 Перемещение       */ {F, F, F, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /*  9 Мощность          */ {F, T, T, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /* 10 Ток               */ {F, T, T, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /* 11 Сопротивление     */ {F, T, T, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /* 12 Вертушка          */ {T, T, T, Avail::Off, F, T, SvaMode::Hidden, {F, F, F}},
    /* 13 Параметры         */ {F, T, T, Avail::Off, F, F, SvaMode::Hidden, {F, F, F}},
    /* 14 Виброскорость     */ {F, T, T, Avail::Pair, F, T, SvaMode::Shown, {T, F, T}},
    /* 15 Виброускорение    */ {F, T, T, Avail::Pair, F, T, SvaMode::Shown, {T, T, F}},
    /* 16 AP2035T-0.25-01   */ {F, F, F, Avail::Off, F, T, SvaMode::HiddenDisabled, {F, F, F}},
}};

}  // namespace

std::optional<TypeRow> TypeRowFor(int32_t type)
{
    // The check has to come before the cast, which would turn a negative type into a huge index.
    if (type < 0 || type >= modMain::ChannelTypeN) return std::nullopt;
    return kTypeRows[static_cast<std::size_t>(type)];
}

const QStringList& MeasuringLockedActions()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("mnuFileOpen"),   QStringLiteral("mnuFileFiles"),
                      QStringLiteral("mnuFileImport"), QStringLiteral("mnuFileExport"),
                      QStringLiteral("mnuFileCopy"),   QStringLiteral("mnuFileProperty")};
        // Each recent-file entry is an item of its own, so all nine are locked by name.
        for (int i = 1; i <= 9; ++i) n << IndexedName(QStringLiteral("mnuFileRecentFile"), i);
        n << QStringLiteral("mnuFileExit") << QStringLiteral("mnuReport")
          << QStringLiteral("mnuSetupReAccount") << QStringLiteral("mnuSetupConfigs")
          << QStringLiteral("mnuServiceDetectSensor") << QStringLiteral("mnuHelpADC")
          << QStringLiteral("mnuServiceDigitalLines") << QStringLiteral("mnuServicePlayerSound")
          << QStringLiteral("mnuServiceStationaryMode");
        return n;
    }();
    return names;
}

const QStringList& MeasuringLockedPanels()
{
    static const QStringList names{QStringLiteral("DateTime"), QStringLiteral("FileData")};
    return names;
}

bool ArtificialMarkerEnabled(const modMain::ChannelModel& g, bool measuring)
{
    if (measuring) return false;
    for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const auto s = modMain::ChannelSlot(n);
        // Type 3 is the marker row of kTypeRows. A marker channel that is switched off does not
        // block the command.
        if (g.ChannelOn[s] == 1 && g.ChannelType[s] == 3) return false;
    }
    return true;
}

int ChannelKit(const modMain::GlobalState& g, int32_t n)
{
    // Kits count from 1, so 0 can stand for "no kit". Callers have to test for it before
    // ChannelImageIndex, which would give -29 for kit 0 and channel 1.
    if (!modMain::IsChannelNumber(n)) return 0;
    const int32_t type = g.ChannelType[modMain::ChannelSlot(n)];
    if (type < 0 || type >= modMain::ChannelTypeN) return 0;
    return g.ColorTypeKit[static_cast<std::size_t>(type)];
}

QString ChannelToolTip(const modMain::GlobalState& g, int32_t n)
{
    if (!modMain::IsChannelNumber(n)) return QString();
    const auto s = modMain::ChannelSlot(n);
    if (g.ChannelOn[s] == 0) return QString();
    const int32_t type = g.ChannelType[s];
    // The bound is the size of the name list itself. A type without a name leaves this part empty,
    // and the tip then starts with the colon.
    const QString name = type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString();
    return name + QStringLiteral(": ") + g.ChannelPlace[s] + QLatin1Char(' ') + g.ChannelDirection[s];
}

StatusTexts StatusBarTexts(const modMain::GlobalState& g, const QString& dateTimeText)
{
    // The blank is added only to a text that has something in it, because a lone blank would count
    // as non-empty and keep its panel visible.
    auto withBlank = [](const QString& s) { return s.isEmpty() ? QString() : s + QLatin1Char(' '); };
    StatusTexts t;
    // A record date of 0 means no date, and the caller's text is then ignored.
    if (g.DateTimeRecord != 0) t.dateTime = withBlank(dateTimeText);
    t.station = withBlank(g.StationName);
    // Unit 3 gives "г/а №3 ", while unit 0 leaves the text empty and the panel hidden.
    if (g.UnitNumber != 0)
        t.agregat = QStringLiteral("г/а №") + QString::number(g.UnitNumber) + QLatin1Char(' ');
    t.mode = withBlank(g.ModeText);
    const int32_t active = modMain::ActiveChannelOrNone(g);
    if (active == 0) return t;  // no active channel: its panels stay hidden
    const auto s = modMain::ChannelSlot(active);
    const int32_t type = g.ChannelType[s];
    if (type >= 0 && type < g.ChannelTypeName.size()) t.type = withBlank(g.ChannelTypeName[type]);
    t.place = withBlank(g.ChannelPlace[s]);
    t.direction = withBlank(g.ChannelDirection[s]);
    t.sensorName = withBlank(g.SensorName[s]);
    const int32_t gain = g.ChannelGain[s];
    // Unlike the other texts this one always ends in a blank, so with an active channel the panel
    // stays visible even when the gain has no text.
    t.volume = (gain >= 0 && gain < g.VolumeText.size() ? g.VolumeText[gain] : QString()) + QLatin1Char(' ');
    return t;
}

QString CommandLinePath(const QString& commandLine)
{
    // Trimming comes first so that blanks outside the quotes do not hide them. Blanks inside the
    // quotes are kept.
    QString s = commandLine.trimmed();
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    return s;
}

// The menu item that a configuration key marks.
QString ConfigCheckItem(const QString& section, const QString& key)
{
    // Keys of this section name their item without the section; ViewFiles is the one whose item is
    // called differently.
    if (section == QLatin1String("Config"))
        return key == QLatin1String("ViewFiles") ? QStringLiteral("mnuFileFiles")
                                                 : QStringLiteral("mnu") + key;
    // This case has to precede the general rules, which would give "mnuSpectrViewLinesProbeFreq".
    if (section == QLatin1String("Spectr") && key == QLatin1String("ViewLinesProbeFreq"))
        return QStringLiteral("mnuSpectrLinesProbeFreq");
    // A key that already begins with its section does not get the section a second time.
    if (section == QLatin1String("FormaRotor") || key.startsWith(section)) return QStringLiteral("mnu") + key;
    return QStringLiteral("mnu") + section + key;
}

// The item family that a configuration choice marks.
QString ConfigChoiceFamily(const QString& section, const QString& key)
{
    if (section == QLatin1String("Config") && key == QLatin1String("ColorBackKitSel"))
        return QStringLiteral("mnuViewColorBack");
    // The section is part of the name here, so "Spectr" and "Cursor" give "mnuSpectrCursor". The
    // tests below look at the key alone.
    if (key == QLatin1String("Cursor")) return QStringLiteral("mnu") + section + QStringLiteral("Cursor");
    if (key == QLatin1String("ViewGarmonic")) return QStringLiteral("mnuSpectrGarmonicaN");
    if (key == QLatin1String("Evaluation")) return QStringLiteral("mnuSpectrEvaluation");
    return QStringLiteral("mnu") + key;  // FormaView, DiagramaViewType, DiagramaView
}

namespace {

// The first switched-on channel other than `from` in the cyclic order that `step` (+1 or -1)
// walks from it; `from` itself when there is none, 0 when `from` is no channel and none is on.
int32_t cyclicChannelOn(const modMain::ChannelModel& g, int32_t from, int32_t step)
{
    constexpr int32_t N = modMain::ChannelsPerFrame;
    // Without a valid start the walk begins just outside the range, so the first channel tried is
    // 1 going up and N going down.
    const int32_t start = modMain::IsChannelNumber(from) ? from : (step > 0 ? 0 : N + 1);
    for (int32_t i = 1; i <= N; ++i) {
        // The remainder of a negative number is negative in C++, hence the added N. With N = 32,
        // going down from 1 gives -1, then 31, and so channel 32.
        const int32_t n = ((start - 1 + step * i) % N + N) % N + 1;
        // The last step of a full round returns to a valid start, which must not count as another
        // channel.
        if (n != start && g.ChannelOn[modMain::ChannelSlot(n)] == 1) return n;
    }
    return modMain::IsChannelNumber(from) ? from : 0;
}

}  // namespace

int32_t NextChannelOn(const modMain::ChannelModel& g, int32_t from)
{
    return cyclicChannelOn(g, from, 1);
}

int32_t PreviousChannelOn(const modMain::ChannelModel& g, int32_t from)
{
    return cyclicChannelOn(g, from, -1);
}

int32_t RightClickChannel(const modMain::ChannelModel& g, bool imposition, bool back)
{
    if (imposition) return 0;
    const int32_t n = back ? PreviousChannelOn(g, g.ActiveChannel) : NextChannelOn(g, g.ActiveChannel);
    // Getting the active channel back means that no other one is on. With 5 active and only 5 and
    // 9 on, both directions give 9.
    return n == g.ActiveChannel ? 0 : n;
}

}  // namespace mainwin
