// Books written for a test: a scratch directory and a loader of book text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "book/book.h"
#include "position_check.h"

namespace velmorant {

class BookFixture : public ::testing::Test {
protected:
    void SetUp() override { testing::StartNewGame(); }

    void TearDown() override {
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    }

    // A directory of this test's own, removed when the test ends.
    std::filesystem::path Scratch() {
        if (scratch_.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "velmorant-book-XXXXXX").string();
            char* made = mkdtemp(pattern.data());
            EXPECT_NE(made, nullptr);
            scratch_ = pattern;
        }
        return scratch_;
    }

    // Reads a book of the given text through the file loader.
    void LoadBookText(const std::string& text) {
        std::filesystem::path path = Scratch() / "book.epd";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(LoadBookFile(path.string()));
    }

private:
    std::filesystem::path scratch_;
};

}  // namespace velmorant
