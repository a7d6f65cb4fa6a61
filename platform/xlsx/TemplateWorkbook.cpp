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
#include <charconv>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/AtomicFile.h"
#include "files/SystemErrors.h"
#include "xlsx/ArchiveErrors.h"
#include "xlsx/ArchiveLayout.h"
#include "xlsx/Markup.h"
#include "xlsx/Ooxml.h"
#include "xlsx/PartBuffer.h"
#include "xlsx/SheetText.h"
#include "xlsx/ZipInMemory.h"

namespace platform::xlsx {

namespace {

using detail::child;
using detail::named;
using detail::PartBuffer;
using detail::StringWriter;
using detail::parseCellAddress;
using detail::zipErrorText;
using files::systemErrorText;

constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata |
                                 pugi::parse_comments | pugi::parse_pi;

// ---- XML with or without namespace prefixes ----------------------------------------------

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


// What lies before a part's root element (prolog) or after it, as the XML library writes it: the
// declaration (one is added before a root that has none), comments and instructions, without the
// blanks between them or a document type. Parts written anew take this form around their own
// root element, as the fill has always written them.
std::string outsideRoot(std::string_view outside, bool prolog)
{
    std::string text = prolog ? std::string(outside) + "<r/>" : "<r/>" + std::string(outside);
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8)) return {};
    doc.remove_child(doc.document_element());
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | (prolog ? 0 : pugi::format_no_declaration), pugi::encoding_utf8);
    return std::move(writer.out);
}

// Where the root element of well-formed markup begins and ends.
std::pair<size_t, size_t> rootOf(std::string_view text)
{
    detail::Lexer lexer(text, 0, text.size());
    detail::Tag tag;
    size_t depth = 0, begin = 0;
    while (lexer.next(tag) > 0) {
        if (tag.kind == detail::Tag::Other) continue;
        if (depth == 0) begin = tag.begin;
        if (tag.kind == detail::Tag::Start) ++depth;
        if (tag.kind == detail::Tag::End) --depth;
        if (depth == 0) return {begin, tag.end};
    }
    return {0, text.size()};
}

// ---- Package parts -------------------------------------------------------------------------

