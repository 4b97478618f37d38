#include "recent_files.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using List = std::vector<std::string>;

TEST(RecentFiles, TheLatestComesFirstOnceAndTheListStaysShort) {
    struct Case {
        List list;
        std::string path;
        std::size_t most;
        List expected;
    };
    const Case cases[] = {
        {{}, "/a", 10, {"/a"}},
        {{"/a", "/b", "/c"}, "/c", 10, {"/c", "/a", "/b"}},
        {{"/a", "", "/b", "/a"}, "/d", 10, {"/d", "/a", "/b"}},
        {{"/a", "/b", "/c"}, "/d", 3, {"/d", "/a", "/b"}},
        {{"/a", "/b"}, "", 10, {"/a", "/b"}},
        {{"/a"}, "/b", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(withRecentFile(c.list, c.path, c.most), c.expected);
    }
    EXPECT_EQ(withoutFile({"/a", "/b", "/a"}, "/a"), (List{"/b"}));
}

TEST(RecentFiles, TheStoredTextReadsBackAsTheList) {
    const List list = {"/home/me/clock.quorvane", "/tmp/with space.quorvane", "relative"};
    EXPECT_EQ(recentFilesFromText(recentFilesText(list)), list);
    EXPECT_EQ(recentFilesText({"/a", "/b\nc", ""}), "/a\n");
    EXPECT_EQ(recentFilesFromText("\n\n/a\n/a\n/b"), (List{"/a", "/b"}));
    EXPECT_TRUE(recentFilesFromText("").empty());
}

}  // namespace
}  // namespace quorvane
