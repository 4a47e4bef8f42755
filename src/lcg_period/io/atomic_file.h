// A file written whole or not at all, and never through something that is
// not a plain file. Every file lcg-period writes goes through here: the
// picture of --plot, the checkpoint of --search, the answer of --output.
//
// The text goes into a temporary file beside the target, created under a
// fresh random name with O_CREAT | O_EXCL (so no symbolic link planted at
// any name is followed, and no existing file is opened), synced, and
// renamed over the target; the directory is synced after the rename. A
// failure at any step, a full disk or a file size limit among them, removes
// the temporary file and leaves the target as it was.
//
// The target must be a new name or a regular file. A symbolic link, a
// directory, a FIFO, a device or a socket is refused before anything is
// written: replacing /dev/null with a picture, or a link planted at the
// name with a file, is never what a user means. (Standard output, "-" for
// --plot and --output on the command line, is written by the caller.) A regular file of the writer's
// own that is replaced keeps its read, write and execute bits; a new file,
// or one that belonged to another user, gets 0666 less the umask. No file
// written ever carries a set-user-ID, set-group-ID or sticky bit.
#pragma once

#include <string>

namespace lcgperiod {

// What stands at a target's name when it is no file to replace.
enum class TargetRefusal { kNone, kSymbolicLink, kDirectory, kFifo, kDevice, kSocket, kOther };

struct FileWrite {
    TargetRefusal refusal = TargetRefusal::kNone;
    int error = 0;  // the errno of the step that failed, when not refused
    bool Ok() const { return refusal == TargetRefusal::kNone && error == 0; }
};

// Whether `path` may be replaced: a refusal, the errno of a failed lstat
// (other than ENOENT), or success. Commands check before their work so that
// a refusal costs nothing.
FileWrite CheckReplaceable(const std::string& path);

FileWrite WriteFileAtomically(const std::string& path, const std::string& text);

// Whether two targets are one file: the same file where both exist (a
// hard link too), else the same name once the folder's links and ".." are
// resolved ("c", "./c" and "link-to-here/c").
bool SameTarget(const std::string& first, const std::string& second);

// Whether the file's text may go to standard output instead ("-" for
// --plot and --output), which a refusal of a FIFO or a device then advises.
// A checkpoint is read back, so for it there is none.
enum class StandardOutput { kAllowed, kNotAllowed };

// Why a write failed, for "cannot write ... %s": the kind of file that was
// refused, or the system's words for the error.
std::string DescribeFileWrite(const FileWrite& outcome, StandardOutput standardOutput);

}  // namespace lcgperiod
