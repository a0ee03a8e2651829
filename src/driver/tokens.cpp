#include "driver/tokens.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace velmorant {

InputLookHook BeforeInputLook;

// ---------------------------------------------------------------------------
// Reading standard input
// ---------------------------------------------------------------------------

namespace {

// Standard input is read through our own buffer on descriptor 0; whatever
// the program printed is flushed before it waits for more. The buffer grows
// to hold a whole line of a GUI (a "position" line of a long game runs to
// tens of kilobytes) and never beyond kMaxLineLength and one read.
std::string InputBuffer;
size_t InputPos;
bool InputEnded;

constexpr size_t kReadChunk = 4096;
constexpr size_t kMaxTokenLength = 1024;  // longer tokens are cut, the rest skipped

// Reads more of standard input behind what is unread; false when nothing
// more came (the end of input, or an error other than an interruption).
bool ReadMoreInput() {
    if (InputEnded) return false;
    InputBuffer.erase(0, InputPos);
    InputPos = 0;
    const size_t had = InputBuffer.size();
    InputBuffer.resize(had + kReadChunk);
    for (;;) {
        ssize_t got = read(0, InputBuffer.data() + had, kReadChunk);
        if (got > 0) {
            InputBuffer.resize(had + static_cast<size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        InputBuffer.resize(had);
        InputEnded = true;
        return false;
    }
}

// ReadMoreInput where the program waits for input to come.
bool WaitForMoreInput() {
    if (BeforeInputLook) BeforeInputLook(true);
    return ReadMoreInput();
}

// Whether standard input has something to read now, without waiting.
bool InputReady() {
    if (BeforeInputLook) BeforeInputLook(false);
    pollfd fd{0, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

int PeekChar() {
    if (InputPos < InputBuffer.size()) return static_cast<unsigned char>(InputBuffer[InputPos]);
    if (InputEnded) return EOF;
    std::fflush(stdout);
    return WaitForMoreInput() ? static_cast<unsigned char>(InputBuffer[InputPos]) : EOF;
}

int GetChar() {
    int c = PeekChar();
    if (c != EOF) InputPos++;
    return c;
}

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void SkipBlanks() {
    while (IsBlank(PeekChar())) GetChar();
}

// Skips the blanks up to the end of the line, leaving its newline.
void SkipBlanksInLine() {
    for (int c = PeekChar(); c != '\n' && IsBlank(c); c = PeekChar()) GetChar();
}

// The unread input, and whether it holds the end of a line.
size_t UnreadLength() {
    return InputBuffer.size() - InputPos;
}
bool UnreadHasNewline() {
    return std::memchr(InputBuffer.data() + InputPos, '\n', UnreadLength()) != nullptr;
}

}  // namespace

bool ReadToken(std::string& token) {
    token.clear();
    SkipBlanks();
    if (PeekChar() == EOF) return false;
    for (int c = PeekChar(); c != EOF && !IsBlank(c); c = PeekChar()) {
        GetChar();
        if (token.size() < kMaxTokenLength) token += static_cast<char>(c);
    }
    return true;
}

// Like a formatted "%d" read, within the line: blanks, an optional sign,
// digits. Without digits nothing but the blanks and a sign is consumed and
// false is returned. Values beyond the range of long long saturate.
bool ReadNumber(long long& value) {
    SkipBlanksInLine();
    int c = PeekChar();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        GetChar();
        c = PeekChar();
    }
    if (c < '0' || c > '9') return false;
    long long n = 0;
    while (c >= '0' && c <= '9') {
        GetChar();
        if (n < LLONG_MAX / 10) n = n * 10 + (c - '0');
        c = PeekChar();
    }
    value = negative ? -n : n;
    return true;
}

bool ArgumentFollows() {
    SkipBlanksInLine();
    const int c = PeekChar();
    return c != EOF && c != '\n';
}

bool SkipChar(char c) {
    if (PeekChar() != static_cast<unsigned char>(c)) return false;
    GetChar();
    return true;
}

int ReadHundredths() {
    int hundredths = 0;
    if (!SkipChar('.')) return 0;
    for (int place = 10; PeekChar() >= '0' && PeekChar() <= '9'; place /= 10)
        hundredths += (GetChar() - '0') * place;
    return hundredths;
}

std::string ReadRestOfLine() {
    std::string line;
    for (int c = PeekChar(); c != EOF && c != '\n'; c = PeekChar()) {
        GetChar();
        if (line.size() < kMaxTokenLength) line += static_cast<char>(c);
    }
    if (PeekChar() == '\n') GetChar();
    return line;
}

LineRead ReadLine(std::string& line) {
    line.clear();
    if (PeekChar() == EOF) return LineRead::kEnd;
    bool overLong = false;
    for (int c = GetChar(); c != EOF && c != '\n'; c = GetChar()) {
        if (c == '\r') continue;
        if (line.size() < kMaxLineLength)
            line += static_cast<char>(c);
        else
            overLong = true;
    }
    if (!overLong) return LineRead::kLine;
    line.clear();
    return LineRead::kTooLong;
}

bool InputLineWaiting() {
    for (;;) {
        // A whole line, the end of input, or more than a line may hold (which
        // ReadLine refuses whole) is ready to be taken without waiting.
        if (UnreadHasNewline() || InputEnded || UnreadLength() > kMaxLineLength) return true;
        if (!InputReady()) return false;
        ReadMoreInput();
    }
}

void TakeWaitingLines(const std::function<bool(const std::string& line)>& take) {
    // 1. Bring in what has arrived, without waiting.
    InputLineWaiting();
    while (UnreadLength() <= kMaxLineLength && InputReady()) {
        if (!ReadMoreInput()) break;
    }

    // 2. Each whole line in turn; a line taken is cut out of the buffer.
    size_t start = InputPos;
    while (start < InputBuffer.size()) {
        const char* begin = InputBuffer.data() + start;
        const void* end = std::memchr(begin, '\n', InputBuffer.size() - start);
        if (!end) break;
        const size_t length = static_cast<const char*>(end) - begin;
        std::string line(begin, length);
        std::erase(line, '\r');
        if (take(line))
            InputBuffer.erase(start, length + 1);
        else
            start += length + 1;
    }
}

void WaitForInputLine() {
    while (!InputLineWaiting()) {
        if (BeforeInputLook) BeforeInputLook(true);
        pollfd fd{0, POLLIN, 0};
        poll(&fd, 1, -1);
    }
}

bool InputClosed() {
    return InputEnded;
}

bool NextTokenIs(const char* word) {
    SkipBlanks();
    const size_t length = std::strlen(word);
    for (;;) {
        // The text read so far must begin the word; once it is longer, the
        // word must end in a blank. A shorter text that begins the word
        // waits for more, or is the whole input.
        const size_t available = UnreadLength();
        const size_t compared = available < length ? available : length;
        if (std::memcmp(InputBuffer.data() + InputPos, word, compared) != 0) return false;
        if (available > length)
            return IsBlank(static_cast<unsigned char>(InputBuffer[InputPos + length]));
        if (!WaitForMoreInput()) return UnreadLength() == length;
    }
}

int ClampToInt(long long value, int low, int high) {
    return value < low ? low : value > high ? high : static_cast<int>(value);
}

}  // namespace velmorant
