/*
 * Plays one chess game between two engines and turns it into a result, fault counts and PGN text.
 * PlayGame puts the opening on the referee's board, starts both engines, then asks for, times,
 * checks and records one move at a time. A non-empty out.result is the signal that the game is
 * over: it stops the starting loop and the move loop alike. The referee's board, the move list
 * sent to the engines and the Score have to advance together, or later moves would be judged or
 * numbered against the wrong position. Serialize and Parse carry the finished outcome as text.
 */
#include "match/game.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "board/board.h"

namespace velmorant::match {

namespace {

// With 5000 ms left the wait lasts 15000 ms, so an engine that answers late is still heard and can
// be charged with a time loss rather than a hang.
constexpr long kHangSlackMs = 10000;  // over the mover's clock before its silence is a hang
constexpr long kNodeMoveMs = 60000;   // the longest a move by nodes may take

const char* kSideNames[2] = {"White", "Black"};

// "1-0" for a win of `side`.
std::string WinFor(int side) {
    return side == kWhite ? "1-0" : "0-1";
}

// A score for the game's comments: pawns with a sign, a mate as M.
std::string ScoreText(int score) {
    // Scores are in centipawns, so 35 gives "+0.35" and -7 gives "-0.07"; from 90000 up in either
    // direction the distance to mate is dropped.
    if (score >= 90000) return "+M";
    if (score <= -90000) return "-M";
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", score / 100.0);
    return text;
}

// The full move number and side to move a FEN gives (move 1 when it has no
// counters), as a count of half-moves before the position.
int PliesBefore(const std::string& fen) {
    std::istringstream fields(fen);
    std::string placement, side, castling, passant;
    int fifty = 0, move = 1;
    fields >> placement >> side >> castling >> passant;
    // A FEN cut short before its counters fails the read, which may leave `move` at 0, so it is
    // set back to 1. With "b" to move at move 12 the result is 2 * 11 + 1 = 23.
    if (!(fields >> fifty >> move) || move < 1) move = 1;
    return 2 * (move - 1) + (side == "b" ? 1 : 0);
}

// The game score: the tags, then the moves wrapped at 79 columns, each
// engine move followed by its comment.
struct Score {
    std::vector<std::string> tokens;
    int ply = 0;  // half-moves before the next move, counted from move 1

    // An even ply is White's and gets its number, so ply 22 writes "12.". Black's move gets
    // "12..." only when it opens the score or follows a comment; after a bare White move, as in an
    // opening, it stands alone. `san` must not be empty, since the next call looks at the last
    // character of the last token.
    void Add(const std::string& san, const std::string& comment) {
        if (ply % 2 == 0) tokens.push_back(std::to_string(ply / 2 + 1) + ".");
        if (ply % 2 == 1 && (tokens.empty() || tokens.back().back() == '}'))
            tokens.push_back(std::to_string(ply / 2 + 1) + "...");
        tokens.push_back(san);
        if (!comment.empty()) tokens.push_back("{" + comment + "}");
        ply++;
    }

    std::string Text(const std::vector<std::pair<std::string, std::string>>& tags,
                     const std::string& result, const std::string& reason) const {
        std::string text;
        for (const auto& [name, value] : tags) text += "[" + name + " \"" + value + "\"]\n";
        text += "\n";
        // A copy, so that the closing reason and result don't become part of the stored moves.
        std::vector<std::string> all = tokens;
        all.push_back("{" + reason + "}");
        all.push_back(result);
        std::string line;
        for (const std::string& token : all) {
            // The 1 is the joining space. A comment is a single token and is never split, so one
            // longer than 79 characters gets an overlong line to itself.
            if (!line.empty() && line.size() + 1 + token.size() > 79) {
                text += line + "\n";
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += token;
        }
        return text + line + "\n\n";
    }
};

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &parts);
    return text;
}

std::string TimeControlTag(const GameSetup& setup) {
    // Only when both engines play by nodes is there no clock to report. Otherwise 60000 ms with
    // 600 ms added gives "60+0.6".
    if (setup.engines[0].nodes > 0 && setup.engines[1].nodes > 0) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%g+%g", setup.clock.baseMs / 1000.0,
                  setup.clock.incrementMs / 1000.0);
    return text;
}

}  // namespace

