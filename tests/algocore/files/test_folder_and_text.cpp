// Folder listing by suffix, text search over lists of texts, and split.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FileOperation.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using vrel_test::formatText;
using vrel_test::kLogMaskErrorsWarningsInfo;
using vrel_test::MaskedLogCapture;
using vrel_test::TempFolder;

// Takes the list by value, so the caller's copy keeps its order. Every comparison of a listing
// goes through here because the order of entries in a folder is not specified.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class FolderListing : public ::testing::Test {
 protected:
  // The names probe the edges of a ".h" match: "b.hpp" holds it but not at the end, "h" is shorter
  // than the suffix, and "c.H" differs only in case. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_TRUE(folder.valid());
    for (const char* name : {"a.h", "b.hpp", "h", "c.H", "z.h"}) folder.write(name, {'x'});
    // Entries of every kind count, folders included.
    ASSERT_EQ(::mkdir(folder.file("inc.h").c_str(), 0755), 0);
  }
  TempFolder folder;
};

TEST_F(FolderListing, KeepsOnlyNamesEndingInTheSuffix) {
  // The old entry must be gone afterwards: getFileNames replaces the list, whereas getFiles
  // appends to it.
  std::vector<std::string> names = {"stale entry"};
  ASSERT_EQ(tesk::getFileNames(folder.path().c_str(), names, ".h"), SDK_SUCCESS);
  EXPECT_EQ(sorted(names), (std::vector<std::string>{"a.h", "inc.h", "z.h"}));
}

TEST_F(FolderListing, EmptySuffixListsEverythingButTheDotEntries) {
  std::vector<std::string> names;
  ASSERT_EQ(tesk::getFileNames(folder.path().c_str(), names, ""), SDK_SUCCESS);
  EXPECT_EQ(sorted(names), (std::vector<std::string>{"a.h", "b.hpp", "c.H", "h", "inc.h", "z.h"}));
}

// A match that compares from name length minus suffix length must not go below zero here. Finding
// nothing is still SDK_SUCCESS.
TEST_F(FolderListing, SuffixLongerThanEveryNameMatchesNothing) {
  std::vector<std::string> names;
  ASSERT_EQ(tesk::getFileNames(folder.path().c_str(), names, "much-longer-than-any-name.h"),
            SDK_SUCCESS);
  EXPECT_TRUE(names.empty());
}

TEST_F(FolderListing, MissingFolderIsRefusedAndTheListEmptied) {
  const std::string missing = folder.file("nope");
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  std::vector<std::string> names = {"stale entry"};
  EXPECT_EQ(tesk::getFileNames(missing.c_str(), names, ".h"), SDK_FILE_EXIST_ERR);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(log.contains(formatText(tesk::kFolderNotFoundFormat, missing.c_str()))) << log.all();

  std::vector<char*> raw;
  EXPECT_EQ(tesk::getFiles(missing.c_str(), raw, ".h"), SDK_FILE_EXIST_ERR);
  EXPECT_TRUE(raw.empty());
}

TEST_F(FolderListing, GetFilesHandsOutOwnedCopiesThatOutliveTheListing) {
  char kept[] = "kept";
  // This entry points at a local array, so it must never reach free(). It stands for whatever the
  // caller already had in the list.
  std::vector<char*> names = {kept};
  ASSERT_EQ(tesk::getFiles(folder.path().c_str(), names, ".h"), SDK_SUCCESS);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], kept);  // appended after what the caller had
  // Another listing in between reuses whatever the folder stream held.
  std::vector<std::string> other;
  ASSERT_EQ(tesk::getFileNames(folder.path().c_str(), other, ""), SDK_SUCCESS);
  // Skips the caller's own entry and turns the three C strings into std::string, so they compare
  // by content and not by address.
  std::vector<std::string> copies(names.begin() + 1, names.end());
  EXPECT_EQ(sorted(copies), (std::vector<std::string>{"a.h", "inc.h", "z.h"}));
  // The caller owns the appended names and releases them with free(). The loop starts at 1 because
  // slot 0 is the local array.
  for (size_t i = 1; i < names.size(); ++i) std::free(names[i]);
}

// firstIndex is the first element that contains the text, or -1 if none does. occurrences adds up
// the matches in all elements, one per start position.
struct SearchCase {
  std::vector<std::string> sources;
  const char* text;
  int firstIndex;
  int occurrences;
};

class TextSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TextSearch, FindsTheFirstElementAndCountsEveryPosition) {
  const SearchCase& c = GetParam();
  std::vector<std::vector<char>> storage;
  // The size plus one copies the terminating zero too. The functions take a list of char*, so each
  // source gets a writable copy of its own.
  for (const std::string& s : c.sources) storage.emplace_back(s.c_str(), s.c_str() + s.size() + 1);
  std::vector<char*> sources;
  for (std::vector<char>& s : storage) sources.push_back(s.data());
  EXPECT_EQ(tesk::isSubsetSource(sources, c.text), c.firstIndex);
  EXPECT_EQ(tesk::getSubsetSourceNumber(sources, c.text), c.occurrences);
}

