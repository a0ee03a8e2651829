/*
 * Keeps the record of a match in memory and carries it through a line-based text file. Record
 * enters one game at a time and raises a pair count once both partner games are in, so the counts
 * always follow from the games. Save writes what Text produces, and Load parses it by feeding each
 * game line back through Record, which applies the same checks to a file as to a live run. Text
 * and Load must therefore change together, as must FaultsText and ReadFaults.
 */
#include "match/run_state.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace velmorant::match {

namespace {

constexpr const char* kHeader = "velmorant match state 1";

// Indexed by engine A's half points; Text writes these words and Load searches them to get the
// index back.
const char* kScoreWords[3] = {"0", "1/2", "1"};

}  // namespace

std::string FaultsText(const Faults& f) {
    std::ostringstream out;
    out << f.crashes << ' ' << f.hangs << ' ' << f.illegal << ' ' << f.timeLosses << ' '
        << f.rejected << ' ' << f.wrongClaims << ' ' << f.protocol;
    return out.str();
}

bool ReadFaults(std::istream& in, Faults& f) {
    return static_cast<bool>(in >> f.crashes >> f.hangs >> f.illegal >> f.timeLosses >>
                             f.rejected >> f.wrongClaims >> f.protocol);
}

Faults& Faults::operator+=(const Faults& other) {
    crashes += other.crashes;
    hangs += other.hangs;
    illegal += other.illegal;
    timeLosses += other.timeLosses;
    rejected += other.rejected;
    wrongClaims += other.wrongClaims;
    protocol += other.protocol;
    return *this;
}

bool RunState::Record(int game, int opening, int halvesA, const Faults& faultsA,
                      const Faults& faultsB) {
    if (game < 0 || halvesA < 0 || halvesA > 2 || Played(game)) return false;
    // Flipping the lowest bit gives the other game of the pair: 6 and 7 name each other.
    const int partner = game ^ 1;
    const auto other = games_.find(partner);
    if (other != games_.end() && other->second.opening != opening) return false;
    games_[game] = Game{opening, halvesA};
    faults_[0] += faultsA;
    faults_[1] += faultsB;
    // The two scores add up to the index of the pair's kind: a win (2) and a draw (1) raise
    // counts_[3].
    if (other != games_.end()) counts_[halvesA + other->second.halvesA]++;
    return true;
}

int RunState::PairsDone() const {
    double pairs = 0;
    for (double c : counts_) pairs += c;
    return static_cast<int>(pairs);
}

int RunState::Tally(int halves) const {
    int n = 0;
    for (const auto& [game, g] : games_) n += g.halvesA == halves;
    return n;
}

std::string RunState::Text() const {
    std::ostringstream out;
    out << kHeader << '\n' << "settings " << settings_ << '\n' << "pentanomial";
    // The counts are doubles; the cast keeps a large one from being printed with an exponent, as
    // 1e+06.
    for (double c : counts_) out << ' ' << static_cast<long>(c);
    out << '\n'
        << "faults A " << FaultsText(faults_[0]) << '\n'
        << "faults B " << FaultsText(faults_[1]) << '\n';
    for (const auto& [game, g] : games_)
        out << "game " << game << " opening " << g.opening << " score " << kScoreWords[g.halvesA]
            << '\n';
    return out.str();
}

bool RunState::Save(const std::string& path, std::string& error) const {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << Text();
        // Flushing brings a write error out before the check, and the closing brace closes the
        // file before it is renamed.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}

bool RunState::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        error = path + " is no match state";
        return false;
    }
    // Everything is read into a separate state, so a refused file leaves this one as it was.
    RunState loaded(settings_);
    Pentanomial written{};
    bool named = false;
    for (int number = 2; std::getline(in, line); number++) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        bool ok = true;
        if (word == "settings") {
            // "settings " takes nine characters; the rest of the line is kept whole, spaces
            // included.
            const std::string settings = line.size() > 9 ? line.substr(9) : "";
            named = true;
            if (settings != settings_) {
                error = path + " belongs to another run:\n  it has: " + settings +
                        "\n  this is: " + settings_;
                return false;
            }
        } else if (word == "pentanomial") {
            for (double& c : written) ok = ok && static_cast<bool>(words >> c);
        } else if (word == "faults") {
            std::string engine;
            words >> engine;
            ok = (engine == "A" || engine == "B") &&
                 ReadFaults(words, loaded.faults_[engine == "A" ? 0 : 1]);
        } else if (word == "game") {
            int game = -1, opening = -1, halves = -1;
            std::string openingWord, scoreWord, score;
            words >> game >> openingWord >> opening >> scoreWord >> score;
            for (int h = 0; h < 3; h++)
                if (score == kScoreWords[h]) halves = h;
            ok = words && openingWord == "opening" && scoreWord == "score" &&
                 loaded.Record(game, opening, halves, Faults{}, Faults{});
        } else {
            // A blank line ends here too and makes the file unreadable.
            ok = false;
        }
        if (!ok) {
            error = path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    if (!named) {
        error = path + " names no settings";
        return false;
    }
    // Exact comparison works because both sides hold whole numbers. Without a pentanomial line,
    // written stays all zero and matches only while no pair is complete.
    if (written != loaded.counts_) {
        error = path + ": its pentanomial counts do not match its games";
        return false;
    }
    *this = loaded;
    return true;
}

}  // namespace velmorant::match
