#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine_run.h"

namespace velmorant::testing {

namespace fs = std::filesystem;

EngineProcess::EngineProcess(const std::vector<std::string>& args) {
    char pattern[] = "/tmp/velmorant-proc-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    {
        std::ofstream book(fs::path(dir_) / "opening.epd", std::ios::binary);
        book << ShippedBook();
    }
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(dir_.c_str()) != 0) _exit(126);
        dup2(in[0], 0);
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        std::string program = VELMORANT_BINARY;
        argv.push_back(program.data());
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toEngine_ = in[1];
    fromEngine_ = out[0];
    signal(SIGPIPE, SIG_IGN);
}

EngineProcess::~EngineProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (toEngine_ >= 0) close(toEngine_);
    if (fromEngine_ >= 0) close(fromEngine_);
    if (!dir_.empty()) fs::remove_all(dir_);
}

void EngineProcess::Send(const std::string& line) {
    if (toEngine_ < 0) return;
    std::string text = line + "\n";
    ssize_t written = write(toEngine_, text.data(), text.size());
    (void)written;
}

bool EngineProcess::ReadLine(std::string& line, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || fromEngine_ < 0) return false;
        pollfd fd{fromEngine_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[4096];
        ssize_t got = read(fromEngine_, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

int EngineProcess::Finish(int timeoutMs) {
    if (toEngine_ >= 0) {
        close(toEngine_);
        toEngine_ = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (pid_ > 0) {
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

}  // namespace velmorant::testing
