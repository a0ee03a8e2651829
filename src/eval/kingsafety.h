// The closing terms of SpaceEval: pressure on passed-pawn files, bishop
// pair, majors on the seventh, early rook-pawn advances, the bare king, the
// placement and safety of each king, the race of unstoppable passed pawns
// and the king attack weighted by the enemy king's weakness.
#pragma once

namespace velmorant {

// King placement, White's side (a1 first); Black reads it at s ^ 56.
extern const int KingTableMid[64];
// King placement once the enemy pieces thin out, the same for both colours.
extern const int KingTableEnd[64];

// Worth of a passed pawn the enemy king cannot catch.
constexpr int UnstoppableBonus = 5500;

extern int WKingDanger;  // weakness of the white king, multiplies Black's tropism
extern int BKingDanger;  // weakness of the black king, multiplies White's tropism

// Adds the closing terms to WhiteSpaceValue and BlackSpaceValue; runs at the
// end of SpaceEval with its castling mask.
void SpaceEvalClosing(int castle);

// The race of passed pawns that the enemy king cannot catch, with stm the
// side to move: positive when Black's prevail, negative when White's do.
int UnstoppablePawns(int stm);

}  // namespace velmorant
