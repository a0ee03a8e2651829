/*
 * Feeds the engine its standard input line by line from inside the engine's own looks at that
 * input. OpenStreams redirects descriptors 0 and 1 and installs OnLook, so it must run before
 * StartSchedule has any effect. OnLook then either counts ChecksLeft down or, when the engine
 * would wait on an empty pipe, releases the next line at once. With the schedule used up it turns
 * to WhenIdle. Printed text gathers in the memory file until TakeOutput reads and empties it.
 */
#include "scheduled_input.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "driver/tokens.h"
#include "fuzz_support.h"
#include "search/search.h"

namespace velmorant::fuzz {

void (*EachLook)();

namespace {

constexpr int kMaxDelay = 1000;

int InputPipe = -1;   // write end of the pipe on descriptor 0
int OutputFile = -1;  // the memory file on descriptor 1

std::vector<ScheduledLine> Schedule;
size_t NextLine;               // the next scheduled line to write
int ChecksLeft;                // clock checks before it is written
long long LastLookNodes = -1;  // node count at the last look
bool Running;                  // the hook delivers lines
IdleLine WhenIdle;
std::vector<std::string> Released;
size_t ScheduledReleased;

bool PipeEmpty() {
    int waiting = 0;
    ioctl(0, FIONREAD, &waiting);
    return waiting == 0;
}

// Writes the next scheduled line, with those due together with it.
void ReleaseNext() {
    // The first line goes out whatever its own delay, so the caller must know one is left. Delays
    // 3, 0, 2 send two lines and leave ChecksLeft at 2.
    do {
        WriteInput(Schedule[NextLine].text + "\n");
        Released.push_back(Schedule[NextLine].text);
        ScheduledReleased++;
        NextLine++;
    } while (NextLine < Schedule.size() && Schedule[NextLine].delay == 0);
    if (NextLine < Schedule.size()) ChecksLeft = Schedule[NextLine].delay;
}

void OnLook(bool willWait) {
    if (!Running) return;
    if (EachLook) EachLook();
    if (NextLine < Schedule.size()) {
        if (willWait) {
            // Unread bytes already give the engine something to read, so the schedule stays put; a
            // waiting look never counts down.
            if (PipeEmpty()) ReleaseNext();
            return;
        }
        const long long nodes = static_cast<long long>(NodesSearched) + LeafNodes;
        if (nodes == LastLookNodes) return;
        LastLookNodes = nodes;
        if (--ChecksLeft <= 0) ReleaseNext();
        return;
    }
    if (!willWait || !PipeEmpty()) return;
    const std::string line = WhenIdle ? WhenIdle() : "";
    if (line.empty()) return;
    WriteInput(line + "\n");
    Released.push_back(line);
}

}  // namespace

std::vector<ScheduledLine> ScheduleLines(const std::string& input) {
    std::vector<ScheduledLine> lines;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string text = input.substr(start, end - start);
        int delay = 1;
        // A digit must follow the '@', or the line stays whole with delay 1. "@5 go" becomes "go"
        // with delay 5; only one blank is dropped.
        if (text.size() >= 2 && text[0] == '@' && text[1] >= '0' && text[1] <= '9') {
            size_t i = 1;
            delay = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
                delay = delay >= kMaxDelay ? kMaxDelay : delay * 10 + (text[i] - '0');
            if (i < text.size() && text[i] == ' ') i++;
            text.erase(0, i);
        }
        lines.push_back({text, delay});
        // Stepping past the newline means a final one adds no empty line: "a\n" gives one line,
        // "a\n\n" two.
        start = end + 1;
    }
    return lines;
}

void OpenStreams() {
    if (InputPipe >= 0) return;
    int fds[2];
    Require(pipe(fds) == 0, "a pipe for standard input");
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    dup2(fds[0], 0);
    close(fds[0]);
    InputPipe = fds[1];

    // Text still buffered belongs to the old standard output, so it is flushed before descriptor 1
    // changes.
    std::fflush(stdout);
    OutputFile = memfd_create("engine-output", 0);
    Require(OutputFile >= 0, "a memory file for standard output");
    dup2(OutputFile, 1);
    BeforeInputLook = OnLook;
}

void StartSchedule(std::vector<ScheduledLine> lines, IdleLine whenIdle) {
    Schedule = std::move(lines);
    NextLine = 0;
    ChecksLeft = Schedule.empty() ? 0 : Schedule[0].delay;
    // No node count is negative, so the first look that does not wait counts as a check.
    LastLookNodes = -1;
    WhenIdle = whenIdle;
    Released.clear();
    ScheduledReleased = 0;
    Running = true;
}

void StopSchedule() {
    Running = false;
}

const std::vector<std::string>& ReleasedLines() {
    return Released;
}

size_t ScheduledLinesReleased() {
    return ScheduledReleased;
}

void WriteInput(const std::string& text) {
    fuzz::WriteAll(InputPipe, text);
}

std::string TakeOutput() {
    std::fflush(stdout);
    std::string text;
    char chunk[65536];
    for (off_t at = 0;;) {
        ssize_t n = pread(OutputFile, chunk, sizeof chunk, at);
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
        at += n;
    }
    Require(ftruncate(OutputFile, 0) == 0, "the output file can be emptied");
    // Descriptor 1 keeps its write position after the truncation; without the rewind the next
    // output would start behind a gap of zero bytes.
    lseek(1, 0, SEEK_SET);
    return text;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace velmorant::fuzz
