#include "xlsx/TemplateWorkbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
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
#include "xlsx/SystemErrors.h"
#include "xlsx/ZipInMemory.h"

namespace platform::xlsx {

namespace {

using detail::child;
using detail::named;
using detail::PartBuffer;
using detail::StringWriter;
using detail::parseCellAddress;
using detail::zipErrorText;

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

// Whether an archive entry's name is a part name: relative, with '/' between its folders, no
// folder "." or "..", no empty one (a folder's own entry ends with its '/'). Other names are
// read differently by different programs, or lead out of the package when unpacked.
bool partNameFits(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
        return false;  // a drive
    if (name.back() == '/') name.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view folder = name.substr(start, end - start);
        if (folder.empty() || folder == "." || folder == "..") return false;
        if (end == name.size()) return true;
        start = end + 1;
    }
}

bool isMarkupPart(const std::string& lowerName)
{
    return endsWith(lowerName, ".xml") || endsWith(lowerName, ".rels");
}

// What a template may unpack to. The sizes an archive declares are checked against these before
// anything is read (a damaged or hostile archive may declare any size), and every read is held
// to the declared size. No workbook worth filling comes near them: the sheet of a large template
// is some tens of megabytes, packed some ten to fifty times.
constexpr zip_uint64_t kMiB = zip_uint64_t(1) << 20;
constexpr zip_uint64_t kMaxFileSize = 1024 * kMiB;
constexpr zip_uint64_t kMaxPartSize = 256 * kMiB;
constexpr zip_uint64_t kMaxUnpackedSize = 1024 * kMiB;  // all parts together
constexpr zip_uint64_t kRatioFrom = 4 * kMiB;           // parts, and archives, this large are checked for ...
constexpr zip_uint64_t kMaxRatio = 500;                 // ... packing beyond this
// Markup parts are kept as they are read up to this much; beyond it they are read again when
// needed, so that the parts of a large workbook that the fill never looks at (other sheets, the
// shared strings, the styles) are not held in memory, twice over while a save is read back.
constexpr zip_uint64_t kKeptSize = 64 * kMiB;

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
    struct Entry {
        std::string name;
        zip_uint64_t size = 0, packed = 0;
        bool folder = false;
    };
    std::vector<Entry> entries;                         // in archive order
    std::unordered_map<std::string, size_t> entryIndex;  // lower-case name -> its place in entries
    std::map<std::string, PartBuffer> parts;  // lower-case part name -> its content, of those kept or read again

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
    bool unreadable(QString* error, const std::string& name, const QString& why) const
    {
        return damaged(error, QStringLiteral("часть %1 не читается (%2)").arg(QString::fromStdString(name), why));
    }

    // The part's content, read again from the archive when it was not kept; nothing when the
    // archive has no such part or it cannot be read (the reason then in error, when given).
    PartBuffer* part(const std::string& name, QString* error = nullptr);

    bool readAll(QString* error);
    bool readFile(QString* error);
    bool readArchive(QString* error);
    bool sizesFit(QString* error) const;
    bool readEntry(size_t index, PartBuffer* data, std::vector<char>& through, QString* error) const;
    bool checkMarkup(const std::string& name, PartBuffer& text, QString* error) const;
    bool parse(const std::string& name, pugi::xml_document& doc, QString* error);
    bool parsed(const std::string& name, const pugi::xml_parse_result& result, QString* error) const;
    std::vector<Relationship> relationships(const std::string& sourcePart, pugi::xml_document& doc);
    bool findActiveSheet(QString* error);
    bool toUtf8(const std::string& name, PartBuffer& text, QString* error) const;
    template <typename F>
    bool eachElement(const std::string& name, std::initializer_list<std::string_view> path, F&& f, QString* error);
    bool loadSheet(QString* error);
    bool indexNotes(QString* error);
    bool write(const QString& destination, detail::AtomicFile& file, QString* error);
};

// ---- Opening ---------------------------------------------------------------------------------

