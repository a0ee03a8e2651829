// openings: makes a file of balanced opening positions for matches.
//
//   openings ECO_FILE SCORER DEPTH [PER_START] [SEED] > openings.epd
//
// Reads the lines of an ECO classification file (entries `CODE "Name"
// 1.e4 e5 2.Nf3 ... *`, an entry may run over several lines), keeps the
// distinct positions eight half-moves deep, extends each by one or two
// random legal half-moves (PER_START tries a start, 3 by default; SEED 1),
// and asks a UCI engine (SCORER) for its score of every new position at a
// fixed DEPTH. A position within 50 centipawns of equality is written, as a
// FEN followed by the note "moves ..." with its line from the starting
// position, in the order of the ECO file. The scorer only measures the
// balance of the positions; progress goes to standard error.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/hash.h"
#include "board/notation.h"
#include "board/setup.h"
#include "soak/common.h"
#include "soak/protocol.h"

namespace {

using namespace velmorant;
using namespace velmorant::soak;

constexpr size_t kStartPlies = 8;
constexpr int kBalance = 50;  // centipawns

// The move lists of the entries of an ECO file, in SAN, in file order.
std::vector<std::vector<std::string>> ReadEco(const std::string& path) {
    static const std::regex kNumber(R"(^\d+\.+)");
    std::ifstream in(path);
    std::vector<std::vector<std::string>> lines;
    std::string text, entry;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        entry += " " + text;
        if (text.find('*') == std::string::npos) continue;
        // The moves follow the quoted name and end at "*".
        const size_t close = entry.find('"', entry.find('"') + 1);
        std::istringstream words(entry.substr(close + 1));
        std::vector<std::string> moves;
        for (std::string word; words >> word && word != "*";) {
            word = std::regex_replace(word, kNumber, "");
            if (!word.empty()) moves.push_back(word);
        }
        lines.push_back(moves);
        entry.clear();
    }
    return lines;
}

// The FEN of the referee's position after `line`: the en passant square
// after a double step, and the move counters.
std::string FullFen(Referee& referee, const Line& line) {
    referee.Replay(line);
    int passant = -1;
    if (!line.moves.empty()) {
        const std::string& last = line.moves.back();
        const int from = (last[0] - 'a') + 8 * (last[1] - '1');
        const int to = (last[2] - 'a') + 8 * (last[3] - '1');
        const int piece = Board[to];
        if ((piece == WPAWN || piece == BPAWN) && (to - from == 16 || from - to == 16))
            passant = (from + to) / 2;
    }
    return FenText(Board, SideToMove, CastlingLetters(), passant) + " " +
           std::to_string(referee.fifty) + " " + std::to_string(line.moves.size() / 2 + 1);
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    InitHashCodes();
    if (argc < 4) {
        std::fprintf(stderr, "usage: openings ECO_FILE SCORER DEPTH [PER_START] [SEED]\n");
        return 2;
    }
    const std::string depth = argv[3];
    const int perStart = argc > 4 ? std::atoi(argv[4]) : 3;
    std::mt19937 random(argc > 5 ? static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)) : 1u);

    // 1. The distinct starts eight half-moves deep.
    Referee referee;
    std::vector<Line> starts;
    std::set<std::string> seen;
    for (const std::vector<std::string>& sans : ReadEco(argv[1])) {
        if (sans.size() < kStartPlies) continue;
        Line line{"", {}};
        referee.Begin("");
        for (size_t i = 0; i < kStartPlies; i++) {
            const std::string move = referee.FromSan(sans[i]);
            if (move.empty() || !referee.Play(move)) break;
            line.moves.push_back(move);
        }
        if (line.moves.size() == kStartPlies && seen.insert(referee.Fen()).second)
            starts.push_back(line);
    }
    std::fprintf(stderr, "openings: %zu distinct starts of %zu plies\n", starts.size(),
                 kStartPlies);

    // 2. Each extended by one or two random legal half-moves, scored.
    Engine scorer(argv[2], {});
    std::string why;
    auto options = [](const std::vector<std::string>&) {
        return std::vector<std::string>{"setoption name Threads value 1",
                                        "setoption name Hash value 16"};
    };
    if (!scorer.Start() || !UciHandshake(scorer, options, 10000, why)) {
        std::fprintf(stderr, "openings: the scorer does not start: %s\n", why.c_str());
        return 2;
    }
    std::printf(
        "# Balanced openings for matches: the distinct eight-ply lines of Scid's ECO\n"
        "# file, each extended by one or two random legal half-moves, kept where\n"
        "# Stockfish at depth %s scores them within %d centipawns. Made by\n"
        "# tools/make_openings.sh; one FEN a line, the note gives its moves.\n",
        depth.c_str(), kBalance);
    seen.clear();
    int kept = 0, scored = 0;
    for (size_t s = 0; s < starts.size(); s++) {
        const Line& start = starts[s];
        for (int t = 0; t < perStart; t++) {
            Line line = start;
            referee.Replay(line);
            const int plies = 1 + static_cast<int>(random() % 2);
            for (int p = 0; p < plies && referee.Result().empty(); p++) {
                const std::vector<std::string> legal = referee.LegalMoves();
                line.moves.push_back(legal[random() % legal.size()]);
                referee.Play(line.moves.back());
            }
            if (!referee.Result().empty() || !seen.insert(referee.Fen()).second) continue;
            scorer.Send(line.UciPosition() + "\ngo depth " + depth + "\n");
            Bestmove best;
            int strays = 0;
            if (AwaitBestmove(scorer, 600000, best, strays) != Wait::kDone) {
                std::fprintf(stderr, "openings: the scorer stopped answering\n");
                return 1;
            }
            scored++;
            if (!best.score || *best.score < -kBalance || *best.score > kBalance) continue;
            std::string moves;
            for (const std::string& m : line.moves) moves += " " + m;
            std::printf("%s ; moves%s\n", FullFen(referee, line).c_str(), moves.c_str());
            kept++;
        }
        if ((s + 1) % 100 == 0)
            std::fprintf(stderr, "openings: %d scored, %d kept\n", scored, kept);
    }
    scorer.Stop(true);
    std::fprintf(stderr, "openings: %d positions scored, %d kept\n", scored, kept);
    return 0;
}
