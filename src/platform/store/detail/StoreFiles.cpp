#include "platform/store/detail/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace rw::store_files {

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Creates `dir` and any missing parents with user-only permissions.
bool makeDirectories(const std::string& dir, std::string& reason) {
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        std::string prefix = dir.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            int error = errno;
            struct stat st {};
            if (::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;  // exists (read-only place)
            reason = "cannot create " + prefix + ": " + std::strerror(error);
            return false;
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = dir + " is not a directory";
        return false;
    }
    return true;
}

// Creates an empty database file readable and writable by the user only (an empty file is a valid
// empty database). An existing file is left as it is.
bool createFile(const std::string& path, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) return true;
    reason = "cannot create " + path + ": " +
             (errno == ENOSPC || errno == EDQUOT ? std::string("the disk is full") : std::strerror(errno));
    return false;
}

namespace {

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// `base`, or `base-2`, `base-3` … : the first name with neither a file nor a WAL beside it.
std::string freeName(const std::string& base) {
    std::string name = base;
    for (int n = 2; fileExists(name) || fileExists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Copies `from` to `to` byte for byte (the new file user-only); false with `reason` on failure.
bool copyFile(const std::string& from, const std::string& to, std::string& reason) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        reason = "cannot read " + from + ": " + std::strerror(errno);
        return false;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        ok = n > 0 && ::write(out, buffer, static_cast<size_t>(n)) == n;
    }
    if (!ok) reason = "cannot copy " + from + ": " + std::strerror(errno);
    ::close(in);
    if (out >= 0) ::close(out);
    return ok;
}

}  // namespace

// Renames a corrupt database (and its WAL, which belongs to it) to a free
// "<path>.corrupt-YYYYMMDD-HHMMSS" name; drops the shared-memory index. Returns the new name, or
// empty with `reason` set.
std::string moveAside(const std::string& path, std::string& reason) {
    std::string target = freeName(path + ".corrupt-" + localTimestamp());
    if (::rename(path.c_str(), target.c_str()) != 0) {
        reason = std::string("cannot rename it: ") + std::strerror(errno);
        return {};
    }
    // A WAL left next to the fresh file would be replayed into it, so a WAL holding anything goes
    // aside with the file it belongs to; an empty one is dropped.
    const std::string wal = path + "-wal";
    struct stat st {};
    if (::lstat(wal.c_str(), &st) == 0) {
        if (st.st_size == 0) {
            ::unlink(wal.c_str());
        } else if (::rename(wal.c_str(), (target + "-wal").c_str()) != 0) {
            reason = std::string("cannot rename its WAL file: ") + std::strerror(errno);
            return {};
        }
    }
    ::unlink((path + "-shm").c_str());
    return target;
}

// What stands at `path` when it is not a regular file (or a link to one): "a directory", "a named
// pipe", "a link to a missing file" …; empty when it is absent or usable.
std::string unusableKind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) return "a link to a missing file";
        st = target;
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "not a regular file";
}

// Renames whatever stands at `path` to a free "<path>.unusable-YYYYMMDD-HHMMSS" name (the rename
// never opens it, so a named pipe cannot block). Returns the new name, or empty with `reason` set.
std::string renameUnusable(const std::string& path, std::string& reason) {
    std::string target = freeName(path + ".unusable-" + localTimestamp());
    if (::rename(path.c_str(), target.c_str()) != 0) {
        reason = std::string("cannot rename it: ") + std::strerror(errno);
        return {};
    }
    return target;
}

std::string makePrivateCopy(const std::string& path, const std::string& fileName, std::string& reason) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/rampway-progress-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        reason = std::string("cannot make a private copy to read its log: ") + std::strerror(errno);
        return {};
    }
    std::string folder = buffer.data();
    std::string copy = folder + "/" + fileName;
    if (!copyFile(path, copy, reason) || !copyFile(path + "-wal", copy + "-wal", reason)) {
        removePrivateCopy(folder, fileName);
        return {};
    }
    return folder;
}

void removePrivateCopy(const std::string& folder, const std::string& fileName) {
    for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((folder + "/" + fileName + suffix).c_str());
    ::rmdir(folder.c_str());
}

}  // namespace rw::store_files