struct Relationship {
    std::string id, type, target;  // target as a part name without the leading '/'
    size_t begin = 0, end = 0;     // the element in the text of the relationships part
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
            if (take) std::memcpy(out + done, p.data() + s->offset, take);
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
    return endsWith(lowerName, ".xml") || endsWith(lowerName, ".rels") || endsWith(lowerName, ".vml");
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
// The markup parts together. Every byte of markup is read as markup when the template opens, and
// that of the parts written anew once more when the saved workbook is read back: this bounds the
// time both take, which grows with the markup, not with the bytes that are only copied.
constexpr zip_uint64_t kMaxMarkupSize = 128 * kMiB;
// Markup parts are kept as they are read up to this much together; beyond it they are read again
// when needed and let go after use, so that the parts of a large workbook that the fill never
// looks at (other sheets, the shared strings, the styles) are not held in memory, nor a large
// part the fill only walks through once.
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
        bool checked = false;  // read whole, and as markup for a markup part
    };
    std::vector<Entry> entries;                         // in archive order
    std::unordered_map<std::string, size_t> entryIndex;  // lower-case name -> its place in entries
    std::map<std::string, PartBuffer> parts;  // lower-case part name -> its content, of those kept
    zip_uint64_t keptSize = 0;
    // Of a saved workbook read back: the lower-case names of the entries copied from the template
    // as they were stored. Their markup was checked when the template opened; they are read
    // whole again, but not as markup.
    std::unordered_set<std::string> copied;
    // The lower-case names of the parts written in UTF-16: they are read, and written, as the
    // text in UTF-8 they were turned into.
    std::unordered_set<std::string> utf16;

    std::string workbookPart, workbookRelsPart, sheetPart, contentTypesPart;
    // Where the workbook part says how it is calculated, for the save that asks for a full
    // recalculation: its calcPr element, or the place where one goes.
    struct {
        std::string rootPrefix;
        size_t calcEnd = 0;                         // where the calcPr tag ends; 0 when there is none
        size_t fullCalcBegin = 0, fullCalcEnd = 0;  // the value of its fullCalcOnLoad; both 0 without one
        size_t attributesEnd = 0;                   // where its last attribute ends
        size_t insertAt = 0;                        // where a calcPr goes when there is none
    } calculation;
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
    // The same for a fault found in the part's text at a place: in a part turned from UTF-16 the
    // place is one in its text in UTF-8.
    bool unreadableAt(QString* error, const std::string& name, const QString& why, size_t at) const
    {
        const QString place = utf16.count(lower(name)) ? QStringLiteral(", позиция %1 в тексте, переведённом из UTF-16 в UTF-8")
                                                       : QStringLiteral(", позиция %1");
        return unreadable(error, name, why + place.arg(at));
    }

    // The part's text: its kept copy, or read again from the archive into held (and let go with
    // it). Nothing when the archive has no such part or it cannot be read (the reason then in
    // error, when given).
    const PartBuffer* text(const std::string& name, PartBuffer& held, QString* error = nullptr);
    // Reads a markup part and checks it, once: kept while the kept parts fit, else let go.
    bool checkPart(const std::string& name, QString* error);

    bool readAll(QString* error);
    bool readFile(QString* error);
    bool readArchive(QString* error);
    bool sizesFit(QString* error);
    bool entriesApart(QString* error);
    bool readEntry(size_t index, PartBuffer* data, std::vector<char>& through, QString* error) const;
    bool checkMarkup(const std::string& name, const PartBuffer& text, QString* error) const;
    bool checkEntries(QString* error);
    bool parsed(const std::string& name, const pugi::xml_parse_result& result, QString* error) const;
    bool relationships(const std::string& sourcePart, std::vector<Relationship>& out, QString* error);
    bool findActiveSheet(QString* error);
    bool readWorkbook(std::string& sheetId, QString* error);
    bool toUtf8(const std::string& name, PartBuffer& text, QString* error);
    template <typename F>
    bool eachElement(const std::string& name, std::initializer_list<std::string_view> path, F&& f, QString* error);
    bool loadSheet(QString* error);
    bool indexNotes(QString* error);
    bool write(const QString& destination, files::AtomicFile& file, std::unordered_set<std::string>& copied,
               QString* error);
    // Writes the filled workbook through file, reads it back and commits it.
    bool save(files::AtomicFile& file, QString* error);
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
// and the packing of each; that they lie apart in the file; all parts together, their markup
// together, and the packing of all against the file.
bool TemplateWorkbook::Impl::sizesFit(QString* error)
{
    const auto refuse = [&](const QString& why) {
        return fail(error, QStringLiteral("Книга «%1» не открыта: %2. Так не бывает в настоящих книгах Excel; "
                                          "возможно, файл повреждён или подделан.")
                               .arg(displayPath(path), why));
    };
    zip_uint64_t unpacked = 0, markup = 0;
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
        if (isMarkupPart(lower(e.name))) markup += e.size;
    }
    if (!entriesApart(error)) return false;
    if (unpacked > kMaxUnpackedSize)
        return refuse(QStringLiteral("части книги распаковываются больше чем в %1 МБ").arg(kMaxUnpackedSize / kMiB));
    // Many parts each below the size checked alone may still pack a great deal together.
    if (unpacked >= kRatioFrom && unpacked / std::max<zip_uint64_t>(bytes.size(), 1) > kMaxRatio)
        return refuse(QStringLiteral("части книги распаковываются в %1 раз больше самого файла, больше допустимых %2")
                          .arg(unpacked / std::max<zip_uint64_t>(bytes.size(), 1))
                          .arg(kMaxRatio));
    if (markup > kMaxMarkupSize)
        return refuse(QStringLiteral("части книги с разметкой XML распаковываются в %1 МБ, больше допустимых %2 МБ")
                          .arg(markup / kMiB)
                          .arg(kMaxMarkupSize / kMiB));
    return true;
}

