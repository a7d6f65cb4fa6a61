// Fuzz target of the template fill: an input is a template, opened, its keys found and filled,
// the result saved and opened again. Whatever open() accepts must save, and the saved workbook
// must open with the same keys on the same cells.
//
// An input that starts with "PK" is the workbook file as it stands. Any other input is the
// markup of the active sheet, then, after a line "--notes--", the markup of its notes; the target
// puts them into a small workbook of its own, stored unpacked, so that the fuzzer's changes reach
// the markup rather than a packed stream.
//
// With clang the build links it against libFuzzer (target fuzz_template); with any compiler the
// same entry point runs the checked-in corpus as a regression test (fuzz_template_corpus).
//
// With QUANDRELL_FUZZ_KEEP naming a folder, input n's template is kept there as n-in.xlsx, and
// its filled workbook as n-out.xlsx when open() accepted it (n-refused.txt with the reason when
// not), for the independent readers of corpus_oracle.py.
#include <QDir>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "xlsx/TemplateWorkbook.h"

using platform::xlsx::CellRef;
using platform::xlsx::CellValue;
using platform::xlsx::TemplateWorkbook;

namespace {

// ---- A stored archive --------------------------------------------------------------------------

std::uint32_t crc32(std::string_view data)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

struct Entry {
    std::string_view name, data;
};

std::string storedZip(const std::vector<Entry>& entries)
{
    std::string out, directory;
    for (const Entry& e : entries) {
        const std::uint32_t offset = std::uint32_t(out.size()), crc = crc32(e.data);
        const auto header = [&](std::string& to, bool central) {
            put32(to, central ? 0x02014B50 : 0x04034B50);
            if (central) put16(to, 20);
            put16(to, 20);
            put16(to, 0x800);  // UTF-8 names
            put16(to, 0);      // stored
            put16(to, 0);
            put16(to, 0x21);  // 1 January 1980
            put32(to, crc);
            put32(to, std::uint32_t(e.data.size()));
            put32(to, std::uint32_t(e.data.size()));
            put16(to, unsigned(e.name.size()));
            put16(to, 0);
            if (central) {
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to += e.name;
        };
        header(out, false);
        out += e.data;
        header(directory, true);
    }
    const std::uint32_t at = std::uint32_t(out.size());
    out += directory;
    put32(out, 0x06054B50);
    put32(out, 0);
    put16(out, unsigned(entries.size()));
    put16(out, unsigned(entries.size()));
    put32(out, std::uint32_t(directory.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

constexpr std::string_view kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/>)"
    R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
    R"(</Types>)";
constexpr std::string_view kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
constexpr std::string_view kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
constexpr std::string_view kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)"
    R"(</Relationships>)";
constexpr std::string_view kSheetRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" Target="../comments1.xml"/>)"
    R"(</Relationships>)";
constexpr std::string_view kCalcChain =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A1" i="1"/></calcChain>)";

// The workbook of a markup input.
std::string workbookOf(std::string_view input)
{
    constexpr std::string_view separator = "\n--notes--\n";
    const size_t at = input.find(separator);
    const std::string_view sheet = input.substr(0, at);
    const std::string_view notes = at == std::string_view::npos ? std::string_view() : input.substr(at + separator.size());
    return storedZip({{"[Content_Types].xml", kContentTypes},
                      {"_rels/.rels", kRootRels},
                      {"xl/workbook.xml", kWorkbook},
                      {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                      {"xl/worksheets/sheet1.xml", sheet},
                      {"xl/worksheets/_rels/sheet1.xml.rels", kSheetRels},
                      {"xl/comments1.xml", notes},
                      {"xl/calcChain.xml", kCalcChain}});
}

// ---- The fill ----------------------------------------------------------------------------------

// The keys the seeds' notes hold, and values of every kind, texts that need escapes among them.
const QString kKeys[] = {
    QStringLiteral("k1"),
    QStringLiteral("k2"),
    QStringLiteral("k3"),
    QStringLiteral("Quandrell/Номинал/Биение/Подшипник верхний/X/ОУ"),
};

CellValue valueFor(size_t n)
{
    switch (n % 5) {
    case 0: return std::int16_t(-12345);
    case 1: return std::int32_t(2147483647);
    case 2: return 0.1;
    case 3: return QStringLiteral(" a<b&c>\"'\x01_x0041_ ");
    default: return QStringLiteral("Значение");
    }
}

[[noreturn]] void fault(const char* what, const QString& error)
{
    std::fprintf(stderr, "fuzz_template: %s: %s\n", what, error.toUtf8().constData());
    std::abort();
}

struct Session {
    testfiles::FuzzScratch scratch{QStringLiteral("template")};
    const QString input = scratch.path(QStringLiteral(".xlsx"));
    const QString saved = scratch.path(QStringLiteral("-saved.xlsx"));
    const QString keep = qEnvironmentVariable("QUANDRELL_FUZZ_KEEP");
    int inputs = 0;

    // The name of this input's kept file with the given ending; empty when nothing is kept.
    QString kept(const char* ending) const
    {
        return keep.isEmpty() ? QString() : QDir(keep).filePath(QString::number(inputs) + QLatin1String(ending));
    }
};

void keepCopy(const QString& from, const QString& to)
{
    if (!to.isEmpty() && !QFile::copy(from, to)) fault("cannot keep", to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session s;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = bytes.substr(0, 2) == "PK" ? std::string(bytes) : workbookOf(bytes);
    if (!s.scratch.write(QStringLiteral(".xlsx"), reinterpret_cast<const uint8_t*>(file.data()), file.size())) return 0;
    ++s.inputs;
    keepCopy(s.input, s.kept("-in.xlsx"));
    QString error;
    auto book = TemplateWorkbook::open(s.input, &error);
    if (!book) {
        if (const QString why = s.kept("-refused.txt"); !why.isEmpty()) {
            QFile f(why);
            if (!f.open(QIODevice::WriteOnly) || f.write(error.toUtf8()) < 0) fault("cannot keep", why);
        }
        return 0;
    }

    std::vector<std::optional<CellRef>> found;
    size_t n = size;
    for (const QString& key : kKeys) {
        found.push_back(book->find(key));
        if (found.back()) book->setValue(*found.back(), valueFor(n++));  // refused inside an array formula
    }
    // Cells that may not be there yet: a new row, a new cell in a row, the last cell of the sheet.
    const CellRef more[] = {{1, 1}, {int(1 + size % 40), int(1 + size / 40 % 30)}, {1048576, 16384}};
    for (const CellRef cell : more) book->setValue(cell, valueFor(n++));

    QFile::remove(s.saved);
    if (!book->saveAs(s.saved, &error)) fault("the filled template was not saved", error);
    const auto again = TemplateWorkbook::open(s.saved, &error);
    if (!again) fault("the saved workbook does not open", error);
    for (size_t k = 0; k < found.size(); ++k)
        if (again->find(kKeys[k]) != found[k]) fault("a key moved", kKeys[k]);
    keepCopy(s.saved, s.kept("-out.xlsx"));
    return 0;
}
