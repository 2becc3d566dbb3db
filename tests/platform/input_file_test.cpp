/*
 * Checks platform::InputFile against real files in the temporary folder: reading block by block to
 * the end, reading at offsets, and what happens when the file grows or shrinks after the opening.
 * The fixture owns the file's path, and each test writes the file before it opens it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

class InputFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the file's name, so tests of this fixture running side by
        // side don't overwrite each other's file.
        path_ = fs::temp_directory_path() /
                ("r15-input-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
    }
    void TearDown() override { fs::remove(path_); }
    // Binary mode keeps the byte counts exact on Windows too. The default replaces the content;
    // std::ios::app adds to it.
    void write(const std::string& bytes, std::ios::openmode mode = std::ios::trunc) const {
        std::ofstream out(path_, std::ios::binary | mode);
        out << bytes;
    }
    std::string name() const { return path_.string(); }

private:
    fs::path path_;
};

// The term i / 4096 shifts the pattern at each 4096 bytes: byte 0 is 'a', byte 4096 is 'v'. A
// block skipped or given twice therefore shows in a comparison.
std::string bytes_of(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
}

// The file as InputFile gives it, block by block.
std::string read_all(platform::InputFile& file) {
    std::string out;
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) out += block;
    return out;
}

TEST_F(InputFileTest, BlocksGiveTheWholeFile) {
    // An empty file must give an empty first block, which ends read_all at once.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70'000}, std::size_t{17} << 20}) {
        const std::string bytes = bytes_of(size);
        write(bytes);
        platform::InputFile file(name());
        EXPECT_EQ(file.size_at_opening(), size);
        // EXPECT_TRUE, not EXPECT_EQ, so that a failure prints the size and not 17 MiB of text.
        EXPECT_TRUE(read_all(file) == bytes) << size;
        file.close();
    }
}

TEST_F(InputFileTest, WhatIsAppendedAfterTheOpeningFollowsAsBlocks) {
    const std::string first = bytes_of(100'000);
    write(first);
    platform::InputFile file(name());
    // Written after the opening on purpose: the blocks must go on past the 100,000 bytes that the
    // file had then.
    const std::string more = "appended while the log was read\n";
    write(more, std::ios::app);
    EXPECT_EQ(read_all(file), first + more);
    file.close();
}

TEST_F(InputFileTest, ReadsAtOffsetsInAnyOrderGiveTheirBytes) {
    const std::string bytes = bytes_of(300'000);
    write(bytes);
    platform::InputFile file(name());
    std::vector<char> into(1000);
    // The first read ends exactly at the last byte, 299,000 + 1000; the next ones go back and
    // forward again.
    for (const std::uint64_t at : {std::uint64_t{299'000}, std::uint64_t{0}, std::uint64_t{150'000}}) {
        file.read_at(at, into);
        EXPECT_EQ(std::string_view(into.data(), into.size()), std::string_view(bytes).substr(at, into.size()));
    }
    file.close();
}

TEST_F(InputFileTest, AFileCutShortWhileReadFails) {
    write(bytes_of(200'000));
    platform::InputFile file(name());
    fs::resize_file(name(), 1000);
    // Still 200,000, the size at the opening, though 1000 bytes are left, so the read must run
    // past the end.
    std::vector<char> into(file.size_at_opening());
    try {
        file.read_at(0, into);
        ADD_FAILURE() << "read past the end of a file cut short";
    } catch (const platform::Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("文件在读取时被截短或无法读出"), std::string::npos)
            << failure.what();
        // The message has to name the file as well as the reason.
        EXPECT_NE(std::string(failure.what()).find(name()), std::string::npos) << failure.what();
    }
    file.close();
}

}  // namespace