int GameOutcome::HalvesA(bool aIsWhite) const {
    if (result == "1/2-1/2") return 1;
    // The comparison covers both colours: "0-1" with A as Black is false == false, a win for A
    // worth 2. Anything that isn't a draw or "1-0" is read as a win for Black, so the result must
    // be final.
    return (result == "1-0") == aIsWhite ? 2 : 0;
}

std::string Adjudicate(const Adjudication& rules, const std::vector<std::optional<int>>& scores,
                       bool whiteLast, int fullMoves) {
    if (!rules.enabled) return "";
    // The last n scores all present and all passing `test` (given the score
    // from White's side).
    auto lastAll = [&](size_t n, auto test) {
        if (scores.size() < n) return false;
        for (size_t k = 0; k < n; k++) {
            const std::optional<int>& s = scores[scores.size() - 1 - k];
            // Counting back from the newest score, even k belongs to the side that moved last and
            // odd k to the other. Black's scores are negated: White's +1100 and Black's -1100 both
            // become +1100 and agree.
            const bool white = whiteLast == (k % 2 == 0);
            if (!s || !test(white ? *s : -*s)) return false;
        }
        return true;
    };
    // Twice the moves, because both sides' scores lie in one list: 5 moves each need the last 10
    // scores. The win limit is exclusive, so exactly 1000 plays on, while the draw limits are
    // inclusive.
    const size_t win = 2 * static_cast<size_t>(rules.winMoves);
    if (lastAll(win, [&](int s) { return s > rules.winScore; })) return "1-0";
    if (lastAll(win, [&](int s) { return s < -rules.winScore; })) return "0-1";
    const size_t draw = 2 * static_cast<size_t>(rules.drawMoves);
    if (fullMoves >= rules.drawFromMove &&
        lastAll(draw, [&](int s) { return s >= -rules.drawScore && s <= rules.drawScore; }))
        return "1/2-1/2";
    return "";
}

std::string EngineMove(soak::Referee& referee, const std::string& sent) {
    // Tried first, so a move already legal in coordinate notation is never reinterpreted as SAN.
    if (referee.IsLegal(sent)) return sent;
    const std::string named = referee.FromSan(sent);
    return named.empty() ? sent : named;
}

