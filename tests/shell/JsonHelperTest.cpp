// Lists in the wrapped {"Items": [...]} form, read from text that may be hostile.

#include <gtest/gtest.h>

#include "shell/GameData.h"
#include "shell/JsonHelper.h"

namespace {

TEST(JsonHelperTest, WritesAndReadsTheWrappedForm) {
  std::vector<GameData> games(2);
  games[0] = {"Lake Story", "https://example.com/lake", "https://example.com/lake.png"};
  games[1] = {"Sky Farm", "https://example.com/sky", ""};
  const std::string compact = JsonHelper::ToJson(games);
  EXPECT_EQ(nlohmann::json::parse(compact)["Items"][1]["GameName"], "Sky Farm");
  // A line break is what tells the two layouts apart; both must read back to the same list.
  EXPECT_EQ(compact.find('\n'), std::string::npos);
  const std::string pretty = JsonHelper::ToJson(games, true);
  EXPECT_NE(pretty.find('\n'), std::string::npos);
  for (const std::string& text : {compact, pretty}) {
    std::vector<GameData> back = JsonHelper::FromJson<GameData>(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].GameUrl, "https://example.com/lake");
    // An empty address has to survive as an empty string rather than cost the entry.
    EXPECT_EQ(back[1].GameIconUrl, "");
  }
}

TEST(JsonHelperTest, TextThatIsNotSuchAListGivesAReason) {
  struct Case {
    std::string text;
    size_t items;
    // An empty reason marks a case that must succeed. Searching for an empty string matches any
    // text, so the message is not really tested there.
    std::string reason;
  } cases[] = {
      {"", 0, "not JSON"},
      {"{\"Items\": [", 0, "not JSON"},
      {"[1, 2]", 0, "expected an object with \"Items\", got a list"},
      {"{\"Items\": \"many\"}", 0, "expected a list"},
      {"{\"Items\": [{\"GameName\": 7, \"GameUrl\": \"u\"}]}", 1, "expected a string"},
      {std::string(100, '[') + std::string(100, ']'), 0, "nested deeper than 32 levels"},
      {"{}", 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<GameData> items;
    std::string error;
    const bool ok = JsonHelper::FromJson(c.text, items, error);
    EXPECT_EQ(ok, c.reason.empty()) << c.text;
    // A badly typed field still leaves its entry in the list: the numeric GameName fails the read
    // but gives 1 item. Callers must therefore go by the return value, not by whether items
    // arrived.
    EXPECT_EQ(items.size(), c.items) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

}  // namespace
