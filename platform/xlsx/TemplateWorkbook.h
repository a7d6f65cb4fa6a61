// A user's template workbook (.xlsx or .xlsm) filled in place of the spreadsheet program:
// cells are found by the keys their notes hold and get values, and the result is saved as a
// new file.
//
// Only the active worksheet (the one shown when the workbook opens) is searched and filled.
// Its notes and threaded comments are indexed when the workbook opens. A key matches a cell
// when some line of its note, trimmed, equals the key regardless of case; so the author line
// that the spreadsheet program puts first ("Иванов:") and the other lines of a note do no harm,
// and a key never matches a longer one ("ОУ" does not match "ОУ/С"). Of several matching cells
// the first in the order of the spreadsheet program's search is found: row by row from B1,
// with A1 last.
//
// Written cells keep their style; texts go in as inline strings, so the shared string table is
// left untouched; a formula that is overwritten is dropped (its dependants are recalculated
// when the file is opened, and the calculation chain is dropped with it). The saved file
// differs from the template only in the changed parts and in the parts written in UTF-16, which
// are written in the UTF-8 they were read in; every other part is copied unchanged.
// Keep the template's extension for the result: a workbook with macros stays an .xlsm.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "files/AtomicFile.h"
#include "xlsx/CellValue.h"

namespace platform::xlsx {

class TemplateWorkbook {
public:
    ~TemplateWorkbook();
    TemplateWorkbook(const TemplateWorkbook&) = delete;
    TemplateWorkbook& operator=(const TemplateWorkbook&) = delete;

    // Reads the whole template and checks it; nothing when it is no workbook, is encrypted or
    // damaged, one of its markup parts (its VML drawings too, whose line breaks of HTML pass) is
    // not a well-formed document (names, namespace prefixes and the reserved namespaces as XML
    // takes them), is not in UTF-8 or UTF-16 or declares
    // another encoding than its own, or holds a document type (DTD), a cell of its active sheet stands in
    // another row or column than its address says, its active sheet holds no cells (a chart
    // sheet), an entry's name is no part name (a "..", an absolute path, a backslash), its
    // entries' headers and packed data overlap in the file, or it would unpack beyond what a
    // real workbook does (a part over 256 MB, all parts over 1 GB, the markup parts together over
    // 128 MB, a part or the whole archive packed more than 500 times), with the reason in error.
    // Nothing is read beyond the sizes the archive declares, and nothing is unpacked before all
    // the declared sizes are known to fit. Each part is unpacked and checked once, and read again
    // only where the fill needs it; the workbook part and the relationships are walked tag by
    // tag, never built into a tree. Only the parts the fill needs are held in memory once the
    // template is open, and markup parts only up to 64 MB together.
    static std::unique_ptr<TemplateWorkbook> open(const QString& path, QString* error = nullptr);

    // The first cell whose note holds the key (see above), or nothing.
    std::optional<CellRef> find(const QString& key) const;

    // Writes a value into a cell of the active sheet. Refused with a reason, changing nothing,
    // for a cell off the sheet, a value a cell cannot hold, or a cell inside an array formula
    // of several cells (which only changes as a whole).
    bool setValue(CellRef cell, const CellValue& value, QString* error = nullptr);

    // Writes the filled workbook to path, complete or not at all (see AtomicFile: no temporary
    // file stays behind); never over the template itself, and not over a read-only file. The
    // written file is read back as open() reads a template before it takes the destination's
    // place (the parts copied unchanged are read whole, but not checked as markup again); what
    // does not read back is not saved. The template's kept parts are let go before, so that the
    // two books are not held at once. The template file is not changed.
    bool saveAs(const QString& path, QString* error = nullptr);
    // The same into a new file under the first free name of the row (see files::AtomicFile),
    // which never replaces a file, also not one that took the name while this one was written;
    // its path in *saved.
    bool saveAsNew(const files::NameRow& names, QString* saved, QString* error = nullptr);

private:
    TemplateWorkbook();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform::xlsx
