// Temporary file, write, sync, rename.
#include "lcg_period/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace lcgperiod {
namespace {

// ".NAME.XXXXXX" beside "DIR/NAME".
std::string TemporaryTemplate(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return directory + "." + name + ".XXXXXX";
}

mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

int WriteFileAtomically(const std::string& path, const std::string& text) {
    std::string name = TemporaryTemplate(path);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    name = buffer.data();
    int fault = 0;
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0 && fault == 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR) fault = errno;
            continue;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (fault == 0 && fchmod(fd, CreationMode()) != 0) fault = errno;
    if (fault == 0 && fsync(fd) != 0) fault = errno;
    if (close(fd) != 0 && fault == 0) fault = errno;
    if (fault == 0 && rename(name.c_str(), path.c_str()) != 0) fault = errno;
    if (fault != 0) unlink(name.c_str());
    return fault;
}

}  // namespace lcgperiod