GameOutcome PlayGame(const GameSetup& setup) {
    GameOutcome out;
    soak::Referee referee;
    // Engines by their index (A, B), and the index of each colour's.
    std::unique_ptr<Player> players[2] = {MakePlayer(setup.engines[0]),
                                          MakePlayer(setup.engines[1])};
    // Maps a colour to an engine index: {0, 1} when A is White, {1, 0} when A is Black. Clocks go
    // by colour, while players, setups and faults go by engine.
    const int engineOf[2] = {setup.aIsWhite ? 0 : 1, setup.aIsWhite ? 1 : 0};

    // 1. The opening on the referee's board, and in the game score.
    soak::Line game = setup.opening;
    Score score;
    if (game.fen.empty()) {
        referee.Begin("");
        for (const std::string& move : game.moves) {
            // SAN depends on the position the move is played from, so it has to be taken before
            // Play changes the board.
            score.Add(referee.San(move), "");
            referee.Play(move);
        }
    } else {
        // Starts the numbering where the FEN does, so the first engine move carries the FEN's own
        // move number.
        score.ply = PliesBefore(game.fen);
        referee.Replay(game);
    }
    const size_t openingPlies = game.moves.size();

    // An engine's failure loses the game for its side.
    auto fail = [&](int side, Fault fault, const std::string& what, const std::string& reason,
                    const std::string& termination) {
        const int e = engineOf[side];
        out.faults[e].*fault += 1;
        std::string text = setup.engines[e].name + " (" + kSideNames[side] + "): " + what +
                           "\n  from: " + (game.fen.empty() ? "startpos" : game.fen) + "\n  moves:";
        for (const std::string& m : game.moves) text += " " + m;
        out.failures.push_back(text);
        out.result = WinFor(1 - side);
        out.reason = reason;
        out.termination = termination;
    };

    // 2. Both engines started, and told of the game.
    for (int side = 0; side < 2 && out.result.empty(); side++) {
        std::string why, told;
        Player& p = *players[engineOf[side]];
        Fault fault = p.Start(setup.hashMb, why, told);
        if (!fault) fault = p.NewGame(setup.opening, setup.clock, why);
        if (fault)
            fail(side, fault, why, std::string(kSideNames[side]) + "'s engine fails to start",
                 "abandoned");
    }

    // 3. The moves, each asked of the side to move, timed, and checked.
    soak::GameClocks clocks(setup.clock);
    std::vector<std::optional<int>> scores;
    while (out.result.empty()) {
        // Asked before each move, so an opening that is already decided ends the game without any
        // engine being asked.
        const std::string over = referee.Result();
        if (!over.empty()) {
            const size_t brace = over.find(" {");
            out.result = over.substr(0, brace);
            // Cuts the text between the braces: for "1-0 {White mates}" the brace offset is 3, so
            // 11 characters are taken from offset 5.
            out.reason = over.substr(brace + 2, over.size() - brace - 3);
            out.termination = "normal";
            break;
        }
        const int side = SideToMove;
        const EngineSetup& engine = setup.engines[engineOf[side]];
        const long timeout = engine.nodes > 0 ? kNodeMoveMs : clocks.left[side] + kHangSlackMs;
        const auto started = soak::Clock::now();
        Reply reply = players[engineOf[side]]->Move(game, clocks, side, timeout);
        const long used = soak::MsSince(started);
        const std::string name = kSideNames[side];
        if (reply.kind == Reply::Kind::kFault) {
            // A refusal arrives as a fault like a crash or hang, but is told apart here because it
            // breaks the rules of play instead of abandoning the game.
            const bool refused = reply.fault == &Faults::rejected;
            fail(side, reply.fault, reply.text,
                 name + (refused ? " refuses a legal move" : "'s engine fails: " + reply.text),
                 refused ? "rules infraction" : "abandoned");
            break;
        }
        if (reply.kind == Reply::Kind::kResign) {
            out.result = WinFor(1 - side);
            out.reason = name + " resigns";
            out.termination = "normal";
            break;
        }
        if (reply.kind == Reply::Kind::kClaim) {
            // The game goes on on the referee's board, so only a mate the
            // claimer gives with its next move can bear a claim out.
            if (!soak::ClaimHolds(reply.text, "")) {
                fail(side, &Faults::wrongClaims, "claims " + reply.text,
                     name + " makes a false claim", "rules infraction");
                break;
            }
            out.result = WinFor(side);
            out.reason = name + " mates";
            out.termination = "normal";
            break;
        }
        // The clock is charged before legality is checked, so a move that is both late and illegal
        // counts as a time loss. Engines playing by nodes are not charged.
        if (engine.nodes == 0) {
            std::string detail;
            if (clocks.Charge(side, used, detail) == soak::GameClocks::Charged::kLost) {
                fail(side, &Faults::timeLosses, "loses on time " + detail, name + " loses on time",
                     "time forfeit");
                break;
            }
        }
        // From here on the move is in the form the referee accepts, so a SAN reply from one engine
        // reaches the other in coordinate notation.
        reply.text = EngineMove(referee, reply.text);
        if (!referee.IsLegal(reply.text)) {
            fail(side, &Faults::illegal, "illegal move " + reply.text,
                 name + " makes an illegal move: " + reply.text, "rules infraction");
            break;
        }
        std::string comment = reply.score ? ScoreText(*reply.score) + " " : "";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3fs", used / 1000.0);
        score.Add(referee.San(reply.text), comment + seconds);
        referee.Play(reply.text);
        game.moves.push_back(reply.text);
        // Stored even when the engine gave no score: a skipped entry would shift the alternation
        // by which Adjudicate tells White's scores from Black's.
        scores.push_back(reply.score);
        // Add has already counted this move, so ply / 2 is the number of complete moves: 79
        // half-moves give 39, and 80 give 40.
        const std::string adjudged =
            Adjudicate(setup.adjudication, scores, side == kWhite, score.ply / 2);
        if (!adjudged.empty()) {
            out.result = adjudged;
            out.reason = adjudged == "1/2-1/2"
                             ? "Draw by adjudication: both scores near zero"
                             : std::string(adjudged == "1-0" ? "White" : "Black") +
                                   " wins by adjudication: both scores agree";
            out.termination = "adjudication";
        }
    }
    // Counts the engines' moves only, whereas the PlyCount tag below includes the opening's.
    out.plies = static_cast<int>(game.moves.size() - openingPlies);

    // 4. Both engines told the result and ended; an engine that leaves
    // uncleanly, with no fault of its own in this game yet, has crashed.
    for (int side = 0; side < 2; side++) {
        Player& p = *players[engineOf[side]];
        p.GameOver(out.result + " {" + out.reason + "}");
        Faults& faults = out.faults[engineOf[side]];
        // Stop comes first in the condition so that it runs for both engines whatever faults they
        // have. A crash found here is counted but leaves the result as it was.
        if (!p.Stop() && faults.Total() == 0) {
            faults.crashes++;
            out.failures.push_back(p.Setup().name + ": unclean exit or a sanitizer report");
        }
    }

    // 5. The game score.
    std::vector<std::pair<std::string, std::string>> tags = {
        {"Event", setup.event},
        {"Site", "?"},
        {"Date", Today()},
        {"Round", setup.round},
        {"White", setup.engines[engineOf[kWhite]].name},
        {"Black", setup.engines[engineOf[kBlack]].name},
        {"Result", out.result}};
    if (!setup.opening.fen.empty()) {
        tags.push_back({"SetUp", "1"});
        tags.push_back({"FEN", setup.opening.fen});
    }
    tags.push_back({"TimeControl", TimeControlTag(setup)});
    tags.push_back({"PlyCount", std::to_string(game.moves.size())});
    tags.push_back({"Termination", out.termination});
    out.pgn = score.Text(tags, out.result, out.reason);
    return out;
}