// "aa" starts at 0, 1 and 2 in "aaaa", which gives 3, so the search moves on by one character
// after a match. {"ab", "ab ab"} gives 1 + 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextSearch,
    ::testing::Values(SearchCase{{"abc", "xbc"}, "bc", 0, 2},   // match at the last position
                      SearchCase{{"abc", "xbc"}, "abc", 0, 1},  // element equal to the text
                      SearchCase{{"abc", "xbc"}, "abcd", -1, 0},
                      SearchCase{{"abc", "xbc"}, "x", 1, 1},
                      SearchCase{{"aaaa"}, "aa", 0, 3},  // overlapping occurrences
                      SearchCase{{"ab", "ab ab"}, "ab", 0, 3},
                      SearchCase{{}, "a", -1, 0}));

// split

struct SplitCase {
  std::string text;
  const char* delimiters;
  std::vector<std::string> tokens;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

// Slots past those split may write hold this marker.
char gUntouchedText[] = "untouched";
// Compared by address, so a slot counts as untouched only if it still holds this very pointer.
char* const gUntouched = gUntouchedText;

TEST_P(Split, StoresTheTokensThenANull) {
  const SplitCase& c = GetParam();
  // split takes a non-const char*, so it works on a writable copy that includes the terminating
  // zero.
  std::vector<char> text(c.text.c_str(), c.text.c_str() + c.text.size() + 1);
  char* slots[tesk::kSplitMaxTokens + 1];
  std::fill(std::begin(slots), std::end(slots), gUntouched);

  const long written = tesk::split(text.data(), slots, c.delimiters);

  // The return value counts the closing null as well: "a,b,,c" has three tokens and gives 4, and
  // an empty text gives 1.
  ASSERT_EQ(written, static_cast<long>(c.tokens.size()) + 1);
  for (size_t i = 0; i < c.tokens.size(); ++i) EXPECT_STREQ(slots[i], c.tokens[i].c_str());
  EXPECT_EQ(slots[c.tokens.size()], nullptr);
  EXPECT_EQ(slots[c.tokens.size() + 1], gUntouched);
}

// Runs of delimiters yield no empty tokens, leading and trailing ones included, and each character
// of the delimiter string separates on its own.
INSTANTIATE_TEST_SUITE_P(Cases, Split,
                         ::testing::Values(SplitCase{"a,b,,c", ",", {"a", "b", "c"}},
                                           SplitCase{"", ",", {}},
                                           SplitCase{",,,", ",", {}},
                                           SplitCase{" int  x ;", " ;", {"int", "x"}},
                                           SplitCase{"one", ",", {"one"}}));

// n comma-separated tokens "t0,t1,...".
std::string numberedTokens(int n) {
  std::string text;
  // The inner parentheses build a std::string first; without them two character pointers would be
  // added, which does not compile.
  for (int i = 0; i < n; ++i) text += (i ? "," : "") + ("t" + std::to_string(i));
  return text;
}

// written is the smaller of tokens + 1 and 64. The null is stored only while a slot is left for
// it: 63 tokens fill 63 slots plus the null, 64 tokens leave no room.
struct ManyTokensCase {
  int tokens;
  long written;
  bool nullStored;
};

class SplitAtTheSlotLimit : public ::testing::TestWithParam<ManyTokensCase> {};

TEST_P(SplitAtTheSlotLimit, NeverWritesPastSixtyFourSlots) {
  const ManyTokensCase& c = GetParam();
  std::string source = numberedTokens(c.tokens);
  std::vector<char> text(source.c_str(), source.c_str() + source.size() + 1);
  char* slots[tesk::kSplitMaxTokens + 1];
  std::fill(std::begin(slots), std::end(slots), gUntouched);

  ASSERT_EQ(tesk::split(text.data(), slots, ","), c.written);

  // Tokens past the limit are dropped, so 80 tokens leave t0 to t63 in the slots.
  const int stored = std::min(c.tokens, tesk::kSplitMaxTokens);
  for (int i = 0; i < stored; ++i) {
    EXPECT_STREQ(slots[i], ("t" + std::to_string(i)).c_str()) << "slot " << i;
  }
  // Without a stored null, a caller has to rely on the returned count to find the end. With 64 or
  // more tokens, slots[stored] is the guard slot checked below.
  if (c.nullStored) {
    EXPECT_EQ(slots[stored], nullptr);
  }
  EXPECT_EQ(slots[tesk::kSplitMaxTokens], gUntouched);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitAtTheSlotLimit,
                         ::testing::Values(ManyTokensCase{62, 63, true},
                                           ManyTokensCase{63, 64, true},
                                           ManyTokensCase{64, 64, false},
                                           ManyTokensCase{80, 64, false}));

}  // namespace
