#include "strong/bitboard.h"

#include <initializer_list>

namespace velmorant::strong {

// ---------------------------------------------------------------------------
// Variables
// ---------------------------------------------------------------------------

AttackTables Attacks;          // leaper, pawn and line tables; written once at start-up
Magic BishopMagics[kSquares];  // per square: mask, magic, shift and table slice
Magic RookMagics[kSquares];

namespace {

// The sliders' attack sets for every relevant occupancy, each square's
// slice in turn: 5248 bishop and 102400 rook entries.
Bitboard BishopTable[5248];
Bitboard RookTable[102400];

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

// A step of (df, dr) from a square, or -1 off the board.
int Step(int sq, int df, int dr) {
    const int f = FileOf(sq) + df, r = RankOf(sq) + dr;
    return f >= 0 && f < 8 && r >= 0 && r < 8 ? MakeSquare(f, r) : -1;
}

constexpr int kBishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int kRookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kKnightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int kKingSteps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// A small generator with a fixed seed, so that the magics found are the
// same on every run.
struct Prng {
    std::uint64_t s;
    std::uint64_t Next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    // Few bits set: such numbers make good magic candidates.
    std::uint64_t Sparse() { return Next() & Next() & Next(); }
};

void InitLeapersAndPawns() {
    for (int sq = 0; sq < kSquares; sq++) {
        for (const auto& s : kKnightSteps)
            if (int t = Step(sq, s[0], s[1]); t >= 0) Attacks.knight[sq] |= SquareBB(t);
        for (const auto& s : kKingSteps)
            if (int t = Step(sq, s[0], s[1]); t >= 0) Attacks.king[sq] |= SquareBB(t);
        Attacks.pawn[kWhite][sq] = PawnAttacksBB(kWhite, SquareBB(sq));
        Attacks.pawn[kBlack][sq] = PawnAttacksBB(kBlack, SquareBB(sq));
    }
}

void InitLines() {
    for (int a = 0; a < kSquares; a++) {
        for (PieceType pt : {kBishop, kRook}) {
            const Bitboard fromA = SlowSliderAttacks(pt, a, 0);
            for (int b = 0; b < kSquares; b++) {
                if (!(fromA & SquareBB(b))) continue;
                Attacks.line[a][b] = (SlowSliderAttacks(pt, a, 0) & SlowSliderAttacks(pt, b, 0)) |
                                     SquareBB(a) | SquareBB(b);
                Attacks.between[a][b] =
                    SlowSliderAttacks(pt, a, SquareBB(b)) & SlowSliderAttacks(pt, b, SquareBB(a));
            }
        }
    }
}

// Finds a magic for every square of one slider and fills its table: for
// each square every subset of the relevant mask is enumerated, and random
// sparse candidates are tried until no two occupancies with different
// attacks share an index.
void InitMagics(PieceType pt, Magic* magics, Bitboard* table) {
    static Bitboard occupancy[4096], reference[4096];
    static int epoch[4096];
    int attempt = 0;
    Prng prng{0x9E3779B97F4A7C15ULL + unsigned(pt)};
    Bitboard* slice = table;

    for (int sq = 0; sq < kSquares; sq++) {
        // 1. The relevant occupancy: the rays without the board's edges,
        // except along the edge the square itself stands on.
        const Bitboard edges =
            ((kRank1 | kRank8) & ~RankBB(RankOf(sq))) | ((kFileA | kFileH) & ~FileBB(FileOf(sq)));
        Magic& m = magics[sq];
        m.mask = SlowSliderAttacks(pt, sq, 0) & ~edges;
        m.shift = unsigned(64 - PopCount(m.mask));
        m.attacks = slice;

        // 2. Every subset of the mask with its attacks.
        int size = 0;
        Bitboard subset = 0;
        do {
            occupancy[size] = subset;
            reference[size++] = SlowSliderAttacks(pt, sq, subset);
            subset = (subset - m.mask) & m.mask;
        } while (subset);

        // 3. Candidates until one maps every subset without a harmful clash.
        for (int i = 0; i < size;) {
            do m.magic = prng.Sparse();
            while (PopCount((m.magic * m.mask) >> 56) < 6);
            ++attempt;
            for (i = 0; i < size; i++) {
                const unsigned idx = m.Index(occupancy[i]);
                if (epoch[idx] < attempt) {
                    epoch[idx] = attempt;
                    m.attacks[idx] = reference[i];
                } else if (m.attacks[idx] != reference[i]) {
                    break;
                }
            }
        }
        slice += size;
    }
}

// Runs once before main: the tables are constant from then on.
const bool kTablesReady = [] {
    InitLeapersAndPawns();
    InitLines();
    InitMagics(kBishop, BishopMagics, BishopTable);
    InitMagics(kRook, RookMagics, RookTable);
    return true;
}();

}  // namespace

Bitboard SlowSliderAttacks(PieceType pt, int sq, Bitboard occupied) {
    Bitboard attacks = 0;
    const auto& steps = pt == kBishop ? kBishopSteps : kRookSteps;
    for (const auto& s : steps) {
        for (int t = Step(sq, s[0], s[1]); t >= 0; t = Step(t, s[0], s[1])) {
            attacks |= SquareBB(t);
            if (occupied & SquareBB(t)) break;
        }
    }
    return attacks;
}

}  // namespace velmorant::strong
