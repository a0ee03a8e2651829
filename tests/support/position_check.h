// Setting up positions for tests, as the engine itself would.
#pragma once

namespace velmorant::testing {

// A new game: hash codes (once), tables, the built-in starting position.
void StartNewGame();

// A new game, then a FEN position with its piece lists rebuilt and
// CastleFlags taken from the rights, as a search would begin with.
void SetUpPosition(const char* fen);

}  // namespace velmorant::testing
