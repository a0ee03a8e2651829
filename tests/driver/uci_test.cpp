// The UCI protocol through the binary: handshake, positions, each kind of
// "go", "stop", bad input, and a match against the engine's xboard side.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "engine_run.h"
#include "replay.h"

namespace velmorant {
namespace {

using testing::EngineProcess;
using testing::Field;
using testing::ReadUntil;
using testing::WordsAfter;

// The move of the last line, "bestmove <move> [ponder <move>]"; "" when the
// last line is no "bestmove".
std::string BestMove(const std::vector<std::string>& lines) {
    if (lines.empty() || lines.back().rfind("bestmove ", 0) != 0) return "";
    const std::string rest = lines.back().substr(9);
    return rest.substr(0, rest.find(' '));
}

void Handshake(EngineProcess& engine) {
    engine.Send("uci");
    std::vector<std::string> lines = ReadUntil(engine, "uciok");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "uciok");
}

TEST(Uci, HandshakeNamesTheEngineAndItsOptionsAndNothingElse) {
    EngineProcess engine({});
    engine.Send("uci");
    std::vector<std::string> lines = ReadUntil(engine, "uciok");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "id name Velmorant " VELMORANT_VERSION);
    EXPECT_EQ(lines[1].rfind("id author ", 0), 0u);
    const std::vector<std::string> options(lines.begin() + 2, lines.end() - 1);
    EXPECT_EQ(options, (std::vector<std::string>{
                           "option name Hash type spin default 12 min 1 max 4096",
                           "option name Threads type spin default 1 min 1 max 1",
                           "option name Move Overhead type spin default 10 min 0 max 5000",
                           "option name Ponder type check default false",
                           "option name OwnBook type check default true",
                           "option name BookFile type string default opening.epd",
                           "option name Clear Hash type button",
                           "option name Search type combo default Classical var Classical "
                           "var Strong"}));
    engine.Send("isready");
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line));
    EXPECT_EQ(line, "readyok");
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, SpeaksNothingButUciWhenPiped) {
    testing::EngineOptions options;
    options.input = "uci\nisready\nquit\n";
    testing::EngineRun run = testing::RunEngine(options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("id name Velmorant " VELMORANT_VERSION "\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("uciok\nreadyok\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Hello"), std::string::npos);
    EXPECT_EQ(run.out.find("Bye"), std::string::npos);
}

TEST(Uci, SearchesThePositionWithItsMovesAndLeavesTheGameAlone) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    engine.Send("ucinewgame");
    // En passant, castling and a promotion inside the moves.
    engine.Send("position fen 4k3/1P6/8/8/8/8/8/R3K3 w Q - 0 1 moves e1c1 e8f7 b7b8n");
    engine.Send("go depth 3");
    std::vector<std::string> lines = ReadUntil(engine, "bestmove");
    std::string best = BestMove(lines);
    testing::ReplayStart("4k3/1P6/8/8/8/8/8/R3K3 w Q - 0 1");
    for (const char* m : {"e1c1", "e8f7", "b7b8n"}) ASSERT_TRUE(testing::ReplayMove(m));
    EXPECT_TRUE(testing::ReplayMove(best)) << best;

    // An info line per iteration, in the UCI form.
    static const std::regex kInfo(
        R"(^info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+) nodes \d+ nps \d+ hashfull \d+ time \d+ pv( [a-h][1-8][a-h][1-8][nbrq]?)+$)");
    int infos = 0;
    for (const std::string& line : lines) {
        if (line.rfind("info depth", 0) != 0) continue;
        EXPECT_TRUE(std::regex_match(line, kInfo)) << line;
        infos++;
    }
    EXPECT_GE(infos, 2);

    // "go" did not play the move: the same search again gives the same move.
    engine.Send("go depth 3");
    EXPECT_EQ(BestMove(ReadUntil(engine, "bestmove")), best);

    engine.Send("position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6");
    engine.Send("go depth 2");
    best = BestMove(ReadUntil(engine, "bestmove"));
    testing::ReplayStart();
    for (const char* m : {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"})
        ASSERT_TRUE(testing::ReplayMove(m));
    EXPECT_TRUE(testing::ReplayMove(best)) << best;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, ReportsMatesInMovesSignedAndARootWithoutAMove) {
    // The last two lines of each search: its final "info" and "bestmove".
    struct MateCase {
        const char* fen;
        const char* info;  // how the last "info" line reads, up to its nodes
        const char* best;
    };
    const MateCase cases[] = {
        // Mate in one for the side to move.
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "score mate 1 ", "a1a8"},
        // Whatever Black plays, Qg7 mates: mated in one.
        {"7k/p7/6QK/8/8/8/8/8 b - - 0 1", "score mate -1 ", nullptr},
        // No move at all: mated, or stalemated, and the null move.
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "info depth 0 score mate 0", "0000"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0", "0000"},
    };
    EngineProcess engine({});
    Handshake(engine);
    for (const MateCase& c : cases) {
        engine.Send(std::string("position fen ") + c.fen);
        engine.Send("go depth 4");
        std::vector<std::string> lines = ReadUntil(engine, "bestmove");
        ASSERT_GE(lines.size(), 2u) << c.fen;
        const std::string& info = lines[lines.size() - 2];
        EXPECT_NE(info.find(c.info), std::string::npos) << c.fen << ": " << info;
        if (c.best) {
            EXPECT_EQ(BestMove(lines), c.best) << c.fen;
        }
        if (std::string(c.info).rfind("info depth 0", 0) == 0) {
            EXPECT_EQ(info, c.info);
        }
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, EachKindOfGoEndsWithALegalMove) {
    EngineProcess engine({});
    Handshake(engine);
    const char* goes[] = {"go depth 3",
                          "go movetime 200",
                          "go nodes 20000",
                          "go wtime 3000 btime 3000 winc 100 binc 100",
                          "go wtime 60000 btime 60000 movestogo 20",
                          "go btime 500 wtime 500"};
    for (const char* go : goes) {
        engine.Send("position startpos moves d2d4 g8f6");
        auto start = std::chrono::steady_clock::now();
        engine.Send(go);
        std::string best = BestMove(ReadUntil(engine, "bestmove"));
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
        testing::ReplayStart();
        ASSERT_TRUE(testing::ReplayMove("d2d4"));
        ASSERT_TRUE(testing::ReplayMove("g8f6"));
        EXPECT_TRUE(testing::ReplayMove(best)) << go << ": " << best;
        // A clock of three seconds is never spent on one move.
        if (std::string(go).find("wtime 3000") != std::string::npos) {
            EXPECT_LT(ms, 3000) << go;
        }
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, StopEndsAnEndlessSearchAtOnce) {
    EngineProcess engine({});
    Handshake(engine);
    // Without the book the engine thinks, and says so, at once.
    engine.Send("setoption name OwnBook value false");
    engine.Send("position startpos moves e2e4");
    engine.Send("go infinite");
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line));  // thinking has begun
    engine.Send("isready");
    std::vector<std::string> ready = ReadUntil(engine, "readyok", 5000);
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(ready.back(), "readyok");
    for (const std::string& l : ready) EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos);
    auto start = std::chrono::steady_clock::now();
    engine.Send("stop");
    std::string best = BestMove(ReadUntil(engine, "bestmove", 5000));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    testing::ReplayStart();
    ASSERT_TRUE(testing::ReplayMove("e2e4"));
    EXPECT_TRUE(testing::ReplayMove(best)) << best;
    EXPECT_LT(ms, 1000);
    // "quit" during a search ends the program.
    engine.Send("go infinite");
    ASSERT_TRUE(engine.ReadLine(line));
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(5000), 0);
}

