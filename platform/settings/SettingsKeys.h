// Section names and key-name builders of the settings store. Key names are case-sensitive in
// the INI file, so every name is built here and nowhere else: a name first, then its index as
// decimal digits without leading zeros ("Type5", "ProbeFreq12N3", "Ch4Parameter7").
// The table of keys with their defaults and targets lives with the global state.
#pragma once

#include <QString>

namespace settingskeys {

// Sections.
inline const QString Config = QStringLiteral("Config");
inline const QString Channel = QStringLiteral("Channel");
inline const QString ProbeFreq = QStringLiteral("ProbeFreq");
inline const QString Filter = QStringLiteral("Filter");
inline const QString Remark = QStringLiteral("Remark");
inline const QString Signal = QStringLiteral("Signal");
inline const QString Spectr = QStringLiteral("Spectr");
inline const QString Spectrum = QStringLiteral("Spectrum");
inline const QString Traectoria = QStringLiteral("Traectoria");
inline const QString Parameters = QStringLiteral("Parameters");
inline const QString Color = QStringLiteral("Color");
inline const QString Synchro = QStringLiteral("Synchro");
inline const QString Sensor = QStringLiteral("Sensor");
inline const QString Otmetchick = QStringLiteral("Otmetchick");
inline const QString FormaRotor = QStringLiteral("FormaRotor");
inline const QString Marker = QStringLiteral("Marker");
inline const QString Recent = QStringLiteral("Recent");
inline const QString Lineka = QStringLiteral("Lineka");
inline const QString Generator = QStringLiteral("Generator");
inline const QString PluginBassein = QStringLiteral("Plugin\\Bassein");
inline const QString PluginVodovod = QStringLiteral("Plugin\\Vodovod");

// Keys used across several parts of the program.
inline const QString GoodRun = QStringLiteral("GoodRun");                // Config: clean-exit marker
inline const QString Language = QStringLiteral("Language");              // Config
inline const QString Record = QStringLiteral("Record");                  // Config: measuring flag (volatile)
inline const QString PathFileToOpen = QStringLiteral("PathFileToOpen");  // Config: file hand-over

// name + index: indexed("Type", 5) -> "Type5".
inline QString indexed(const QString& name, long long index)
{
    return name + QString::number(index);
}

// "ProbeFreq<j>N<n>": check frequency j of channel n.
inline QString probeFreq(int j, int n)
{
    return QStringLiteral("ProbeFreq%1N%2").arg(j).arg(n);
}

// "Filter<j>N<n>": filter value j of channel n.
inline QString filter(int j, int n)
{
    return QStringLiteral("Filter%1N%2").arg(j).arg(n);
}

// "Ch<n>Parameter<k>": published parameter k of channel n (volatile, section Channel).
inline QString chParameter(int n, int k)
{
    return QStringLiteral("Ch%1Parameter%2").arg(n).arg(k);
}

}  // namespace settingskeys
