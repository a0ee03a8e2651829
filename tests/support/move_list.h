// Helpers for the move-generation tests: squares from text and a row of the
// move stack as a list that gtest can compare and print.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"

namespace velmorant::testing {

// "e4" -> 28.
inline int Sq(const char* text) {
    return (text[0] - 'a') + 8 * (text[1] - '1');
}

struct Entry {
    int kind;
    int from;
    int to;
    int score;
    bool operator==(const Entry&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Entry& e) {
    auto square = [](int s) { return std::string{char('a' + (s & 7)), char('1' + (s >> 3))}; };
    return os << square(e.from) << square(e.to) << " kind " << e.kind << " score " << e.score;
}

// "e7e8" with a kind and score.
inline Entry Move(const char* text, int kind, int score) {
    return {kind, Sq(text), Sq(text + 2), score};
}

// Entries 0 .. n-1 of a move-stack row.
inline std::vector<Entry> RowEntries(int ply, int n) {
    std::vector<Entry> list;
    for (int i = 0; i < n; i++)
        list.push_back({MoveStack.kind[ply][i], MoveStack.from[ply][i], MoveStack.to[ply][i],
                        MoveStack.score[ply][i]});
    return list;
}

// The entries of a row that leave a given square, in row order.
inline std::vector<Entry> EntriesFrom(int ply, int n, const char* square) {
    std::vector<Entry> list;
    for (const Entry& e : RowEntries(ply, n))
        if (e.from == Sq(square)) list.push_back(e);
    return list;
}

inline bool Contains(const std::vector<Entry>& list, int from, int to) {
    for (const Entry& e : list)
        if (e.from == from && e.to == to) return true;
    return false;
}

}  // namespace velmorant::testing