// ---------------------------------------------------------------------------
// Handing a game over
// ---------------------------------------------------------------------------

std::string GameOutcome::Serialize() const {
    std::ostringstream text;
    text << "result " << result << "\nreason " << reason << "\ntermination " << termination
         << "\nplies " << plies << "\n";
    for (const Faults& f : faults) text << "faults " << FaultsText(f) << "\n";
    for (std::string failure : failures) {
        // Each failure has to fit on one line for Parse, so its line breaks travel as tabs and are
        // turned back there.
        for (char& c : failure)
            if (c == '\n') c = '\t';
        text << "failure " << failure << "\n";
    }
    // The PGN goes last because it spans many lines and has no end mark; Parse takes everything
    // after the "pgn" line as it stands.
    text << "pgn\n" << pgn;
    return text.str();
}

// Fills the fields as lines arrive and appends to `failures`, so it expects a fresh object and may
// leave a partly filled one when it returns false. Unknown keys are skipped.
bool GameOutcome::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int faultLines = 0;
    while (std::getline(in, line)) {
        // Only the first space separates key from value, so "reason White mates" keeps "White
        // mates" whole.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "result") result = value;
        if (key == "reason") reason = value;
        if (key == "termination") termination = value;
        if (key == "plies") plies = std::atoi(value.c_str());
        // Fault lines carry no engine name; their order, A then B, is what assigns them.
        if (key == "faults" && faultLines < 2) {
            std::istringstream counts(value);
            if (!ReadFaults(counts, faults[faultLines++])) return false;
        }
        if (key == "failure") {
            std::string failure = value;
            for (char& c : failure)
                if (c == '\t') c = '\n';
            failures.push_back(failure);
        }
        if (key == "pgn") {
            std::ostringstream rest;
            rest << in.rdbuf();
            pgn = rest.str();
            break;
        }
    }
    // Success needs a finished result and both fault lines; the other fields may be absent.
    return (result == "1-0" || result == "0-1" || result == "1/2-1/2") && faultLines == 2;
}

}  // namespace velmorant::match
