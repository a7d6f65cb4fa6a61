// BM_WriteProtocol: the largest protocol of a folder, 101 files x 3 columns by 2,210 rows
// (670,000 cells) with 200,000 notes, written column by column and saved; target at most 3 s.
// The values and texts are made before the timing, as the report computes them.
// BM_FillTemplate: a template of about 5 MB with 20,000 keyed notes opened, every key found
// and filled, and the result saved; target at most 1 s.
// Both report the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

#include "xlsx/NewWorkbook.h"
#include "xlsx/TemplateWorkbook.h"

using platform::xlsx::CellRef;
using platform::xlsx::CellValue;
using platform::xlsx::NewWorkbook;
using platform::xlsx::TemplateWorkbook;

namespace {

constexpr int kRows = 2210;
constexpr int kColumns = 303;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A protocol-like cell: place and label texts, values of the four kinds.
CellValue protocolValue(int row, int column)
{
    switch (column % 3) {
    case 1: return QStringLiteral("Подшипник %1").arg(row % 32);
    case 2: return QStringLiteral("%1-%2 Гц").arg(row % 200).arg(row % 7);
    default:
        switch (row % 4) {
        case 0: return std::int16_t(row * 13 % 30000);
        case 1: return std::int32_t(row * 7919 + column);
        case 2: return std::floor(row * 1.25 / 3.0);
        default: return QStringLiteral("%1/%2").arg(row * 3 + column).arg(row);
        }
    }
}

void fillProtocol(NewWorkbook& book)
{
    for (int c = 1; c <= kColumns; ++c)
        for (int r = 1; r <= kRows && c * kRows + r <= 670000 + kRows; ++r) book.setValue({r, c}, protocolValue(r, c));
}

// The report's writes, made once: what the report computes and formats is not the layer's
// time.
struct ProtocolWrites {
    ProtocolWrites()
    {
        for (int c = 1; c <= kColumns; ++c)
            for (int r = 1; r <= kRows && c * kRows + r <= 670000 + kRows; ++r) {
                values.emplace_back(CellRef{r, c}, protocolValue(r, c));
                if (notes.size() < 200000 && c % 3 == 0 && r % 10 != 0)
                    notes.emplace_back(CellRef{r, c}, r % 5 ? QStringLiteral("Амплитуда/Фаза")
                                                            : QStringLiteral("Максимальное/Cреднее"));
            }
    }
    std::vector<std::pair<CellRef, CellValue>> values;
    std::vector<std::pair<CellRef, QString>> notes;
};

void BM_WriteProtocol(benchmark::State& state)
{
    static const ProtocolWrites writes;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report.xlsx"));
    for (auto _ : state) {
        NewWorkbook book;
        // Column by column, as the report runs file by file; each cell's note right after it.
        auto note = writes.notes.begin();
        for (const auto& [cell, value] : writes.values) {
            book.setValue(cell, value);
            if (note != writes.notes.end() && note->first == cell) book.setNote(cell, (note++)->second);
        }
        if (!book.saveAs(path)) state.SkipWithError("save failed");
    }
    state.counters["cells"] = double(writes.values.size());
    state.counters["notes"] = double(writes.notes.size());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(BM_WriteProtocol)->Unit(benchmark::kMillisecond)->Iterations(3);

QString templateKey(int i)
{
    return QStringLiteral("Quandrell/Номинал/Биение/Подшипник %1/X/%2").arg(i / 20).arg(i % 20);
}

// A template of 670,000 filled cells (measured values of many digits, so that it packs to
// about 5 MB), 20,000 of them with a key in their note.
struct BigTemplate {
    BigTemplate()
    {
        NewWorkbook book;
        fillProtocol(book);
        for (int c = 3; c <= kColumns; c += 3)
            for (int r = 1; r <= kRows; ++r) book.setValue({r, c}, std::sqrt(double(r * kColumns + c)) * 1000.0);
        for (int i = 0; i < 20000; ++i)
            book.setNote({1 + i % kRows, 1 + 3 * (i / kRows)},
                         QStringLiteral("Иванов И.И.:\n") + templateKey(i));
        path = dir.filePath(QStringLiteral("Шаблон.xlsx"));
        if (!book.saveAs(path)) std::abort();
    }
    QTemporaryDir dir;
    QString path;
};

void BM_FillTemplate(benchmark::State& state)
{
    static BigTemplate source;
    const QString result = source.dir.filePath(QStringLiteral("Отчет.xlsx"));
    for (auto _ : state) {
        auto book = TemplateWorkbook::open(source.path);
        if (!book) {
            state.SkipWithError("open failed");
            break;
        }
        for (int i = 0; i < 20000; ++i) {
            const auto cell = book->find(templateKey(i));
            if (!cell) {
                state.SkipWithError("key not found");
                break;
            }
            book->setValue(*cell, i % 2 ? CellValue(std::int32_t(i)) : CellValue(QStringLiteral("%1/%2").arg(i).arg(i % 360)));
        }
        if (!book->saveAs(result)) state.SkipWithError("save failed");
    }
    state.counters["template_MB"] = double(QFileInfo(source.path).size()) / 1e6;
    state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(BM_FillTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
