// Finding and opening the help file.
#include "tavelmirdon/help/help_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "install/program_directory.h"

// The installed data directory, and the same seen from the installed
// program's directory; the build sets both.
#ifndef TAVELMIRDON_DATA_DIR
#define TAVELMIRDON_DATA_DIR "/usr/local/share/tavelmirdon"
#endif
#ifndef TAVELMIRDON_DATA_DIR_FROM_PROGRAM
#define TAVELMIRDON_DATA_DIR_FROM_PROGRAM "../share/tavelmirdon"
#endif

namespace helplocation {
namespace {

// Opens `path` as a regular file for reading; -1 for anything else. The
// open does not wait, so a named pipe by that name cannot stall the program.
int OpenRegular(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::vector<std::string> Candidates(std::string_view fileName) {
    std::vector<std::string> places{std::string(fileName)};
    std::string programDirectory = programdirectory::ProgramDirectory();
    if (!programDirectory.empty()) {
        places.push_back(programDirectory + std::string(fileName));
        places.push_back(programDirectory + TAVELMIRDON_DATA_DIR_FROM_PROGRAM "/" + std::string(fileName));
    }
    places.push_back(std::string(TAVELMIRDON_DATA_DIR "/") + std::string(fileName));
    return places;
}

int OpenHelpFile(std::string_view fileName) {
    for (const std::string& place : Candidates(fileName)) {
        int fd = OpenRegular(place);
        if (fd >= 0) return fd;
    }
    return -1;
}

}  // namespace helplocation