bool TemplateWorkbook::Impl::readFile(QString* error)
{
    const QByteArray name = QFile::encodeName(readPath.isEmpty() ? path : readPath);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("Не удалось открыть файл «%1»: %2.")
                               .arg(displayPath(path), systemErrorText(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("Не удалось открыть файл «%1»: %2.")
                               .arg(displayPath(path), systemErrorText(S_ISDIR(st.st_mode) ? EISDIR : errno)));
    device = st.st_dev;
    inode = st.st_ino;
    const zip_uint64_t size = zip_uint64_t(std::max<off_t>(st.st_size, 0));
    if (size > kMaxFileSize)
        return fail(error, QStringLiteral("Файл «%1» слишком велик для шаблона протокола (больше %2 МБ).")
                               .arg(displayPath(path))
                               .arg(kMaxFileSize / kMiB));
    bytes = PartBuffer(size_t(size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return fail(error, QStringLiteral("Не удалось прочитать файл «%1»: %2.")
                                   .arg(displayPath(path), systemErrorText(errno)));
        if (n == 0) break;
        got += size_t(n);
    }
    bytes.shrink(got);

    // A password-protected workbook is not a zip archive but a compound document holding the
    // encrypted package; so is a workbook of the old binary format.
    static const char compound[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.view().substr(0, 8) == std::string_view(compound, 8)) {
        static const char16_t marker[] = u"EncryptedPackage";
        const std::string_view stream(reinterpret_cast<const char*>(marker), sizeof marker - 2);
        if (bytes.view().find(stream) != std::string_view::npos)
            return fail(error, QStringLiteral("Книга «%1» защищена паролем (зашифрована). Снимите пароль в Excel "
                                              "и сохраните книгу заново.")
                                   .arg(displayPath(path)));
        return fail(error, QStringLiteral("Файл «%1» — книга старого формата Excel (.xls). Сохраните её в "
                                          "формате .xlsx.")
                               .arg(displayPath(path)));
    }
    return true;
}

// Whether the parts can be read at the sizes the archive declares, before any is read: each part,
// all parts together, and the packing of each and of all against the file.
bool TemplateWorkbook::Impl::sizesFit(QString* error) const
{
    const auto refuse = [&](const QString& why) {
        return fail(error, QStringLiteral("Книга «%1» не открыта: %2. Так не бывает в настоящих книгах Excel; "
                                          "возможно, файл повреждён или подделан.")
                               .arg(displayPath(path), why));
    };
    zip_uint64_t unpacked = 0, packed = 0;
    for (const Entry& e : entries) {
        if (e.folder) continue;
        const QString name = QString::fromStdString(e.name);
        if (e.size > kMaxPartSize)
            return refuse(QStringLiteral("часть %1 распаковывается в %2 МБ, больше допустимых %3 МБ")
                              .arg(name)
                              .arg(e.size / kMiB)
                              .arg(kMaxPartSize / kMiB));
        if (e.size >= kRatioFrom && e.size / std::max<zip_uint64_t>(e.packed, 1) > kMaxRatio)
            return refuse(QStringLiteral("часть %1 сжата в %2 раз, больше допустимых %3")
                              .arg(name)
                              .arg(e.size / std::max<zip_uint64_t>(e.packed, 1))
                              .arg(kMaxRatio));
        if (e.packed > bytes.size())
            return unreadable(error, e.name, QStringLiteral("размер сжатых данных, %1 байт, больше самого файла")
                                                 .arg(e.packed));
        unpacked += e.size;
        packed += e.packed;
        if (unpacked > kMaxUnpackedSize)
            return refuse(QStringLiteral("части книги распаковываются больше чем в %1 МБ").arg(kMaxUnpackedSize / kMiB));
    }
    // The packed data of the parts lie one after another in the file; parts that share their
    // data (one packed stream unpacked many times over) take more room than the file has.
    if (packed > bytes.size())
        return damaged(error, QStringLiteral("части архива перекрываются (их сжатые данные вместе, %1 байт, "
                                             "больше самого файла, %2 байт)")
                                  .arg(packed)
                                  .arg(bytes.size()));
    // Many parts each below the size checked alone may still pack a great deal together.
    if (unpacked >= kRatioFrom && unpacked / std::max<zip_uint64_t>(bytes.size(), 1) > kMaxRatio)
        return refuse(QStringLiteral("части книги распаковываются в %1 раз больше самого файла, больше допустимых %2")
                          .arg(unpacked / std::max<zip_uint64_t>(bytes.size(), 1))
                          .arg(kMaxRatio));
    return true;
}

// Reads one entry to its end twice: unpacked, which checks its size and checksum (into data when
// given, else through the scratch buffer and dropped), and as it is stored, which is how the save
// copies an unchanged part; so a stored stream that ends before its declared length is found when
// the template opens, not when the filled workbook is written.
bool TemplateWorkbook::Impl::readEntry(size_t index, PartBuffer* data, std::vector<char>& through,
                                       QString* error) const
{
    const Entry& e = entries[index];
    // The count of bytes up to the end, or -1 on an error.
    const auto readThrough = [&](zip_file_t* f) -> zip_int64_t {
        through.resize(size_t(1) << 16);
        zip_int64_t total = 0, n;
        while ((n = zip_fread(f, through.data(), through.size())) > 0) total += n;
        return n == 0 ? total : -1;
    };
    for (const bool stored : {false, true}) {
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(index), stored ? ZIP_FL_COMPRESSED : 0);
        if (!f) {
            const zip_error_t* ze = zip_get_error(archive);
            return unreadable(error, e.name, zipErrorText(zip_error_code_zip(ze), zip_error_code_system(ze)));
        }
        const zip_uint64_t declared = stored ? e.packed : e.size;
        bool complete;
        if (data && !stored) {
            // The whole entry, then one more read that must find its end, where the checksum is
            // compared.
            *data = PartBuffer(size_t(e.size));
            char probe = 0;
            complete = zip_fread(f, data->data(), e.size) == zip_int64_t(e.size) && zip_fread(f, &probe, 1) == 0;
        } else {
            complete = readThrough(f) == zip_int64_t(declared);
        }
        QString why;
        if (!complete) {
            const zip_error_t* ze = zip_file_get_error(f);
            switch (zip_error_code_zip(ze)) {
            case ZIP_ER_OK:
            case ZIP_ER_EOF:
                why = QStringLiteral("размер %1 данных не равен указанному в архиве, %2 байт")
                          .arg(stored ? QStringLiteral("сжатых") : QStringLiteral("распакованных"))
                          .arg(declared);
                break;
            default: why = zipErrorText(zip_error_code_zip(ze), zip_error_code_system(ze));
            }
        }
        zip_fclose(f);
        if (!complete) return unreadable(error, e.name, why);
    }
    return true;
}

// A markup part as text (see toUtf8), checked as a whole document: whatever the fill writes back
// or copies must read in any other program.
bool TemplateWorkbook::Impl::checkMarkup(const std::string& name, PartBuffer& text, QString* error) const
{
    if (!toUtf8(name, text, error)) return false;
    const char* why = "";
    size_t at = 0;
    if (detail::checkMarkup(text.view(), why, at)) return true;
    return unreadable(error, name, QStringLiteral("%1, позиция %2").arg(QString::fromUtf8(why)).arg(at));
}

bool TemplateWorkbook::Impl::readArchive(QString* error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (source) archive = zip_open_from_source(source, ZIP_RDONLY, &ze);
    const int code = zip_error_code_zip(&ze);
    const QString reason = zipErrorText(code, zip_error_code_system(&ze));
    zip_error_fini(&ze);
    if (!archive) return code == ZIP_ER_NOZIP ? notWorkbook(error) : damaged(error, reason);

    // The names and sizes of every entry first: nothing is unpacked before they all fit.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || (st.valid & needed) != needed) {
            const zip_error_t* e = zip_get_error(archive);
            return damaged(error, zipErrorText(zip_error_code_zip(e), zip_error_code_system(e)));
        }
        const std::string name = st.name;
        if (!partNameFits(name))
            return damaged(error, QStringLiteral("недопустимое имя части «%1»").arg(QString::fromStdString(name)));
        // Part names do not differ by case; two entries of one name are read differently by
        // different programs, and cannot be written back.
        if (!entryIndex.emplace(lower(name), entries.size()).second)
            return damaged(error, QStringLiteral("часть %1 записана в архиве дважды").arg(QString::fromStdString(name)));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(error, QStringLiteral("Книга «%1» зашифрована; её части нельзя прочитать.").arg(displayPath(path)));
        entries.push_back({name, st.size, st.comp_size, name.back() == '/'});
    }
    if (!sizesFit(error)) return false;

    // Every entry is read whole when the template opens: this finds damaged data (a wrong
    // checksum, a stream shorter than declared, markup that is not well formed) before anything
    // is written. Markup parts are kept while they fit kKeptSize; the others are only read
    // through.
    std::vector<char> through;
    zip_uint64_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.folder) continue;
        const std::string key = lower(e.name);
        if (!isMarkupPart(key)) {
            if (!readEntry(i, nullptr, through, error)) return false;
            continue;
        }
        PartBuffer data;
        if (!readEntry(i, &data, through, error) || !checkMarkup(e.name, data, error)) return false;
        if (kept + data.size() <= kKeptSize || endsWith(key, ".rels") || key == "[content_types].xml") {
            kept += data.size();
            parts.emplace(key, std::move(data));
        }
    }
    return true;
}

