// The engine's logs, "depth.log" and "trace.log", when their names in the
// working directory are taken by something other than a plain file: the
// engine must write through no link, block on no pipe, and play on without
// a log it cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine_process.h"
#include "engine_run.h"
#include "process.h"

namespace velmorant {
namespace {

namespace fs = std::filesystem;
using testing::CountOccurrences;

const std::string kPrecious = "a file the engine has no business writing\n";

struct LogCase {
    const char* name;
    const char* log;  // the log whose name is taken
    // Takes the log's name in the working directory; `outside` is a
    // directory of the test's own beside it.
    std::function<void(const fs::path& log, const fs::path& outside)> take;
    // True when what was outside is as the case left it.
    std::function<bool(const fs::path& outside)> outsideKept;
};

// Names the case in test reports.
void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

// A file outside the working directory with text no log holds.
fs::path PreciousFile(const fs::path& outside) {
    fs::path file = outside / "precious.txt";
    std::ofstream(file) << kPrecious;
    return file;
}

bool PreciousKept(const fs::path& outside) {
    return testing::ReadFile((outside / "precious.txt").string()) == kPrecious;
}

const LogCase kCases[] = {
    {"LinkToAFile", "depth.log",
     [](const fs::path& log, const fs::path& outside) {
         fs::create_symlink(PreciousFile(outside), log);
     },
     PreciousKept},
    {"LinkToAFileNotThereYet", "trace.log",
     [](const fs::path& log, const fs::path& outside) {
         fs::create_symlink(outside / "new.txt", log);
     },
     [](const fs::path& outside) { return !fs::exists(fs::symlink_status(outside / "new.txt")); }},
    {"HardLinkToAFile", "depth.log",
     [](const fs::path& log, const fs::path& outside) {
         fs::create_hard_link(PreciousFile(outside), log);
     },
     PreciousKept},
    {"Directory", "trace.log",
     [](const fs::path& log, const fs::path&) { fs::create_directory(log); },
     [](const fs::path&) { return true; }},
    {"PipeNobodyReads", "depth.log",
     [](const fs::path& log, const fs::path&) { mkfifo(log.c_str(), 0600); },
     [](const fs::path&) { return true; }},
};

class LogNameTaken : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogNameTaken, EnginePlaysOnWithoutThatLogAndSaysSoOnce) {
    const LogCase& c = GetParam();
    char pattern[] = "/tmp/velmorant-outside-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path outside(pattern);

    testing::EngineOptions options;
    options.args = {"xboard", "-sd", "2"};
    options.input = "new\ngo\nquit\n";
    options.timeoutSeconds = 30;
    options.prepare = [&](const fs::path& dir) { c.take(dir / c.log, outside); };
    testing::EngineRun run = testing::RunEngine(options);
    const bool kept = c.outsideKept(outside);
    fs::remove_all(outside);

    // 1. The game is played to its end, with a move from the engine.
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1. ... "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Bye, Thanks for the match.\n"), std::string::npos);

    // 2. Nothing outside the working directory was written.
    EXPECT_TRUE(kept);

    // 3. One word about the log, none about the other, which is written.
    const std::string other = std::string(c.log) == "depth.log" ? "trace.log" : "depth.log";
    EXPECT_EQ(CountOccurrences(run.err, std::string(c.log) + ": "), 1) << run.err;
    EXPECT_NE(run.err.find("playing on without it"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(other), std::string::npos) << run.err;
    EXPECT_TRUE(run.files.count(other));
}

INSTANTIATE_TEST_SUITE_P(Table, LogNameTaken, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LogCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LogFiles, ALogLeftByAnEarlierRunIsWrittenAnew) {
    testing::EngineOptions options;
    options.args = {"xboard", "-sd", "2"};
    options.input = "new\ngo\nquit\n";
    options.files["depth.log"] = "left by an earlier run\n";
    testing::EngineRun run = testing::RunEngine(options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.files["depth.log"].find("left by an earlier run"), std::string::npos);
    EXPECT_NE(run.files["depth.log"].find("Game Score"), std::string::npos)
        << run.files["depth.log"];
}

