#include "xlsx/TemplateWorkbook.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlsx/AtomicFile.h"
#include "xlsx/FormulaShift.h"
#include "xlsx/Ooxml.h"

namespace platform::xlsx {

namespace {

using detail::cellAddress;
using detail::parseCellAddress;

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata |
                                 pugi::parse_comments | pugi::parse_pi;

// ---- XML with or without namespace prefixes ----------------------------------------------

std::string_view localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool named(pugi::xml_node node, std::string_view local)
{
    if (node.type() != pugi::node_element) return false;
    const std::string_view name = node.name();
    return name.size() >= local.size() && name.substr(name.size() - local.size()) == local &&
           (name.size() == local.size() || name[name.size() - local.size() - 1] == ':');
}

pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    for (pugi::xml_node c : node.children())
        if (named(c, local)) return c;
    return {};
}

// The relationship id attribute ("r:id" under whatever prefix the file uses).
const char* relationshipId(pugi::xml_node node)
{
    for (pugi::xml_attribute a : node.attributes())
        if (std::strchr(a.name(), ':') && localName(a.name()) == "id") return a.value();
    return "";
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return out;
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string serialize(const pugi::xml_document& doc, size_t expectedSize = 0)
{
    StringWriter writer;
    writer.out.reserve(expectedSize + expectedSize / 8);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

// ---- Package parts -------------------------------------------------------------------------

struct Relationship {
    std::string id, type, target;  // target as a part name without the leading '/'
    pugi::xml_node node;
};

std::string folderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target resolved against the folder of its source part.
std::string resolve(const std::string& folder, std::string_view target)
{
    std::string path = !target.empty() && target[0] == '/' ? std::string(target.substr(1))
                                                           : folder + std::string(target);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string seg = path.substr(start, end - start);
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : "/") + p;
    return joined;
}

std::string relsPartOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return folderOf(part) + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

// ---- Cells -----------------------------------------------------------------------------------

std::uint64_t keyOf(CellRef c)
{
    return (std::uint64_t(c.row) << 16) | std::uint64_t(c.column);
}

// The order of the spreadsheet program's search in a whole sheet: row by row, starting after
// A1, so that A1 comes last.
bool searchOrder(CellRef a, CellRef b)
{
    const bool aFirstCell = a.row == 1 && a.column == 1;
    const bool bFirstCell = b.row == 1 && b.column == 1;
    if (aFirstCell != bFirstCell) return bFirstCell;
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

struct Range {
    CellRef first, last;
    bool contains(CellRef c) const
    {
        return c.row >= first.row && c.row <= last.row && c.column >= first.column && c.column <= last.column;
    }
};

std::optional<Range> parseRange(std::string_view text)
{
    const size_t colon = text.find(':');
    const auto a = parseCellAddress(text.substr(0, colon));
    const auto b = colon == std::string_view::npos ? a : parseCellAddress(text.substr(colon + 1));
    if (!a || !b) return std::nullopt;
    return Range{{std::min(a->row, b->row), std::min(a->column, b->column)},
                 {std::max(a->row, b->row), std::max(a->column, b->column)}};
}

QString displayPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

struct TemplateWorkbook::Impl {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;

    // The template's bytes and the archive read from them.
    std::string bytes;
    zip_source_t* source = nullptr;
    zip_t* archive = nullptr;
    std::vector<std::string> entryNames;      // in archive order
    std::map<std::string, std::string> parts;  // lower-case part name -> its content

    std::string workbookPart, workbookRelsPart, sheetPart, contentTypesPart;
    pugi::xml_document workbook, sheet;
    std::string sheetText;  // the buffer the sheet is parsed in

    // Note lines (trimmed, case-folded) -> first cell in search order.
    QHash<QString, CellRef> keys;

    // Writing: built on the first write.
    bool indexed = false;
    std::string prefix;  // namespace prefix of the sheet's elements ("" or "x:")
    pugi::xml_node sheetData;
    struct Row {
        pugi::xml_node node;
        std::vector<std::pair<int, pugi::xml_node>> cells;  // by column
    };
    std::map<int, Row> rows;
    std::vector<Range> multiCellArrays;
    std::unordered_map<std::string, std::vector<std::pair<CellRef, pugi::xml_node>>> sharedFormulas;
    bool formulaDropped = false;

    ~Impl()
    {
        if (archive) zip_discard(archive);  // also frees the source
        else if (source) zip_source_free(source);
    }

    bool fail(QString* error, const QString& message) const
    {
        if (error) *error = message;
        return false;
    }
    bool damaged(QString* error, const QString& detail) const
    {
        return fail(error, QStringLiteral("Книга «%1» повреждена: %2.").arg(displayPath(path), detail));
    }
    bool notWorkbook(QString* error) const
    {
        return fail(error,
                    QStringLiteral("Файл «%1» не является книгой Excel (.xlsx, .xlsm).").arg(displayPath(path)));
    }

    const std::string* part(const std::string& name) const
    {
        const auto it = parts.find(lower(name));
        return it == parts.end() ? nullptr : &it->second;
    }

    bool readFile(QString* error);
    bool readArchive(QString* error);
    bool parse(const std::string& name, pugi::xml_document& doc, QString* error) const;
    bool parsed(const std::string& name, const pugi::xml_parse_result& result, QString* error) const;
    std::vector<Relationship> relationships(const std::string& sourcePart, pugi::xml_document& doc) const;
    bool findActiveSheet(QString* error);
    bool indexNotes(QString* error);
    void indexCells();
    pugi::xml_node cellNode(CellRef cell);
    void dropFormula(CellRef cell, pugi::xml_node f);
    void extendDimension(CellRef cell);
    bool write(const QString& destination, const std::string& file, QString* error);
};

// ---- Opening ---------------------------------------------------------------------------------

bool TemplateWorkbook::Impl::readFile(QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Не удалось открыть файл «%1»: %2.").arg(displayPath(path), file.errorString()));
    struct stat st {};
    if (::fstat(file.handle(), &st) == 0) {
        device = st.st_dev;
        inode = st.st_ino;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(displayPath(path), file.errorString()));
    bytes.assign(all.constData(), size_t(all.size()));

    // A password-protected workbook is not a zip archive but a compound document holding the
    // encrypted package; so is a workbook of the old binary format.
    static const char compound[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.compare(0, 8, compound, 8) == 0) {
        static const char16_t marker[] = u"EncryptedPackage";
        const std::string_view name(reinterpret_cast<const char*>(marker), sizeof marker - 2);
        if (bytes.find(name) != std::string::npos)
            return fail(error, QStringLiteral("Книга «%1» защищена паролем (зашифрована). Снимите пароль в Excel "
                                              "и сохраните книгу заново.")
                                   .arg(displayPath(path)));
        return fail(error, QStringLiteral("Файл «%1» — книга старого формата Excel (.xls). Сохраните её в "
                                          "формате .xlsx.")
                               .arg(displayPath(path)));
    }
    return true;
}

bool TemplateWorkbook::Impl::readArchive(QString* error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (source) archive = zip_open_from_source(source, ZIP_RDONLY, &ze);
    const int code = zip_error_code_zip(&ze);
    const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    if (!archive) return code == ZIP_ER_NOZIP ? notWorkbook(error) : damaged(error, reason);

    // Every entry is read once: this finds damaged data (a wrong checksum) before anything is
    // written, and keeps the parts that are read or changed.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return damaged(error, QString::fromUtf8(zip_strerror(archive)));
        const std::string name = st.name;
        entryNames.push_back(name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(error, QStringLiteral("Книга «%1» зашифрована; её части нельзя прочитать.").arg(displayPath(path)));
        if (!name.empty() && name.back() == '/') continue;
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!f) return damaged(error, QString::fromStdString(name) + ": " + QString::fromUtf8(zip_strerror(archive)));
        // The whole entry, then one more read that must find its end: the checksum is
        // compared there.
        std::string data(size_t(st.size), '\0');
        char probe = 0;
        const bool complete = zip_fread(f, data.data(), st.size) == zip_int64_t(st.size) && zip_fread(f, &probe, 1) == 0;
        const QString readError = QString::fromUtf8(zip_file_strerror(f));
        zip_fclose(f);
        if (!complete) return damaged(error, QString::fromStdString(name) + ": " + readError);
        const std::string key = lower(name);
        if (endsWith(key, ".xml") || endsWith(key, ".rels")) parts.emplace(key, std::move(data));
    }
    return true;
}

bool TemplateWorkbook::Impl::parse(const std::string& name, pugi::xml_document& doc, QString* error) const
{
    const std::string* text = part(name);
    if (!text) return damaged(error, QStringLiteral("нет части %1").arg(QString::fromStdString(name)));
    return parsed(name, doc.load_buffer(text->data(), text->size(), kParseFlags, pugi::encoding_auto), error);
}

bool TemplateWorkbook::Impl::parsed(const std::string& name, const pugi::xml_parse_result& r, QString* error) const
{
    if (r) return true;
    return damaged(error, QStringLiteral("часть %1 не читается (%2, позиция %3)")
                              .arg(QString::fromStdString(name), QString::fromUtf8(r.description()))
                              .arg(r.offset));
}

std::vector<Relationship> TemplateWorkbook::Impl::relationships(const std::string& sourcePart,
                                                                pugi::xml_document& doc) const
{
    std::vector<Relationship> out;
    const std::string relsName = sourcePart.empty() ? "_rels/.rels" : relsPartOf(sourcePart);
    const std::string* text = part(relsName);
    if (!text || !doc.load_buffer(text->data(), text->size(), kParseFlags)) return out;
    for (pugi::xml_node r : child(doc, "Relationships").children()) {
        if (!named(r, "Relationship") || std::string_view(r.attribute("TargetMode").value()) == "External")
            continue;
        out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                       resolve(folderOf(sourcePart), r.attribute("Target").value()), r});
    }
    return out;
}

