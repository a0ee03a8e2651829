#include "strong/bitboard.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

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

// Magic numbers for each square, found by FindMagic below: with them
// start-up only fills the tables (and checks them as it goes).
// clang-format off
constexpr Bitboard kBishopMagicNumbers[kSquares] = {
    0x2008011008AE0080ULL, 0x4004100204690000ULL, 0x80101080A1000004ULL, 0x0102408700400100ULL,
    0x005910C002002004ULL, 0x62008210C0040401ULL, 0x000200A220108001ULL, 0x0000440088011000ULL,
    0x20002013100D2900ULL, 0x0A20688181140101ULL, 0x0B004200A9010080ULL, 0x0000192401000808ULL,
    0x802BE71040020000ULL, 0x4014020210053000ULL, 0xA474140C01280841ULL, 0x0002221104010468ULL,
    0x00081010101000A0ULL, 0x0043801002020400ULL, 0x0004000808092108ULL, 0x1202004422060210ULL,
    0x4044000822081820ULL, 0x0012000900420200ULL, 0x8800500C14220804ULL, 0x0006208282080250ULL,
    0x0022400010101220ULL, 0x4110902028821080ULL, 0x0000825430090200ULL, 0x0024004484010002ULL,
    0x0009010000104010ULL, 0x0001010002100080ULL, 0x1144440402431416ULL, 0x0880408002008C40ULL,
    0xC010041000061091ULL, 0x8831100204092800ULL, 0x002A0090001A0022ULL, 0x0000020080080080ULL,
    0x0040404040240100ULL, 0x1A30060200642081ULL, 0x8002008100320800ULL, 0x0001120030048400ULL,
    0x001C100210482900ULL, 0x0004010158013004ULL, 0x0111120110002108ULL, 0x8180404200804800ULL,
    0x0040284100410404ULL, 0x0420024046002040ULL, 0x40710A0084100108ULL, 0x000C334400220104ULL,
    0x2622108A21100100ULL, 0x00C1004804040000ULL, 0x0400020A01040600ULL, 0x0004204484040006ULL,
    0x1001021002022000ULL, 0x0284200461620180ULL, 0x000820080E286060ULL, 0x40120C080A005708ULL,
    0x0051004200A00820ULL, 0x0008120602210488ULL, 0x0100020442049088ULL, 0x4000040800208800ULL,
    0x2080010011202200ULL, 0x01900021A0825080ULL, 0x1004916011040291ULL, 0xC048C21802022A00ULL,
};
constexpr Bitboard kRookMagicNumbers[kSquares] = {
    0x0300110240228000ULL, 0x0100204000801100ULL, 0x02802000100080A9ULL, 0x8200044008220011ULL,
    0x0100040300080010ULL, 0x02800A00010C0080ULL, 0x02800B0002000480ULL, 0x01000244B2008100ULL,
    0x2000802040008000ULL, 0x8048401000402002ULL, 0x0002002010820042ULL, 0x8004801000800800ULL,
    0x0000800400080080ULL, 0x0002000200088510ULL, 0x0032000200040801ULL, 0x0181001080C22700ULL,
    0x0001818000E04010ULL, 0x9048444000201000ULL, 0x001001A008040060ULL, 0x2228210009001001ULL,
    0xC000110008010004ULL, 0x0000808002000400ULL, 0x024C808002000100ULL, 0x2800020001842053ULL,
    0x1400802180004000ULL, 0x0480200480400081ULL, 0x4220048480100020ULL, 0x0004090100100021ULL,
    0x080C040080080080ULL, 0x0014000480020080ULL, 0x0800101400024811ULL, 0x0008040200008041ULL,
    0x4000400020800084ULL, 0x0400200080804000ULL, 0x0000244086001200ULL, 0x0900100081801800ULL,
    0x0024000480800800ULL, 0x2000800400800200ULL, 0x4100020144005068ULL, 0x2040008042000401ULL,
    0x00E0800040008020ULL, 0x01B1002082020040ULL, 0x8020048010048020ULL, 0x2410008100080800ULL,
    0x0064000800048080ULL, 0x0202040002008080ULL, 0x2104100200040208ULL, 0x4006008100420004ULL,
    0x0080004002200140ULL, 0x0000210210804200ULL, 0x0010008820001080ULL, 0x0260880082100280ULL,
    0x8200041008010100ULL, 0x8081001804000300ULL, 0x2000089002010400ULL, 0x2000142049088E00ULL,
    0x4082410022800015ULL, 0x0001002080104009ULL, 0x0000400902200093ULL, 0x0025000804100021ULL,
    0x0802000408201002ULL, 0x0001000218040003ULL, 0x4110209008010204ULL, 0x080080208C0106C2ULL,
};
// clang-format on

// Every subset of a square's relevant occupancy, with its attacks.
struct Occupancies {
    int size = 0;
    Bitboard occupancy[4096];
    Bitboard attacks[4096];
};

// Writes a square's attack table for a magic; false if two occupancies
// with different attacks share an index. epoch marks the entries this try
// wrote, so that no clearing is needed between tries.
bool FillTable(const Magic& m, const Occupancies& occ, int* epoch, int attempt) {
    for (int i = 0; i < occ.size; i++) {
        const unsigned idx = m.Index(occ.occupancy[i]);
        if (epoch[idx] < attempt) {
            epoch[idx] = attempt;
            m.attacks[idx] = occ.attacks[i];
        } else if (m.attacks[idx] != occ.attacks[i]) {
            return false;
        }
    }
    return true;
}

// Tries random sparse candidates until one maps every occupancy of the
// square without a harmful clash, and leaves its table filled.
Bitboard FindMagic(Magic& m, const Occupancies& occ, int* epoch, int& attempt, Prng& prng) {
    for (;;) {
        do m.magic = prng.Sparse();
        while (PopCount((m.magic * m.mask) >> 56) < 6);
        if (FillTable(m, occ, epoch, ++attempt)) return m.magic;
    }
}

// Sets up one slider's magics and fills its tables.
void InitMagics(PieceType pt, Magic* magics, Bitboard* table, const Bitboard* numbers) {
    static Occupancies occ;
    static int epoch[4096];
    int attempt = 0;
    std::fill(std::begin(epoch), std::end(epoch), 0);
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
        occ.size = 0;
        Bitboard subset = 0;
        do {
            occ.occupancy[occ.size] = subset;
            occ.attacks[occ.size++] = SlowSliderAttacks(pt, sq, subset);
            subset = (subset - m.mask) & m.mask;
        } while (subset);

        // 3. The known number, or a search should it not fit.
        m.magic = numbers[sq];
        if (!FillTable(m, occ, epoch, ++attempt)) FindMagic(m, occ, epoch, attempt, prng);
        slice += occ.size;
    }
}

// Runs once before main: the tables are constant from then on.
const bool kTablesReady = [] {
    InitLeapersAndPawns();
    InitLines();
    InitMagics(kBishop, BishopMagics, BishopTable, kBishopMagicNumbers);
    InitMagics(kRook, RookMagics, RookTable, kRookMagicNumbers);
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
