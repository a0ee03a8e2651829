/*
 * Starts the engine binary as a child process and talks to it line by line over two pipes. A
 * constructor spawns the child and keeps its pid and pipe ends; Send and ReadLine then carry the
 * conversation, and Finish ends it by closing the input and collecting the exit status. The free
 * functions at the end read up to an expected line and pick words or numbers out of it.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <fstream>

#include "engine_run.h"
#include "process.h"

namespace velmorant::testing {

namespace fs = std::filesystem;

EngineProcess::EngineProcess(const std::vector<std::string>& args) {
    dir_ = process::MakeScratchDirectory("velmorant-proc");
    if (dir_.empty()) return;
    {
        // The inner scope closes the stream, so the book is fully written before the engine
        // starts.
        std::ofstream book(fs::path(dir_) / "opening.epd", std::ios::binary);
        book << ShippedBook();
    }
    process::PipedChild child = process::SpawnPiped(VELMORANT_BINARY, args, dir_, -1);
    pid_ = child.pid;
    toEngine_ = child.toChild;
    fromEngine_ = child.fromChild;
}

EngineProcess::EngineProcess(const std::vector<std::string>& args, const std::string& directory,
                             const std::string& errorFile)
    : dir_(directory), ownsDir_(false) {
    int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    process::PipedChild child = process::SpawnPiped(VELMORANT_BINARY, args, dir_, err);
    if (err >= 0) close(err);
    pid_ = child.pid;
    toEngine_ = child.toChild;
    fromEngine_ = child.fromChild;
}

EngineProcess::~EngineProcess() {
    process::Kill(pid_);
    if (toEngine_ >= 0) close(toEngine_);
    if (fromEngine_ >= 0) close(fromEngine_);
    if (ownsDir_ && !dir_.empty()) fs::remove_all(dir_);
}

void EngineProcess::Send(const std::string& line) {
    process::WriteAll(toEngine_, line + "\n");
}

bool EngineProcess::ReadLine(std::string& line, int timeoutMs) {
    return process::ReadLine(fromEngine_, pending_, line, timeoutMs) == process::Read::kLine;
}

int EngineProcess::Finish(int timeoutMs) {
    if (toEngine_ >= 0) {
        close(toEngine_);
        // Marked closed so that the destructor does not close a descriptor number that may since
        // have been reused.
        toEngine_ = -1;
    }
    int status = 0;
    // On a timeout pid_ is kept, so the destructor still passes it to Kill.
    if (pid_ <= 0 || !process::WaitForExit(pid_, timeoutMs, status)) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ReadUntil(EngineProcess& engine, const std::string& prefix,
                                   int timeoutMs) {
    std::vector<std::string> lines;
    std::string line;
    while (engine.ReadLine(line, timeoutMs)) {
        lines.push_back(line);
        if (line.rfind(prefix, 0) == 0) break;
    }
    return lines;
}

std::vector<std::string> WordsAfter(const std::string& line, const std::string& word) {
    std::vector<std::string> words;
    std::istringstream in(line);
    bool found = false;
    for (std::string w; in >> w;) {
        if (found) words.push_back(w);
        // Updated after the push, so the word itself is left out but later repeats stay: "a 5 a 6"
        // after "a" gives 5, a, 6.
        found = found || w == word;
    }
    return words;
}

long long Field(const std::string& line, const std::string& word) {
    const std::vector<std::string> after = WordsAfter(line, word);
    // A following word that is not a number gives 0, not -1.
    return after.empty() ? -1 : std::atoll(after[0].c_str());
}

}  // namespace velmorant::testing
