/*
 * Runs keep_and_read on a real folder and checks both what it returns and which files it leaves.
 * Each call keeps its own series, which later calls then see as an earlier one, so the order of
 * calls within a test is part of what it checks. Files can also be planted directly, to stand for
 * damaged, foreign or numerous entries. Series are told apart by their first score.
 */
#include "history/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using history::KeptSeries;

KeptSeries series_of(std::vector<double> data, bool from_log = false) {
    KeptSeries s;
    s.data = std::move(data);
    s.from_log = from_log;
    return s;
}

// Each test works in a temporary folder that carries its own name, so tests of this fixture don't
// see each other's files.
class HistoryTest : public testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() /
                ("r15-history-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since leftover series would turn
        // up as earlier ones.
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    void TearDown() override { fs::remove_all(base_); }
    std::string folder() const { return base_.string(); }
    std::string kept_folder() const { return platform::path_in(folder(), history::folder_name); }
    std::vector<std::string> kept_files() const {
        std::vector<std::string> names = platform::file_names(kept_folder());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Makes the kept folder itself, so a test can plant files before the first keep_and_read.
    void put(const std::string& name, const std::string& text) const {
        platform::make_folder(kept_folder());
        platform::write_file_replacing(platform::path_in(kept_folder(), name), text);
    }

private:
    fs::path base_;
};

std::vector<double> first_scores(const history::History& h) {
    std::vector<double> v;
    // front() needs a score in every series, so tests that use this helper must not keep empty
    // ones.
    for (const auto& k : h.earlier) v.push_back(k.series.data.front());
    return v;
}

TEST_F(HistoryTest, EachSeriesSeesTheOnesBefore) {
    EXPECT_TRUE(history::keep_and_read(folder(), series_of({1500, 1490})).earlier.empty());
    EXPECT_EQ(first_scores(history::keep_and_read(folder(), series_of({1530, 1520}))), std::vector<double>{1500});
    const history::History third = history::keep_and_read(folder(), series_of({1400}));
    EXPECT_EQ(first_scores(third), (std::vector<double>{1530, 1500}));  // the newest first
    EXPECT_EQ(kept_files().size(), 3U);
}

TEST_F(HistoryTest, APreparedLogReadAgainIsKeptOnce) {
    (void)history::keep_and_read(folder(), series_of({1500, 1490}));
    // The flag from_log is what makes the second reading count as the same series; without it,
    // equal scores are kept again, as the last step shows.
    const auto read = [&] { return history::keep_and_read(folder(), series_of({1530, 1520}, true)); };
    EXPECT_EQ(first_scores(read()), std::vector<double>{1500});
    EXPECT_EQ(first_scores(read()), std::vector<double>{1500});  // not itself
    EXPECT_EQ(kept_files().size(), 2U);
    // A run that happens to score the same is a series of its own.
    (void)history::keep_and_read(folder(), series_of({1530, 1520}));
    EXPECT_EQ(kept_files().size(), 3U);
}

TEST_F(HistoryTest, WhatCantBeReadIsSkipped) {
    (void)history::keep_and_read(folder(), series_of({1500}));
    // The name passes for a kept file, but the text starts with the column titles instead of the
    // record's own first line, so it can't be parsed.
    put("20990101-000000000-00000000.csv", "次数,得分\r\n1,1500\r\n");  // sorts newest
    put("notes.txt", "not a series");
    // A folder whose name ends like a kept file must be passed over too.
    fs::create_directories(fs::path(kept_folder()) / "sub.csv");
    const history::History h = history::keep_and_read(folder(), series_of({1600}));
    EXPECT_EQ(first_scores(h), std::vector<double>{1500});
}

TEST_F(HistoryTest, OnlyTheNewestAreRead) {
    // File i is dated i seconds after the epoch and holds the score i + 1, so score order is age
    // order. With two files more than read_limit, scores 1 and 2 are the oldest and stay unread,
    // which leaves 3 as the last one read.
    for (std::size_t i = 0; i < history::read_limit + 2; ++i)
        put(history::file_name(static_cast<long long>(i) * 1000, series_of({static_cast<double>(i + 1)})),
            history::kept_csv(series_of({static_cast<double>(i + 1)})));
    const history::History h = history::keep_and_read(folder(), series_of({9999}));
    ASSERT_EQ(h.earlier.size(), history::read_limit);
    EXPECT_EQ(h.unread, 2U);
    EXPECT_EQ(h.earlier.front().series.data.front(), history::read_limit + 2);
    EXPECT_EQ(h.earlier.back().series.data.front(), 3);
}

TEST(HistoryFileName, SortsByTime) {
    const KeptSeries s = series_of({1500});
    // The name begins with the UTC date and time down to the millisecond: 1798171800250 ms is
    // 2026-12-25 04:10:00.250. These 19 characters have a fixed width, so sorting by name sorts by
    // time, also from 999 ms to 1000 ms.
    EXPECT_EQ(history::file_name(1798171800250, s).substr(0, 19), "20261225-041000250-");
    EXPECT_LT(history::file_name(999, s), history::file_name(1000, s));
    // At the same millisecond, different scores still have to give different names, or one series
    // would replace the other.
    EXPECT_NE(history::file_name(0, s), history::file_name(0, series_of({1501})));
}

}  // namespace