bool TemplateWorkbook::Impl::findActiveSheet(QString* error)
{
    pugi::xml_document rootRels;
    for (const auto& r : relationships("", rootRels))
        if (endsWith(r.type, "/officeDocument")) workbookPart = r.target;
    if (workbookPart.empty() || !endsWith(lower(workbookPart), ".xml") || !part("[Content_Types].xml"))
        return notWorkbook(error);
    contentTypesPart = "[Content_Types].xml";
    if (!parse(workbookPart, workbook, error)) return false;
    const pugi::xml_node root = child(workbook, "workbook");
    if (!root) return notWorkbook(error);

    const int active = child(child(root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
    int index = 0;
    std::string id;
    for (pugi::xml_node s : child(root, "sheets").children()) {
        if (!named(s, "sheet")) continue;
        if (index++ == active) id = relationshipId(s);
    }
    workbookRelsPart = relsPartOf(workbookPart);
    pugi::xml_document rels;
    for (const auto& r : relationships(workbookPart, rels))
        if (r.id == id && endsWith(r.type, "/worksheet")) sheetPart = r.target;
    if (sheetPart.empty())
        return fail(error, QStringLiteral("Активный лист книги «%1» не является листом с ячейками.").arg(displayPath(path)));
    // The sheet, the largest part, is parsed in its own buffer instead of a copy.
    if (const auto it = parts.find(lower(sheetPart)); it != parts.end()) sheetText = std::move(it->second);
    if (!parsed(sheetPart, sheet.load_buffer_inplace(sheetText.data(), sheetText.size(), kParseFlags), error))
        return false;
    if (!child(sheet, "worksheet")) return damaged(error, QString::fromStdString(sheetPart));
    return true;
}

bool TemplateWorkbook::Impl::indexNotes(QString* error)
{
    // Texts of the notes by cell; a cell with a note and a threaded comment has both.
    std::map<std::uint64_t, std::pair<CellRef, QString>> noted;
    const auto add = [&](const char* ref, const QString& text) {
        const auto cell = parseCellAddress(ref);
        if (!cell) return;
        auto& entry = noted[keyOf(*cell)];
        entry.first = *cell;
        entry.second += text + u'\n';
    };
    pugi::xml_document rels;
    for (const auto& r : relationships(sheetPart, rels)) {
        const bool legacy = endsWith(r.type, "/comments");
        const bool threaded = endsWith(r.type, "/threadedComment");
        if (!legacy && !threaded) continue;
        pugi::xml_document doc;
        if (!parse(r.target, doc, error)) return false;
        if (legacy) {
            for (pugi::xml_node c : child(child(doc, "comments"), "commentList").children()) {
                if (!named(c, "comment")) continue;
                // The text is its plain text or its runs joined; phonetic runs are left out.
                std::string text;
                for (pugi::xml_node piece : child(c, "text").children()) {
                    if (named(piece, "t")) text += piece.text().get();
                    if (named(piece, "r")) text += child(piece, "t").text().get();
                }
                add(c.attribute("ref").value(), detail::unescapeText(text));
            }
        } else {
            for (pugi::xml_node c : child(doc, "ThreadedComments").children())
                if (named(c, "threadedComment"))
                    add(c.attribute("ref").value(), detail::unescapeText(child(c, "text").text().get()));
        }
    }
    std::vector<std::pair<CellRef, QString>> ordered;
    ordered.reserve(noted.size());
    for (auto& [key, entry] : noted) ordered.push_back(std::move(entry));
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return searchOrder(a.first, b.first); });
    for (const auto& [cell, text] : ordered) {
        for (const QStringView line : QStringView(text).split(u'\n')) {
            const QString key = line.trimmed().toString().toCaseFolded();
            if (!key.isEmpty() && !keys.contains(key)) keys.insert(key, cell);
        }
    }
    return true;
}