PartBuffer* TemplateWorkbook::Impl::part(const std::string& name, QString* error)
{
    const std::string key = lower(name);
    if (const auto it = parts.find(key); it != parts.end()) return &it->second;
    const auto entry = entryIndex.find(key);
    if (entry == entryIndex.end() || entries[entry->second].folder || !isMarkupPart(key)) {
        if (error) damaged(error, QStringLiteral("нет части %1").arg(QString::fromStdString(name)));
        return nullptr;
    }
    PartBuffer data;
    std::vector<char> through;
    if (!readEntry(entry->second, &data, through, error) || !toUtf8(name, data, error)) return nullptr;
    return &parts.emplace(key, std::move(data)).first->second;
}

bool TemplateWorkbook::Impl::parse(const std::string& name, pugi::xml_document& doc, QString* error)
{
    const PartBuffer* text = part(name, error);
    if (!text) return false;
    return parsed(name, doc.load_buffer(text->data(), text->size(), kParseFlags, pugi::encoding_auto), error);
}

bool TemplateWorkbook::Impl::parsed(const std::string& name, const pugi::xml_parse_result& r, QString* error) const
{
    if (r) return true;
    QString why;
    switch (r.status) {
    case pugi::status_out_of_memory: why = systemErrorText(ENOMEM); break;
    case pugi::status_bad_start_element:
    case pugi::status_bad_end_element:
    case pugi::status_end_element_mismatch: why = QStringLiteral("неверный тег"); break;
    case pugi::status_bad_attribute: why = QStringLiteral("неверный атрибут"); break;
    case pugi::status_no_document_element: why = QStringLiteral("нет корневого элемента"); break;
    default: why = QStringLiteral("неверная разметка");
    }
    return unreadable(error, name, QStringLiteral("%1, позиция %2").arg(why).arg(r.offset));
}

