// Saving a file so that the destination holds either its old content or the whole new one:
// the file is written under a temporary name beside the destination and renamed over it once
// complete. A failed save leaves no temporary file behind.
#pragma once

#include <QString>
#include <string>

namespace platform::xlsx::detail {

class AtomicFile {
public:
    explicit AtomicFile(const QString& destination);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Checks the destination and creates the empty temporary file. Refused with a reason: no
    // path, a folder, an existing file without write permission (a read-only file is not
    // replaced), a folder where no file can be created.
    bool begin(QString* error);

    // The temporary file's path in the file system's encoding, for the writing library.
    const std::string& tempPath() const { return temp_; }

    // Flushes the temporary file to disk, gives it the mode of the file it replaces (or that
    // of a new file) and renames it over the destination.
    bool commit(QString* error);

    // Removes the temporary file (also done on destruction unless committed).
    void discard();

private:
    QString destination_;
    std::string target_;
    std::string temp_;
    unsigned mode_ = 0;
};

// The message for a file that could not be written, with the system's reason.
QString writeError(const QString& path, int errorNumber);

}  // namespace platform::xlsx::detail
