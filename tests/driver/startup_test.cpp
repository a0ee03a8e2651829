// Start-up: the book the engine cannot play without.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "book/book.h"
#include "book_fixture.h"
#include "driver/game.h"

namespace velmorant {
namespace {

namespace fs = std::filesystem;

TEST_F(BookFixture, WithoutABookTheProgramStops) {
    for (const std::string& path : BookCandidatePaths()) {
        if (fs::path(path).is_absolute() && fs::exists(path))
            GTEST_SKIP() << "a book is installed at " << path;
    }
    fs::path dir = Scratch();
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) std::_Exit(3);
            dup2(2, 1);  // the message goes to standard output
            LoadBook();
        },
        ::testing::ExitedWithCode(1),
        "^failure reading opening.epd\nlooked for opening.epd and Opening.epd in the working "
        "directory, [^\n]+\n$");
}

}  // namespace
}  // namespace velmorant