TemplateWorkbook::TemplateWorkbook() : d(std::make_unique<Impl>()) {}
TemplateWorkbook::~TemplateWorkbook() = default;

std::unique_ptr<TemplateWorkbook> TemplateWorkbook::open(const QString& path, QString* error)
{
    std::unique_ptr<TemplateWorkbook> book(new TemplateWorkbook);
    Impl& d = *book->d;
    d.path = path;
    if (!d.readFile(error) || !d.readArchive(error) || !d.findActiveSheet(error) || !d.indexNotes(error))
        return nullptr;
    return book;
}

std::optional<CellRef> TemplateWorkbook::find(const QString& key) const
{
    const auto it = d->keys.constFind(key.trimmed().toCaseFolded());
    if (it == d->keys.constEnd()) return std::nullopt;
    return *it;
}

// ---- Writing -----------------------------------------------------------------------------------

void TemplateWorkbook::Impl::indexCells()
{
    indexed = true;
    pugi::xml_node root = child(sheet, "worksheet");
    const std::string_view rootName = root.name();
    prefix = std::string(rootName.substr(0, rootName.size() - std::string_view("worksheet").size()));
    sheetData = child(root, "sheetData");
    if (!sheetData) {
        // A worksheet always has one; place it after the elements that come before it.
        pugi::xml_node after;
        for (pugi::xml_node c : root.children())
            if (named(c, "sheetPr") || named(c, "dimension") || named(c, "sheetViews") ||
                named(c, "sheetFormatPr") || named(c, "cols"))
                after = c;
        const std::string name = prefix + "sheetData";
        sheetData = after ? root.insert_child_after(name.c_str(), after) : root.prepend_child(name.c_str());
    }
    // Rows and cells without an "r" attribute follow the previous one; they get it written.
    int rowNumber = 0;
    for (pugi::xml_node rowNode : sheetData.children()) {
        if (!named(rowNode, "row")) continue;
        pugi::xml_attribute r = rowNode.attribute("r");
        rowNumber = r ? r.as_int() : rowNumber + 1;
        if (!r) rowNode.append_attribute("r") = rowNumber;
        Row& row = rows[rowNumber];
        row.node = rowNode;
        int column = 0;
        for (pugi::xml_node c : rowNode.children()) {
            if (!named(c, "c")) continue;
            pugi::xml_attribute cr = c.attribute("r");
            const auto parsed = cr ? parseCellAddress(cr.value()) : std::nullopt;
            const CellRef cell{rowNumber, parsed ? parsed->column : column + 1};
            column = cell.column;
            if (!cr) c.append_attribute("r") = cellAddress(cell).c_str();
            row.cells.emplace_back(cell.column, c);
            const pugi::xml_node f = child(c, "f");
            if (!f) continue;
            const std::string_view type = f.attribute("t").value();
            if (type == "array" || type == "dataTable") {
                const auto range = parseRange(f.attribute("ref").value());
                if (range && !(range->first == range->last)) multiCellArrays.push_back(*range);
            } else if (type == "shared") {
                sharedFormulas[f.attribute("si").value()].emplace_back(cell, c);
            }
        }
        std::stable_sort(row.cells.begin(), row.cells.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
}

// The cell's element, made (in order, with the style of its row or column) when missing.
pugi::xml_node TemplateWorkbook::Impl::cellNode(CellRef cell)
{
    auto rowAt = rows.find(cell.row);
    if (rowAt == rows.end()) {
        const auto next = rows.upper_bound(cell.row);
        const std::string name = prefix + "row";
        pugi::xml_node node = next != rows.end() ? sheetData.insert_child_before(name.c_str(), next->second.node)
                                                 : sheetData.append_child(name.c_str());
        node.append_attribute("r") = cell.row;
        rowAt = rows.emplace(cell.row, Row{node, {}}).first;
    }
    Row& rowEntry = rowAt->second;
    pugi::xml_node row = rowEntry.node;
    const auto at = std::lower_bound(rowEntry.cells.begin(), rowEntry.cells.end(), cell.column,
                                     [](const auto& entry, int column) { return entry.first < column; });
    if (at != rowEntry.cells.end() && at->first == cell.column) return at->second;
    const pugi::xml_node before = at != rowEntry.cells.end() ? at->second : pugi::xml_node();
    // The row's optional hint of its first and last column would no longer hold.
    row.remove_attribute("spans");
    const std::string name = prefix + "c";
    pugi::xml_node c = before ? row.insert_child_before(name.c_str(), before) : row.append_child(name.c_str());
    c.append_attribute("r") = cellAddress(cell).c_str();
    // A new cell takes the style the program would give it: that of its row when the row has
    // one of its own, else that of its column.
    unsigned style = 0;
    if (row.attribute("customFormat").as_bool()) {
        style = row.attribute("s").as_uint();
    } else {
        for (pugi::xml_node col : child(child(sheet, "worksheet"), "cols").children())
            if (named(col, "col") && col.attribute("min").as_int() <= cell.column &&
                cell.column <= col.attribute("max").as_int())
                style = col.attribute("style").as_uint();
    }
    if (style) c.append_attribute("s") = style;
    rowEntry.cells.insert(at, {cell.column, c});
    return c;
}

// Removes the cell's formula. When it is the one that holds the text of a shared formula, the
// other cells of the group get their own copy of it, moved to their place.
void TemplateWorkbook::Impl::dropFormula(CellRef cell, pugi::xml_node f)
{
    formulaDropped = true;
    if (std::string_view(f.attribute("t").value()) == "shared" && *f.text().get()) {
        const auto group = sharedFormulas.find(f.attribute("si").value());
        if (group != sharedFormulas.end()) {
            const std::string text = f.text().get();
            for (auto& [member, node] : group->second) {
                if (member == cell) continue;
                pugi::xml_node mf = child(node, "f");
                if (!mf || std::string_view(mf.attribute("t").value()) != "shared") continue;
                mf.remove_attribute("t");
                mf.remove_attribute("si");
                mf.remove_attribute("ref");
                mf.text() = detail::shiftFormula(text, member.row - cell.row, member.column - cell.column).c_str();
            }
            sharedFormulas.erase(group);
        }
    }
    f.parent().remove_child(f);
}

void TemplateWorkbook::Impl::extendDimension(CellRef cell)
{
    pugi::xml_attribute ref = child(child(sheet, "worksheet"), "dimension").attribute("ref");
    if (!ref) return;
    auto range = parseRange(ref.value());
    if (!range) return;
    if (range->contains(cell)) return;
    range->first = {std::min(range->first.row, cell.row), std::min(range->first.column, cell.column)};
    range->last = {std::max(range->last.row, cell.row), std::max(range->last.column, cell.column)};
    ref = (cellAddress(range->first) + ":" + cellAddress(range->last)).c_str();
}

bool TemplateWorkbook::setValue(CellRef cell, const CellValue& value, QString* error)
{
    for (const QString& problem : {cellProblem(cell), valueProblem(value)})
        if (!problem.isEmpty()) return d->fail(error, problem);
    if (!d->indexed) d->indexCells();
    for (const Range& r : d->multiCellArrays)
        if (r.contains(cell))
            return d->fail(error, QStringLiteral("Ячейка %1 входит в формулу массива и не может быть изменена отдельно.")
                                      .arg(QString::fromStdString(cellAddress(cell))));
    pugi::xml_node c = d->cellNode(cell);
    if (pugi::xml_node f = child(c, "f")) d->dropFormula(cell, f);
    for (const char* old : {"v", "is"})
        while (pugi::xml_node n = child(c, old)) c.remove_child(n);
    for (const char* attr : {"t", "cm", "vm"}) c.remove_attribute(attr);
    const pugi::xml_node extLst = child(c, "extLst");
    const auto add = [&](const char* local) {
        const std::string name = d->prefix + local;
        return extLst ? c.insert_child_before(name.c_str(), extLst) : c.append_child(name.c_str());
    };
    if (const QString* text = std::get_if<QString>(&value)) {
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t = add("is").append_child((d->prefix + "t").c_str());
        if (!text->isEmpty() && (text->front().isSpace() || text->back().isSpace()))
            t.append_attribute("xml:space") = "preserve";
        t.text() = detail::escapeText(*text).c_str();
    } else {
        add("v").text() = detail::numberText(detail::numberOf(value)).c_str();
    }
    d->extendDimension(cell);
    return true;
}

// ---- Saving ----------------------------------------------------------------------------------

bool TemplateWorkbook::saveAs(const QString& path, QString* error)
{
    struct stat st {};
    const QByteArray target = QFile::encodeName(path);
    if (::stat(target.constData(), &st) == 0 && st.st_dev == d->device && st.st_ino == d->inode)
        return d->fail(error, QStringLiteral("Отчёт не сохраняется поверх шаблона «%1»; выберите другое имя файла.")
                                  .arg(displayPath(path)));
    detail::AtomicFile file(path);
    if (!file.begin(error)) return false;
    if (!d->write(path, file.tempPath(), error)) return false;
    return file.commit(error);
}

bool TemplateWorkbook::Impl::write(const QString& destination, const std::string& file, QString* error)
{
    std::map<std::string, std::string> replaced;  // lower-case part name -> new content
    std::vector<std::string> dropped;

    // The values written may feed formulas: the program recalculates the whole book on opening.
    pugi::xml_node root = child(workbook, "workbook");
    pugi::xml_node calcPr = child(root, "calcPr");
    if (!calcPr) {
        pugi::xml_node before;
        for (pugi::xml_node c : root.children()) {
            static const char* const later[] = {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr",
                                                "smartTagTypes", "webPublishing", "fileRecoveryPr",
                                                "webPublishObjects", "extLst"};
            if (std::any_of(std::begin(later), std::end(later), [&](const char* n) { return named(c, n); })) {
                before = c;
                break;
            }
        }
        const std::string rootName = root.name();
        const std::string name = rootName.substr(0, rootName.size() - std::string_view("workbook").size()) + "calcPr";
        calcPr = before ? root.insert_child_before(name.c_str(), before) : root.append_child(name.c_str());
    }
    (calcPr.attribute("fullCalcOnLoad") ? calcPr.attribute("fullCalcOnLoad") : calcPr.append_attribute("fullCalcOnLoad")) = "1";

    // The calculation chain lists the formula cells; with a formula gone it no longer fits, and
    // the program rebuilds it when it is missing.
    if (formulaDropped) {
        pugi::xml_document rels;
        for (auto& r : relationships(workbookPart, rels)) {
            if (!endsWith(r.type, "/calcChain")) continue;
            dropped.push_back(lower(r.target));
            r.node.parent().remove_child(r.node);
            replaced[lower(workbookRelsPart)] = serialize(rels);
            pugi::xml_document types;
            if (!parse(contentTypesPart, types, error)) return false;
            pugi::xml_node typesRoot = child(types, "Types");
            for (pugi::xml_node o : typesRoot.children())
                if (named(o, "Override") && lower(o.attribute("PartName").value()) == "/" + lower(r.target)) {
                    typesRoot.remove_child(o);
                    break;
                }
            replaced[lower(contentTypesPart)] = serialize(types);
            break;
        }
    }
    replaced[lower(workbookPart)] = serialize(workbook);
    replaced[lower(sheetPart)] = serialize(sheet, sheetText.size());

    int code = 0;
    zip_t* out = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!out) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return fail(error, QStringLiteral("Не удалось записать файл «%1»: %2.").arg(displayPath(destination), reason));
    }
    bool ok = true;
    for (size_t i = 0; ok && i < entryNames.size(); ++i) {
        const std::string& name = entryNames[i];
        const std::string key = lower(name);
        if (std::find(dropped.begin(), dropped.end(), key) != dropped.end()) continue;
        const auto changed = replaced.find(key);
        // Unchanged entries are copied as they are stored, without unpacking them.
        zip_source_t* src = changed != replaced.end()
                                ? zip_source_buffer(out, changed->second.data(), changed->second.size(), 0)
                                : zip_source_zip(out, archive, i, 0, 0, -1);
        const zip_int64_t index = src ? zip_file_add(out, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            ok = false;
        } else if (changed != replaced.end()) {
            ok = zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) == 0;
        }
    }
    if (ok && zip_close(out) == 0) return true;
    const QString reason = QString::fromUtf8(zip_strerror(out));
    zip_discard(out);
    return fail(error, QStringLiteral("Не удалось записать книгу «%1»: %2.").arg(displayPath(destination), reason));
}

}  // namespace platform::xlsx