std::vector<Relationship> TemplateWorkbook::Impl::relationships(const std::string& sourcePart,
                                                                pugi::xml_document& doc)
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
    const PartBuffer* content = part(name, error);
    if (!content) return false;
    const std::string_view text = content->view();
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
    PartBuffer* content = part(sheetPart, error);
    if (!content) return false;
    PartBuffer text = std::move(*content);
    parts.erase(lower(sheetPart));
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
        if (!d->write(path, file, error)) return false;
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

bool TemplateWorkbook::Impl::write(const QString& destination, detail::AtomicFile& file, QString* error)
{
    std::map<std::string, std::string> replaced;  // lower-case part name -> new content
    std::vector<std::string> dropped;  // lower-case names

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

    const auto writeFailed = [&](const QString& reason) {
        return fail(error, QStringLiteral("Не удалось записать книгу «%1»: %2.").arg(displayPath(destination), reason));
    };
    detail::ZipInMemory packed;
    zip_t* out = packed.archive();
    if (!out) return writeFailed(packed.reason());
    bool ok = true;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        const std::string key = lower(name);
        if (std::find(dropped.begin(), dropped.end(), key) != dropped.end()) continue;
        const auto changed = replaced.find(key);
        const bool isSheet = key == lower(sheetPart);
        // Unchanged entries are copied as they are stored, without unpacking them; the sheet is
        // packed from its pieces as it is written.
        zip_source_t* src = isSheet ? piecesSource(out, sheet.pieces())
                            : changed != replaced.end()
                                ? zip_source_buffer(out, changed->second.data(), changed->second.size(), 0)
                                : zip_source_zip(out, archive, zip_uint64_t(i), 0, 0, -1);
        const zip_int64_t index = src ? zip_file_add(out, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            ok = false;
        } else if (isSheet || changed != replaced.end()) {
            ok = zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) == 0;
        }
    }
    if (!ok) {
        const zip_error_t* e = zip_get_error(out);
        return writeFailed(zipErrorText(zip_error_code_zip(e), zip_error_code_system(e)));
    }
    if (!packed.close()) return writeFailed(packed.reason());
    if (!packed.copyInto(file, error)) return packed.reason().isEmpty() ? false : writeFailed(packed.reason());
    return true;
}

}  // namespace platform::xlsx
