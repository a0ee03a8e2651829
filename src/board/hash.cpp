/*
 * Fills the Zobrist tables from a seeded generator and XORs a board's codes into two keys.
 * InitHashCodes must run before PositionHash, because the tables start zeroed and would make every
 * key 0. The seed is constant, so the codes repeat from run to run as long as nothing draws from
 * NextRandom first.
 */
#include "board/hash.h"

#include "board/board.h"

namespace velmorant {

std::uint64_t HashCodes[12 * 64];
std::uint64_t HashCodes2[12 * 64];
std::uint64_t SideCodes[2];
std::uint64_t CastleCodes[16];
std::uint64_t EnPassantCodes[2][2][8];

namespace {

// Starting state of the generator.
constexpr std::uint32_t RandomSeed[55] = {
    0x5414D5F4, 0xB3935330, 0xD0773E27, 0xAC62A182, 0x5DB20C92, 0xC1E618AC, 0xD003926A, 0x171FA3B3,
    0x9AD12101, 0x762172C1, 0xBC5D9DC3, 0x07B72A70, 0x6E5AC890, 0xF7BE54D1, 0x0D6332FA, 0x56BA8FBE,
    0xEBA585EC, 0x571421C5, 0x96B3C079, 0x12EB9B92, 0xC07C0978, 0x0700C5BD, 0x31A43513, 0x74EBA4AA,
    0x4EC55DB5, 0x2C91C2E9, 0x208771F6, 0x304EE204, 0x1E004673, 0xF3AC22F9, 0xA8561FEB, 0xDED13435,
    0xD03E7513, 0xDAE66BC2, 0x01C20BE1, 0x46638997, 0xFB26CE62, 0x01F87FC3, 0xC0016099, 0x44429270,
    0xB04F4481, 0xF31B8AD7, 0x86DD7A46, 0x03E72091, 0x96A22589, 0x74DCB7D4, 0x12D0FC03, 0x474A16E8,
    0x2FF5717C, 0x54BDED92, 0x783A9487, 0xE767978C, 0x3052D5CD, 0x16ECA191, 0x8EAF6D15};

std::uint32_t RandomState[55];
int RandomJ, RandomK;
int RandomFirstUse = 1;

// Two draws make one 64-bit code, the first draw the high half.
std::uint64_t NextRandom64() {
    // A separate statement fixes which draw comes first; operands of a single | have no guaranteed
    // order.
    std::uint64_t high = NextRandom();
    return high << 32 | NextRandom();
}

}  // namespace

// Mitchell and Moore's additive generator, lags 24 and 55, modulo 2^32.
std::uint32_t NextRandom() {
    if (RandomFirstUse) {
        for (int i = 0; i < 55; i++) RandomState[i] = RandomSeed[i];
        RandomJ = 23;
        RandomK = 54;
        RandomFirstUse = 0;
    }
    // The sum replaces the oldest entry, and unsigned overflow supplies the modulus. The first
    // call adds slot 23 into slot 54.
    std::uint32_t value = RandomState[RandomK] += RandomState[RandomJ];
    if (--RandomJ < 0) RandomJ = 54;
    if (--RandomK < 0) RandomK = 54;
    return value;
}

void InitHashCodes() {
    // Draw order determines every code: reordering these loops changes all later values.
    for (int i = 0; i < 12 * 64; i++) {
        HashCodes[i] = NextRandom();
        HashCodes2[i] = NextRandom64();
    }
    for (int mask = 0; mask < 16; mask++) CastleCodes[mask] = NextRandom64();
    SideCodes[kBlack] = NextRandom64();
    SideCodes[kWhite] = NextRandom64();
    for (int file = 0; file < 8; file++) {
        for (int side = 0; side < 2; side++) {
            EnPassantCodes[side][0][file] = NextRandom64();
            EnPassantCodes[side][1][file] = NextRandom64();
        }
    }
}

void PositionHash(int side, int castleMask, std::uint64_t& key1, std::uint64_t& key2) {
    key1 = key2 = 0;
    for (int sq = 0; sq < 64; sq++) {
        int code = Board[sq];
        if (code == EMPTY) continue;
        // A black knight (code 7) on g8 (62) uses entry 7 * 64 + 62 = 510.
        key1 ^= HashCodes[code * 64 + sq];
        key2 ^= HashCodes2[code * 64 + sq];
    }
    key1 ^= SideCodes[side ? kBlack : kWhite];
    key2 ^= SideCodes[kWhite];
    // The mask indexes 16 entries unchecked, so it must be 0 to 15.
    key1 ^= CastleCodes[castleMask];
    key2 ^= CastleCodes[castleMask];
}

}  // namespace velmorant
