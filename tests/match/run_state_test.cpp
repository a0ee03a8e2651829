// A match run's bookkeeping: games into pairs, pairs into pentanomial
// counts, and the state file a stopped run goes on from.
#include "match/run_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_run.h"

namespace velmorant::match {
namespace {

namespace fs = std::filesystem;

// Game numbers carry the pairing: games 2p and 2p + 1 make up pair p, and engine A has White in
// the even one.
TEST(GamePairs, EachPairCountsOnceBothGamesAreIn) {
    // Engine A's points in halves, White game first: the pair's bin is the
    // sum.
    struct Case {
        int white, black, bin;
    };
    // These are all nine combinations of 0, 1 or 2 halves in two games, so the bins 0 to 4 are
    // reached 1, 2, 3, 2 and 1 times.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {2, 0, 2}, {1, 1, 2},
                          {0, 2, 2}, {2, 1, 3}, {1, 2, 3}, {2, 2, 4}};
    RunState state("s");
    for (int pair = 0; pair < 9; pair++) {
        const Case& c = cases[pair];
        // The odd game goes in first, since games may finish in either order; only the arrival of
        // the second one completes the pair.
        ASSERT_TRUE(state.Record(2 * pair + 1, pair, c.black, {}, {}));
        EXPECT_EQ(state.PairsDone(), pair) << "half a pair is not counted";
        ASSERT_TRUE(state.Record(2 * pair, pair, c.white, {}, {}));
        EXPECT_EQ(state.PairsDone(), pair + 1);
    }
    EXPECT_EQ(state.Counts(), (Pentanomial{1, 2, 3, 2, 1}));
    // Wins, draws and losses count single games: in the 18 games each of the three results occurs
    // six times.
    EXPECT_EQ(state.Wins(), 6);
    EXPECT_EQ(state.Draws(), 6);
    EXPECT_EQ(state.Losses(), 6);
    EXPECT_TRUE(RunState::AIsWhite(4));
    EXPECT_FALSE(RunState::AIsWhite(5));
    EXPECT_EQ(RunState::PairOf(5), 2);
}

TEST(GamePairs, RefusesAGameTwiceOrAPartnerFromAnotherOpening) {
    RunState state("s");
    ASSERT_TRUE(state.Record(0, 7, 2, {}, {}));
    EXPECT_FALSE(state.Record(0, 7, 1, {}, {}));
    EXPECT_FALSE(state.Record(1, 8, 1, {}, {}));
    // Three halves is more than one game can give, so the result is refused although game 2 is
    // still free.
    EXPECT_FALSE(state.Record(2, 3, 3, {}, {}));
    // A refused game leaves nothing behind, so game 1 can still be recorded with opening 7, and 2
    // + 1 halves put the pair in bin 3.
    EXPECT_EQ(state.GamesPlayed(), 1);
    EXPECT_TRUE(state.Record(1, 7, 1, {}, {}));
    EXPECT_EQ(state.Counts(), (Pentanomial{0, 0, 0, 1, 0}));
}

TEST(GamePairs, FaultsAddUpForEachEngine) {
    RunState state("s");
    Faults crash, twoIllegal;
    crash.crashes = 1;
    twoIllegal.illegal = 2;
    state.Record(0, 0, 0, crash, {});
    // The two fault arguments go by engine, A then B, and not by colour: B has White in game 1,
    // yet the illegal moves are added to A.
    state.Record(1, 0, 2, twoIllegal, crash);
    EXPECT_EQ(state.FaultsOf(0).crashes, 1);
    EXPECT_EQ(state.FaultsOf(0).illegal, 2);
    EXPECT_EQ(state.FaultsOf(0).Total(), 3);
    EXPECT_EQ(state.FaultsOf(1).Total(), 1);
}

class StateFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name into this buffer, so it has to be a writable array; each
        // test gets a directory of its own.
        char pattern[] = "/tmp/velmorant-state-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = (dir_ / "run.state").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A run stopped after five games: pairs 0 and 1 whole, half of pair 2.
    RunState Stopped(const std::string& settings) {
        RunState state(settings);
        Faults hang;
        hang.hangs = 1;
        // Pair 0 scores 2 + 1 = 3 halves and pair 1 scores 0, which gives the counts 1 0 0 1 0;
        // game 4 stays out of them until game 5 arrives.
        state.Record(0, 4, 2, {}, {});
        state.Record(1, 4, 1, {}, hang);
        state.Record(2, 9, 0, {}, {});
        state.Record(3, 9, 0, {}, {});
        state.Record(4, 1, 1, {}, {});
        return state;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(StateFile, ResumesWhereTheRunStopped) {
    std::string error;
    ASSERT_TRUE(Stopped("engines x y").Save(path_, error)) << error;
    // A finished save leaves no temporary file beside the state.
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));

    RunState resumed("engines x y");
    ASSERT_TRUE(resumed.Load(path_, error)) << error;
    EXPECT_EQ(resumed.Text(), Stopped("engines x y").Text());
    EXPECT_EQ(resumed.Counts(), (Pentanomial{1, 0, 0, 1, 0}));
    EXPECT_EQ(resumed.FaultsOf(1).hangs, 1);
    // What is left to play: game 5, the other half of pair 2, from the same
    // opening, then pair 3.
    EXPECT_TRUE(resumed.Played(4));
    EXPECT_FALSE(resumed.Played(5));
    // Game 4 was played from opening 1, and the loaded state still holds its partner to that, so
    // opening 2 is refused.
    EXPECT_FALSE(resumed.Record(5, 2, 1, {}, {}));
    EXPECT_TRUE(resumed.Record(5, 1, 2, {}, {}));
    EXPECT_EQ(resumed.Counts(), (Pentanomial{1, 0, 0, 2, 0}));

    // Saved again over the old file, and read back.
    ASSERT_TRUE(resumed.Save(path_, error));
    RunState again("engines x y");
    ASSERT_TRUE(again.Load(path_, error));
    EXPECT_EQ(again.PairsDone(), 3);
}

TEST_F(StateFile, RefusesAnotherRunsStateOrOneThatContradictsItself) {
    std::string error;
    ASSERT_TRUE(Stopped("engines x y").Save(path_, error));
    RunState other("engines x z");
    EXPECT_FALSE(other.Load(path_, error));
    EXPECT_NE(error.find("another run"), std::string::npos) << error;
    // A refused load leaves the run empty, with no games taken over.
    EXPECT_EQ(other.GamesPlayed(), 0);

    // Counts that the games do not give.
    std::string text = testing::ReadFile(path_);
    // The replaced text is 21 characters long; only the count of bin 3 changes, while the recorded
    // games still give 1.
    text.replace(text.find("pentanomial 1 0 0 1 0"), 21, "pentanomial 1 0 0 2 0");
    // The unnamed stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(path_) << text;
    RunState same("engines x y");
    EXPECT_FALSE(same.Load(path_, error));
    EXPECT_NE(error.find("do not match"), std::string::npos) << error;

    std::ofstream(path_) << "something else\n";
    EXPECT_FALSE(same.Load(path_, error));
    EXPECT_FALSE(same.Load((dir_ / "missing").string(), error));
}

}  // namespace
}  // namespace velmorant::match