// A GUI's tournament of the engine against itself runs two in one directory.
// The first keeps depth.log and trace.log; the second, finding depth.log
// held, writes logs named with its process id and says so once. Once the
// first has left, the next engine has depth.log again, written anew.
TEST(LogFiles, ASecondEngineInTheSameDirectoryWritesLogsOfItsOwn) {
    const std::string dir = process::MakeScratchDirectory("velmorant-logs");
    ASSERT_FALSE(dir.empty());
    std::ofstream(fs::path(dir) / "opening.epd") << testing::ShippedBook();
    auto read = [&dir](const std::string& name) {
        return testing::ReadFile((fs::path(dir) / name).string());
    };
    // Plays a move from a position of its own and waits until it is logged.
    auto playMove = [](testing::EngineProcess& engine, const std::string& setup, int ping) {
        engine.Send(setup + "go\nping " + std::to_string(ping));
        std::string line;
        while (engine.ReadLine(line) && line != "pong " + std::to_string(ping)) {
        }
        EXPECT_EQ(line, "pong " + std::to_string(ping));
    };
    const std::string middleGame = "setboard 2r3k1/pp3pp1/4p2p/3n4/3P4/P4N2/1P3PPP/2R3K1 w - -\n";
    const std::string ending = "setboard 4k3/8/8/8/8/8/4P3/4K3 w - -\n";
    // The last rank as the log shows it after a move of the ending; no move
    // of the middle game leaves it so.
    const std::string endingBoard = " - - - - k - - -\n";
    const std::vector<std::string> args = {"xboard", "-sd", "2"};

    testing::EngineProcess first(args, dir, dir + ".first");
    playMove(first, middleGame, 1);
    testing::EngineProcess second(args, dir, dir + ".second");
    playMove(second, ending, 1);
    const std::string pid = std::to_string(second.Pid());

    // 1. The first engine's log is whole and its own, and it goes on
    // writing it.
    EXPECT_EQ(CountOccurrences(read("depth.log"), "Game Score"), 1) << read("depth.log");
    playMove(first, "", 2);
    EXPECT_EQ(CountOccurrences(read("depth.log"), "Game Score"), 2) << read("depth.log");
    EXPECT_EQ(CountOccurrences(read("depth.log"), endingBoard), 0) << read("depth.log");

    // 2. The second writes its own, and says so once.
    EXPECT_EQ(CountOccurrences(read("depth." + pid + ".log"), "Game Score"), 1);
    EXPECT_EQ(CountOccurrences(read("depth." + pid + ".log"), endingBoard), 1);
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / ("trace." + pid + ".log")));
    const std::string said = testing::ReadFile(dir + ".second");
    EXPECT_EQ(CountOccurrences(said, "\n"), 1) << said;
    EXPECT_NE(said.find("depth." + pid + ".log"), std::string::npos) << said;
    EXPECT_NE(said.find("trace." + pid + ".log"), std::string::npos) << said;
    EXPECT_EQ(testing::ReadFile(dir + ".first"), "");

    // 3. Both gone, a single engine has depth.log, from empty.
    first.Send("quit");
    second.Send("quit");
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(second.Finish(), 0);
    {
        testing::EngineProcess next(args, dir, dir + ".next");
        playMove(next, ending, 1);
        EXPECT_EQ(CountOccurrences(read("depth.log"), "Game Score"), 1) << read("depth.log");
        EXPECT_EQ(CountOccurrences(read("depth.log"), endingBoard), 1) << read("depth.log");
        next.Send("quit");
        EXPECT_EQ(next.Finish(), 0);
        EXPECT_EQ(testing::ReadFile(dir + ".next"), "");
    }
    int logs = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".log") logs++;
    EXPECT_EQ(logs, 4);  // depth.log, trace.log and the second engine's two

    fs::remove_all(dir);
    for (const char* which : {".first", ".second", ".next"}) fs::remove(dir + which);
}

}  // namespace
}  // namespace velmorant
