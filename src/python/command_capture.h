// A command of lcg-period run in memory: its output and its complaints as
// text, for the functions that give the command line's own answer.
#pragma once

#include <cstdio>
#include <string>

namespace lcgpython {

// A stream in memory for the command's output and its complaints.
class MemoryStream {
public:
    MemoryStream();
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* File() { return file_; }
    std::string Text();

private:
    char* text_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// "lcg-period: " taken off each complaint, the last newline too.
std::string Complaints(std::string text);

}  // namespace lcgpython
