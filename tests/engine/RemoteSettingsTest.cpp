// Remote settings over the real HTTP client: typed reads with defaults, one
// completion per fetch, the last good document kept in the data folder and
// used when a fetch fails, and hostile documents refused with a reason.

#include <gtest/gtest.h>

#include "OnlineTestUtil.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

using engine::HttpRemoteSettings;
using engine::PlatformServices;
using engine::RemoteSettingsResult;
using engine::SettingsOrigin;

// Collects completions in results through the subscription made in Client. Each Client call
// empties the list, so results[0] is the first completion of the newest client.
class RemoteSettingsTest : public test::OnlineTest {
 protected:
  // A client for the path, made the current one, with its completions counted.
  HttpRemoteSettings& Client(const std::string& path) {
    engine::RemoteSettingsConfig config;
    config.url = server.Url(path);
    // Short, so that the case whose server never answers ends after half a second.
    config.timeout_seconds = 0.5f;
    auto client = std::make_unique<HttpRemoteSettings>(config);
    // Taken before the move below gives the client away. Don't use it after a later Client call,
    // which puts another client in its place.
    HttpRemoteSettings& ref = *client;
    ref.onFetchCompleted.Subscribe([this](const RemoteSettingsResult& r) { results.push_back(r); });
    PlatformServices::SetRemote(std::move(client));
    results.clear();
    return ref;
  }
  bool FetchAndWait(HttpRemoteSettings& client) {
    // Waits for one completion more than there were, so earlier results can't satisfy the wait.
    // Returns false if none arrives.
    const size_t before = results.size();
    client.Fetch();
    return StepUntil([&] { return results.size() > before; });
  }

  std::vector<RemoteSettingsResult> results;
};

TEST_F(RemoteSettingsTest, AFetchReadsTypedValuesAndKeepsACopy) {
  server.Text("/s.json", R"({"IsShowMoreGames": true, "adsFrequency": 60, "JsonText": "{}", "count": 3})");
  HttpRemoteSettings& remote = Client("/s.json");
  remote.Fetch();
  remote.Fetch();  // joins the one under way
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  // Gives a second completion time to turn up; without these frames the count of one would prove
  // little.
  StepFrames(3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(server.Requests("/s.json"), 1);
  EXPECT_TRUE(results[0].fetched);
  EXPECT_EQ(results[0].origin, SettingsOrigin::Remote);
  EXPECT_EQ(remote.origin(), SettingsOrigin::Remote);
  EXPECT_TRUE(remote.GetBool("IsShowMoreGames", false));
  EXPECT_FLOAT_EQ(remote.GetFloat("adsFrequency", 90.f), 60.f);
  EXPECT_EQ(remote.GetString("JsonText", "x"), "{}");
  EXPECT_FLOAT_EQ(remote.GetFloat("missing", 7.5f), 7.5f);

  // The worker has to finish first, or the kept copy might not be on disk yet.
  PlatformServices::Worker().Drain();
  std::string kept;
  ASSERT_TRUE(engine::files::ReadFile(data_dir / "remote_settings.json", kept));
  const auto doc = nlohmann::json::parse(kept);
  // The URL is kept beside the settings so that a copy can be matched to the address it came from.
  EXPECT_EQ(doc["url"], server.Url("/s.json"));
  EXPECT_EQ(doc["settings"]["adsFrequency"], 60);
}

TEST_F(RemoteSettingsTest, AValueOfTheWrongTypeReadsAsTheDefaultAndSaysSo) {
  server.Text("/s.json", R"({"adsFrequency": "sixty", "IsShowMoreGames": 1, "JsonText": {"Items": []}, "big": 1e300})");
  HttpRemoteSettings& remote = Client("/s.json");
  ASSERT_TRUE(FetchAndWait(remote));
  // Starts after the fetch, so the four warnings counted below come from the reads alone, one for
  // each mistyped value.
  engine::LogCapture log;
  EXPECT_FLOAT_EQ(remote.GetFloat("adsFrequency", 90.f), 90.f);
  EXPECT_FALSE(remote.GetBool("IsShowMoreGames", false));
  EXPECT_EQ(remote.GetString("JsonText", ""), "");
  // 1e300 is a valid JSON number but far beyond the float maximum of about 3.4e38, so it counts as
  // unusable and gives the default.
  EXPECT_FLOAT_EQ(remote.GetFloat("big", 1.f), 1.f);
  EXPECT_TRUE(log.Contains("Remote setting \"adsFrequency\" is the text \"sixty\", not a number; using 90"));
  EXPECT_TRUE(log.Contains("Remote setting \"IsShowMoreGames\" is the number 1, not true or false; using false"));
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 4u);
}

