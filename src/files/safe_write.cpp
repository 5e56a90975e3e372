#include "files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace sestavan {

std::function<bool(const std::filesystem::path&)> beforeReplaceHook;

namespace {

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

mode_t modeFor(const std::filesystem::path& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file whose mode allows nobody to write it is kept as it is, even for a process that could replace
// it (the owner of the folder, or root): the protection is the person's choice.
bool writeProtected(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Makes the rename itself durable: until the folder's entry is on disk a power cut may bring back the
// old file. Some file systems cannot sync a folder; the rename has happened all the same.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open((folder.empty() ? std::filesystem::path(".") : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The whole file rewritten where it stands, for a target beside which no temporary file can be made
// (a folder the process may not write in, a name too long for the temporary suffix).
bool writeInPlace(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ok = ok && writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

}  // namespace

bool writeFileSafely(const std::filesystem::path& requested, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::path target = requested;
    // Writing through a link replaces the file it points to, not the link.
    if (std::filesystem::is_symlink(target, ec)) {
        const auto resolved = std::filesystem::canonical(target, ec);
        if (!ec) target = resolved;
    }
    if (target.filename().empty()) return false;
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        // Only a regular file is ever replaced: not a folder, a pipe, a device or a socket.
        if (!S_ISREG(st.st_mode)) return false;
        if (writeProtected(st) || ::access(target.c_str(), W_OK) != 0) return false;
    }
    const mode_t mode = modeFor(target);
    const std::filesystem::path folder = target.parent_path();
    std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder) / ("." + target.filename().string() + ".tmp-XXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        // Only where the folder refuses a new name; on a full disk or with too many open files, writing
        // in place would truncate the old file and then fail.
        if (errno != EACCES && errno != EPERM && errno != ENAMETOOLONG) return false;
        return writeInPlace(target, bytes, mode);
    }
    const std::filesystem::path temporary = pattern;
    bool ok = writeAll(fd, bytes);
    ok = ok && ::fchmod(fd, mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && beforeReplaceHook) ok = beforeReplaceHook(temporary);
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

bool readFileBytes(const std::filesystem::path& path, std::string& out, size_t limit) {
    out.clear();
    // Only a regular file is read. Opening a named pipe would wait for a writer and a device may never
    // end, so the kind is checked before the open and again on what was opened (it may have been swapped
    // in between); the open itself never waits.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.reserve(std::min<size_t>(static_cast<size_t>(st.st_size), limit));
    char buf[65536];
    while (out.size() < limit) {
        const size_t want = std::min(sizeof buf, limit - out.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace sestavan
