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
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void Send(const std::string& line);  // writes line + "\n"
    // The next line of output, without its newline; false on timeout or end.
    bool ReadLine(std::string& line, int timeoutMs = 30000);
    // Closes the engine's input and waits for it; returns the exit status.
    int Finish(int timeoutMs = 30000);

private:
    int pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string pending_;
    std::string dir_;
};

}  // namespace velmorant::testing
