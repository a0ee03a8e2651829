/*
 * Runs one engine process in a throwaway directory tree and gathers what it leaves behind.
 * RunEngine lays out the working directory, starts the copied binary with its standard streams
 * tied to files, waits for it, then reads those files and the working directory into an EngineRun
 * before the tree is removed. With files in place of pipes, nothing has to be read while the
 * engine runs.
 */
#include "engine_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "process.h"

namespace velmorant::testing {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ShippedBook() {
    return ReadFile(std::string(VELMORANT_SOURCE_DIR) + "/data/opening.epd");
}

int CountOccurrences(const std::string& text, const std::string& what) {
    int count = 0;
    // The search moves on by one character, so overlapping hits count: "aa" occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}

static void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

EngineRun RunEngine(const EngineOptions& options) {
    EngineRun run;
    // A writable array, because mkdtemp puts the name it chose over the X's.
    char pattern[] = "/tmp/velmorant-e2e-XXXXXX";
    char* dir = mkdtemp(pattern);
    if (!dir) return run;
    fs::path work(dir);
    // Inputs live one level up so that the working directory holds only what
    // the engine writes and what the test put there.
    fs::path io = work / ".io";
    fs::create_directory(io);
    fs::path root = work / "wd";
    fs::create_directory(root);
    if (options.withBook) WriteFile(root / "opening.epd", ShippedBook());
    // Written after the shipped book, so a test's own "opening.epd" replaces it.
    for (const auto& [name, text] : options.files) WriteFile(root / name, text);
    if (options.prepare) options.prepare(root);
    WriteFile(io / "stdin", options.input);

    // The binary under test is copied so it cannot find a book beside itself.
    const fs::path source = options.program.empty() ? VELMORANT_BINARY : options.program;
    fs::path binary = io / source.filename();
    fs::copy_file(source, binary);

    int in = open((io / "stdin").c_str(), O_RDONLY);
    int out = open((io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((io / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = process::Spawn(binary.string(), options.args, root.string(), in, out, err);
    close(in), close(out), close(err);
    if (pid < 0) {
        fs::remove_all(work);
        return run;
    }

    int wstatus = 0;
    if (!process::WaitForExit(pid, options.timeoutSeconds * 1000L, wstatus)) {
        process::Kill(pid);
        run.timedOut = true;
    }
    // An engine ended by a signal fails WIFEXITED and keeps the default status of -1.
    if (!run.timedOut && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);

    run.out = ReadFile((io / "stdout").string());
    run.err = ReadFile((io / "stderr").string());
    // Only regular files directly in the directory are read; opening a pipe that prepare made
    // would block with no writer at its other end.
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_regular_file())
            run.files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    fs::remove_all(work);
    return run;
}

}  // namespace velmorant::testing
