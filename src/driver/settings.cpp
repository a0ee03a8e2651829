#include "driver/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace velmorant {

namespace {

// Why what stands at a log's name is no log, or null when it is one: a plain
// file with no other name.
const char* NotALog(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
    if (!S_ISREG(info.st_mode)) return "it is not a regular file";
    if (info.st_nlink > 1) return "it has other names (hard links)";
    return nullptr;
}

}  // namespace

int XboardMode;
int UciMode;
int WaitForInput = 1;
int PlayAgain = 1;

int ForceMode;
int PostMode;
int AnalyzeMode;
int ProtocolVersion;
int PositionRefused;
int PonderMode;
int MoveTimeHundredths;
int EngineRating;
int OpponentRating;

std::FILE* OpenLogFile(const char* name, bool* heldElsewhere) {
    // 1. Look before opening: a link is not followed, since it may lead to
    //    any file the engine can write; a file with other names is not
    //    emptied; a pipe or a device is not opened at all.
    struct stat info;
    const char* why = lstat(name, &info) == 0 ? NotALog(info) : nullptr;

    // 2. Create or open it, again without following a link or waiting on a
    //    pipe, and look again: the name may have changed hands in between.
    int fd = -1;
    if (!why) {
        fd = open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0)
            why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        else
            why = fstat(fd, &info) != 0 ? std::strerror(errno) : NotALog(info);
    }

    // 3. The lock, when asked for: a log another engine holds is not
    //    touched. A file system without locks leaves the log unlocked.
    if (!why && heldElsewhere && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        *heldElsewhere = true;
        return nullptr;
    }

    // 4. Written from empty, as a stream.
    if (!why && ftruncate(fd, 0) != 0) why = std::strerror(errno);
    std::FILE* file = nullptr;
    if (!why) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file = fdopen(fd, "w");
        if (!file) why = std::strerror(errno);
    }
    if (!file) {
        if (fd >= 0) close(fd);
        std::fprintf(stderr, "%s: cannot be written (%s); playing on without it\n", name, why);
    }
    return file;
}

void OpenLogs() {
    bool held = false;
    DepthLog = OpenLogFile("depth.log", &held);
    if (!held) {
        TraceLog = OpenLogFile("trace.log");
        return;
    }
    const std::string pid = std::to_string(getpid());
    const std::string depth = "depth." + pid + ".log", trace = "trace." + pid + ".log";
    std::fprintf(stderr, "depth.log is in use by another engine; writing %s and %s instead\n",
                 depth.c_str(), trace.c_str());
    DepthLog = OpenLogFile(depth.c_str());
    TraceLog = OpenLogFile(trace.c_str());
}

}  // namespace velmorant
