#include "xlsx/NoteParts.h"

#include <zip.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "xlsx/ArchiveErrors.h"
#include "xlsx/CellValue.h"
#include "xlsx/Ooxml.h"

namespace platform::xlsx::detail {

namespace {

void put(std::string& out, std::uint64_t n)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

// Points from pixels (3/4 pt each): a multiple of a quarter point, written exactly.
void putPoints(std::string& out, std::uint64_t pixels)
{
    const std::uint64_t quarters = pixels * 3;
    put(out, quarters / 4);
    static const char* const fractions[] = {"", ".25", ".5", ".75"};
    out += fractions[quarters % 4];
}

void putXmlText(std::string& out, const std::string& text)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        default: continue;
        }
        out.append(text, from, i - from);
        out += entity;
        from = i + 1;
    }
    out.append(text, from, std::string::npos);
}

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n';
}

// Where Excel puts a new note's box: one column right of the cell and from half a row above
// it, 128 x 74 pixels over columns of 64 and rows of 20 pixels; at the sheet's right and bottom
// edges the box moves left and up so that it stays on the sheet.
struct Anchor {
    std::uint32_t column, x, row, y;          // top left: cell and offset in pixels
    std::uint32_t endColumn, endX, endRow, endY;  // bottom right
};

constexpr std::uint32_t kColumnPixels = 64, kRowPixels = 20, kBoxWidth = 128, kBoxHeight = 74;

Anchor anchorOf(const Note& note)
{
    Anchor a{};
    const std::uint32_t lastRow = kMaxRows - 1;
    if (note.row == 0) {
        a.row = 0;
        a.y = 2;
    } else if (note.row + 2 >= lastRow) {  // the last three rows
        a.row = note.row - 4;
        a.y = note.row == lastRow ? 14 : 16;
    } else {
        a.row = note.row - 1;
        a.y = 10;
    }
    if (note.column + 3 >= kMaxColumns) {  // the last three columns
        a.column = note.column - 3;
        a.x = 49;
    } else {
        a.column = note.column + 1;
        a.x = 15;
    }
    a.endColumn = a.column + (a.x + kBoxWidth) / kColumnPixels;
    a.endX = (a.x + kBoxWidth) % kColumnPixels;
    a.endRow = a.row + (a.y + kBoxHeight) / kRowPixels;
    a.endY = (a.y + kBoxHeight) % kRowPixels;
    return a;
}

// Shape ids are numbered in blocks of 1,024, the first shape being 1025 (block 1); the drawing
// declares the blocks it uses.
constexpr std::uint64_t kFirstShapeId = 1025;

enum class PartKind { Comments, Vml };

// A part made in pieces: the head, one piece per note, the tail.
class NotePart {
public:
    NotePart(PartKind kind, const std::vector<Note>& notes) : kind_(kind), notes_(notes) {}
    std::size_t pieces() const { return notes_.size() + 2; }
    void append(std::size_t piece, std::string& out) const
    {
        if (piece == 0) head(out);
        else if (piece <= notes_.size()) note(piece - 1, out);
        else out += kind_ == PartKind::Comments ? "</commentList></comments>" : "</xml>";
    }

private:
    void head(std::string& out) const
    {
        if (kind_ == PartKind::Comments) {
            out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<authors><author></author></authors><commentList>";
            return;
        }
        out += "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
               "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\">"
               "<o:idmap v:ext=\"edit\" data=\"1";
        const std::uint64_t blocks = (kFirstShapeId - 1 + notes_.size()) / 1024;
        for (std::uint64_t b = 2; b <= blocks; ++b) {
            out += ',';
            put(out, b);
        }
        out += "\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
               "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
               "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
    }

    void note(std::size_t i, std::string& out) const
    {
        const Note& n = notes_[i];
        if (kind_ == PartKind::Comments) {
            out += "<comment ref=\"";
            out += columnName(n.column + 1);
            put(out, n.row + 1);
            out += "\" authorId=\"0\"><text><r><rPr><sz val=\"8\"/><color indexed=\"81\"/><rFont val=\"Tahoma\"/>"
                   "<family val=\"2\"/></rPr><t";
            const std::string& text = *n.text;
            if (!text.empty() && (isBlank(text.front()) || isBlank(text.back()))) out += " xml:space=\"preserve\"";
            out += '>';
            putXmlText(out, text);
            out += "</t></r></text></comment>";
            return;
        }
        const Anchor a = anchorOf(n);
        out += "<v:shape id=\"_x0000_s";
        put(out, kFirstShapeId + i);
        out += "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:";
        putPoints(out, std::uint64_t(a.column) * kColumnPixels + a.x);
        out += "pt;margin-top:";
        putPoints(out, std::uint64_t(a.row) * kRowPixels + a.y);
        out += "pt;width:96pt;height:55.5pt;z-index:";
        put(out, i + 1);
        out += ";visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/>"
               "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
               "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
               "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>";
        for (const std::uint32_t v : {a.column, a.x, a.row, a.y, a.endColumn, a.endX, a.endRow}) {
            put(out, v);
            out += ", ";
        }
        put(out, a.endY);
        out += "</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>";
        put(out, n.row);
        out += "</x:Row><x:Column>";
        put(out, n.column);
        out += "</x:Column></x:ClientData></v:shape>";
    }

