// Check the target, write a fresh temporary file, sync, rename, sync the
// directory.
#include "lcg_period/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "lcg_period/io/messages.h"

namespace lcgperiod {
namespace {

struct Parts {
    std::string directory;  // "." when the path has no slash
    std::string name;
};

Parts Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

TargetRefusal RefusalOf(mode_t mode) {
    if (S_ISREG(mode)) return TargetRefusal::kNone;
    if (S_ISLNK(mode)) return TargetRefusal::kSymbolicLink;
    if (S_ISDIR(mode)) return TargetRefusal::kDirectory;
    if (S_ISFIFO(mode)) return TargetRefusal::kFifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return TargetRefusal::kDevice;
    if (S_ISSOCK(mode)) return TargetRefusal::kSocket;
    return TargetRefusal::kOther;
}

// The permission bits the new file takes over from a regular file it
// replaces: its read, write and execute bits when the writer owns it, never
// a set-user-ID, set-group-ID or sticky bit. Another user's file passes
// nothing on: its bits were chosen for its owner, and the new file is the
// writer's (root replacing a user's 0755 program would otherwise hand out a
// program of root's; a world-writable one would stay world-writable).
std::optional<mode_t> InheritedMode(const struct stat& status) {
    if (status.st_uid != geteuid()) return std::nullopt;
    return status.st_mode & 0777;
}

// The target's permission bits to keep when it is a regular file, with the
// check.
FileWrite Inspect(const std::string& path, std::optional<mode_t>* mode) {
    FileWrite outcome;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) outcome.error = errno;
        return outcome;
    }
    outcome.refusal = RefusalOf(status.st_mode);
    if (outcome.refusal == TargetRefusal::kNone && mode != nullptr) *mode = InheritedMode(status);
    return outcome;
}

int WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

int SyncDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int fault = 0;
    // Some file systems cannot sync a directory; the rename stands.
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) fault = errno;
    close(fd);
    return fault;
}

}  // namespace

FileWrite CheckReplaceable(const std::string& path) { return Inspect(path, nullptr); }

FileWrite WriteFileAtomically(const std::string& path, const std::string& text) {
    std::optional<mode_t> mode;
    FileWrite outcome = Inspect(path, &mode);
    if (!outcome.Ok()) return outcome;
    const Parts parts = Split(path);
    if (parts.name.empty()) {
        outcome.refusal = TargetRefusal::kDirectory;
        return outcome;
    }
    // ".NAME.XXXXXX" beside NAME: mkostemp opens with O_CREAT | O_EXCL
    // under a random name, and O_EXCL follows no symbolic link.
    const std::size_t slash = path.rfind('/');
    const std::string pattern =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + parts.name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        outcome.error = errno;
        return outcome;
    }
    const std::string temporary = buffer.data();
    int fault = WriteAll(fd, text);
    if (fault == 0 && fchmod(fd, mode.value_or(CreationMode())) != 0) fault = errno;
    if (fault == 0 && fsync(fd) != 0) fault = errno;
    if (close(fd) != 0 && fault == 0) fault = errno;
    if (fault == 0 && rename(temporary.c_str(), path.c_str()) != 0) fault = errno;
    if (fault != 0) {
        unlink(temporary.c_str());
        outcome.error = fault;
        return outcome;
    }
    outcome.error = SyncDirectory(parts.directory);
    return outcome;
}

bool SameTarget(const std::string& first, const std::string& second) {
    struct stat a {}, b {};
    if (lstat(first.c_str(), &a) == 0 && lstat(second.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    const auto resolved = [](const std::string& path) -> std::optional<std::string> {
        const Parts parts = Split(path);
        char* folder = realpath(parts.directory.c_str(), nullptr);
        if (folder == nullptr) return std::nullopt;
        std::string whole(folder);
        std::free(folder);
        return whole + "/" + parts.name;
    };
    const std::optional<std::string> a2 = resolved(first), b2 = resolved(second);
    if (a2 && b2) return *a2 == *b2;
    return first == second;
}

std::string DescribeFileWrite(const FileWrite& outcome, StandardOutput standardOutput) {
    const bool advise = standardOutput == StandardOutput::kAllowed;
    switch (outcome.refusal) {
        case TargetRefusal::kNone: break;
        case TargetRefusal::kSymbolicLink:
            return _("it is a symbolic link, and lcg-period replaces only a regular file or writes a new one");
        case TargetRefusal::kDirectory: return _("it is a directory");
        case TargetRefusal::kFifo:
            if (!advise) return _("it is a FIFO, and lcg-period replaces only a regular file or writes a new one");
            return _("it is a FIFO, and lcg-period replaces only a regular file or writes a new one "
                     "(write to standard output, -, and redirect that)");
        case TargetRefusal::kDevice:
            if (!advise) return _("it is a device, and lcg-period replaces only a regular file or writes a new one");
            return _("it is a device, and lcg-period replaces only a regular file or writes a new one "
                     "(write to standard output, -, and redirect that)");
        case TargetRefusal::kSocket:
        case TargetRefusal::kOther:
            return _("it is no regular file, and lcg-period replaces only a regular file or writes a new one");
    }
    return std::strerror(outcome.error);
}

}  // namespace lcgperiod
