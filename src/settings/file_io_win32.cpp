/*
 * Windows implementation of the durable writes the settings store relies on. A file is opened with
 * no sharing, written in chunks, flushed to disk and closed, and any failed step returns false.
 * FileHandle owns the handle and closes it in its destructor unless close() has already taken it.
 * write_file_durably overwrites a file, create_file_durably only ever creates a new one and
 * deletes its partial result on failure, and replace_file moves one file over another.
 */
#include <windows.h>

#include <algorithm>
#include <limits>

#include "settings/file_io.hpp"

namespace shadeloom::detail {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (valid()) CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // The member is cleared before CloseHandle, so the destructor never closes the handle a second
    // time, even when this close fails.
    bool close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool write_and_close(FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max() / 2));
        DWORD written = 0;
        // A write that reports zero bytes would make the loop spin forever, so it counts as a
        // failure.
        if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.get())) return false;
    return file.close();
}

HANDLE open_for_writing(const std::filesystem::path& path, DWORD disposition) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool write_file_durably(const std::filesystem::path& path, std::string_view bytes) {
    FileHandle file(open_for_writing(path, CREATE_ALWAYS));
    return file.valid() && write_and_close(file, bytes);
}

bool create_file_durably(const std::filesystem::path& path, std::string_view bytes) {
    // CREATE_NEW fails when anything already has the name, so an existing file is never
    // overwritten here.
    FileHandle file(open_for_writing(path, CREATE_NEW));
    if (!file.valid()) return false;
    if (write_and_close(file, bytes)) return true;
    // close() leaves the handle invalid even when it fails, so this only runs when the write or
    // flush failed; the file is opened without sharing, so it is closed before the delete.
    if (file.valid()) file.close();
    DeleteFileW(path.c_str());
    return false;
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Write-through: the call returns only once the move is on the disk.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace shadeloom::detail
