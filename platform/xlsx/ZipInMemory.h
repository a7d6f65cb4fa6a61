// An archive written into memory and then copied into a file. The archive library, asked to
// write an archive at a path, makes a temporary file of its own beside it, which a killed save
// would leave behind; so archives are written here, and their bytes go into the save's own
// temporary file (AtomicFile).
#pragma once

#include <QString>

#include "files/AtomicFile.h"

struct zip;
struct zip_source;

namespace platform::xlsx::detail {

class ZipInMemory {
public:
    ZipInMemory();
    ~ZipInMemory();
    ZipInMemory(const ZipInMemory&) = delete;
    ZipInMemory& operator=(const ZipInMemory&) = delete;

    // The new, empty archive; nothing when it could not be made (reason() says why).
    zip* archive() const { return archive_; }

    // Packs and closes the archive; false with the reason.
    bool close();

    // Puts the bytes of the closed archive into the save's temporary file, in place of what it
    // held. False when they could not be read (reason() says why) or written (error says why).
    bool copyInto(files::AtomicFile& file, QString* error);

    // Why the last step failed.
    const QString& reason() const { return reason_; }

private:
    zip_source* source_ = nullptr;
    zip* archive_ = nullptr;
    bool reading_ = false;
    QString reason_;
};

}  // namespace platform::xlsx::detail
