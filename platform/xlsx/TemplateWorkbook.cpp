#include "xlsx/TemplateWorkbook.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <ctime>
#include <cstring>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "xlsx/AtomicFile.h"
#include "xlsx/Markup.h"
#include "xlsx/Ooxml.h"
#include "xlsx/PartBuffer.h"
#include "xlsx/SheetText.h"

namespace platform::xlsx {

namespace {

using detail::child;
using detail::named;
using detail::PartBuffer;
using detail::StringWriter;
using detail::parseCellAddress;

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata |
                                 pugi::parse_comments | pugi::parse_pi;

// ---- XML with or without namespace prefixes ----------------------------------------------

std::string_view localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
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

// An archive entry read from pieces of text one after another, so that a large part is packed
// without being put together first. The pieces must outlive the archive's closing.
struct Pieces {
    std::vector<std::string_view> pieces;
    size_t piece = 0, offset = 0;
    zip_uint64_t size = 0;
    zip_error_t error;
};

zip_int64_t readPieces(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<Pieces*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s->piece = s->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        char* out = static_cast<char*>(data);
        zip_uint64_t done = 0;
        while (done < length && s->piece < s->pieces.size()) {
            const std::string_view p = s->pieces[s->piece];
            const size_t take = size_t(std::min<zip_uint64_t>(length - done, p.size() - s->offset));
            std::memcpy(out + done, p.data() + s->offset, take);
            done += take;
            s->offset += take;
            if (s->offset == p.size()) {
                ++s->piece;
                s->offset = 0;
            }
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->size;
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_source_t* piecesSource(zip_t* archive, std::vector<std::string_view> pieces)
{
    auto* state = new Pieces;
    state->pieces = std::move(pieces);
    zip_error_init(&state->error);
    for (const std::string_view p : state->pieces) state->size += p.size();
    zip_source_t* source = zip_source_function(archive, readPieces, state);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

QString displayPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What a template may unpack to. The sizes an archive declares are checked against these before
// anything is read (a damaged or hostile archive may declare any size), and every read is held
// to the declared size. No workbook worth filling comes near them: the sheet of a large template
// is some tens of megabytes, packed some ten to fifty times.
constexpr zip_uint64_t kMiB = zip_uint64_t(1) << 20;
constexpr zip_uint64_t kMaxFileSize = 1024 * kMiB;
constexpr zip_uint64_t kMaxPartSize = 256 * kMiB;
constexpr zip_uint64_t kMaxUnpackedSize = 1024 * kMiB;  // all parts together
constexpr zip_uint64_t kRatioFrom = 4 * kMiB;           // parts this large are checked for ...
constexpr zip_uint64_t kMaxRatio = 500;                 // ... packing beyond this

}  // namespace

struct TemplateWorkbook::Impl {
    QString path;      // of the workbook, as messages name it
    QString readPath;  // the file read, when another (a saved workbook read back)
    dev_t device = 0;
    ino_t inode = 0;

    // The template's bytes and the archive read from them.
    PartBuffer bytes;
    zip_source_t* source = nullptr;
    zip_t* archive = nullptr;
    std::vector<std::string> entryNames;     // in archive order
    std::map<std::string, PartBuffer> parts;  // lower-case part name -> its content

    std::string workbookPart, workbookRelsPart, sheetPart, contentTypesPart;
    pugi::xml_document workbook;
    detail::SheetText sheet;

    // Note lines (trimmed, case-folded) -> first cell in search order.
    QHash<QString, CellRef> keys;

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

    const PartBuffer* part(const std::string& name) const
    {
        const auto it = parts.find(lower(name));
        return it == parts.end() ? nullptr : &it->second;
    }

    bool readAll(QString* error);
    bool readFile(QString* error);
    bool sizeFits(const QString& name, zip_uint64_t size, zip_uint64_t packed, zip_uint64_t& unpacked,
                  QString* error) const;
    bool readArchive(QString* error);
    bool readEntry(zip_uint64_t index, const zip_stat_t& st, PartBuffer* data, std::vector<char>& through,
                   QString* error) const;
    bool parse(const std::string& name, pugi::xml_document& doc, QString* error) const;
    bool parsed(const std::string& name, const pugi::xml_parse_result& result, QString* error) const;
    std::vector<Relationship> relationships(const std::string& sourcePart, pugi::xml_document& doc) const;
    bool findActiveSheet(QString* error);
    bool toUtf8(const std::string& name, PartBuffer& text, QString* error) const;
    template <typename F>
    bool eachElement(const std::string& name, std::initializer_list<std::string_view> path, F&& f, QString* error);
    bool loadSheet(QString* error);
    bool indexNotes(QString* error);
    bool write(const QString& destination, const std::string& file, QString* error);
};

// ---- Opening ---------------------------------------------------------------------------------

bool TemplateWorkbook::Impl::readFile(QString* error)
{
    QFile file(readPath.isEmpty() ? path : readPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Не удалось открыть файл «%1»: %2.").arg(displayPath(path), file.errorString()));
    struct stat st {};
    if (::fstat(file.handle(), &st) == 0) {
        device = st.st_dev;
        inode = st.st_ino;
    }
    if (zip_uint64_t(std::max<qint64>(file.size(), 0)) > kMaxFileSize)
        return fail(error, QStringLiteral("Файл «%1» слишком велик для шаблона протокола (больше %2 МБ).")
                               .arg(displayPath(path))
                               .arg(kMaxFileSize / kMiB));
    bytes = PartBuffer(size_t(std::max<qint64>(file.size(), 0)));
    const qint64 got = file.read(bytes.data(), qint64(bytes.size()));
    if (got < 0 || file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(displayPath(path), file.errorString()));
    bytes.shrink(size_t(got));

    // A password-protected workbook is not a zip archive but a compound document holding the
    // encrypted package; so is a workbook of the old binary format.
    static const char compound[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.view().substr(0, 8) == std::string_view(compound, 8)) {
        static const char16_t marker[] = u"EncryptedPackage";
        const std::string_view name(reinterpret_cast<const char*>(marker), sizeof marker - 2);
        if (bytes.view().find(name) != std::string_view::npos)
            return fail(error, QStringLiteral("Книга «%1» защищена паролем (зашифрована). Снимите пароль в Excel "
                                              "и сохраните книгу заново.")
                                   .arg(displayPath(path)));
        return fail(error, QStringLiteral("Файл «%1» — книга старого формата Excel (.xls). Сохраните её в "
                                          "формате .xlsx.")
                               .arg(displayPath(path)));
    }
    return true;
}

// Whether a part of the declared size can be read, all parts so far unpacking to unpacked bytes.
bool TemplateWorkbook::Impl::sizeFits(const QString& name, zip_uint64_t size, zip_uint64_t packed,
                                      zip_uint64_t& unpacked, QString* error) const
{
    const auto refuse = [&](const QString& why) {
        return fail(error, QStringLiteral("Книга «%1» не открыта: %2. Так не бывает в настоящих книгах Excel; "
                                          "возможно, файл повреждён или подделан.")
                               .arg(displayPath(path), why));
    };
    if (size > kMaxPartSize)
        return refuse(QStringLiteral("часть %1 распаковывается в %2 МБ, больше допустимых %3 МБ")
                          .arg(name)
                          .arg(size / kMiB)
                          .arg(kMaxPartSize / kMiB));
    if (size >= kRatioFrom && size / std::max<zip_uint64_t>(packed, 1) > kMaxRatio)
        return refuse(QStringLiteral("часть %1 сжата в %2 раз, больше допустимых %3")
                          .arg(name)
                          .arg(size / std::max<zip_uint64_t>(packed, 1))
                          .arg(kMaxRatio));
    unpacked += size;
    if (unpacked > kMaxUnpackedSize)
        return refuse(QStringLiteral("части книги распаковываются больше чем в %1 МБ").arg(kMaxUnpackedSize / kMiB));
    return true;
}

// Reads one entry to its end twice: unpacked, which checks its size and checksum (into data when
// given, else through the scratch buffer and dropped), and as it is stored, which is how the save
// copies an unchanged part; so a stored stream that ends before its declared length is found when
// the template opens, not when the filled workbook is written.
bool TemplateWorkbook::Impl::readEntry(zip_uint64_t index, const zip_stat_t& st, PartBuffer* data,
                                       std::vector<char>& through, QString* error) const
{
    // The count of bytes up to the end, or -1 on an error.
    const auto readThrough = [&](zip_file_t* f) -> zip_int64_t {
        through.resize(size_t(1) << 16);
        zip_int64_t total = 0, n;
        while ((n = zip_fread(f, through.data(), through.size())) > 0) total += n;
        return n == 0 ? total : -1;
    };
    for (const bool stored : {false, true}) {
        zip_file_t* f = zip_fopen_index(archive, index, stored ? ZIP_FL_COMPRESSED : 0);
        if (!f)
            return damaged(error, QStringLiteral("часть %1 не читается (%2)")
                                      .arg(QString::fromUtf8(st.name), QString::fromUtf8(zip_strerror(archive))));
        const zip_uint64_t declared = stored ? st.comp_size : st.size;
        bool complete;
        if (data && !stored) {
            // The whole entry, then one more read that must find its end, where the checksum is
            // compared.
            *data = PartBuffer(size_t(st.size));
            char probe = 0;
            complete = zip_fread(f, data->data(), st.size) == zip_int64_t(st.size) && zip_fread(f, &probe, 1) == 0;
        } else {
            complete = readThrough(f) == zip_int64_t(declared);
        }
        QString why;
        if (!complete) {
            switch (zip_error_code_zip(zip_file_get_error(f))) {
            case ZIP_ER_OK:
            case ZIP_ER_EOF:
                why = QStringLiteral("размер %1 данных не равен указанному в архиве, %2 байт")
                          .arg(stored ? QStringLiteral("сжатых") : QStringLiteral("распакованных"))
                          .arg(declared);
                break;
            case ZIP_ER_CRC: why = QStringLiteral("контрольная сумма не сходится"); break;
            case ZIP_ER_COMPRESSED_DATA:
            case ZIP_ER_ZLIB: why = QStringLiteral("сжатые данные испорчены"); break;
            default: why = QString::fromUtf8(zip_file_strerror(f));
            }
        }
        zip_fclose(f);
        if (!complete)
            return damaged(error, QStringLiteral("часть %1 не читается (%2)").arg(QString::fromUtf8(st.name), why));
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

    // Every entry is read whole when the template opens: this finds damaged data (a wrong
    // checksum, a stream shorter than declared) before anything is written, and keeps the parts
    // that are read or changed. The others are only read through.
    std::vector<char> through;  // made when a part is only read through
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_uint64_t unpacked = 0;
    std::unordered_set<std::string> seen;  // lower-case names
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || (st.valid & needed) != needed)
            return damaged(error, QString::fromUtf8(zip_strerror(archive)));
        const std::string name = st.name;
        // Part names do not differ by case; two entries of one name are read differently by
        // different programs, and cannot be written back.
        if (!seen.insert(lower(name)).second)
            return damaged(error, QStringLiteral("часть %1 записана в архиве дважды").arg(QString::fromStdString(name)));
        entryNames.push_back(name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(error, QStringLiteral("Книга «%1» зашифрована; её части нельзя прочитать.").arg(displayPath(path)));
        if (!name.empty() && name.back() == '/') continue;
        if (!sizeFits(QString::fromStdString(name), st.size, st.comp_size, unpacked, error)) return false;
        const std::string key = lower(name);
        const bool keep = endsWith(key, ".xml") || endsWith(key, ".rels");
        PartBuffer data;
        if (!readEntry(zip_uint64_t(i), st, keep ? &data : nullptr, through, error)) return false;
        if (keep) parts.emplace(key, std::move(data));
    }
    return true;
}

bool TemplateWorkbook::Impl::parse(const std::string& name, pugi::xml_document& doc, QString* error) const
{
    const PartBuffer* text = part(name);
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
    const PartBuffer* text = part(relsName);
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
    return loadSheet(error);
}

// A part in UTF-16 (allowed, though no program writes one) is turned into UTF-8, the form
// large parts are read in as text.
bool TemplateWorkbook::Impl::toUtf8(const std::string& name, PartBuffer& text, QString* error) const
{
    const std::string_view head = text.view().substr(0, 4);
    if (head.find('\0') == std::string_view::npos && head.substr(0, 2) != "\xFF\xFE" && head.substr(0, 2) != "\xFE\xFF")
        return true;
    pugi::xml_document doc;
    if (!parsed(name, doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_auto), error))
        return false;
    if (pugi::xml_node declaration = doc.first_child(); declaration.type() == pugi::node_declaration)
        declaration.remove_attribute("encoding");
    const std::string utf8 = serialize(doc, text.size());
    text = PartBuffer(utf8.size());
    std::memcpy(text.data(), utf8.data(), utf8.size());
    return true;
}

// Calls f with each element at the path below the part's root (the root's name first), each
// parsed alone: a part of many thousands of notes never becomes one large tree.
template <typename F>
bool TemplateWorkbook::Impl::eachElement(const std::string& name, std::initializer_list<std::string_view> path,
                                         F&& f, QString* error)
{
    const auto it = parts.find(lower(name));
    if (it == parts.end()) return damaged(error, QStringLiteral("нет части %1").arg(QString::fromStdString(name)));
    if (!toUtf8(name, it->second, error)) return false;
    const std::string_view text = it->second.view();
    const auto broken = [&](const char* why, size_t at) {
        return damaged(error, QStringLiteral("часть %1 не читается (%2, позиция %3)")
                                  .arg(QString::fromStdString(name), QString::fromUtf8(why))
                                  .arg(at));
    };
    if (const size_t bad = detail::firstBadCharacter(text); bad != size_t(-1)) return broken("недопустимый символ", bad);
    const size_t depth = path.size() - 1;
    std::vector<std::string_view> open;
    size_t begin = 0;
    bool inside = false;
    pugi::xml_document doc;
    detail::Lexer lexer(text, 0, text.size());
    detail::Tag tag;
    int step;
    while ((step = lexer.next(tag)) > 0) {
        if (tag.kind == detail::Tag::Other) continue;
        if (tag.kind == detail::Tag::End) {
            if (open.empty() || open.back() != tag.name) return broken("закрывающий тег не на месте", tag.begin);
            open.pop_back();
            if (!(inside && open.size() == depth)) continue;
            inside = false;
        } else {
            if (open.size() == depth && !inside) {
                bool onPath = named(tag.name, path.begin()[depth]);
                for (size_t i = 0; i < depth && onPath; ++i) onPath = named(open[i], path.begin()[i]);
                begin = tag.begin;
                inside = onPath;
            }
            if (tag.kind == detail::Tag::Start) {
                open.push_back(tag.name);
                continue;
            }
            if (!inside || open.size() != depth) continue;
            inside = false;
        }
        // A whole element on the path: begin to tag.end.
        if (!parsed(name, doc.load_buffer(text.data() + begin, tag.end - begin, kParseFlags, pugi::encoding_utf8), error))
            return false;
        f(doc.first_child());
    }
    if (step < 0) return broken(lexer.reason, lexer.offset);
    if (!open.empty()) return broken("не закрыт элемент", text.size());
    return true;
}

// The sheet, the largest part by far, is kept as its text; see SheetText.
bool TemplateWorkbook::Impl::loadSheet(QString* error)
{
    const auto it = parts.find(lower(sheetPart));
    if (it == parts.end()) return damaged(error, QStringLiteral("нет части %1").arg(QString::fromStdString(sheetPart)));
    PartBuffer text = std::move(it->second);
    parts.erase(it);
    if (!toUtf8(sheetPart, text, error)) return false;  // saved so
    std::string reason;
    if (!sheet.load(std::move(text), reason))
        return damaged(error, QStringLiteral("часть %1 не читается (%2)")
                                  .arg(QString::fromStdString(sheetPart), QString::fromStdString(reason)));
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
        if (legacy) {
            const bool ok = eachElement(
                r.target, {"comments", "commentList", "comment"},
                [&](pugi::xml_node c) {
                    // The text is its plain text or its runs joined; phonetic runs are left out.
                    std::string text;
                    for (pugi::xml_node piece : child(c, "text").children()) {
                        if (named(piece, "t")) text += piece.text().get();
                        if (named(piece, "r")) text += child(piece, "t").text().get();
                    }
                    add(c.attribute("ref").value(), detail::unescapeText(text));
                },
                error);
            if (!ok) return false;
        } else {
            const bool ok = eachElement(
                r.target, {"ThreadedComments", "threadedComment"},
                [&](pugi::xml_node c) {
                    add(c.attribute("ref").value(), detail::unescapeText(child(c, "text").text().get()));
                },
                error);
            if (!ok) return false;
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

bool TemplateWorkbook::Impl::readAll(QString* error)
{
    try {
        return readFile(error) && readArchive(error) && findActiveSheet(error) && indexNotes(error);
    } catch (const std::bad_alloc&) {
        return fail(error, QStringLiteral("Недостаточно памяти, чтобы открыть книгу «%1».").arg(displayPath(path)));
    }
}

std::unique_ptr<TemplateWorkbook> TemplateWorkbook::open(const QString& path, QString* error)
{
    std::unique_ptr<TemplateWorkbook> book(new TemplateWorkbook);
    book->d->path = path;
    if (!book->d->readAll(error)) return nullptr;
    return book;
}

std::optional<CellRef> TemplateWorkbook::find(const QString& key) const
{
    const auto it = d->keys.constFind(key.trimmed().toCaseFolded());
    if (it == d->keys.constEnd()) return std::nullopt;
    return *it;
}

// ---- Writing -----------------------------------------------------------------------------------

bool TemplateWorkbook::setValue(CellRef cell, const CellValue& value, QString* error)
{
    for (const QString& problem : {cellProblem(cell), valueProblem(value)})
        if (!problem.isEmpty()) return d->fail(error, problem);
    if (d->sheet.inMultiCellArray(cell))
        return d->fail(error, QStringLiteral("Ячейка %1 входит в формулу массива и не может быть изменена отдельно.")
                                  .arg(QString::fromStdString(detail::cellAddress(cell))));
    d->sheet.setValue(cell, value);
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
    try {
        if (!d->write(path, file.tempPath(), error)) return false;
    } catch (const std::bad_alloc&) {
        return d->fail(error, QStringLiteral("Недостаточно памяти, чтобы записать книгу «%1».").arg(displayPath(path)));
    }
    // What was written must open as the template did before it replaces anything.
    {
        TemplateWorkbook written;
        written.d->path = path;
        written.d->readPath = QFile::decodeName(QByteArray::fromStdString(file.tempPath()));
        QString why;
        if (!written.d->readAll(&why))
            return d->fail(error, QStringLiteral("Книга «%1» не записана: записанный файл не читается. %2")
                                      .arg(displayPath(path), why));
    }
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
    if (sheet.formulaDropped()) {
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
        const bool isSheet = key == lower(sheetPart);
        // Unchanged entries are copied as they are stored, without unpacking them; the sheet is
        // packed from its pieces as it is written.
        zip_source_t* src = isSheet ? piecesSource(out, sheet.pieces())
                            : changed != replaced.end()
                                ? zip_source_buffer(out, changed->second.data(), changed->second.size(), 0)
                                : zip_source_zip(out, archive, i, 0, 0, -1);
        const zip_int64_t index = src ? zip_file_add(out, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            ok = false;
        } else if (isSheet || changed != replaced.end()) {
            ok = zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) == 0;
        }
    }
    if (ok && zip_close(out) == 0) return true;
    const QString reason = QString::fromUtf8(zip_strerror(out));
    zip_discard(out);
    return fail(error, QStringLiteral("Не удалось записать книгу «%1»: %2.").arg(displayPath(destination), reason));
}

}  // namespace platform::xlsx
