/*
 * Builds a zip archive in a memory buffer and streams its packed bytes into a file. The order is
 * fixed: entries go in through archive(), close() packs them and opens the buffer for reading,
 * then copyInto() drains it. Failures of the zip library are kept in reason_.
 */
#include "xlsx/ZipInMemory.h"

#include <zip.h>

#include "xlsx/ArchiveErrors.h"

namespace platform::xlsx::detail {

namespace {

QString reasonOf(const zip_error_t* error)
{
    // The system code is an errno only for ZIP_ET_SYS; for a zlib error it is zlib's own number,
    // so 0 is passed.
    return zipErrorText(zip_error_code_zip(error),
                        zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0);
}

}  // namespace

ZipInMemory::ZipInMemory()
{
    zip_error_t error;
    zip_error_init(&error);
    source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (source_) {
        zip_source_keep(source_);  // for reading its bytes once the archive is closed
        archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error);
    }
    if (!archive_) reason_ = reasonOf(&error);
    zip_error_fini(&error);
}

ZipInMemory::~ZipInMemory()
{
    if (archive_) zip_discard(archive_);
    if (source_) {
        if (reading_) zip_source_close(source_);
        zip_source_free(source_);
    }
}

bool ZipInMemory::close()
{
    if (!archive_) return false;
    if (zip_close(archive_) == 0) {
        archive_ = nullptr;
        if (zip_source_open(source_) == 0) {
            reading_ = true;
            return true;
        }
        reason_ = reasonOf(zip_source_error(source_));
        return false;
    }
    reason_ = reasonOf(zip_get_error(archive_));
    // A failed zip_close leaves the archive open, so it is discarded here and nulled to keep the
    // destructor from freeing it twice.
    zip_discard(archive_);
    archive_ = nullptr;
    return false;
}

bool ZipInMemory::copyInto(files::AtomicFile& file, QString* error)
{
    if (!reading_) return false;
    return file.rewrite(
        [&](char* to, size_t size) -> long long {
            // Reads continue from the last position with no rewind, so the bytes can be copied
            // once.
            const zip_int64_t n = zip_source_read(source_, to, size);
            if (n < 0) reason_ = reasonOf(zip_source_error(source_));
            return n;
        },
        error);
}

}  // namespace platform::xlsx::detail
