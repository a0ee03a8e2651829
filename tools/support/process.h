// Running a program as a child process, as the tests and the soak referee
// run the engine: in a working directory of its choosing, its standard
// streams wired to pipes or files, lines read back with a time limit, and
// its end awaited with a deadline.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmorant::process {

// Starts `program` with `args` in `directory`, its standard input, output
// and error on the given descriptors (-1: /dev/null). The descriptors stay
// open in the caller. Returns the child's pid, or -1 when it could not be
// started.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, int in, int out, int err);

// A child that reads from a pipe the caller writes to and writes to a pipe
// the caller reads.
struct PipedChild {
    pid_t pid = -1;
    int toChild = -1;    // write end of the child's standard input
    int fromChild = -1;  // read end of the child's standard output
};

// Spawn with pipes for standard input and output; standard error on `err`.
PipedChild SpawnPiped(const std::string& program, const std::vector<std::string>& args,
                      const std::string& directory, int err);

// Writes all of a text to a descriptor (nothing when it is closed).
void WriteAll(int fd, const std::string& text);

// What ReadLine found.
enum class Read { kLine, kTimeout, kClosed };

// The next line from a descriptor, without its newline, waiting at most
// timeoutMs; `pending` keeps what was read past the line for the next call.
Read ReadLine(int fd, std::string& pending, std::string& line, long timeoutMs);

// Waits up to timeoutMs for a child to end; true with its wait status when
// it did, false (the child still running) otherwise.
bool WaitForExit(pid_t pid, long timeoutMs, int& status);

// Kills a child that is still running and collects it.
void Kill(pid_t pid);

// A fresh directory under /tmp whose name starts with `prefix`; "" on failure.
std::string MakeScratchDirectory(const std::string& prefix);

}  // namespace velmorant::process
