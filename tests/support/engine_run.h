// Runs the built engine end to end: in a fresh temporary working directory,
// with given arguments, files and standard input.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmorant::testing {

struct EngineRun {
    int status = -1;  // exit status, or -1 if killed by a signal or the timeout
    bool timedOut = false;
    std::string out;                           // everything written to standard output
    std::string err;                           // everything written to standard error
    std::map<std::string, std::string> files;  // files left in the working directory
};

struct EngineOptions {
    std::string program;  // what to run: the built engine when empty
    std::vector<std::string> args;
    std::string input;                         // standard input
    std::map<std::string, std::string> files;  // written into the directory first
    bool withBook = true;                      // copy the shipped book in first
    int timeoutSeconds = 120;
    // Run on the working directory once the files are in it, for what plain
    // text cannot make: pipes, links, directories.
    std::function<void(const std::filesystem::path& dir)> prepare = nullptr;
};

EngineRun RunEngine(const EngineOptions& options);

// The shipped opening book's text.
std::string ShippedBook();

// Reads a whole file; empty if it cannot be read.
std::string ReadFile(const std::string& path);

// Number of times a text occurs in another.
int CountOccurrences(const std::string& text, const std::string& what);

}  // namespace velmorant::testing