// Each entry's header and packed data lie apart from those of every other entry and from the
// directory: entries that share their packed data unpack the same bytes over and over.
bool TemplateWorkbook::Impl::entriesApart(QString* error)
{
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        names.emplace_back(raw ? raw : "");
    }
    const auto layout = detail::archiveLayout(bytes.view(), names);
    if (!layout) return damaged(error, QStringLiteral("оглавление архива не сходится с заголовками его частей"));
    const auto overlap = detail::overlappingEntries(*layout);
    if (!overlap) return true;
    const QString first = QString::fromStdString(entries[overlap->first].name);
    return damaged(error, overlap->second == size_t(-1)
                              ? QStringLiteral("части архива перекрываются (часть %1 заходит на оглавление архива)")
                                    .arg(first)
                              : QStringLiteral("части архива перекрываются (части %1 и %2 лежат в одних и тех же "
                                               "байтах файла)")
                                    .arg(first, QString::fromStdString(entries[overlap->second].name)));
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

// A markup part's text, checked as a whole document: whatever the fill writes back or copies must
// read in any other program.
bool TemplateWorkbook::Impl::checkMarkup(const std::string& name, const PartBuffer& text, QString* error) const
{
    const char* why = "";
    size_t at = 0;
    if (detail::checkMarkup(text.view(), why, at, endsWith(lower(name), ".vml"))) return true;
    return unreadableAt(error, name, QString::fromUtf8(why), at);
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
    return sizesFit(error);
}

// Every entry is read whole when the template opens: this finds damaged data (a wrong checksum,
// a stream shorter than declared, markup that is not well formed) before anything is written.
bool TemplateWorkbook::Impl::checkEntries(QString* error)
{
    std::vector<char> through;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (e.folder || e.checked) continue;
        if (isMarkupPart(lower(e.name))) {
            if (!checkPart(e.name, error)) return false;
            continue;
        }
        if (!readEntry(i, nullptr, through, error)) return false;
        e.checked = true;
    }
    return true;
}

bool TemplateWorkbook::Impl::checkPart(const std::string& name, QString* error)
{
    const std::string key = lower(name);
    const auto entry = entryIndex.find(key);
    if (entry == entryIndex.end() || entries[entry->second].checked) return true;
    Entry& e = entries[entry->second];
    PartBuffer data;
    std::vector<char> through;
    if (!readEntry(entry->second, &data, through, error)) return false;
    const bool markup = !e.folder && isMarkupPart(key);
    if (markup && (!toUtf8(e.name, data, error) || (!copied.count(key) && !checkMarkup(e.name, data, error))))
        return false;
    e.checked = true;
    if (markup && keptSize + data.size() <= kKeptSize) {
        keptSize += data.size();
        parts.emplace(key, std::move(data));
    }
    return true;
}

const PartBuffer* TemplateWorkbook::Impl::text(const std::string& name, PartBuffer& held, QString* error)
{
    const std::string key = lower(name);
    if (const auto it = parts.find(key); it != parts.end()) return &it->second;
    const auto entry = entryIndex.find(key);
    if (entry == entryIndex.end() || entries[entry->second].folder || !isMarkupPart(key)) {
        if (error) damaged(error, QStringLiteral("нет части %1").arg(QString::fromStdString(name)));
        return nullptr;
    }
    std::vector<char> through;
    if (!readEntry(entry->second, &held, through, error) || !toUtf8(name, held, error)) return nullptr;
    return &held;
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
    return unreadableAt(error, name, why, size_t(r.offset));
}

