#include "files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "files/file_paths.h"
#include "store/text_encoding.h"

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

// Writing through a link replaces the file it points to, not the link.
std::filesystem::path resolvedTarget(const std::filesystem::path& requested) {
    std::error_code ec;
    if (std::filesystem::is_symlink(requested, ec)) {
        const auto resolved = std::filesystem::canonical(requested, ec);
        if (!ec) return resolved;
    }
    return requested;
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Creates the temporary file beside the target: hidden, named after it, and short enough for the
// system even when the target's own name is close to the longest allowed. -1 with errno set on failure.
int makeTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::string pattern = folderOf(target) / ("." + target.filename().string() + ".tmp-XXXXXX");
    int fd = ::mkstemp(pattern.data());
    if (fd < 0 && errno == ENAMETOOLONG) {
        pattern = folderOf(target) / ".sestavan.tmp-XXXXXX";
        fd = ::mkstemp(pattern.data());
    }
    if (fd >= 0) temporary = pattern;
    return fd;
}

// Fills a temporary file made by makeTemporary and closes it; the bytes are on disk when it answers true.
bool fillTemporary(int fd, std::string_view bytes, mode_t mode) {
    bool ok = writeAll(fd, bytes);
    ok = ok && ::fchmod(fd, mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// A Spanish sentence for a failed look at a path.
std::string pathFault(const std::filesystem::path& path, int error) {
    const std::string name = pathText(path);
    switch (error) {
        case ENAMETOOLONG: return w("El nombre ") + name + w(" es demasiado largo.");
        case ELOOP: return w("La ruta ") + name + w(" da vueltas en un bucle de enlaces simbólicos.");
        case EACCES:
        case EPERM: return w("No hay permiso para acceder a ") + name + ".";
        case ENOTDIR: return w("Una parte de la ruta ") + name + w(" no es una carpeta.");
        case ENOENT: return w("No existe ") + name + ".";
        default: return w("No se puede acceder a ") + name + ".";
    }
}

}  // namespace

std::string targetProblem(const std::filesystem::path& requested) {
    const std::string name = pathText(requested);
    const std::filesystem::path leaf = requested.filename();
    if (leaf.empty() || leaf == "." || leaf == "..") return name + w(" no es un nombre de archivo.");
    struct stat st;
    std::filesystem::path target = requested;
    if (::lstat(requested.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const auto resolved = std::filesystem::canonical(requested, ec);
        if (ec) {
            if (ec.value() == ELOOP) return pathFault(requested, ELOOP);
            return w("El enlace ") + name + w(" no lleva a ningún archivo.");
        }
        target = resolved;
    }
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return name + w(" es una carpeta, no un archivo.");
        if (!S_ISREG(st.st_mode))
            return name + w(" no es un archivo normal (es una tubería, un dispositivo o un socket): no se escribe en él.");
        if (writeProtected(st) || ::access(target.c_str(), W_OK) != 0)
            return w("El archivo ") + name + w(" está protegido contra escritura.");
        return {};
    }
    if (errno != ENOENT) return pathFault(requested, errno);
    // A new name: its folder must be there.
    const std::filesystem::path folder = folderOf(target);
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return w("No existe la carpeta ") + pathText(folder) + ".";
        return pathFault(folder, errno);
    }
    if (!S_ISDIR(st.st_mode)) return pathText(folder) + w(" no es una carpeta.");
    return {};
}

std::string prepareFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return w("Falta el nombre de la carpeta.");
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return pathFault(folder, errno);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            if (ec.value() == EEXIST || ec.value() == ENOTDIR)
                return w("Una parte de la ruta ") + pathText(folder) + w(" no es una carpeta.");
            return w("No se puede crear la carpeta ") + pathText(folder) + ": " + pathFault(folder, ec.value());
        }
        if (::stat(folder.c_str(), &st) != 0) return pathFault(folder, errno);
    }
    if (!S_ISDIR(st.st_mode)) return pathText(folder) + w(" no es una carpeta.");
    return {};
}

std::string writeFilesTogether(const std::vector<FileToWrite>& files) {
    for (const FileToWrite& f : files)
        if (std::string problem = targetProblem(f.target); !problem.empty()) return problem;

    struct Staged {
        std::filesystem::path target, temporary, backup;
        bool existed = false;
        bool replaced = false;
    };
    std::vector<Staged> staged;
    staged.reserve(files.size());
    // Puts everything back: replaced targets get their old file (or disappear when they were new), and
    // no temporary file or backup link stays behind.
    auto undo = [&staged]() {
        for (Staged& s : staged) {
            if (s.replaced) {
                if (!s.backup.empty()) {
                    if (::rename(s.backup.c_str(), s.target.c_str()) == 0) s.backup.clear();
                } else if (!s.existed) {
                    ::unlink(s.target.c_str());
                }
            } else {
                ::unlink(s.temporary.c_str());
            }
            if (!s.backup.empty()) ::unlink(s.backup.c_str());
        }
    };

    for (const FileToWrite& f : files) {
        Staged s;
        s.target = resolvedTarget(f.target);
        struct stat st;
        s.existed = ::stat(s.target.c_str(), &st) == 0;
        const mode_t mode = modeFor(s.target);
        const int fd = makeTemporary(s.target, s.temporary);
        if (fd < 0) {
            undo();
            return w("No se puede crear un archivo en la carpeta ") + pathText(folderOf(f.target)) + ".";
        }
        const bool ok = fillTemporary(fd, f.bytes, mode);
        staged.push_back(s);
        if (!ok) {
            undo();
            return w("No se puede escribir ") + pathText(f.target) + w(" (¿disco lleno?).");
        }
    }
    if (beforeReplaceHook)
        for (size_t i = 0; i < staged.size(); ++i)
            if (!beforeReplaceHook(staged[i].temporary)) {
                undo();
                return w("No se puede escribir ") + pathText(files[i].target) + ".";
            }
    for (size_t i = 0; i < staged.size(); ++i) {
        Staged& s = staged[i];
        // A second name for the old file, so that a later failure can put it back.
        if (s.existed) {
            s.backup = s.temporary;
            s.backup += ".old";
            if (::link(s.target.c_str(), s.backup.c_str()) != 0) s.backup.clear();
        }
        if (::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
            undo();
            return w("No se puede reemplazar ") + pathText(files[i].target) + ".";
        }
        s.replaced = true;
    }
    std::vector<std::filesystem::path> folders;
    for (const Staged& s : staged) {
        if (!s.backup.empty()) ::unlink(s.backup.c_str());
        const auto folder = folderOf(s.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const auto& folder : folders) syncFolder(folder);
    return {};
}

bool writeFileSafely(const std::filesystem::path& requested, std::string_view bytes) {
    const std::filesystem::path target = resolvedTarget(requested);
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
    bool ok = fillTemporary(fd, bytes, mode);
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
