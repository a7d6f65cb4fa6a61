/*
 * Builds the rotor-shape report as one tab-separated string from the result tables in GlobalState
 * and hands it to the installed ConsoleOutput. Every table repeats the same column loop over
 * revolutions 1..N, so headings and values line up only while both loops keep the same tab
 * pattern. Where a table has an average column for revolutions, it is read from index 0 of the
 * result array, not computed here.
 */
#include "model/modConsole.h"

#include <algorithm>

#include "text/Text.h"

namespace modMain {

namespace {

// Not owned: nothing here deletes it, so an installed output must be replaced or reset to null
// before that object is destroyed.
ConsoleOutput* g_output = nullptr;

const QString Tab = QStringLiteral("\t");
const QString CrLf = QStringLiteral("\r\n");

QString std2(double x)
{
    return vb::format(x, QStringLiteral("Standard"));
}
QString num(long long v)
{
    return vb::intText(v);
}
QString pole(int32_t p)
{
    return QStringLiteral("№") + vb::format(p, QStringLiteral("00"));
}
QString turn(int32_t k)
{
    return num(k) + QStringLiteral("ф");
}

}  // namespace

void setConsoleOutput(ConsoleOutput* output)
{
    g_output = output;
}
ConsoleOutput* consoleOutput()
{
    return g_output;
}

void OutConsole(const QString& status, const QString& text)
{
    if (g_output) g_output->show(status, text);
}

QString FormaRotorReport(const GlobalState& g)
{
    // Index 0 is reserved, so a table with FormaTurnsN slots lists at most FormaTurnsN - 1
    // revolutions. The clamp keeps direct indexing such as FormaMean[k] in range, and a zero or
    // negative count just empties the loops.
    const int32_t N = std::clamp(g.FormaN, 0, FormaTurnsN - 1);
    const int32_t P = std::clamp(g.Polus, 0, FormaPolesN - 1);
    constexpr int32_t Harmonics = 9;
    // The two-index tables are stored flat. The second index is a pole in the EMF tables and a
    // harmonic number in the spectrum tables.
    auto at = [](const auto& table, int32_t r, int32_t p) { return table[FormaSlot(r, p)]; };

    QString s;
    s += QStringLiteral("Дата: ") + vb::dateTimeText(g.DateTimeRecord) + CrLf;
    s += g.PathFileData + CrLf;
    s += CrLf;

    s += QStringLiteral("СКЗ ЭДС полюсов") + CrLf;
    s += QStringLiteral("Полюс") + Tab;
    for (int32_t k = 1; k <= N; ++k) s += turn(k) + Tab;
    s += CrLf;
    for (int32_t p = 1; p <= P; ++p) {
        s += pole(p) + Tab;
        for (int32_t k = 1; k <= N; ++k) s += std2(at(g.FormaRms, k, p)) + Tab;
        s += CrLf;
    }
    s += QStringLiteral("Среднее") + Tab;
    for (int32_t k = 1; k <= N; ++k) s += std2(g.FormaMean[k]) + Tab;
    s += CrLf;

    s += CrLf + QStringLiteral("Процентные значения ЭДС полюсов") + CrLf;
    s += QStringLiteral("Полюс") + Tab;
    for (int32_t k = 1; k <= N; ++k) s += turn(k) + Tab;
    s += QStringLiteral("Средн\tМин\tМакс\tРазбр") + CrLf;
    for (int32_t p = 1; p <= P; ++p) {
        s += pole(p) + Tab;
        for (int32_t k = 1; k <= N; ++k) s += std2(at(g.FormaData, k, p)) + Tab;
        // The spread is the one figure derived here: a minimum of -2 and a maximum of 3 print 5.
        s += std2(at(g.FormaData, 0, p)) + Tab + std2(g.FormaPoleMin[p]) + Tab + std2(g.FormaPoleMax[p]) +
             Tab + std2(g.FormaPoleMax[p] - g.FormaPoleMin[p]) + CrLf;
    }

    s += CrLf + QStringLiteral("Степень искажения форм") + CrLf;
    s += Tab;
    for (int32_t k = 1; k <= N; ++k) s += turn(k) + Tab;
    s += QStringLiteral("Средн") + CrLf;
    s += QStringLiteral("p, %") + Tab;
    for (int32_t k = 1; k <= N; ++k) s += std2(g.FormaPrPi[k]) + Tab;
    s += std2(g.FormaPrPi[0]) + CrLf;

    s += CrLf + QStringLiteral("Гармоники спектра форм") + CrLf;
    s += Tab;
    // Two tabs per revolution, because each one spans an amplitude and a phase column in the rows
    // below.
    for (int32_t k = 1; k <= N; ++k) s += turn(k) + Tab + Tab;
    s += CrLf;
    s += QStringLiteral("Гарм") + Tab;
    for (int32_t k = 1; k <= N; ++k) s += QStringLiteral("Ампл\tФаза\t");
    s += CrLf;
    for (int32_t h = 1; h <= Harmonics; ++h) {
        s += num(h) + Tab;
        for (int32_t k = 1; k <= N; ++k)
            s += std2(at(g.FormaSpectrAmp, k, h)) + Tab + vb::cstr(at(g.FormaSpectrPhase, k, h)) + Tab;
        s += CrLf;
    }

    s += CrLf + QStringLiteral("Частоты вращения (об/мин)") + CrLf;
    // The tab comes first here, which leaves the row-label column empty.
    for (int32_t k = 1; k <= N; ++k) s += Tab + turn(k);
    s += Tab + QStringLiteral("Средн") + CrLf;
    s += QStringLiteral("n") + Tab;
    for (int32_t k = 1; k <= N; ++k) s += std2(g.FormaFreq[k]) + Tab;
    s += std2(g.FormaFreq[0]) + Tab;
    return s;
}

void OutConsoleFormaRotor(const GlobalState& g)
{
    OutConsole(QStringLiteral("Форма ротора"), FormaRotorReport(g));
}

}  // namespace modMain