// The relationships of a part (of the package for an empty name) to parts inside it, read element
// by element; none when the part has no relationships part.
bool TemplateWorkbook::Impl::relationships(const std::string& sourcePart, std::vector<Relationship>& out,
                                           QString* error)
{
    out.clear();
    const std::string relsName = sourcePart.empty() ? "_rels/.rels" : relsPartOf(sourcePart);
    const auto entry = entryIndex.find(lower(relsName));
    if (entry == entryIndex.end() || entries[entry->second].folder) return true;
    if (!checkPart(relsName, error)) return false;
    return eachElement(
        relsName, {"Relationships", "Relationship"},
        [&](pugi::xml_node r, size_t begin, size_t end) {
            if (!named(r, "Relationship") || std::string_view(r.attribute("TargetMode").value()) == "External")
                return;
            out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                           resolve(folderOf(sourcePart), r.attribute("Target").value()), begin, end});
        },
        error);
}

bool TemplateWorkbook::Impl::findActiveSheet(QString* error)
{
    std::vector<Relationship> rels;
    if (!relationships("", rels, error)) return false;
    for (const auto& r : rels)
        if (endsWith(r.type, "/officeDocument")) workbookPart = r.target;
    const auto types = entryIndex.find("[content_types].xml");
    if (workbookPart.empty() || !endsWith(lower(workbookPart), ".xml") || types == entryIndex.end() ||
        entries[types->second].folder)
        return notWorkbook(error);
    contentTypesPart = "[Content_Types].xml";
    std::string id;
    if (!readWorkbook(id, error)) return false;
    workbookRelsPart = relsPartOf(workbookPart);
    if (!relationships(workbookPart, rels, error)) return false;
    for (const auto& r : rels)
        if (r.id == id && endsWith(r.type, "/worksheet")) sheetPart = r.target;
    if (sheetPart.empty())
        return fail(error, QStringLiteral("Активный лист книги «%1» не является листом с ячейками.").arg(displayPath(path)));
    return loadSheet(error);
}