TEST(Uci, BadInputIsReportedAndThePositionStays) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("position startpos moves e2e4 e7e5");
    const char* bad[] = {"frobnicate", "setoption name Nonsense value 3"};
    for (const char* line : bad) {
        engine.Send(line);
        std::string reply;
        ASSERT_TRUE(engine.ReadLine(reply)) << line;
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << line << " -> " << reply;
    }
    // Still after 1. e4 e5: White's move follows.
    engine.Send("go depth 2");
    std::string best = BestMove(ReadUntil(engine, "bestmove"));
    testing::ReplayStart();
    ASSERT_TRUE(testing::ReplayMove("e2e4"));
    ASSERT_TRUE(testing::ReplayMove("e7e5"));
    EXPECT_TRUE(testing::ReplayMove(best)) << best;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, ARefusedPositionLeavesNothingToSearchUntilTheNextOne) {
    // Neither the game before (even after "ucinewgame") nor part of the
    // refused line is searched: "go" says why and answers the null move.
    EngineProcess engine({});
    Handshake(engine);
    const char* bad[] = {"position startpos moves e2e4 e2e4",
                         "position startpos moves e2e4 e7e5 g1f3q",
                         "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
                         "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
                         "position",
                         "position somewhere"};
    for (const char* line : bad) {
        engine.Send("position startpos moves e2e4 e7e5");
        engine.Send("ucinewgame");
        engine.Send(line);
        std::string reply;
        ASSERT_TRUE(engine.ReadLine(reply)) << line;
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << line << " -> " << reply;
        engine.Send("go depth 2");
        std::vector<std::string> lines = ReadUntil(engine, "bestmove");
        EXPECT_EQ(BestMove(lines), "0000") << line;
        ASSERT_GE(lines.size(), 2u) << line;
        EXPECT_EQ(lines[lines.size() - 2].rfind("info string no position", 0), 0u) << line;
    }
    // A sound position is searched again.
    engine.Send("position startpos moves d2d4");
    engine.Send("go depth 2");
    std::string best = BestMove(ReadUntil(engine, "bestmove"));
    testing::ReplayStart();
    ASSERT_TRUE(testing::ReplayMove("d2d4"));
    EXPECT_TRUE(testing::ReplayMove(best)) << best;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

// "position startpos moves ..." with knights out and back for `plies`
// half-moves, and the game it gives in the replay.
std::string ShuffleGame(int plies) {
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string line = "position startpos moves";
    testing::ReplayStart();
    for (int i = 0; i < plies; i++) {
        line += std::string(" ") + shuffle[i % 4];
        testing::ReplayMove(shuffle[i % 4]);
    }
    return line;
}

TEST(Uci, PositionLinesOfAnyGameAreReadWhole) {
    // 201 half-moves (a line past 1 KB, Black to move) and 2001 (past
    // 10 KB, longer than any game kept before): the answer is a legal move
    // for the side whose turn it is.
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    for (int plies : {201, 2001}) {
        engine.Send(ShuffleGame(plies));
        engine.Send("go depth 2");
        std::vector<std::string> lines = ReadUntil(engine, "bestmove");
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("info string", 0), std::string::npos) << plies << ": " << line;
        std::string best = BestMove(lines);
        EXPECT_TRUE(testing::ReplayMove(best)) << plies << ": " << best;
    }
    // A line past the limit is refused whole with one word, and nothing of
    // it is carried out: the game before stays.
    std::string huge = ShuffleGame(60000);
    engine.Send(ShuffleGame(3));
    engine.Send(huge);
    engine.Send("isready");
    std::vector<std::string> lines = ReadUntil(engine, "readyok");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("info string line longer than", 0), 0u) << lines[0];
    engine.Send("go depth 2");
    std::string best = BestMove(ReadUntil(engine, "bestmove"));
    ShuffleGame(3);
    EXPECT_TRUE(testing::ReplayMove(best)) << best;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, LinesDuringASearchAreNeverLost) {
    // Whatever arrives while the engine thinks, "isready", "stop" and "quit"
    // after it are still answered, in order.
    const std::string stray[] = {"debug on",
                                 "setoption name Clear Hash",
                                 "position startpos moves e2e4 e7e5",
                                 "ucinewgame",
                                 "frobnicate",
                                 std::string(5000, 'x')};
    for (const std::string& line : stray) {
        EngineProcess engine({});
        Handshake(engine);
        engine.Send("setoption name OwnBook value false");
        engine.Send("position startpos moves e2e4");
        engine.Send("go infinite");
        std::string first;
        ASSERT_TRUE(engine.ReadLine(first));  // thinking has begun
        engine.Send(line);
        engine.Send("isready");
        std::vector<std::string> ready = ReadUntil(engine, "readyok", 10000);
        ASSERT_FALSE(ready.empty());
        ASSERT_EQ(ready.back(), "readyok") << line.substr(0, 40);
        engine.Send("stop");
        std::vector<std::string> answer = ReadUntil(engine, "bestmove", 10000);
        ASSERT_FALSE(BestMove(answer).empty()) << line.substr(0, 40);
        // The line was kept for after the search, and the session goes on.
        engine.Send("isready");
        std::vector<std::string> after = ReadUntil(engine, "readyok", 10000);
        ASSERT_FALSE(after.empty()) << line.substr(0, 40);
        EXPECT_EQ(after.back(), "readyok") << line.substr(0, 40);
        engine.Send("go infinite");
        engine.Send("quit");
        EXPECT_EQ(engine.Finish(10000), 0) << line.substr(0, 40);
    }
}

