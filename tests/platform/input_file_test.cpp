#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

class InputFileTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = fs::temp_directory_path() /
                ("r15-input-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
    }
    void TearDown() override { fs::remove(path_); }
    void write(const std::string& bytes, std::ios::openmode mode = std::ios::trunc) const {
        std::ofstream out(path_, std::ios::binary | mode);
        out << bytes;
    }
    std::string name() const { return path_.string(); }

private:
    fs::path path_;
};

std::string bytes_of(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
}

// The file as InputFile gives it: its ranges read at their offsets, then its
// blocks.
std::string read_all(platform::InputFile& file, std::size_t* range_count = nullptr) {
    std::string out;
    std::size_t ranges = 0;
    for (auto range = file.next_range(); range.size > 0; range = file.next_range(), ++ranges) {
        EXPECT_EQ(range.offset, out.size());
        std::vector<char> into(range.size);
        file.read_at(range.offset, into);
        out.append(into.data(), into.size());
    }
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) out += block;
    if (range_count) *range_count = ranges;
    return out;
}

TEST_F(InputFileTest, RangesThenBlocksGiveTheWholeFile) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70'000}, std::size_t{17} << 20}) {
        const std::string bytes = bytes_of(size);
        write(bytes);
        platform::InputFile file(name());
        std::size_t ranges = 0;
        EXPECT_EQ(read_all(file, &ranges), bytes) << size;
        EXPECT_EQ(ranges > 0, size > 0) << size;
        file.close();
    }
}

TEST_F(InputFileTest, WhatIsAppendedAfterTheOpeningFollowsAsBlocks) {
    const std::string first = bytes_of(100'000);
    write(first);
    platform::InputFile file(name());
    const std::string more = "appended while the log was read\n";
    write(more, std::ios::app);
    EXPECT_EQ(read_all(file), first + more);
    file.close();
}

// Reading at offsets may move the file's position (it does on Windows);
// the blocks still go on after the ranges.
TEST_F(InputFileTest, BlocksGoOnAfterRangesReadInAnyOrder) {
    const std::string first = bytes_of(300'000);
    write(first);
    platform::InputFile file(name());
    const auto range = file.next_range();
    ASSERT_EQ(range.size, first.size());
    EXPECT_EQ(file.next_range().size, 0U);
    write("tail", std::ios::app);
    std::vector<char> into(1000);
    for (const std::uint64_t at : {std::uint64_t{299'000}, std::uint64_t{0}, std::uint64_t{150'000}}) {
        file.read_at(at, into);
        EXPECT_EQ(std::string_view(into.data(), into.size()), std::string_view(first).substr(at, into.size()));
    }
    EXPECT_EQ(file.next_block(), "tail");
    EXPECT_TRUE(file.next_block().empty());
    file.close();
}

// One range is the file up to its size at opening; what was appended
// since follows in blocks.
TEST_F(InputFileTest, ARangeHoldsTheFileAtItsOpeningAndBlocksGoOnAfterIt) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{70'000}, std::size_t{17} << 20}) {
        const std::string bytes = bytes_of(size);
        write(bytes);
        platform::InputFile file(name());
        write("tail", std::ios::app);
        const auto range = file.next_range();
        ASSERT_EQ(range.offset, 0U) << size;
        ASSERT_EQ(range.size, size);
        std::string read(size, '\0');
        file.read_at(range.offset, read);
        EXPECT_TRUE(read == bytes) << size;
        EXPECT_EQ(file.next_range().size, 0U) << size;
        EXPECT_EQ(file.next_block(), "tail") << size;
        EXPECT_TRUE(file.next_block().empty()) << size;
        file.close();
    }
}

// As the scan's threads read: each its own steps of one range, all at once.
TEST_F(InputFileTest, ThreadsReadingAtOnceEachGetTheirOwnBytes) {
    constexpr std::size_t step = std::size_t{64} << 10;
    constexpr unsigned threads = 8;
    const std::string bytes = bytes_of(std::size_t{6} << 20);
    write(bytes);
    platform::InputFile file(name());
    const auto range = file.next_range();
    ASSERT_EQ(range.size, bytes.size());
    std::vector<std::string> read(threads, std::string(bytes.size(), '\0'));
    std::vector<std::thread> readers;
    for (unsigned t = 0; t < threads; ++t)
        readers.emplace_back([&, t] {
            // Every step, each thread starting at a place of its own.
            const std::size_t steps = bytes.size() / step;
            for (std::size_t k = 0; k < steps; ++k) {
                const std::size_t at = (k + t * steps / threads) % steps * step;
                file.read_at(at, std::span<char>(read[t].data() + at, step));
            }
        });
    for (std::thread& reader : readers) reader.join();
    for (unsigned t = 0; t < threads; ++t) EXPECT_TRUE(read[t] == bytes) << "thread " << t;
    file.close();
}

TEST_F(InputFileTest, AnEmptyFileHasNoRangeAndEndsAtOnce) {
    write("");
    platform::InputFile file(name());
    EXPECT_EQ(file.next_range().size, 0U);
    EXPECT_TRUE(file.next_block().empty());
    file.close();
}

TEST_F(InputFileTest, AFileCutShortWhileReadFails) {
    write(bytes_of(200'000));
    platform::InputFile file(name());
    const auto range = file.next_range();
    fs::resize_file(name(), 1000);
    std::vector<char> into(range.size);
    try {
        file.read_at(range.offset, into);
        ADD_FAILURE() << "read past the end of a file cut short";
    } catch (const platform::Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("文件在读取时被截短或无法读出"), std::string::npos)
            << failure.what();
        EXPECT_NE(std::string(failure.what()).find(name()), std::string::npos) << failure.what();
    }
    file.close();
}

}  // namespace