    PartKind kind_;
    const std::vector<Note>& notes_;
};

// A libzip source that reads a part as it is made, a batch of pieces at a time. The size is
// known before (the archive's headers need it): the part is made once to count its bytes.
class PartSource {
public:
    explicit PartSource(const NotePart& part) : part_(part)
    {
        zip_error_init(&error_);
        std::size_t piece = 0;
        while (piece < part_.pieces()) {
            buffer_.clear();
            piece = fill(piece);
            size_ += buffer_.size();
        }
        buffer_.clear();
    }
    ~PartSource() { zip_error_fini(&error_); }
    PartSource(const PartSource&) = delete;
    PartSource& operator=(const PartSource&) = delete;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<PartSource*>(self)->handle(data, length, command);
    }

private:
    static constexpr std::size_t kBatch = 1 << 16;

    // Appends pieces from the given one until a batch is full; the next piece to make.
    std::size_t fill(std::size_t piece)
    {
        for (; piece < part_.pieces() && buffer_.size() < kBatch; ++piece) part_.append(piece, buffer_);
        return piece;
    }

    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            next_ = 0;
            at_ = 0;
            buffer_.clear();
            return 0;
        case ZIP_SOURCE_READ: {
            auto* to = static_cast<char*>(data);
            zip_uint64_t done = 0;
            while (done < length) {
                if (at_ == buffer_.size()) {
                    if (next_ == part_.pieces()) break;
                    buffer_.clear();
                    at_ = 0;
                    next_ = fill(next_);
                }
                const std::size_t n = std::min<zip_uint64_t>(length - done, buffer_.size() - at_);
                std::memcpy(to + done, buffer_.data() + at_, n);
                at_ += n;
                done += n;
            }
            return zip_int64_t(done);
        }
        case ZIP_SOURCE_CLOSE:
            buffer_ = std::string();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid |= ZIP_STAT_SIZE;
            st->size = size_;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE: return 0;  // owned by replaceNoteParts
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    const NotePart& part_;
    zip_error_t error_;
    std::uint64_t size_ = 0;
    std::size_t next_ = 0;  // next piece to make
    std::string buffer_;    // the batch being read
    std::size_t at_ = 0;    // read position in the batch
};

}  // namespace

bool replaceNoteParts(const std::string& file, const std::vector<Note>& notes, ZipInMemory& out, QString& reason)
{
    int code = 0;
    zip_t* in = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!in) {
        reason = zipErrorText(code, errno);
        return false;
    }
    if (!out.archive()) {
        zip_discard(in);
        reason = out.reason();
        return false;
    }
    const NotePart comments(PartKind::Comments, notes), vml(PartKind::Vml, notes);
    // Outlive the new archive's closing, which reads them.
    PartSource commentsSource(comments), vmlSource(vml);
    bool ok = true;
    int made = 0;
    const zip_int64_t count = zip_get_num_entries(in, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        const char* name = zip_get_name(in, zip_uint64_t(i), 0);
        PartSource* part = !name                              ? nullptr
                           : std::strcmp(name, kCommentsPart) == 0 ? &commentsSource
                           : std::strcmp(name, kVmlPart) == 0      ? &vmlSource
                                                                   : nullptr;
        // The other entries are copied as they are packed.
        zip_source_t* src = !name  ? nullptr
                            : part ? zip_source_function(out.archive(), &PartSource::callback, part)
                                   : zip_source_zip(out.archive(), in, zip_uint64_t(i), 0, 0, -1);
        const zip_int64_t added = src ? zip_file_add(out.archive(), name, src, 0) : -1;
        if (added < 0) {
            if (src) zip_source_free(src);
            ok = false;
        } else if (part) {
            ++made;
            // Their markup repeats shape after shape: the fastest level packs it nearly as well.
            ok = zip_set_file_compression(out.archive(), zip_uint64_t(added), ZIP_CM_DEFLATE, 1) == 0;
        }
    }
    if (!ok) {
        const zip_error_t* e = zip_get_error(out.archive());
        reason = zipErrorText(zip_error_code_zip(e), zip_error_code_system(e));
    } else if (made != 2) {
        ok = false;
        reason = QStringLiteral("нет частей примечаний");
    } else if (!out.close()) {
        ok = false;
        reason = out.reason();
    }
    zip_discard(in);
    return ok;
}

}  // namespace platform::xlsx::detail
