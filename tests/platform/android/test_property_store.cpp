// The in-process property store: values up to 91 characters, snapshot walks,
// the read callback, reset, and use from several threads.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "android_properties.h"
#include "android_standin.h"

namespace {

// The store outlives a single test, so it is emptied on both sides of each one: leftovers from
// elsewhere cannot change a result, and nothing set here reaches later tests.
class PropertyStoreTest : public testing::Test {
 protected:
  void SetUp() override { vrel::standin::resetProperties(); }
  void TearDown() override { vrel::standin::resetProperties(); }

  static std::string get(const char* name, int* length = nullptr) {
    char value[PROP_VALUE_MAX];
    // The filler makes an untouched buffer or a missing terminator visible: an expected empty
    // string can only come from a terminator that the call wrote at index 0.
    std::memset(value, 'z', sizeof(value));
    const int n = __system_property_get(name, value);
    if (length != nullptr) *length = n;
    return value;
  }
};

TEST_F(PropertyStoreTest, SetThenGetReturnsValueAndLength) {
  ASSERT_EQ(__system_property_set("a.b", "value"), 0);
  int length = -1;
  EXPECT_EQ(get("a.b", &length), "value");
  EXPECT_EQ(length, 5);
  ASSERT_EQ(__system_property_set("a.b", "v2"), 0);
  // The second value is shorter than the first, so remains of the old one would show up as extra
  // characters or as a length of 5.
  EXPECT_EQ(get("a.b", &length), "v2");
  EXPECT_EQ(length, 2);
}

TEST_F(PropertyStoreTest, MissingPropertyGivesEmptyTextAndZero) {
  // Starting from -1 shows that the 0 below was returned by the call and is not a leftover.
  int length = -1;
  EXPECT_EQ(get("not.there", &length), "");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(get(nullptr, &length), "");
  EXPECT_EQ(length, 0);
}

TEST_F(PropertyStoreTest, EmptyValueIsStored) {
  ASSERT_EQ(__system_property_set("a.empty", ""), 0);
  int length = -1;
  EXPECT_EQ(get("a.empty", &length), "");
  EXPECT_EQ(length, 0);
}

// 91 characters fill the 92-byte value buffer exactly; longer values are
// refused and the stored value stays.
TEST_F(PropertyStoreTest, ValuesUpTo91Characters) {
  const std::string longest(91, 'L');
  ASSERT_EQ(__system_property_set("a.long", longest.c_str()), 0);
  // Both members are char arrays, so guard follows value without a gap, and a write past the last
  // byte of value lands in it.
  struct {
    char value[PROP_VALUE_MAX];
    char guard[8];
  } buffer;
  std::memset(&buffer, 'g', sizeof(buffer));
  EXPECT_EQ(__system_property_get("a.long", buffer.value), 91);
  EXPECT_EQ(std::string(buffer.value), longest);
  for (char g : buffer.guard) EXPECT_EQ(g, 'g');

  EXPECT_EQ(__system_property_set("a.long", std::string(92, 'X').c_str()), -1);
  EXPECT_EQ(get("a.long"), longest);
  // Refusing a new name must not leave a shortened value behind, so the name still reads as
  // missing.
  EXPECT_EQ(__system_property_set("a.new", std::string(200, 'X').c_str()), -1);
  EXPECT_EQ(get("a.new"), "");
}

TEST_F(PropertyStoreTest, NamelessSetIsRefused) {
  EXPECT_EQ(__system_property_set(nullptr, "v"), -1);
  EXPECT_EQ(__system_property_set("", "v"), -1);
}

TEST_F(PropertyStoreTest, ResetEmptiesTheStore) {
  ASSERT_EQ(__system_property_set("a.one", "1"), 0);
  vrel::standin::resetProperties();
  EXPECT_EQ(get("a.one"), "");
  int visits = 0;
  // A lambda that captures nothing converts to the plain function pointer wanted here, so the
  // counter has to travel through the cookie.
  __system_property_foreach([](const prop_info*, void* cookie) { ++*static_cast<int*>(cookie); },
                            &visits);
  EXPECT_EQ(visits, 0);
}

// The cookie of a walk: visitProperty and recordValue both cast it back to this type, so a walk
// using them must pass a Walk. With modify set, each visit also writes to the store.
struct Walk {
  std::map<std::string, std::string> seen;
  bool modify = false;
};

void recordValue(void* cookie, const char* name, const char* value, uint32_t /*serial*/) {
  static_cast<Walk*>(cookie)->seen[name] = value;
}

// Names and values are reached in two steps: the walk hands over an opaque prop_info, and the read
// callback turns it into text for recordValue, with the same cookie passed on.
void visitProperty(const prop_info* info, void* cookie) {
  __system_property_read_callback(info, recordValue, cookie);
  if (static_cast<Walk*>(cookie)->modify) {
    // Allowed during a walk: the walk goes over a snapshot.
    __system_property_set("z.added", "late");
    __system_property_set("a.one", "changed");
  }
}

TEST_F(PropertyStoreTest, ForeachVisitsEveryPropertyWithNameAndValue) {
  ASSERT_EQ(__system_property_set("a.one", "1"), 0);
  ASSERT_EQ(__system_property_set("b.two", "2"), 0);
  // A value of full length must also pass through the read callback uncut.
  ASSERT_EQ(__system_property_set("c.three", std::string(91, '3').c_str()), 0);
  Walk walk;
  EXPECT_EQ(__system_property_foreach(visitProperty, &walk), 0);
  const std::map<std::string, std::string> expected = {
      {"a.one", "1"}, {"b.two", "2"}, {"c.three", std::string(91, '3')}};
  EXPECT_EQ(walk.seen, expected);
}

TEST_F(PropertyStoreTest, ForeachWalksSnapshotWhileCallbacksWrite) {
  ASSERT_EQ(__system_property_set("a.one", "1"), 0);
  ASSERT_EQ(__system_property_set("b.two", "2"), 0);
  Walk walk;
  walk.modify = true;
  EXPECT_EQ(__system_property_foreach(visitProperty, &walk), 0);
  // The result does not depend on the visiting order: even if b.two came first and changed a.one,
  // the walk still reports the old "1", and z.added is not visited at all. The reads below show
  // that the writes did reach the store.
  const std::map<std::string, std::string> expected = {{"a.one", "1"}, {"b.two", "2"}};
  EXPECT_EQ(walk.seen, expected);
  EXPECT_EQ(get("z.added"), "late");
  EXPECT_EQ(get("a.one"), "changed");
}

TEST_F(PropertyStoreTest, NullCallbacksAreRefusedOrIgnored) {
  EXPECT_EQ(__system_property_foreach(nullptr, nullptr), -1);
  // recordValue would dereference the null cookie, so this line gets through only if the callback
  // is not called for a null property.
  __system_property_read_callback(nullptr, recordValue, nullptr);
}

TEST_F(PropertyStoreTest, ConcurrentWritersAndReaders) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread writes a name of its own, so it must read back exactly what it just set,
      // whatever the others are doing.
      const std::string name = "t." + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        const std::string value = std::to_string(i);
        __system_property_set(name.c_str(), value.c_str());
        char read[PROP_VALUE_MAX];
        __system_property_get(name.c_str(), read);
        EXPECT_EQ(std::string(read), value);
        // The visitor does nothing; the point is to have walks overlap with the other threads'
        // writes.
        __system_property_foreach([](const prop_info*, void*) {}, nullptr);
      }
    });
  }
  // Joining first makes the final reads see finished work: the last round writes 299 under each
  // name.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(get(("t." + std::to_string(t)).c_str()), std::to_string(kRounds - 1));
  }
}

}  // namespace