// The workbook part, walked tag by tag: the relationship id of its active sheet (the sheet at the
// place the first book view names), and where its calculation settings are or would go.
bool TemplateWorkbook::Impl::readWorkbook(std::string& sheetId, QString* error)
{
    if (!checkPart(workbookPart, error)) return false;
    PartBuffer held;
    const PartBuffer* content = text(workbookPart, held, error);
    if (!content) return false;
    const std::string_view text = content->view();
    static const char* const later[] = {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
                                        "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};
    calculation = {};
    std::vector<std::string> sheetIds;
    int active = 0;
    bool viewsSeen = false, viewSeen = false, sheetsSeen = false, inViews = false, inSheets = false;
    size_t depth = 0;
    detail::Lexer lexer(text, 0, text.size());
    detail::Tag tag;
    int step;
    while ((step = lexer.next(tag)) > 0) {
        if (tag.kind == detail::Tag::Other) continue;
        if (tag.kind == detail::Tag::End) {
            if (--depth == 1) inViews = inSheets = false;
            if (depth == 0 && !calculation.insertAt) calculation.insertAt = tag.begin;
            continue;
        }
        if (depth == 0) {
            if (!named(tag.name, "workbook")) return notWorkbook(error);
            calculation.rootPrefix = std::string(tag.name.substr(0, tag.name.size() - std::string_view("workbook").size()));
        } else if (depth == 1) {
            const bool start = tag.kind == detail::Tag::Start;
            if (named(tag.name, "bookViews") && !viewsSeen) {
                viewsSeen = true;
                inViews = start;
            } else if (named(tag.name, "sheets") && !sheetsSeen) {
                sheetsSeen = true;
                inSheets = start;
            } else if (named(tag.name, "calcPr") && !calculation.calcEnd) {
                calculation.calcEnd = tag.end;
                calculation.attributesEnd = size_t(tag.name.data() + tag.name.size() - text.data());
                for (const detail::Attribute& a : lexer.attributes()) {
                    const size_t valueBegin = size_t(a.value.data() - text.data());
                    calculation.attributesEnd = valueBegin + a.value.size() + 1;  // past the closing quote
                    if (a.name == "fullCalcOnLoad" && !calculation.fullCalcEnd) {
                        calculation.fullCalcBegin = valueBegin;
                        calculation.fullCalcEnd = valueBegin + a.value.size();
                    }
                }
            }
            if (!calculation.insertAt &&
                std::any_of(std::begin(later), std::end(later), [&](const char* n) { return named(tag.name, n); }))
                calculation.insertAt = tag.begin;
        } else if (depth == 2 && inViews && !viewSeen && named(tag.name, "workbookView")) {
            viewSeen = true;
            for (const detail::Attribute& a : lexer.attributes())
                if (a.name == "activeTab") {
                    const std::string value = detail::attributeValue(a.value);
                    const size_t digits = value.find_first_not_of(' ');
                    if (digits == std::string::npos ||
                        std::from_chars(value.data() + digits, value.data() + value.size(), active).ec != std::errc())
                        active = 0;
                    break;
                }
        } else if (depth == 2 && inSheets && named(tag.name, "sheet")) {
            // The relationship id ("r:id" under whatever prefix the file uses).
            std::string id;
            for (const detail::Attribute& a : lexer.attributes())
                if (a.name.find(':') != std::string_view::npos && a.name.substr(a.name.find(':') + 1) == "id") {
                    id = detail::attributeValue(a.value);
                    break;
                }
            sheetIds.push_back(std::move(id));
        }
        if (tag.kind == detail::Tag::Start) ++depth;
    }
    if (step < 0) return unreadable(error, workbookPart, QString::fromUtf8(lexer.reason));
    if (active >= 0 && size_t(active) < sheetIds.size()) sheetId = sheetIds[size_t(active)];
    return true;
}

// A part in UTF-16 (allowed, though no program writes one) is turned into UTF-8 once, as it is
// read; that text is what is checked, filled and written. A part in another encoding, or whose
// declaration names another, is refused.
bool TemplateWorkbook::Impl::toUtf8(const std::string& name, PartBuffer& text, QString* error)
{
    std::string utf8;
    const char* why = "";
    size_t at = 0;
    const int converted = detail::toUtf8(text.view(), utf8, why, at);
    if (converted < 0) return unreadable(error, name, QStringLiteral("%1, позиция %2").arg(QString::fromUtf8(why)).arg(at));
    if (converted == 0) return true;
    text = PartBuffer(utf8.size());
    std::memcpy(text.data(), utf8.data(), utf8.size());
    utf16.insert(lower(name));
    return true;
}

// Calls f(element, begin, end) with each element at the path below the part's root (the root's
// name first), each parsed alone, begin..end covering it in the part's text: a part of many
// thousands of notes never becomes one large tree.
template <typename F>
bool TemplateWorkbook::Impl::eachElement(const std::string& name, std::initializer_list<std::string_view> path,
                                         F&& f, QString* error)
{
    PartBuffer held;
    const PartBuffer* content = text(name, held, error);
    if (!content) return false;
    const std::string_view text = content->view();
    const auto broken = [&](const char* why, size_t at) { return unreadableAt(error, name, QString::fromUtf8(why), at); };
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
        f(doc.first_child(), begin, tag.end);
    }
    if (step < 0) return broken(lexer.reason, lexer.offset);
    if (!open.empty()) return broken("не закрыт элемент", text.size());
    return true;
}

