// The remote settings applied to the ad pacing, and the cross-promotion list
// loaded from them against a server on 127.0.0.1: icons one at a time, kept
// in the data folder by index, entries in order, failures logged and
// skipped, hostile entries refused.

#include <gtest/gtest.h>

#include "ShellAdsTestUtil.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace {

using engine::PlatformServices;
using test::TestHttpServer;

// The remote document: the four keys, the list as a string inside it (an
// empty string without games).
std::string Settings(bool show, double frequency, bool passed, const std::vector<nlohmann::json>& games) {
  // The list is serialised twice: the inner dump() makes it text, and the outer one escapes that
  // text as a JSON string. The receiver therefore has to parse JsonText again to reach Items.
  nlohmann::json doc = {{"IsShowMoreGames", show}, {"adsFrequency", frequency}, {"isPassedReview", passed}};
  doc["JsonText"] = games.empty() ? std::string() : nlohmann::json{{"Items", games}}.dump();
  return doc.dump();
}

// The icon address goes in unchanged, so a test can pass a relative path or another scheme as
// easily as a URL of its own server.
nlohmann::json Game(const std::string& name, const std::string& url, const std::string& icon) {
  return {{"GameName", name}, {"GameUrl", url}, {"GameIconUrl", icon}};
}

// The kept icons are named .jpg but hold PNG data, so the check goes by content: rfind() with
// position 0 can match only at the start, which makes it a test for the eight signature bytes as a
// prefix.
bool IsPng(const std::filesystem::path& file) {
  std::string bytes;
  return engine::files::ReadFile(file, bytes) && bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

class MoreGamesManagerTest : public test::ShellAdsTest {
 protected:
  engine::GameObject* Panel() const { return more->allMoreGames.get(); }
  // The index is an entry's place in the remote list, not in entries(), so a skipped game leaves a
  // gap: three games with the second one failing give {0, 2}.
  std::vector<int> Indexes() const {
    std::vector<int> out;
    for (const auto& e : more->entries())
      if (e) out.push_back(e->index);
    return out;
  }
};

TEST_F(MoreGamesManagerTest, TheSettingsSetTheAdPacingAndThePassedFlag) {
  server.Text("/s.json", Settings(false, 60, true, {}));
  RemoteAt("/s.json");
  MakeScene();
  EXPECT_FLOAT_EQ(ads->AdsIntervalTime, 20.f);  // the authored value until the fetch ends
  ASSERT_TRUE(StepUntil([&] { return FetchDone(); }));
  EXPECT_FLOAT_EQ(more->adsFrequency, 60.f);
  // The remote value is not taken over as it is: 60 stays in more->adsFrequency, while the
  // interval between ads becomes 55.
  EXPECT_FLOAT_EQ(ads->AdsIntervalTime, 55.f);
  EXPECT_TRUE(more->isPassedReview);
  EXPECT_EQ(engine::StoredSettings::GetInt("PASSED"), 1);
  EXPECT_FALSE(more->isShowMoreGames);
  EXPECT_FALSE(Panel()->active_self());
  EXPECT_TRUE(more->entries().empty());
  EXPECT_EQ(server.Requests("/s.json"), 1);
}

TEST_F(MoreGamesManagerTest, TheListLoadsInOrderOneIconAtATimeAndSkipsAFailedOne) {
  const std::string png = test::MakePng(32, 32, 200, 40, 40);
  // A hanging reply is held until ReleaseHangs(), and Hanging() counts the requests waiting. This
  // lets the test stop in the middle of the list and look at what has been requested so far.
  server.Route("/i0.png", TestHttpServer::Hang(png));
  server.Route("/i1.png", TestHttpServer::Body("gone", 404));
  server.Route("/i2.png", TestHttpServer::Hang(png));
  server.Text("/s.json", Settings(true, 90, false,
                                  {Game("Lake Story", "https://example.com/lake", server.Url("/i0.png")),
                                   Game("Broken", "https://example.com/broken", server.Url("/i1.png")),
                                   Game("Sky Farm", "https://example.com/sky", server.Url("/i2.png"))}));
  RemoteAt("/s.json");
  engine::LogCapture log;
  MakeScene();
  ASSERT_TRUE(StepUntil([&] { return server.Hanging() == 1; }));
  // Twenty more frames give a second download time to start, so the zero below means that it is
  // held back and not merely late.
  StepFrames(20);
  // The first icon holds the rest back.
  EXPECT_EQ(server.Requests("/i1.png") + server.Requests("/i2.png"), 0);
  server.ReleaseHangs();
  // Releasing icon 0 adds the first entry, the 404 for icon 1 is passed over, and icon 2 then
  // hangs. One waiting request together with one entry therefore shows that the failure did not
  // stop the list.
  ASSERT_TRUE(StepUntil([&] { return server.Hanging() == 1 && more->entries().size() == 1; }));
  EXPECT_FALSE(Panel()->active_self());  // not before the last entry is in
  server.ReleaseHangs();
  ASSERT_TRUE(StepUntil([&] { return more->entries().size() == 2; }));

  EXPECT_TRUE(log.Contains("Could not download image HTTP 404"));
  // The failed game uses up its index. Sky Farm stays 2 although it is the second entry, and the
  // same number names its icon file below.
  EXPECT_EQ(Indexes(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Lake Story", "Sky Farm"}));
  EXPECT_TRUE(Panel()->active_self());
  EXPECT_TRUE(MoreGamesManager::isinitialized);
  EXPECT_TRUE(IsPng(data_dir / " Icon0.jpg"));
  EXPECT_TRUE(IsPng(data_dir / " Icon2.jpg"));
  EXPECT_FALSE(engine::files::Exists(data_dir / " Icon1.jpg"));
  // The entries show the kept icons and became the house ads.
  const GameEntry* first = more->entries()[0].get();
  ASSERT_NE(first->icon(), nullptr);
  EXPECT_EQ(first->IconImage->sprite, first->icon().get());
  EXPECT_EQ(first->icon()->GetTexture()->width(), 32);
  // The house ads follow the entries and not the remote list, so the broken game is missing here
  // too and Sky Farm is at position 1.
  ASSERT_EQ(provider->ads().size(), 2u);
  EXPECT_EQ(provider->ads()[1].title, "Sky Farm");

  ClickUI(first->gameObject());
  EXPECT_EQ(PlatformServices::Urls().opened(), std::vector<std::string>{"https://example.com/lake"});
}

TEST_F(MoreGamesManagerTest, AnEmptyListIsLoggedAndThePanelStaysEmpty) {
  server.Text("/s.json", Settings(true, 90, false, {}));
  RemoteAt("/s.json");
  engine::LogCapture log;
  MakeScene();
  ASSERT_TRUE(StepUntil([&] { return FetchDone(); }));
  // The list is dealt with after the settings fetch has ended, so a few more frames are needed
  // before its outcome can be checked.
  StepFrames(5);
  EXPECT_TRUE(log.Contains("External file url is null or empty"));
  EXPECT_TRUE(more->entries().empty());
  EXPECT_FALSE(Panel()->active_self());
}

TEST_F(MoreGamesManagerTest, ABrokenListGivesAReasonAndNoEntries) {
  // Three ways to be wrong: text that does not parse, Items that is a number where a list belongs,
  // and valid JSON with an array at the top where the object holding Items belongs.
  const std::string cases[] = {"not json at all", R"({"Items": 3})", R"([{"GameName": "x"}])"};
  for (const std::string& list : cases) {
    nlohmann::json doc = {{"IsShowMoreGames", true}, {"JsonText", list}};
    server.Text("/s.json", doc.dump());
    // FetchDone() reads the count of the installed client. A new client for each case starts that
    // count again; with the old one the wait below would end at once on the previous case's fetch.
    RemoteAt("/s.json");
    // The capture lives for one round of the loop, so a message logged for an earlier case cannot
    // satisfy this one.
    engine::LogCapture log;
    MakeScene();
    ASSERT_TRUE(StepUntil([&] { return FetchDone(); })) << list;
    StepFrames(5);
    EXPECT_TRUE(log.ContainsSubstring("Cross-promotion list: ")) << list;
    EXPECT_TRUE(more->entries().empty()) << list;
  }
}

TEST_F(MoreGamesManagerTest, HostileEntriesAreRefusedAndTheCacheIsNamedByIndexOnly) {
  const std::string png = test::MakePng(16, 16, 40, 200, 40);
  server.Route("/ok.png", TestHttpServer::Body(png));
  server.Route("/text.png", TestHttpServer::Body("this is not a picture"));
  // 2048 pixels is over the 512 allowed on a side, although the height of 16 is fine: one side too
  // long is enough to refuse the picture.
  server.Route("/wide.png", TestHttpServer::Body(test::MakePng(2048, 16, 0, 0, 0)));
  // 3u << 20 is 3145728 bytes, three times the limit of 1048576 named in the log message below.
  server.Route("/huge.png", TestHttpServer::Stream(3u << 20));
  server.Text("/s.json",
              Settings(true, 90, false,
                       {Game("Script", "javascript:alert(1)", server.Url("/ok.png")),
                        Game("File icon", "https://example.com/a", "file:///etc/passwd"),
                        Game("Relative icon", "https://example.com/b", "icons/b.png"),
                        Game("Not a picture", "https://example.com/c", server.Url("/text.png")),
                        Game("Too wide", "https://example.com/d", server.Url("/wide.png")),
                        Game("Too big", "https://example.com/e", server.Url("/huge.png")),
                        Game("../../evil", "https://example.com/f", server.Url("/ok.png"))}));
  RemoteAt("/s.json");
  engine::LogCapture log;
  MakeScene();
  // The shipped limit of 4 would cut the list before index 6. It is raised before any frame has
  // run, so the new value is in place when the list is read.
  more->max_entries = 10;
  ASSERT_TRUE(StepUntil([&] { return FetchDone() && !more->IsLoading(); }));

  // Five of the seven are dropped because of their icons. The script entry stays, since its icon
  // is good and its page address is judged only when it is clicked.
  EXPECT_EQ(Indexes(), (std::vector<int>{0, 6}));
  EXPECT_TRUE(Panel()->active_self());
  EXPECT_TRUE(log.Contains("Could not download image not an http or https URL: \"file:///etc/passwd\""));
  EXPECT_TRUE(log.Contains("Could not download image not an http or https URL: \"icons/b.png\""));
  EXPECT_TRUE(log.Contains("Could not download image the response is larger than 1048576 bytes"));
  // One for the reply that is no picture and one for the picture that is too wide: both download
  // properly and fail only when a texture is made from them. The other three failures are download
  // errors.
  EXPECT_EQ(log.Count("Texture is null"), 2u);
  EXPECT_TRUE(log.ContainsSubstring("2048 x 16 pixels, more than 512 on a side"));

  // Only the index names a cached icon.
  std::vector<std::string> files;
  for (const auto& f : std::filesystem::recursive_directory_iterator(data_dir)) files.push_back(f.path().filename());
  // Directory iteration has no fixed order, hence the sort. The icon names begin with a space,
  // which puts them before remote_settings.json.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{" Icon0.jpg", " Icon6.jpg", "remote_settings.json"}));

  // The script entry is there, but its page is never opened.
  ClickUI(more->entries()[0]->gameObject());
  EXPECT_TRUE(PlatformServices::Urls().opened().empty());
  EXPECT_TRUE(log.Contains("Refused to open \"javascript:alert(1)\": only http and https URLs are opened"));
}

TEST_F(MoreGamesManagerTest, ALongListIsCutToWhatThePanelHolds) {
  server.Route("/i.png", TestHttpServer::Body(test::MakePng(8, 8, 9, 9, 9)));
  std::vector<nlohmann::json> games;
  for (int i = 0; i < 6; ++i) games.push_back(Game("Game " + std::to_string(i), "https://example.com/g", server.Url("/i.png")));
  server.Text("/s.json", Settings(true, 90, false, games));
  RemoteAt("/s.json");
  engine::LogCapture log;
  MakeScene();
  // The counts below depend on this value: six games are offered and four are kept.
  ASSERT_EQ(more->max_entries, 4);  // as shipped
  ASSERT_TRUE(StepUntil([&] { return FetchDone() && !more->IsLoading(); }));
  EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(Panel()->active_self());
  // The cut comes before the downloads, so the last two icons are not requested. The four requests
  // go to the same address, as each kept entry fetches its own icon.
  EXPECT_EQ(server.Requests("/i.png"), 4);
  EXPECT_TRUE(log.Contains("Cross-promotion list: keeping the first 4 of 6 entries"));
}

TEST_F(MoreGamesManagerTest, AnOfflineStartUsesTheKeptSettingsAndCreatesNoEntries) {
  server.Route("/i0.png", TestHttpServer::Body(test::MakePng(8, 8, 1, 2, 3)));
  server.Text("/s.json", Settings(true, 60, false, {Game("Lake Story", "https://example.com/lake", server.Url("/i0.png"))}));
  RemoteAt("/s.json");
  MakeScene();
  ASSERT_TRUE(StepUntil([&] { return more->entries().size() == 1; }));
  // Waits for the background work, so that the settings and the icon of this launch are kept
  // before the next one starts.
  PlatformServices::Worker().Drain();

  // The next launch has no network.
  engine::SceneManager::Unload();
  // The pacing is static and outlives the scene. Without the reset the second launch would begin
  // with the values of the first.
  MyAdsSettings::ResetPacing();
  PlatformServices::SetHttp(std::make_unique<engine::NullHttpClient>());
  RemoteAt("/s.json");
  engine::LogCapture log;
  MakeScene();
  ASSERT_TRUE(StepUntil([&] { return FetchDone() && !more->IsLoading(); }));
  // The settings still arrive, from the copy kept by the first launch, so the fetch counts as done
  // and the interval is 55 again.
  EXPECT_EQ(PlatformServices::Remote().origin(), engine::SettingsOrigin::Cached);
  EXPECT_FLOAT_EQ(ads->AdsIntervalTime, 55.f);
  EXPECT_TRUE(more->isShowMoreGames);
  // Entries come only from downloads of this run; the kept icon stays for later.
  EXPECT_TRUE(more->entries().empty());
  EXPECT_TRUE(log.Contains("Could not download image offline: no network requests are made"));
  EXPECT_TRUE(IsPng(data_dir / " Icon0.jpg"));
  // This is the request of the first launch; the second did not reach the server.
  EXPECT_EQ(server.Requests("/s.json"), 1);
}

TEST_F(MoreGamesManagerTest, AKeptIconLoadsAsASpriteAndAMissingOneAsNone) {
  server.Text("/s.json", "{}");
  RemoteAt("/s.json");
  MakeScene();
  EXPECT_EQ(more->LoadSprite(4), nullptr);
  engine::PixelImage image(24, 12, engine::Color::Red());
  ASSERT_TRUE(engine::WritePng(MoreGamesManager::IconCachePath(4), image));
  // The file name really begins with a space. Changing it would orphan the icons already kept on a
  // device.
  EXPECT_EQ(MoreGamesManager::IconCachePath(4), std::filesystem::path(data_dir.string() + "/ Icon4.jpg"));
  std::shared_ptr<engine::Sprite> sprite = more->LoadSprite(4);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetTexture()->width(), 24);
  EXPECT_EQ(sprite->GetTexture()->height(), 12);
  EXPECT_FALSE(sprite->GetTexture()->mipmaps);
  test::WriteText(MoreGamesManager::IconCachePath(5), "damaged");
  // A file that exists but cannot be decoded gives the same null as a missing one, so callers have
  // one case to handle.
  EXPECT_EQ(more->LoadSprite(5), nullptr);
}

}  // namespace
