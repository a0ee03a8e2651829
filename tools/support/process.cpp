/*
 * Each child is made by fork and exec, with plain descriptors as the only link to it. SpawnPiped
 * builds two pipes around Spawn and keeps the parent's ends, which WriteAll and ReadLine then use.
 * ReadLine carries unread bytes between calls in the caller's buffer, so one buffer must stay with
 * one descriptor. A child stays a zombie until WaitForExit or Kill collects it.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace velmorant::process {

namespace {

// The descriptor a child gets for a stream: the one given, or /dev/null.
int OrNull(int fd, int flags) {
    return fd >= 0 ? fd : open("/dev/null", flags);
}

}  // namespace

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, int in, int out, int err) {
    pid_t pid = fork();
    // The parent leaves here with the pid, or with -1 if fork failed; only the child goes on.
    if (pid != 0) return pid;

    // The child: its directory, its streams, then the program.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    dup2(OrNull(in, O_RDONLY), 0);
    dup2(OrNull(out, O_WRONLY), 1);
    dup2(OrNull(err, O_WRONLY), 2);
    // Drops the inherited originals, including the parent's pipe ends: a child holding the write
    // end of its own input would never see end of file.
    for (int fd = 3; fd < 256; fd++) close(fd);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    std::string path = program;
    argv.push_back(path.data());
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
}

PipedChild SpawnPiped(const std::string& program, const std::vector<std::string>& args,
                      const std::string& directory, int err) {
    PipedChild child;
    int in[2], out[2];
    if (pipe(in) != 0) return child;
    if (pipe(out) != 0) {
        close(in[0]), close(in[1]);
        return child;
    }
    child.pid = Spawn(program, args, directory, in[0], out[1], err);
    // With the parent's copy of out[1] open, reading fromChild would never report the end of the
    // stream.
    close(in[0]);
    close(out[1]);
    if (child.pid < 0) {
        close(in[1]), close(out[0]);
        return child;
    }
    child.toChild = in[1];
    child.fromChild = out[0];
    // A child that has gone must not take the writer with it.
    signal(SIGPIPE, SIG_IGN);
    return child;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (fd >= 0 && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

Read ReadLine(int fd, std::string& pending, std::string& line, long timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered text goes first, even with a zero timeout: "a\nb" yields "a" and leaves "b"
        // pending.
        size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return Read::kLine;
        }
        if (fd < 0) return Read::kClosed;
        // Rounded up: a wait of a millisecond still looks into the pipe.
        const long left = std::chrono::ceil<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return Read::kTimeout;
        pollfd ready{fd, POLLIN, 0};
        const int got = poll(&ready, 1, static_cast<int>(left));
        if (got == 0) return Read::kTimeout;
        // An interrupted poll retries with the time left recomputed.
        if (got < 0) continue;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        // An unfinished last line stays in `pending`.
        if (n <= 0) return Read::kClosed;
        pending.append(buffer, static_cast<size_t>(n));
    }
}

bool WaitForExit(pid_t pid, long timeoutMs, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Kill(pid_t pid) {
    // To kill(), 0 or a negative pid means a group or many processes.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string MakeScratchDirectory(const std::string& prefix) {
    // mkdtemp overwrites the six X's in place, so `pattern` becomes the real path.
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
}

}  // namespace velmorant::process
