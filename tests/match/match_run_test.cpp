// The match runner end to end: the engine against itself for a game pair at
// a small node count, its summary and game scores checked, then the run
// taken up again from its state file for a second pair.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/hash.h"
#include "engine_run.h"
#include "soak/common.h"

namespace velmorant {
namespace {

// Two openings: one with the moves that reach it, one set up from its FEN.
constexpr const char* kOpenings =
    "# two openings\n"
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 ; moves e2e4 e7e5 g1f3 "
    "b8c6\n"
    "rnbqkb1r/pp2pppp/5n2/2pp4/3P4/2P2N2/PP2PPPP/RNBQKB1R w KQkq - 0 4\n";

testing::EngineRun RunMatch(int pairs, const std::map<std::string, std::string>& files) {
    testing::EngineOptions options;
    options.program = VELMORANT_MATCH_BINARY;
    options.withBook = false;
    options.files = files;
    options.args = {"--engine",
                    std::string("cmd=") + VELMORANT_BINARY,
                    "name=One",
                    "--engine",
                    std::string("cmd=") + VELMORANT_BINARY,
                    "name=Two",
                    "--openings",
                    "openings.epd",
                    "--pairs",
                    std::to_string(pairs),
                    "--nodes",
                    "1000",
                    "--pgn",
                    "games.pgn",
                    "--state",
                    "run.state"};
    options.timeoutSeconds = 300;
    return testing::RunEngine(options);
}

struct PgnGame {
    std::map<std::string, std::string> tags;
    std::vector<std::string> moves;  // SAN
    std::string result;              // the movetext's last token
};

std::vector<PgnGame> ReadPgn(const std::string& text) {
    static const std::regex kTag(R"re(^\[(\w+) "(.*)"\]$)re");
    std::vector<PgnGame> games;
    std::istringstream lines(text);
    std::string line;
    bool inMoves = false;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, kTag)) {
            if (inMoves || games.empty()) games.emplace_back();
            inMoves = false;
            games.back().tags[m[1]] = m[2];
            continue;
        }
        if (line.empty() || games.empty()) continue;
        inMoves = true;
        // Comments out, then move numbers and moves.
        // (The runner writes no comment over two lines.)
        line = std::regex_replace(line, std::regex(R"(\{[^}]*\})"), " ");
        std::istringstream words(line);
        for (std::string w; words >> w;) {
            if (w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*")
                games.back().result = w;
            else if (!std::isdigit(static_cast<unsigned char>(w[0])))
                games.back().moves.push_back(w);
        }
    }
    return games;
}

// Replays a game score on the referee's board: every move must be legal.
void ExpectLegalScore(const PgnGame& game) {
    soak::Referee referee;
    referee.Begin(game.tags.count("FEN") ? game.tags.at("FEN") : "");
    for (const std::string& san : game.moves) {
        const std::string move = referee.FromSan(san);
        ASSERT_FALSE(move.empty()) << "not a legal move: " << san;
        referee.Play(move);
    }
    EXPECT_EQ(std::to_string(game.moves.size()), game.tags.at("PlyCount"));
}

// Engine A's points in a game, in halves.
int HalvesOfOne(const PgnGame& game) {
    if (game.result == "1/2-1/2") return 1;
    return (game.result == "1-0") == (game.tags.at("White") == "One") ? 2 : 0;
}

TEST(MatchRun, PlaysAPairWritesItsScoresAndGoesOnFromItsState) {
    InitHashCodes();
    // 1. One pair.
    testing::EngineRun first = RunMatch(1, {{"openings.epd", kOpenings}});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("A = One, B = Two: 2 games, 1 pairs"), std::string::npos) << first.out;
    for (const char* who : {"A (One)", "B (Two)"})
        EXPECT_NE(first.out.find(std::string("faults of ") + who +
                                 ": crashes 0 hangs 0 illegal 0 time-losses 0 rejected 0 "
                                 "false-claims 0 protocol 0"),
                  std::string::npos)
            << first.out;

    // The two games of the pair: one opening, each engine White once, legal
    // moves throughout, the result in the tags and after the moves, and the
    // summary's count of A's points the same as the scores'.
    const std::vector<PgnGame> games = ReadPgn(first.files["games.pgn"]);
    ASSERT_EQ(games.size(), 2u) << first.files["games.pgn"];
    EXPECT_NE(games[0].tags.at("White"), games[1].tags.at("White"));
    int halves = 0;
    for (const PgnGame& g : games) {
        EXPECT_EQ(g.tags.at("Result"), g.result);
        EXPECT_EQ(g.tags.at("Round").substr(0, 2), "1.");
        EXPECT_EQ(g.tags.at("TimeControl"), "-");
        EXPECT_GT(g.moves.size(), 4u);
        ExpectLegalScore(g);
        halves += HalvesOfOne(g);
    }
    std::string bins = "0 0 0 0 0";
    bins[2 * halves] = '1';
    EXPECT_NE(first.out.find("pentanomial (pairs where A scored 0, 1/2, 1, 3/2, 2): " + bins),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.files["run.state"].find("pentanomial " + bins), std::string::npos);

    // 2. The same command for two pairs, with the state: only the second
    // pair is played.
    testing::EngineRun second =
        RunMatch(2, {{"openings.epd", kOpenings}, {"run.state", first.files["run.state"]}});
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("going on from run.state: 2 games played, 1 pairs complete"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("4 games, 2 pairs"), std::string::npos) << second.out;
    const std::vector<PgnGame> more = ReadPgn(second.files["games.pgn"]);
    ASSERT_EQ(more.size(), 2u);
    for (const PgnGame& g : more) EXPECT_EQ(g.tags.at("Round").substr(0, 2), "2.");
    // The second pair starts from the other opening.
    EXPECT_NE(games[0].tags.count("FEN"), more[0].tags.count("FEN"));
}

TEST(MatchRun, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const std::string engine = std::string("cmd=") + VELMORANT_BINARY;
    const Case cases[] = {
        {{"--engine", engine, "proto=xboard", "--engine", engine, "--openings", "o.epd", "--pairs",
          "1", "--nodes", "100"},
         "cannot be held to a node count"},
        {{"--engine", engine, "--openings", "o.epd", "--pairs", "1"}, "two --engine's"},
        {{"--engine", engine, "--engine", engine, "--openings", "o.epd"},
         "one of --pairs and --sprt"},
        {{"--engine", engine, "--engine", engine, "--openings", "o.epd", "--sprt", "5", "0"},
         "a bad value for --sprt"},
        {{"--engine", "cmd=/nonexistent/engine", "--engine", engine, "--openings", "o.epd",
          "--pairs", "1"},
         "engine A (/nonexistent/engine) does not start"},
    };
    for (const Case& c : cases) {
        testing::EngineOptions options;
        options.program = VELMORANT_MATCH_BINARY;
        options.withBook = false;
        options.files = {{"o.epd", kOpenings}};
        options.args = c.args;
        testing::EngineRun run = testing::RunEngine(options);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace velmorant
