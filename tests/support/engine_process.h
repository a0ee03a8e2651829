// A running engine process with pipes to its standard input and output, for
// tests that hold a conversation with it (protocol sessions, matches).
#pragma once

#include <string>
#include <vector>

namespace velmorant::testing {

class EngineProcess {
public:
    // Starts the built engine in a fresh temporary directory holding the
    // shipped book.
    explicit EngineProcess(const std::vector<std::string>& args);
    // Starts the built engine in `directory`, which it neither fills nor
    // removes (several may share one), its standard error written to the
    // file `errorFile`.
    EngineProcess(const std::vector<std::string>& args, const std::string& directory,
                  const std::string& errorFile);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void Send(const std::string& line);  // writes line + "\n"
    // The next line of output, without its newline; false on timeout or end.
    bool ReadLine(std::string& line, int timeoutMs = 30000);
    // Closes the engine's input and waits for it; returns the exit status.
    int Finish(int timeoutMs = 30000);
    // The process id, while it runs.
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string pending_;
    std::string dir_;
    bool ownsDir_ = true;  // dir_ is the process's own, removed with it
};

// Lines of an engine up to and including the first that starts with
// `prefix` (all it said, when none does before the timeout).
std::vector<std::string> ReadUntil(EngineProcess& engine, const std::string& prefix,
                                   int timeoutMs = 30000);

// The words of a line after `word`, up to the end.
std::vector<std::string> WordsAfter(const std::string& line, const std::string& word);

// The number after `word` in a line, or -1.
long long Field(const std::string& line, const std::string& word);

}  // namespace velmorant::testing
