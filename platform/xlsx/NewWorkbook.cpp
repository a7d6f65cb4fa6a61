#include "xlsx/NewWorkbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "files/SystemErrors.h"
#include "xlsx/ArchiveErrors.h"
#include "xlsx/NoteParts.h"
#include "xlsx/Ooxml.h"
#include "xlsx/ZipInMemory.h"

namespace platform::xlsx {

namespace {

// One write, in the order of arrival; the save sorts them into rows and keeps the last write
// of each cell.
struct Entry {
    std::uint32_t row;     // 0-based
    std::uint16_t column;  // 0-based
    bool isText;
    union {
        double number;
        std::uint32_t text;  // index into the text pool
    };
};

bool byPosition(const Entry& a, const Entry& b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

// Sorts the writes by position and keeps only the last write of each cell.
void settle(std::vector<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), byPosition);
    auto out = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto next = it + 1;
        if (next != entries.end() && next->row == it->row && next->column == it->column) continue;
        *out++ = *it;
    }
    entries.erase(out, entries.end());
}

bool writeFailed(const QString& path, const QString& reason, QString* error)
{
    if (error) *error = QStringLiteral("Не удалось записать книгу «%1»: %2.").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

bool refused(const QString& problem, QString* error)
{
    if (problem.isEmpty()) return false;
    if (error) *error = problem;
    return true;
}

}  // namespace

struct NewWorkbook::Impl {
    std::vector<Entry> cells;
    std::vector<Entry> notes;
    // Texts are stored once each (a protocol repeats its labels and notes many times), already
    // in the file's UTF-8 with escapes.
    QHash<QString, std::uint32_t> textIndex;
    std::vector<std::string> texts;

    std::uint32_t intern(const QString& text)
    {
        const auto found = textIndex.constFind(text);
        if (found != textIndex.constEnd()) return *found;
        const auto index = std::uint32_t(texts.size());
        texts.push_back(detail::escapeText(text));
        textIndex.insert(text, index);
        return index;
    }

    // Interns a text whose stored form (with its escapes) the writer still takes: the writer
    // counts the characters of the stored form against the limit of a cell.
    bool internFitting(const QString& text, std::uint32_t& index, QString* error)
    {
        index = intern(text);
        const std::string& stored = texts[index];
        if (stored.size() <= std::size_t(kMaxTextLength)) return true;
        const auto characters = std::count_if(stored.begin(), stored.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
        return !refused(characters > kMaxTextLength ? QStringLiteral("Текст длиннее %1 символов.").arg(kMaxTextLength)
                                                    : QString(),
                        error);
    }

    bool write(const QString& path, files::AtomicFile& target, QString* error);
};

NewWorkbook::NewWorkbook() : d(std::make_unique<Impl>()) {}
NewWorkbook::~NewWorkbook() = default;

bool NewWorkbook::setValue(CellRef cell, const CellValue& value, QString* error)
{
    if (refused(cellProblem(cell), error) || refused(valueProblem(value), error)) return false;
    Entry e{std::uint32_t(cell.row - 1), std::uint16_t(cell.column - 1), false, {}};
    if (const QString* text = std::get_if<QString>(&value)) {
        e.isText = true;
        if (!d->internFitting(*text, e.text, error)) return false;
    } else {
        e.number = detail::numberOf(value);
    }
    d->cells.push_back(e);
    return true;
}

bool NewWorkbook::setNote(CellRef cell, const QString& text, QString* error)
{
    if (refused(cellProblem(cell), error) || refused(valueProblem(text), error)) return false;
    Entry e{std::uint32_t(cell.row - 1), std::uint16_t(cell.column - 1), true, {}};
    if (!d->internFitting(text, e.text, error)) return false;
    d->notes.push_back(e);
    return true;
}

bool NewWorkbook::saveAs(const QString& path, QString* error)
{
    files::AtomicFile file(path);
    return file.begin(error) && d->write(path, file, error) && file.commit(error);
}

bool NewWorkbook::saveAsNew(const files::NameRow& names, QString* saved, QString* error)
{
    files::AtomicFile file(names);
    if (!file.begin(error) || !d->write(file.path(), file, error) || !file.commit(error)) return false;
    if (saved) *saved = file.path();
    return true;
}

bool NewWorkbook::Impl::write(const QString& path, files::AtomicFile& target, QString* error)
{
    const std::string& file = target.tempPath();
    settle(cells);
    settle(notes);
    // Row-by-row mode: each row goes to the sheet's file as soon as the next one starts, so
    // the library holds one row of cells at a time.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
    if (!workbook) {
        if (error) *error = files::writeError(path, ENOMEM);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Лист1");
    lxw_format* asText = workbook_add_format(workbook);
    format_set_num_format(asText, "@");
    lxw_error failure = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    // The library writes the first note, and with it the sheet's drawing relation and the
    // content types of the notes' parts; the parts themselves are then replaced by ours for
    // all notes (the library's own drawing is far too slow for a protocol's notes). Rows go to
    // the library in order, the note with its row.
    auto firstNote = notes.begin();
    for (auto cell = cells.begin(); failure == LXW_NO_ERROR && (cell != cells.end() || firstNote != notes.end());) {
        if (firstNote != notes.end() && (cell == cells.end() || !byPosition(*cell, *firstNote))) {
            failure = worksheet_write_comment(sheet, firstNote->row, firstNote->column, texts[firstNote->text].c_str());
            firstNote = notes.end();
        } else {
            failure = cell->isText
                          ? worksheet_write_string(sheet, cell->row, cell->column, texts[cell->text].c_str(), asText)
                          : worksheet_write_number(sheet, cell->row, cell->column, cell->number, asText);
            ++cell;
        }
    }
    errno = 0;
    const lxw_error closed = workbook_close(workbook);  // writes the file and frees the workbook
    const int systemError = errno;
    if (failure == LXW_NO_ERROR) failure = closed;
    if (failure != LXW_NO_ERROR) {
        // The writer keeps no reason of its own for a file that failed; the system's is the one.
        const bool fileFailure = failure == LXW_ERROR_CREATING_XLSX_FILE || failure == LXW_ERROR_ZIP_FILE_OPERATION ||
                                 failure == LXW_ERROR_ZIP_CLOSE || failure == LXW_ERROR_ZIP_FILE_ADD ||
                                 failure == LXW_ERROR_CREATING_TMPFILE || failure == LXW_ERROR_READING_TMPFILE;
        return writeFailed(path,
                           fileFailure && systemError ? files::systemErrorText(systemError)
                                                      : detail::workbookWriterErrorText(failure),
                           error);
    }
    if (notes.empty()) return true;
    std::vector<detail::Note> parts;
    parts.reserve(notes.size());
    for (const Entry& note : notes) parts.push_back({note.row, note.column, &texts[note.text]});
    QString reason;
    detail::ZipInMemory withNotes;
    if (!detail::replaceNoteParts(file, parts, withNotes, reason)) return writeFailed(path, reason, error);
    if (!withNotes.copyInto(target, error))
        return withNotes.reason().isEmpty() ? false : writeFailed(path, withNotes.reason(), error);
    return true;
}

}  // namespace platform::xlsx
