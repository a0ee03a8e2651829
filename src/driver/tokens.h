// Reading standard input: tokens, numbers and lines, through a buffer of our
// own, and looking ahead without blocking while a search runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace velmorant {

// Reading standard input. ReadToken returns false at the end of input;
// ReadNumber reads within the current line, false when no number is there.
bool ReadToken(std::string& token);
bool ReadNumber(long long& value);
std::string ReadRestOfLine();

// Whether something follows on the current line: a command's argument.
// Skips the blanks before it; never reads past the line's end.
bool ArgumentFollows();

// Consumes the next character of the input when it is c; says whether it was.
bool SkipChar(char c);

// The digits after a decimal point as hundredths (".5" is 50, ".25" 25;
// digits past the second are read and dropped); 0, reading nothing, when no
// point follows.
int ReadHundredths();

// The longest line ReadLine takes: far above the "position" line of the
// longest game the fifty-move rule allows (some 12 000 half-moves of five
// characters). A longer line is refused whole, never cut.
constexpr size_t kMaxLineLength = 256 * 1024;

// What ReadLine found: a line, a line refused as longer than kMaxLineLength
// (consumed up to its newline, `line` left empty), or the end of input.
enum class LineRead { kLine, kTooLong, kEnd };

// Reads one line of input, without its newline or carriage returns.
LineRead ReadLine(std::string& line);

// Whether ReadLine can take something without waiting: a whole line, a line
// longer than kMaxLineLength, or the end of input. Never blocks.
bool InputLineWaiting();

// Looks at each whole line waiting on standard input, in order, without
// blocking: `take` is shown each (without its newline or carriage returns),
// and a line it takes is removed from the input; the others stay, in their
// order, to be read later.
void TakeWaitingLines(const std::function<bool(const std::string& line)>& take);

// Blocks until a whole line, or the end of input, waits to be read.
void WaitForInputLine();

// Whether the input has ended (nothing more will come after what is
// buffered).
bool InputClosed();

// Whether the next token waiting on standard input is `word`; reads (and
// blocks) only as far as needed to tell (a text that differs from the word
// is told at its first character that differs), but consumes nothing but
// blanks.
bool NextTokenIs(const char* word);

// Lets a test harness decide when each line of input arrives. When set, it
// is called whenever the program is about to look at standard input for
// more than it has buffered: willWait is true where the program would then
// wait for input (a command awaited, a search waiting for "stop"), false at
// the quick looks a search makes at its clock checks. The program leaves it
// null.
using InputLookHook = void (*)(bool willWait);
extern InputLookHook BeforeInputLook;

// Clamps a number read from outside into a range.
int ClampToInt(long long value, int low, int high);

}  // namespace velmorant
