#include "book/book.h"

#include "board/board.h"

namespace velmorant {

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

std::uint32_t BookKeys[kBookSize][4];  // key pair of every book line, as four halves
int BookValues[kBookSize];             // value of every book line
int BookCount;                         // lines in the tables, set by the loader
std::string BookPath;                  // the file they came from, set by the loader
BookNode* BookRoot;                    // tree over the key pairs, built by BuildBookTree
int BookSkippedLines;                  // malformed lines the loader passed over

int BookMisses;                    // failed probes in a row; reset by every new game
int CapturedPiece = EMPTY;         // what the last MakeMove2 captured
int CapturedSlot = kSlotCaptured;  // its slot in its colour's list

namespace {

// The tree's nodes, one per line at most, handed out in insertion order. A
// new tree starts again from the first.
BookNode BookNodes[kBookSize];
int BookNodesUsed;

BookNode* NewBookNode(int index) {
    BookNode* node = &BookNodes[BookNodesUsed++];
    *node = {index, nullptr, nullptr};
    return node;
}

std::uint64_t Key1Of(int line) {
    return static_cast<std::uint64_t>(BookKeys[line][1]) << 32 | BookKeys[line][0];
}

std::uint64_t Key2Of(int line) {
    return static_cast<std::uint64_t>(BookKeys[line][3]) << 32 | BookKeys[line][2];
}

// Key pairs are ordered by key 1, then by key 2, both unsigned.
bool KeysBefore(std::uint64_t a1, std::uint64_t a2, std::uint64_t b1, std::uint64_t b2) {
    return a1 < b1 || (a1 == b1 && a2 < b2);
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------

void BuildBookTree(int count) {
    // 1. The root stands for line 0, even in an empty book, whose line 0
    // then holds zero keys that no position has.
    if (count <= 0) {
        for (std::uint32_t& half : BookKeys[0]) half = 0;
        BookValues[0] = 0;
    }
    BookNodesUsed = 0;
    BookRoot = NewBookNode(0);

    // 2. The other lines in file order; a key pair already in the tree keeps
    // its first line.
    for (int i = 1; i < count; i++) {
        std::uint64_t key1 = Key1Of(i), key2 = Key2Of(i);
        BookNode* node = BookRoot;
        for (;;) {
            std::uint64_t node1 = Key1Of(node->index), node2 = Key2Of(node->index);
            if (key1 == node1 && key2 == node2) break;
            BookNode*& child = KeysBefore(key1, key2, node1, node2) ? node->left : node->right;
            if (!child) {
                child = NewBookNode(i);
                break;
            }
            node = child;
        }
    }
}

int BookTreeFind(std::uint64_t key1, std::uint64_t key2) {
    for (BookNode* node = BookRoot; node;) {
        std::uint64_t node1 = Key1Of(node->index), node2 = Key2Of(node->index);
        // A match of either key ends the descent: the line is found when
        // both match, and the search fails when only one does.
        if (node1 == key1 || node2 == key2)
            return node1 == key1 && node2 == key2 ? node->index : -1;
        node = KeysBefore(key1, key2, node1, node2) ? node->left : node->right;
    }
    return -1;
}

}  // namespace velmorant
