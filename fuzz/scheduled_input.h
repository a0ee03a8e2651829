// Input that arrives while the engine works: the fuzz input is cut into
// lines, each with the number of clock checks the engine makes before it
// becomes readable on descriptor 0. Whenever the engine would wait for
// input, the next line comes at once, so a stream never deadlocks; once the
// lines are all out, the target says what the engine hears next.
//
// A line "@N text" arrives N clock checks after the line before it ("@0":
// together with it); a line without the prefix one clock check after. A
// clock check is a look at the input with a node count the last look did
// not see, so that the lines a search takes in one look do not count.
//
// Whatever the engine prints goes to a memory file on descriptor 1, read
// back with TakeOutput.
#pragma once

#include <string>
#include <vector>

namespace velmorant::fuzz {

struct ScheduledLine {
    std::string text;  // without its newline
    int delay;         // clock checks after the line before it
};

// The input's lines with their delays; a last line without a newline counts.
std::vector<ScheduledLine> ScheduleLines(const std::string& input);

// Puts a pipe on descriptor 0 and a memory file on descriptor 1 (once per
// process) and installs the look hook of the input reader.
void OpenStreams();

// What the engine hears once the scheduled lines are all out and it waits
// for more: a line to send, or "" to send nothing (it then waits for good).
using IdleLine = std::string (*)();

// Starts delivering `lines`; the hook acts until StopSchedule.
void StartSchedule(std::vector<ScheduledLine> lines, IdleLine whenIdle);
void StopSchedule();

// Every line written so far for the current schedule, in order, the idle
// lines included; and how many of them were scheduled lines.
const std::vector<std::string>& ReleasedLines();
size_t ScheduledLinesReleased();

// Called at every look at the input while a schedule runs (null for none):
// a target keeps the search within bounds here.
extern void (*EachLook)();

// Writes text straight into the input pipe.
void WriteInput(const std::string& text);

// Everything the engine printed since the last call.
std::string TakeOutput();

// The words of a line, split at blanks as a GUI's line is.
std::vector<std::string> Words(const std::string& line);

}  // namespace velmorant::fuzz
