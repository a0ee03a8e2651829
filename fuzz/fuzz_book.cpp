// The book reader: a whole "opening.epd" file, read into the key tables and
// the search tree as at start-up.
//
// Every line that holds a book position (at most 199 characters, no NUL, a
// sound position, a ';' with an 'e' after it) must be stored in file order
// with the keys a fresh PositionHash gives its position and the value after
// that 'e'; nothing else may be stored. The tree must be ordered by key pair,
// hold each key pair once, and answer a lookup with the first line of that
// pair or not at all.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/hash.h"
#include "board/setup.h"
#include "book/book.h"
#include "fuzz_support.h"

using namespace velmorant;
using velmorant::fuzz::Require;

namespace {

int BookFile = -1;     // memory file the input is written to
std::string ScratchBookPath;  // its name under /proc/self/fd
int SavedStderr = -1;  // standard error, kept while the loader's notes go nowhere

struct Entry {
    std::uint64_t key1, key2;
    int value;
};

std::uint64_t Key1Of(int line) {
    return static_cast<std::uint64_t>(BookKeys[line][1]) << 32 | BookKeys[line][0];
}

std::uint64_t Key2Of(int line) {
    return static_cast<std::uint64_t>(BookKeys[line][3]) << 32 | BookKeys[line][2];
}

bool Before(std::uint64_t a1, std::uint64_t a2, std::uint64_t b1, std::uint64_t b2) {
    return a1 < b1 || (a1 == b1 && a2 < b2);
}

int CastleIndex() {
    int index = 0;
    if (WCanCastle) index |= (WCastleKingside ? 1 : 0) | (WCastleQueenside ? 2 : 0);
    if (BCanCastle) index |= (BCastleKingside ? 4 : 0) | (BCastleQueenside ? 8 : 0);
    return index;
}

// What the book must hold for an input, line by line.
std::vector<Entry> ExpectedEntries(const std::string& input) {
    std::vector<Entry> entries;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > static_cast<size_t>(kBookLineLength)) continue;
        if (line.find('\0') != std::string::npos) continue;
        int value;
        if (!BookLineValue(line.c_str(), value)) continue;
        if (!LoadFenChecked(line.c_str()).empty()) continue;
        Entry entry;
        entry.value = value;
        PositionHash(SideToMove, CastleIndex(), entry.key1, entry.key2);
        entries.push_back(entry);
    }
    return entries;
}

// Walks the tree in order: keys strictly rising, every node a stored line.
void CheckTree(const BookNode* node, int& nodes, bool& havePrevious, std::uint64_t& previous1,
               std::uint64_t& previous2) {
    if (!node) return;
    Require(nodes < kBookSize, "the tree has no more nodes than lines");
    CheckTree(node->left, nodes, havePrevious, previous1, previous2);
    Require(node->index >= 0 && node->index < (BookCount > 0 ? BookCount : 1),
            "a tree node stands for a stored line");
    const std::uint64_t k1 = Key1Of(node->index), k2 = Key2Of(node->index);
    Require(!havePrevious || Before(previous1, previous2, k1, k2),
            "the tree is ordered by key pair, each pair once");
    havePrevious = true;
    previous1 = k1;
    previous2 = k2;
    nodes++;
    CheckTree(node->right, nodes, havePrevious, previous1, previous2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceStdout();
    fuzz::StartFuzzGame();
    BookFile = memfd_create("opening.epd", 0);
    Require(BookFile >= 0, "a memory file for the book");
    ScratchBookPath = "/proc/self/fd/" + std::to_string(BookFile);
    SavedStderr = dup(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // 1. The input becomes the book file and is loaded, its notes about
    // skipped lines silenced.
    Require(ftruncate(BookFile, 0) == 0 && lseek(BookFile, 0, SEEK_SET) == 0, "book file reset");
    Require(write(BookFile, data, size) == static_cast<ssize_t>(size), "book file written");
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
    const bool loaded = LoadBookFile(ScratchBookPath);
    std::fflush(stderr);
    dup2(SavedStderr, 2);
    Require(loaded, "the book file opens");

    // 2. Exactly the book positions, in file order, with fresh keys.
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::StartFuzzGame();
    const std::vector<Entry> expected = ExpectedEntries(input);
    Require(BookCount == static_cast<int>(expected.size()), "every book line stored, nothing else");
    for (int i = 0; i < BookCount; i++) {
        Require(Key1Of(i) == expected[i].key1 && Key2Of(i) == expected[i].key2,
                "stored keys equal a fresh PositionHash");
        Require(BookValues[i] == expected[i].value, "stored value is the number after the e");
    }

    // 3. The tree: ordered, each pair once, lookups give a pair's first line.
    int nodes = 0;
    bool havePrevious = false;
    std::uint64_t previous1 = 0, previous2 = 0;
    Require(BookRoot != nullptr, "the tree has a root");
    CheckTree(BookRoot, nodes, havePrevious, previous1, previous2);
    for (int i = 0; i < BookCount; i++) {
        int first = i;
        for (int j = 0; j < i; j++) {
            if (Key1Of(j) == Key1Of(i) && Key2Of(j) == Key2Of(i)) {
                first = j;
                break;
            }
        }
        const int found = BookTreeFind(Key1Of(i), Key2Of(i));
        Require(found == -1 || found == first, "a lookup finds the first line of a position");
    }
    return 0;
}