// The sheet, the largest part by far, is kept as its text; see SheetText, which checks its markup
// as it reads it.
bool TemplateWorkbook::Impl::loadSheet(QString* error)
{
    const std::string key = lower(sheetPart);
    PartBuffer text;
    if (const auto kept = parts.find(key); kept != parts.end()) {
        keptSize -= kept->second.size();
        text = std::move(kept->second);
        parts.erase(kept);
    } else if (const PartBuffer* read = this->text(sheetPart, text, error); !read) {
        return false;
    }
    std::string reason;
    if (!sheet.load(std::move(text), reason)) {
        if (utf16.count(key) && reason.find(", позиция ") != std::string::npos)
            reason += " в тексте, переведённом из UTF-16 в UTF-8";
        return unreadable(error, sheetPart, QString::fromStdString(reason));
    }
    entries[entryIndex.at(key)].checked = true;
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
    std::vector<Relationship> rels;
    if (!relationships(sheetPart, rels, error)) return false;
    for (const auto& r : rels) {
        const bool legacy = endsWith(r.type, "/comments");
        const bool threaded = endsWith(r.type, "/threadedComment");
        if (!legacy && !threaded) continue;
        if (legacy) {
            const bool ok = eachElement(
                r.target, {"comments", "commentList", "comment"},
                [&](pugi::xml_node c, size_t, size_t) {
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
                [&](pugi::xml_node c, size_t, size_t) {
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

// The package's structure first (its relationships, the workbook, the active sheet), then every
// other entry, then the notes.
bool TemplateWorkbook::Impl::readAll(QString* error)
{
    try {
        return readFile(error) && readArchive(error) && findActiveSheet(error) && checkEntries(error) &&
               indexNotes(error);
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
    files::AtomicFile file(path);
    return d->save(file, error);
}

bool TemplateWorkbook::saveAsNew(const files::NameRow& names, QString* saved, QString* error)
{
    files::AtomicFile file(names);  // replaces nothing, so neither the template
    if (!d->save(file, error)) return false;
    if (saved) *saved = file.path();
    return true;
}

bool TemplateWorkbook::Impl::save(files::AtomicFile& file, QString* error)
{
    const QString path = file.path();
    if (!file.begin(error)) return false;
    std::unordered_set<std::string> copied;
    try {
        if (!write(path, file, copied, error)) return false;
    } catch (const std::bad_alloc&) {
        return fail(error, QStringLiteral("Недостаточно памяти, чтобы записать книгу «%1».").arg(displayPath(path)));
    }
    // What was written must open as the template did before it replaces anything. The template's
    // kept parts are let go first (they are read again when needed), so that the two are not held
    // at once.
    parts.clear();
    keptSize = 0;
    {
        TemplateWorkbook written;
        written.d->path = path;
        written.d->readPath = QFile::decodeName(QByteArray::fromStdString(file.tempPath()));
        written.d->copied = std::move(copied);
        QString why;
        if (!written.d->readAll(&why))
            return fail(error, QStringLiteral("Книга «%1» не записана: записанный файл не читается. %2")
                                   .arg(displayPath(path), why));
    }
    return file.commit(error);
}

bool TemplateWorkbook::Impl::write(const QString& destination, files::AtomicFile& file,
                                   std::unordered_set<std::string>& copied, QString* error)
{
    // Parts written anew, as pieces of text: lower-case part name -> its pieces, which lie in
    // the texts held here until the archive is packed.
    std::map<std::string, std::vector<std::string_view>> replaced;
    std::deque<PartBuffer> held;
    std::deque<std::string> made;
    std::vector<std::string> dropped;  // lower-case names
    // The part with the stretch begin..end of its root element replaced.
    const auto edited = [&](const std::string& name, size_t begin, size_t end, std::string_view with) -> bool {
        const PartBuffer* content = text(name, held.emplace_back(), error);
        if (!content) return false;
        const std::string_view all = content->view();
        const auto [rootBegin, rootEnd] = rootOf(all);
        replaced[lower(name)] = {made.emplace_back(outsideRoot(all.substr(0, rootBegin), true)),
                                 all.substr(rootBegin, begin - rootBegin), with, all.substr(end, rootEnd - end),
                                 made.emplace_back(outsideRoot(all.substr(rootEnd), false))};
        return true;
    };

    // The values written may feed formulas: the program recalculates the whole book on opening.
    static const std::string fullCalc = "1", fullCalcAttribute = " fullCalcOnLoad=\"1\"";
    const std::string calcPr = "<" + calculation.rootPrefix + "calcPr fullCalcOnLoad=\"1\"/>";
    const bool ok = calculation.fullCalcEnd
                        ? edited(workbookPart, calculation.fullCalcBegin, calculation.fullCalcEnd, fullCalc)
                    : calculation.calcEnd
                        ? edited(workbookPart, calculation.attributesEnd, calculation.attributesEnd, fullCalcAttribute)
                        : edited(workbookPart, calculation.insertAt, calculation.insertAt, calcPr);
    if (!ok) return false;

    // The calculation chain lists the formula cells; with a formula gone it no longer fits, and
    // the program rebuilds it when it is missing.
    if (sheet.formulaDropped()) {
        std::vector<Relationship> rels;
        if (!relationships(workbookPart, rels, error)) return false;
        for (const auto& r : rels) {
            if (!endsWith(r.type, "/calcChain")) continue;
            dropped.push_back(lower(r.target));
            if (!edited(workbookRelsPart, r.begin, r.end, {})) return false;
            std::optional<std::pair<size_t, size_t>> override;
            const bool read = eachElement(
                contentTypesPart, {"Types", "Override"},
                [&](pugi::xml_node o, size_t begin, size_t end) {
                    if (!override && lower(o.attribute("PartName").value()) == "/" + lower(r.target))
                        override = std::pair{begin, end};
                },
                error);
            if (!read) return false;
            if (override && !edited(contentTypesPart, override->first, override->second, {})) return false;
            break;
        }
    }

    // A part read from UTF-16 is written as the text in UTF-8 that was checked, never copied.
    for (const std::string& key : utf16) {
        if (replaced.count(key) || key == lower(sheetPart) ||
            std::find(dropped.begin(), dropped.end(), key) != dropped.end())
            continue;
        const PartBuffer* content = text(entries[entryIndex.at(key)].name, held.emplace_back(), error);
        if (!content) return false;
        replaced[key] = {content->view()};
    }

    const auto writeFailed = [&](const QString& reason) {
        return fail(error, QStringLiteral("Не удалось записать книгу «%1»: %2.").arg(displayPath(destination), reason));
    };
    detail::ZipInMemory packed;
    zip_t* out = packed.archive();
    if (!out) return writeFailed(packed.reason());
    bool added = true;
    for (size_t i = 0; added && i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        const std::string key = lower(name);
        if (std::find(dropped.begin(), dropped.end(), key) != dropped.end()) continue;
        const auto changed = replaced.find(key);
        const bool isSheet = key == lower(sheetPart);
        // Unchanged entries are copied as they are stored, without unpacking them; the sheet and
        // the changed parts are packed from their pieces as they are written.
        zip_source_t* src = isSheet                   ? piecesSource(out, sheet.pieces())
                            : changed != replaced.end() ? piecesSource(out, changed->second)
                                                        : zip_source_zip(out, archive, zip_uint64_t(i), 0, 0, -1);
        const zip_int64_t index = src ? zip_file_add(out, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            added = false;
        } else if (isSheet || changed != replaced.end()) {
            added = zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) == 0;
        } else {
            copied.insert(key);
        }
    }
    if (!added) {
        const zip_error_t* e = zip_get_error(out);
        return writeFailed(zipErrorText(zip_error_code_zip(e), zip_error_code_system(e)));
    }
    if (!packed.close()) return writeFailed(packed.reason());
    if (!packed.copyInto(file, error)) return packed.reason().isEmpty() ? false : writeFailed(packed.reason());
    return true;
}

}  // namespace platform::xlsx