TEST(Uci, TheEndOfInputEndsASearchAndTheProgram) {
    // With or without a newline after the last line.
    for (const char* input : {"uci\nsetoption name OwnBook value false\ngo infinite",
                              "uci\nsetoption name OwnBook value false\ngo infinite\n",
                              "uci\nposition startpos moves e2e4\ngo depth 40"}) {
        testing::EngineOptions options;
        options.input = input;
        options.timeoutSeconds = 60;
        testing::EngineRun run = testing::RunEngine(options);
        EXPECT_FALSE(run.timedOut) << input;
        EXPECT_EQ(run.status, 0) << input;
    }
}

TEST(Uci, AnEmptyOrOverdrawnClockGetsALegalMoveAtOnce) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    const char* goes[] = {"go wtime 5000 btime -100", "go wtime 5000 btime 0",
                          "go btime -1 winc 100 binc 100", "go movetime 0", "go movetime -20"};
    for (const char* go : goes) {
        engine.Send("position startpos moves e2e4");
        engine.Send(go);
        std::string best = BestMove(ReadUntil(engine, "bestmove", 10000));
        testing::ReplayStart();
        ASSERT_TRUE(testing::ReplayMove("e2e4"));
        EXPECT_TRUE(testing::ReplayMove(best)) << go << ": " << best;
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, LoadingABookLeavesThePositionAlone) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("position startpos moves e2e4 e7e5 g1f3");
    engine.Send("setoption name BookFile value opening.epd");
    engine.Send("setoption name OwnBook value false");
    engine.Send("go depth 2");
    std::string best = BestMove(ReadUntil(engine, "bestmove"));
    testing::ReplayStart();
    for (const char* m : {"e2e4", "e7e5", "g1f3"}) ASSERT_TRUE(testing::ReplayMove(m));
    EXPECT_TRUE(testing::ReplayMove(best)) << best;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, APositionCarriesItsEnPassantSquare) {
    EngineProcess engine({});
    Handshake(engine);
    const char* fen = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
    engine.Send(std::string("position fen ") + fen + " moves e5f6");
    engine.Send("go depth 2");
    std::vector<std::string> lines = ReadUntil(engine, "bestmove");
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("info string", 0), std::string::npos) << line;
    testing::ReplayStart(fen);
    ASSERT_TRUE(testing::ReplayMove("e5f6"));
    EXPECT_TRUE(testing::ReplayMove(BestMove(lines))) << BestMove(lines);
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, BookFileThatIsNoBookIsRefusedAndTheBookInUseKept) {
    // A book of one position, after 1. a3, so a book move is plain to see;
    // then a pipe, a directory and an endless device are offered as books.
    testing::EngineOptions options;
    options.files["a3.epd"] = "rnbqkbnr/pppppppp/8/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq - ; ce 1\n";
    options.prepare = [](const std::filesystem::path& dir) {
        mkfifo((dir / "pipe").c_str(), 0600);
        std::filesystem::create_directory(dir / "folder");
    };
    // Then a text with no book position in it, and an empty file: read, and
    // the book before them read again.
    options.files["notes.txt"] = "Openings to study:\n1. e4 e5 2. Nf3\n";
    options.files["empty.epd"] = "";
    options.input = "uci\nsetoption name BookFile value a3.epd\n";
    const char* refused[] = {"pipe", "folder", "/dev/zero"};
    for (const char* book : refused)
        options.input += "setoption name BookFile value " + std::string(book) + "\n";
    const char* noBooks[] = {"notes.txt", "empty.epd"};
    for (const char* book : noBooks)
        options.input += "setoption name BookFile value " + std::string(book) + "\n";
    options.input += "isready\nposition startpos\ngo depth 3\nquit\n";
    options.timeoutSeconds = 30;
    testing::EngineRun run = testing::RunEngine(options);

    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* book : refused) {
        EXPECT_NE(run.out.find("info string cannot read book " + std::string(book) + "\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(testing::CountOccurrences(run.err, std::string(book) + ": not a regular file"), 1)
            << run.err;
    }
    for (const char* book : noBooks)
        EXPECT_NE(run.out.find("info string " + std::string(book) +
                               " holds no book position; the book a3.epd is kept\n"),
                  std::string::npos)
            << run.out;
    EXPECT_NE(run.out.find("readyok\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("bestmove a2a3\n"), std::string::npos) << run.out;
}

// Whether the moves of a line are legal one after the other after the
// moves of `game` from the start position.
bool LineIsLegal(const std::vector<std::string>& game, const std::vector<std::string>& line) {
    testing::ReplayStart();
    for (const std::string& m : game)
        if (!testing::ReplayMove(m)) return false;
    for (const std::string& m : line)
        if (!testing::ReplayMove(m)) return false;
    return true;
}

// The lines until `prefix` starts one, checking that no "bestmove" comes
// before it.
std::vector<std::string> ReadUntilWithoutBestMove(EngineProcess& engine,
                                                  const std::string& prefix) {
    std::vector<std::string> lines = ReadUntil(engine, prefix);
    EXPECT_FALSE(lines.empty()) << prefix;
    for (size_t i = 0; i + 1 < lines.size(); i++)
        EXPECT_NE(lines[i].rfind("bestmove", 0), 0u) << "before " << prefix << ": " << lines[i];
    return lines;
}

TEST(Uci, AnEnPassantSquareNoPawnCanUseChangesNothingInTheSearch) {
    // The same positions with and without the square a double step passed:
    // where no pawn can take, the square adds no move, and the searches
    // must be the same node for node.
    const char* pairs[][2] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq e6 0 4",
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4"},
    };
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    for (const auto& pair : pairs) {
        std::string infos[2];
        for (int i = 0; i < 2; i++) {
            engine.Send("ucinewgame");
            engine.Send(std::string("position fen ") + pair[i]);
            engine.Send("go depth 6");
            const std::vector<std::string> lines = ReadUntil(engine, "bestmove");
            ASSERT_GE(lines.size(), 2u);
            infos[i] = lines[lines.size() - 2];
        }
        EXPECT_EQ(Field(infos[0], "nodes"), Field(infos[1], "nodes")) << pair[0];
        EXPECT_EQ(WordsAfter(infos[0], "pv"), WordsAfter(infos[1], "pv")) << pair[0];
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, ASingleLegalMoveIsSearchedAsDeepAsAsked) {
    // White's king has one move, after which Black mates. A search for a
    // depth, a mate or without end goes as deep as asked and sees the mate;
    // a search on the clock plays the move at once.
    const char* fen = "7K/5k2/8/8/8/8/8/r7 w - - 0 80";
    struct Case {
        const char* go;
        int depth;  // the depth the last "info" line reports; 0 when any
    } cases[] = {{"go depth 7", 7}, {"go mate 3", 5}, {"go infinite", 0}};
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    engine.Send(std::string("position fen ") + fen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        engine.Send(c.go);
        std::vector<std::string> lines;
        if (c.depth == 0) {
            lines = ReadUntilWithoutBestMove(engine, "info depth 6 ");
            engine.Send("stop");
            const std::vector<std::string> rest = ReadUntil(engine, "bestmove");
            lines.insert(lines.end(), rest.begin(), rest.end());
        } else {
            lines = ReadUntil(engine, "bestmove");
        }
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(BestMove(lines), "h8h7");
        const std::string& info = lines[lines.size() - 2];
        if (c.depth > 0) {
            EXPECT_EQ(Field(info, "depth"), c.depth) << info;
        }
        EXPECT_NE(info.find("score mate -1 "), std::string::npos) << info;
    }
    engine.Send("go wtime 60000 btime 60000");
    const std::vector<std::string> timed = ReadUntil(engine, "bestmove");
    ASSERT_GE(timed.size(), 2u);
    EXPECT_EQ(Field(timed[timed.size() - 2], "depth"), 2) << timed[timed.size() - 2];
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, OptionsAreTakenWhateverTheirCaseAndAnUnknownOneGetsOneWord) {
    struct OptionCase {
        const char* line;
        const char* reply;  // the one line before "readyok", or null for none
    };
    const OptionCase cases[] = {
        {"setoption name Hash value 32", nullptr},
        {"setoption name hash value 1", nullptr},
        {"setoption name Threads value 1", nullptr},
        // Kept at the one thread there is, and the GUI told so.
        {"setoption name THREADS value 8", "info string Threads is a number from 1 to 1; 1 taken"},
        {"setoption name Move Overhead value 30", nullptr},
        {"setoption  name  move overhead  value  0", nullptr},
        {"setoption name Ponder value true", nullptr},
        {"setoption name OwnBook value FALSE", nullptr},
        {"setoption name Clear Hash", nullptr},
        {"setoption name BookFile value opening.epd", nullptr},
        {"setoption name UCI_Chess960 value true", "info string unknown option UCI_Chess960"},
        {"setoption name Hash value lots", "info string Hash needs a whole number from 1 to 4096"},
        {"setoption name Ponder value maybe", "info string Ponder is true or false"},
    };
    EngineProcess engine({});
    Handshake(engine);
    for (const OptionCase& c : cases) {
        engine.Send(c.line);
        engine.Send("isready");
        std::vector<std::string> expected;
        if (c.reply) expected.push_back(c.reply);
        expected.push_back("readyok");
        EXPECT_EQ(ReadUntil(engine, "readyok"), expected) << c.line;
    }
    // Nothing the options did keeps the engine from searching.
    engine.Send("position startpos moves e2e4");
    engine.Send("go depth 3");
    std::string best = BestMove(ReadUntil(engine, "bestmove"));
    EXPECT_TRUE(LineIsLegal({"e2e4"}, {best})) << best;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, HashSizesTheTableAndTheBenchCommandLeavesThePosition) {
    // The same search fills a table of 1 MB far more than one of 64 MB.
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    engine.Send("position startpos");
    std::map<int, long long> hashfull;
    for (int megabytes : {1, 64}) {
        engine.Send("setoption name Hash value " + std::to_string(megabytes));
        engine.Send("go depth 6");
        std::vector<std::string> lines = ReadUntil(engine, "bestmove");
        ASSERT_GE(lines.size(), 2u);
        hashfull[megabytes] = Field(lines[lines.size() - 2], "hashfull");
    }
    EXPECT_GT(hashfull[1], 2 * hashfull[64] + 10) << hashfull[1] << " " << hashfull[64];

    // Back at the default size, "bench" gives the signature, and the game
    // set up before it is searched after it.
    engine.Send("setoption name Hash value 12");
    engine.Send("position startpos moves e2e4 e7e5 g1f3");
    engine.Send("bench");
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line, 120000));
    EXPECT_EQ(line, "Nodes searched: 2354091");
    ASSERT_TRUE(engine.ReadLine(line));
    EXPECT_EQ(line.rfind("Nodes/second: ", 0), 0u) << line;
    engine.Send("go depth 2");
    std::string best = BestMove(ReadUntil(engine, "bestmove"));
    EXPECT_TRUE(LineIsLegal({"e2e4", "e7e5", "g1f3"}, {best})) << best;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, LinesDuringASearchAreCarriedOutInOrderAfterIt) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    engine.Send("position startpos");
    engine.Send("go infinite");
    ReadUntil(engine, "info depth");
    // A new position, the book back on and a search of it, all for later;
    // "isready" is answered while the search goes on.
    engine.Send("position startpos moves e2e4");
    engine.Send("setoption name OwnBook value true");
    engine.Send("go depth 3");
    engine.Send("isready");
    ReadUntilWithoutBestMove(engine, "readyok");
    engine.Send("stop");
    // The search stopped was of the start position...
    std::string first = BestMove(ReadUntil(engine, "bestmove"));
    EXPECT_TRUE(LineIsLegal({}, {first})) << first;
    // ...and the lines kept were then carried out in their order: the book
    // answers 1. e4.
    std::vector<std::string> lines = ReadUntil(engine, "bestmove");
    std::string second = BestMove(lines);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "info string book move " + second);
    EXPECT_TRUE(LineIsLegal({"e2e4"}, {second})) << second;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, PonderhitTurnsPonderingIntoThinkingOnTheSameSearch) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    engine.Send("position startpos moves e2e4 e7e5");
    engine.Send("go ponder wtime 3000 btime 3000 winc 0 binc 0");
    // Without a budget the search goes deep and never answers by itself.
    std::vector<std::string> before;
    while (before.empty() || Field(before.back(), "depth") < 6)
        for (const std::string& l : ReadUntilWithoutBestMove(engine, "info depth"))
            if (Field(l, "seldepth") >= 0) before.push_back(l);
    engine.Send("isready");
    for (const std::string& l : ReadUntilWithoutBestMove(engine, "readyok"))
        if (Field(l, "seldepth") >= 0) before.push_back(l);

    // The same search goes on under the clock: deeper, with more nodes and a
    // fuller table, never from the start again.
    engine.Send("ponderhit");
    std::vector<std::string> after = ReadUntil(engine, "bestmove");
    for (const std::string& l : after) {
        if (Field(l, "seldepth") < 0) continue;
        EXPECT_GE(Field(l, "depth"), Field(before.back(), "depth")) << l;
        EXPECT_GT(Field(l, "nodes"), Field(before.back(), "nodes")) << l;
        EXPECT_GE(Field(l, "hashfull"), Field(before.back(), "hashfull")) << l;
    }
    // "bestmove X ponder Y", both legal in turn.
    ASSERT_FALSE(after.empty());
    std::vector<std::string> answer = WordsAfter(after.back(), "bestmove");
    ASSERT_EQ(answer.size(), 3u) << after.back();
    EXPECT_EQ(answer[1], "ponder");
    EXPECT_TRUE(LineIsLegal({"e2e4", "e7e5"}, {answer[0], answer[2]})) << after.back();

    // "stop" ends pondering with a move at once.
    engine.Send("go ponder wtime 3000 btime 3000");
    ReadUntil(engine, "info depth");
    engine.Send("stop");
    EXPECT_TRUE(LineIsLegal({"e2e4", "e7e5"}, {BestMove(ReadUntil(engine, "bestmove"))}));
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, SearchesThatEndByThemselvesWaitForStopOrPonderhit) {
    // A mate in one is found at once; the move still waits for the GUI, and
    // the book has no say in an endless search of the start position.
    EngineProcess engine({});
    Handshake(engine);
    struct WaitCase {
        const char* position;
        const char* go;
        const char* release;  // what lets the move out
        const char* best;     // the move, or null for any legal one
    };
    const WaitCase cases[] = {
        {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go infinite", "stop", "a1a8"},
        {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go ponder wtime 9000 btime 9000",
         "ponderhit", "a1a8"},
        {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go infinite", "stop", "0000"},
        {"position startpos", "go infinite", "stop", nullptr},
    };
    for (const WaitCase& c : cases) {
        engine.Send(c.position);
        engine.Send(c.go);
        std::string line;
        ASSERT_TRUE(engine.ReadLine(line)) << c.position;
        EXPECT_EQ(line.rfind("info depth ", 0), 0u) << c.position << ": " << line;
        engine.Send("isready");
        ReadUntilWithoutBestMove(engine, "readyok");
        engine.Send(c.release);
        std::string best = BestMove(ReadUntil(engine, "bestmove"));
        if (c.best)
            EXPECT_EQ(best, c.best) << c.position;
        else
            EXPECT_TRUE(LineIsLegal({}, {best})) << best;
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, SearchmovesKeepsTheRootToTheMovesGiven) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("position startpos");
    // The book moves of the start position are not among them; the move
    // that is no move is named and passed over.
    engine.Send("go depth 4 searchmoves a2a3 h2h3 e2e5");
    std::vector<std::string> lines = ReadUntil(engine, "bestmove");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "info string searchmoves: e2e5 is not a legal move");
    int infos = 0;
    for (const std::string& l : lines) {
        if (Field(l, "seldepth") < 0) continue;
        std::vector<std::string> pv = WordsAfter(l, "pv");
        ASSERT_FALSE(pv.empty()) << l;
        EXPECT_TRUE(pv[0] == "a2a3" || pv[0] == "h2h3") << l;
        infos++;
    }
    EXPECT_GE(infos, 3);
    std::string best = BestMove(lines);
    EXPECT_TRUE(best == "a2a3" || best == "h2h3") << best;
    // A single move is searched too, and is the answer.
    engine.Send("go depth 4 searchmoves g1h3");
    EXPECT_EQ(BestMove(ReadUntil(engine, "bestmove")), "g1h3");
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, InfoLinesHoldLegalLinesAndGrowingFigures) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    const std::vector<std::string> game = {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4"};
    std::string position = "position startpos moves";
    for (const std::string& m : game) position += " " + m;
    engine.Send(position);
    engine.Send("go depth 7");
    std::vector<std::string> lines = ReadUntil(engine, "bestmove");
    long long depth = 0, nodes = 0;
    for (const std::string& l : lines) {
        if (Field(l, "seldepth") < 0) continue;
        EXPECT_GE(Field(l, "depth"), depth) << l;
        EXPECT_GE(Field(l, "nodes"), nodes) << l;
        EXPECT_GE(Field(l, "seldepth"), 1) << l;
        depth = Field(l, "depth");
        nodes = Field(l, "nodes");
        EXPECT_TRUE(LineIsLegal(game, WordsAfter(l, "pv"))) << l;
    }
    EXPECT_EQ(depth, 7);
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, EverySearchStartsWithEmptyTables) {
    // The same search gives the same figures whatever ran before it: another
    // search of the position, an endless one stopped, the benchmark.
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    engine.Send("position startpos moves e2e4 c7c5");
    // Depth, nodes, table fill and line of each iteration.
    auto figures = [&engine]() {
        std::vector<std::string> seen;
        engine.Send("go depth 6");
        for (const std::string& l : ReadUntil(engine, "bestmove")) {
            if (Field(l, "seldepth") < 0) continue;
            std::vector<std::string> pv = WordsAfter(l, "pv");
            std::string text = std::to_string(Field(l, "depth")) + " " +
                               std::to_string(Field(l, "nodes")) + " " +
                               std::to_string(Field(l, "hashfull"));
            for (const std::string& m : pv) text += " " + m;
            seen.push_back(text);
        }
        return seen;
    };
    const std::vector<std::string> first = figures();
    ASSERT_GE(first.size(), 5u);
    EXPECT_EQ(figures(), first);
    engine.Send("go infinite");
    ReadUntil(engine, "info depth 7");
    engine.Send("stop");
    ReadUntil(engine, "bestmove");
    EXPECT_EQ(figures(), first);
    engine.Send("bench");
    ReadUntil(engine, "Nodes/second", 120000);
    EXPECT_EQ(figures(), first);
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, ALongSearchNamesTheRootMoveItSearches) {
    EngineProcess engine({});
    Handshake(engine);
    engine.Send("setoption name OwnBook value false");
    engine.Send("position startpos moves d2d4");
    engine.Send("go infinite");
    static const std::regex kCurrMove(
        R"(^info depth \d+ currmove ([a-h][1-8][a-h][1-8]) currmovenumber (\d+)$)");
    std::smatch m;
    std::string line;
    while (engine.ReadLine(line, 60000) && !std::regex_match(line, m, kCurrMove)) {
    }
    ASSERT_TRUE(std::regex_match(line, m, kCurrMove)) << line;
    EXPECT_TRUE(LineIsLegal({"d2d4"}, {m[1]})) << line;
    const int number = std::stoi(m[2]);
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 20);
    engine.Send("stop");
    EXPECT_TRUE(LineIsLegal({"d2d4"}, {BestMove(ReadUntil(engine, "bestmove"))}));
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
}

