/*
 * Checks the direct CBOR writer and reader for reflected structs against the JSON library's own
 * CBOR, then the reader's handling of odd and broken input, and finally the CRC-32 function.
 * Sample fills a struct that has many kinds of field, and Tree turns it into JSON so that two
 * values can be compared whole. NaN is handled apart in these comparisons. A member that does not
 * fit is skipped, while bytes that are not well-formed CBOR throw CborError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/content/Cbor.h"
#include "engine/core/Checksum.h"

using namespace engine;

namespace {
// The values have gaps, so a number such as 7 can stand for no Kind at all.
enum class Kind { None = 0, Stone = 5, Wood = 10 };
KESTRIN_ENUM_NAMES(Kind, {"None", 0}, {"Stone", 5}, {"Wood", 10})

struct Inner {
  float x = 0.f;
  std::string tag;
  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("tag", tag);
  }
};

// The order in Fields is the order in which ToCbor writes the members. A member missing from
// Fields would be neither written nor read, and the JSON comparison would not notice.
struct Everything {
  bool flag = false;
  int small = 0;
  int negative = 0;
  long long big = 0;
  unsigned int unsigned_value = 0;
  float ratio = 0.f;
  double precise = 0.0;
  float nan = 0.f;
  float inf = 0.f;
  std::string text;
  Kind kind = Kind::None;
  std::map<int, Inner> by_slot;
  std::map<Kind, float> by_kind;
  std::unordered_map<std::string, int> counts;
  std::vector<Inner> list;
  Inner inner;

  template <class V>
  void Fields(V& v) {
    v("flag", flag);
    v("small", small);
    v("negative", negative);
    v("big", big);
    v("unsigned_value", unsigned_value);
    v("ratio", ratio);
    v("precise", precise);
    v("nan", nan);
    v("inf", inf);
    v("text", text);
    v("kind", kind);
    v("by_slot", by_slot);
    v("by_kind", by_kind);
    v("counts", counts);
    v("list", list);
    v("inner", inner);
  }
};

Everything Sample() {
  Everything e;
  e.flag = true;
  // The numbers reach different CBOR integer sizes: 23 is the largest that fits in the head byte,
  // -300 needs two more bytes, 70000 four and 5000000000 eight.
  e.small = 23;
  e.negative = -300;
  e.big = 5'000'000'000LL;
  e.unsigned_value = 70000;
  e.ratio = 0.1f;
  // 0.1 has no exact binary form, so a double squeezed through a float on the way would come back
  // changed.
  e.precise = 0.1;
  e.nan = std::numeric_limits<float>::quiet_NaN();
  e.inf = -std::numeric_limits<float>::infinity();
  e.text = std::string(300, 'k') + "é";
  e.kind = Kind::Wood;
  e.by_slot[-1] = {1.5f, "neg"};
  e.by_slot[12] = {2.f, "twelve"};
  e.by_kind[Kind::Stone] = 3.25f;
  e.counts["a"] = 1;
  e.counts["b"] = -2;
  e.list = {{4.f, "one"}, {5.f, ""}};
  e.inner = {-7.5f, "in"};
  return e;
}

// Compares through the JSON form, which every reflected struct has.
Json Tree(const Everything& e) { return ToJson(e); }
}  // namespace

TEST(Cbor, BytesMatchToCborOfTheJsonTree) {
  Everything e = Sample();
  std::string direct = ToCbor(e);
  Json via_tree = Json::from_cbor(direct);
  // NaN never equals itself: compare it apart.
  EXPECT_TRUE(std::isnan(via_tree["nan"].get<double>()));
  Json expected = Tree(e);
  via_tree.erase("nan");
  expected.erase("nan");
  EXPECT_EQ(via_tree, expected);
  // Same members, same encodings: only the member order differs (field
  // order here, sorted in the tree), so the sizes agree to the byte.
  EXPECT_EQ(direct.size(), Json::to_cbor(Tree(e)).size());
}

TEST(Cbor, ReadsBackWhatWasWrittenAndWhatToCborWrote) {
  Everything e = Sample();
  // Both byte strings hold the same members, one in sorted order and one in field order, so the
  // reader cannot depend on the order.
  for (const std::vector<uint8_t>& bytes :
       {Json::to_cbor(Tree(e)), [&] {
          std::string s = ToCbor(e);
          return std::vector<uint8_t>(s.begin(), s.end());
        }()}) {
    Everything back;
    FromCbor(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), back);
    EXPECT_TRUE(std::isnan(back.nan));
    // Cleared on both sides so the trees can be equal. The byte strings were made before the loop
    // began, so the second pass still reads a NaN.
    back.nan = e.nan = 0.f;
    EXPECT_EQ(Tree(back), Tree(e));
  }
}

TEST(Cbor, ToleratesMissingUnknownAndMistypedMembers) {
  Json j = Tree(Sample());
  j.erase("small");                 // missing: keeps its value
  j["later_field"] = {1, 2, 3};     // unknown: skipped
  j["text"] = 42;                   // wrong kind: skipped
  j["kind"] = 7;                    // no such Kind: skipped
  j["by_kind"]["Wood"] = 1.f;       // names are read as well as numbers
  j["by_slot"]["x"] = {{"x", 1}};   // a key that is no number: skipped
  j["inner"] = "not an object";     // skipped
  j["negative"] = 12.0;             // a whole float reads as an integer
  auto bytes = Json::to_cbor(j);
  Everything back;
  // These differ from both the defaults and the sample, so a kept value can be told from one that
  // was read or reset.
  back.small = 99;
  back.text = "kept";
  back.inner.tag = "kept too";
  FromCbor(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), back);
  EXPECT_EQ(back.small, 99);
  EXPECT_EQ(back.text, "kept");
  EXPECT_EQ(back.kind, Kind::None);
  EXPECT_EQ(back.by_kind.at(Kind::Wood), 1.f);
  // The slots -1 and 12 are read; the entry with the bad key is dropped without losing its
  // neighbours.
  EXPECT_EQ(back.by_slot.size(), 2u);
  EXPECT_EQ(back.inner.tag, "kept too");
  EXPECT_EQ(back.negative, 12);
  EXPECT_EQ(back.list.size(), 2u);
}

TEST(Cbor, MalformedInputThrowsInsteadOfReadingPastTheEnd) {
  std::string good = ToCbor(Sample());
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The head promises a vast number of elements and none follow, so the count cannot be used to
  // size anything.
  std::string huge_list = "\xA1\x64list\x9B\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";  // 2^64-1 elements
  std::string deep(1000, '\x81');  // lists in lists
  // The extra zero byte is appended as a character because a string literal would end at it. The
  // bytes before it are a complete value, and even so the input is refused.
  for (const Case& c : {Case{"truncated", good.substr(0, good.size() / 2)}, Case{"trailing bytes", good + '\0'},
                        Case{"empty", ""}, Case{"huge list", huge_list}, Case{"deep nesting", deep},
                        Case{"reserved head", "\x1C"}, Case{"stray break", "\xA1\x61x\xFF"}}) {
    Everything back;
    EXPECT_THROW(FromCbor(c.bytes, back), CborError) << c.what;
  }
}

TEST(Checksum, Crc32KnownValueAndChaining) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the standard check value
  EXPECT_EQ(Crc32(""), 0u);
  std::string text = "The quick brown fox jumps over the lazy dog, twice or more.";
  // The second argument is the checksum of the text so far, so checking the first 20 characters
  // and then the rest gives the same result as one call.
  EXPECT_EQ(Crc32(text.substr(20), Crc32(text.substr(0, 20))), Crc32(text));
  std::string flipped = text;
  // A step of 37 lands on a different bit of the byte each time (0, 5, 2, 7 and so on). Flipping
  // the same bit again restores the text before the next round.
  for (size_t bit = 0; bit < flipped.size() * 8; bit += 37) {
    flipped[bit / 8] ^= static_cast<char>(1 << (bit % 8));
    EXPECT_NE(Crc32(flipped), Crc32(text)) << bit;
    flipped[bit / 8] ^= static_cast<char>(1 << (bit % 8));
  }
}