TEST_F(RemoteSettingsTest, AFailedFetchUsesTheCopyKeptFromAnEarlierRun) {
  server.Text("/s.json", R"({"adsFrequency": 60})");
  ASSERT_TRUE(FetchAndWait(Client("/s.json")));
  // The next client can only fall back on a copy that has been written, so the worker is drained
  // before the network goes away.
  PlatformServices::Worker().Drain();

  // Next launch: the network is off.
  PlatformServices::SetHttp(std::make_unique<engine::NullHttpClient>());
  // A new client with the same URL holds no values from the earlier fetch, so the 60 read below
  // must come from the kept copy.
  HttpRemoteSettings& offline = Client("/s.json");
  engine::LogCapture log;
  ASSERT_TRUE(FetchAndWait(offline));
  EXPECT_FALSE(results[0].fetched);
  EXPECT_EQ(results[0].origin, SettingsOrigin::Cached);
  EXPECT_FLOAT_EQ(offline.GetFloat("adsFrequency", 90.f), 60.f);
  EXPECT_TRUE(log.Contains("Remote settings: could not fetch " + server.Url("/s.json") +
                           ": offline: no network requests are made; using the copy kept from an earlier run"));

  // A copy kept for another URL is not this one's.
  HttpRemoteSettings& other = Client("/other.json");
  ASSERT_TRUE(FetchAndWait(other));
  EXPECT_EQ(results[0].origin, SettingsOrigin::Defaults);
  EXPECT_FLOAT_EQ(other.GetFloat("adsFrequency", 90.f), 90.f);
}

TEST_F(RemoteSettingsTest, HostileDocumentsAreRefusedWithAReasonAndTheKeptCopyStays) {
  server.Text("/good.json", R"({"adsFrequency": 60})");
  ASSERT_TRUE(FetchAndWait(Client("/good.json")));
  PlatformServices::Worker().Drain();
  // Builds well-formed JSON 5000 objects deep, so depth is the only ground for refusing it.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "{\"a\":";
  deep += "1";
  for (int i = 0; i < 5000; ++i) deep += "}";
  // Each reply fails for a different reason. The 503 carries a valid empty object, so the status
  // alone must rule it out, and 4u << 20 is 4194304, sixteen times the size limit.
  struct Case {
    const char* name;
    test::TestHttpServer::Reply reply;
    std::string reason;
  } cases[] = {
      {"not JSON", test::TestHttpServer::Body("<html>hello</html>"), "sent something that is not JSON"},
      {"a list", test::TestHttpServer::Body("[1, 2, 3]"), "sent a list instead of a JSON object"},
      {"too deep", test::TestHttpServer::Body(deep), "sent something that is nested deeper than 32 levels"},
      {"huge", test::TestHttpServer::Stream(4u << 20), "the response is larger than 262144 bytes"},
      {"down", test::TestHttpServer::Body("{}", 503), "HTTP 503"},
      {"never answers", test::TestHttpServer::Hang("{}"), "no answer in time"},
  };
  for (const Case& c : cases) {
    // Reuses the URL of the good document so that the kept copy still matches. If a refused reply
    // overwrote that copy, the 60 expected below would be lost.
    server.Route("/good.json", c.reply);
    HttpRemoteSettings& remote = Client("/good.json");
    engine::LogCapture log;
    ASSERT_TRUE(FetchAndWait(remote)) << c.name;
    EXPECT_EQ(results[0].origin, SettingsOrigin::Cached) << c.name;
    // Searches for the reason inside the error, which may hold more text around it.
    EXPECT_NE(results[0].error.find(c.reason), std::string::npos) << c.name << ": " << results[0].error;
    EXPECT_FLOAT_EQ(remote.GetFloat("adsFrequency", 90.f), 60.f) << c.name;
    // The read above adds no warning because the kept 60 is a proper number, which leaves the one
    // from the failed fetch.
    ASSERT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u) << c.name;
    EXPECT_NE(log.Texts(engine::LogLevel::Warning)[0].find("; using the copy kept from an earlier run"),
              std::string::npos);
  }
}

TEST_F(RemoteSettingsTest, WithoutAUrlNothingIsFetchedAndNothingCompletes) {
  auto null = std::make_unique<engine::NullRemoteSettings>();
  // The reference is taken while null still owns the object, since the move below empties the
  // pointer.
  engine::NullRemoteSettings& remote = *null;
  PlatformServices::SetRemote(std::move(null));
  int completions = 0;
  remote.onFetchCompleted.Subscribe([&](const RemoteSettingsResult&) { ++completions; });
  engine::LogCapture log;
  remote.Fetch();
  remote.Fetch();
  // Lets frames pass so that a completion delivered late would be counted too.
  StepFrames(5);
  EXPECT_EQ(completions, 0);
  // Two fetches were made, yet the message is logged once.
  EXPECT_EQ(log.Count("Remote settings: no URL is configured, so the authored settings hold"), 1u);
  EXPECT_FLOAT_EQ(remote.GetFloat("adsFrequency", 90.f), 90.f);
}

}  // namespace