TEST(Uci, MatchAgainstTheXboardSideOfTheEngine) {
    // The UCI side plays White on a clock of its own; the xboard copy answers
    // each move at a shallow depth. Every move is checked, and the UCI side
    // must never overstep its clock.
    EngineProcess uci({});
    EngineProcess xboard({"xboard", "-sd", "2"});
    Handshake(uci);
    xboard.Send("new");
    static const std::regex kMoveLine(R"(^\d+\. \.\.\. ([a-h][1-8][a-h][1-8][nbrq]?)$)");
    testing::ReplayStart();
    std::string moves;
    int clock = 8000;  // milliseconds left for the UCI side
    int plies = 0;
    while (plies < 120) {
        uci.Send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        auto start = std::chrono::steady_clock::now();
        uci.Send("go wtime " + std::to_string(clock) + " btime 8000 winc 50 binc 50");
        std::string best = BestMove(ReadUntil(uci, "bestmove"));
        clock += 50 - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
        ASSERT_GT(clock, 0) << "lost on time at ply " << plies;
        ASSERT_NE(best, "0000") << "no move while the game goes on, ply " << plies;
        ASSERT_TRUE(testing::ReplayMove(best)) << best << " at ply " << plies;
        moves += " " + best;
        plies++;
        if (testing::ReplayGameOver()) break;

        xboard.Send(best);
        std::string line;
        while (xboard.ReadLine(line) && line.empty()) {
        }
        std::smatch m;
        if (!std::regex_match(line, m, kMoveLine)) break;  // a result line ends the game
        ASSERT_TRUE(testing::ReplayMove(m[1])) << m[1] << " at ply " << plies;
        moves += " " + std::string(m[1]);
        plies++;
        if (testing::ReplayGameOver()) break;
    }
    EXPECT_GT(plies, 20);
    uci.Send("quit");
    xboard.Send("quit");
    EXPECT_EQ(uci.Finish(), 0);
    EXPECT_EQ(xboard.Finish(), 0);
}

}  // namespace
}  // namespace velmorant
