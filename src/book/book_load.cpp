#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "board/board.h"
#include "board/geometry.h"
#include "board/hash.h"
#include "board/setup.h"
#include "book/book.h"

#ifndef VELMORANT_DATA_DIR
#define VELMORANT_DATA_DIR "/usr/local/share/velmorant"
#endif

namespace velmorant {

namespace {

// The names the book goes by, in the order they are tried in each place.
constexpr const char* kBookNames[] = {"opening.epd", "Opening.epd"};

bool IsBlank(const char* line) {
    for (; *line; line++)
        if (!std::isspace(static_cast<unsigned char>(*line))) return false;
    return true;
}

// Sets up the position of a line and stores its key pair and value as line
// BookCount. False, with nothing stored, when the line does not hold a book
// position.
bool ReadBookLine(const char* line) {
    int value = 0;
    if (IsBlank(line) || !BookLineValue(line, value)) return false;
    if (!LoadFenChecked(line).empty()) return false;

    std::uint64_t key1, key2;
    PositionHash(SideToMove, CastleMaskFromRights(), key1, key2);
    BookKeys[BookCount][0] = static_cast<std::uint32_t>(key1);
    BookKeys[BookCount][1] = static_cast<std::uint32_t>(key1 >> 32);
    BookKeys[BookCount][2] = static_cast<std::uint32_t>(key2);
    BookKeys[BookCount][3] = static_cast<std::uint32_t>(key2 >> 32);
    BookValues[BookCount] = value;
    BookCount++;
    return true;
}

// A book file being read, and what is left of its byte budget.
struct BookReader {
    std::FILE* file;
    long long bytesLeft = kBookMaxBytes;
    bool cut = false;  // the file goes on past the budget
};

// The next byte of the book, or EOF at the end of the file or of the budget.
int NextBookByte(BookReader& reader) {
    if (reader.bytesLeft == 0) {
        reader.cut = reader.cut || std::getc(reader.file) != EOF;
        return EOF;
    }
    reader.bytesLeft--;
    return std::getc(reader.file);
}

// Reads one line into the buffer, without its newline or a carriage return
// before it. Returns the line's length, or -1 at the end of the book. The
// length stops counting at keep + 1, which is all a caller needs to know that
// a line is too long, so a line of any length is read in bounded memory and
// counters. A NUL in the line makes it count as too long, so that it is
// skipped.
int ReadRawLine(BookReader& reader, char* buffer, int keep) {
    int length = 0, kept = 0, c;
    bool sawNul = false;
    while ((c = NextBookByte(reader)) != EOF && c != '\n') {
        if (c == '\0') sawNul = true;
        if (kept < keep) buffer[kept++] = static_cast<char>(c);
        if (length <= keep) length++;
    }
    if (c == EOF && length == 0) return -1;
    if (kept == length && kept > 0 && buffer[kept - 1] == '\r') kept = --length;
    buffer[kept] = '\0';
    return sawNul ? keep + 1 : length;
}

// Says that a book is not a regular file, and opens nothing.
std::FILE* RefuseBookFile(const std::string& path) {
    std::fprintf(stderr, "%s: not a regular file; no book read from it\n", path.c_str());
    return nullptr;
}

// Opens a book for reading when it is a regular file. Anything else is
// refused, and never opened: a pipe would hold up start-up until someone
// writes to it, a device such as /dev/zero never ends, and opening some
// devices has effects of its own. Null also when the file does not exist or
// cannot be read.
std::FILE* OpenBookFile(const std::string& path) {
    // 1. Look before opening.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return nullptr;
    if (!S_ISREG(info.st_mode)) return RefuseBookFile(path);

    // 2. Open without waiting and look again: the name may have changed
    // hands in between.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return RefuseBookFile(path);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "r");
    if (!file) close(fd);
    return file;
}

}  // namespace

bool BookLineValue(const char* line, int& value) {
    const char* semicolon = std::strchr(line, ';');
    if (!semicolon) return false;
    const char* p = std::strchr(semicolon + 1, 'e');
    if (!p) return false;

    // Leading white space, an optional sign and the digits up to the first
    // other character; no digits read as 0. Values beyond an int saturate.
    p++;
    while (std::isspace(static_cast<unsigned char>(*p))) p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    long long number = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (number <= INT_MAX) number = number * 10 + (*p - '0');
    }
    if (negative) number = -number;
    value = static_cast<int>(number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : number);
    return true;
}

bool LoadBookFile(const std::string& path) {
    std::FILE* file = OpenBookFile(path);
    if (!file) return false;
    // Each line is set up on the board to key it; the game's position is put
    // back afterwards, whenever the book is loaded.
    BoardSnapshot game;
    game.Save();
    BookCount = 0;
    BookSkippedLines = 0;

    // 1. Every line in turn: a book position, or a line to skip. The buffer
    // keeps one character more than a line may hold, to tell an over-long
    // line from one that just fits. A line the byte budget cuts short is no
    // line.
    BookReader reader{file};
    char line[kBookLineLength + 2];
    bool tableFull = false;
    for (int length; (length = ReadRawLine(reader, line, kBookLineLength + 1)) >= 0;) {
        if (reader.cut) break;
        if (BookCount == kBookSize) {
            tableFull = true;
            break;
        }
        if (length > kBookLineLength || !ReadBookLine(line)) BookSkippedLines++;
    }
    std::fclose(file);

    // 2. One word about what was passed over.
    if (BookSkippedLines > 0)
        std::fprintf(stderr, "%s: skipped %d malformed line%s\n", path.c_str(), BookSkippedLines,
                     BookSkippedLines == 1 ? "" : "s");
    if (tableFull)
        std::fprintf(stderr, "%s: more than %d positions; the rest are ignored\n", path.c_str(),
                     kBookSize);
    if (reader.cut)
        std::fprintf(stderr, "%s: more than %lld bytes; the rest are ignored\n", path.c_str(),
                     kBookMaxBytes);

    // 3. The tree over what was read.
    BuildBookTree(BookCount);
    BookPath = path;
    game.Restore();
    return true;
}

std::vector<std::string> BookPlaces() {
    std::vector<std::string> places;
    // 1. The working directory, so that a book of the user's own wins.
    places.push_back("");

    std::vector<std::filesystem::path> installed;
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && self.has_parent_path()) {
        // 2. Beside the executable, for a GUI that starts the engine elsewhere.
        installed.push_back(self.parent_path());
        // 3. The data directory of the prefix the executable was installed
        //    under, whatever prefix that was: <prefix>/bin/velmorant reads
        //    <prefix>/share/velmorant/opening.epd.
        installed.push_back(self.parent_path() / ".." / "share" / "velmorant");
    }
    // 4. The data directory the build was configured with.
    installed.push_back(VELMORANT_DATA_DIR);

    // The same directory reached twice is looked in once.
    for (const std::filesystem::path& place : installed) {
        std::string normal = place.lexically_normal().string();
        while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
        bool seen = false;
        for (const std::string& earlier : places) seen = seen || earlier == normal;
        if (!seen) places.push_back(normal);
    }
    return places;
}

std::vector<std::string> BookCandidatePaths() {
    std::vector<std::string> paths;
    for (const std::string& place : BookPlaces()) {
        for (const char* name : kBookNames)
            paths.push_back(place.empty() ? name : (std::filesystem::path(place) / name).string());
    }
    return paths;
}

bool LoadBookFrom(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (LoadBookFile(path)) return true;
    return false;
}

}  // namespace velmorant
