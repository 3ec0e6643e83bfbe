// The shipped game against remote settings served on 127.0.0.1: the applied
// pacing and the cross-promotion entries in --print-state, an offline start
// from the kept copy, and the bot clicking a game of the panel.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestHttpServer.h"
#include "TestUtil.h"

namespace {

class ShellAdsAppTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const std::string png = test::MakePng(16, 16, 90, 160, 220);
    server.Route("/lake.png", test::TestHttpServer::Body(png));
    server.Route("/sky.png", test::TestHttpServer::Body(png));
    server.Route("/cave.png", test::TestHttpServer::Body(png));
    nlohmann::json items = nlohmann::json::array({
        {{"GameName", "Lake Story"}, {"GameUrl", "https://example.com/lake"}, {"GameIconUrl", server.Url("/lake.png")}},
        {{"GameName", "Sky Farm"}, {"GameUrl", "https://example.com/sky"}, {"GameIconUrl", server.Url("/sky.png")}},
        {{"GameName", "Cave Run"}, {"GameUrl", "https://example.com/cave"}, {"GameIconUrl", server.Url("/cave.png")}},
    });
    nlohmann::json doc = {{"IsShowMoreGames", true},
                          {"adsFrequency", 60},
                          {"isPassedReview", true},
                          {"JsonText", nlohmann::json{{"Items", items}}.dump()}};
    server.Text("/s.json", doc.dump());
  }

  // The state printed at exit; null when the run failed.
  nlohmann::json Run(const std::string& args, test::Menu menu = test::Menu::Skip) {
    test::RunResult run = test::RunKestrin("--headless --print-state --data-dir " + data_dir.string() + " " + args,
                                           test::Output::StdoutOnly, menu);
    EXPECT_EQ(run.code, 0) << run.out;
    nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
    return state.is_object() ? state : nlohmann::json();
  }
  static std::vector<std::string> Titles(const nlohmann::json& shell) {
    std::vector<std::string> out;
    for (const auto& e : shell.value("entries", nlohmann::json::array())) out.push_back(e["title"]);
    return out;
  }

  test::TestHttpServer server;
};

TEST_F(ShellAdsAppTest, TheRemoteSettingsShowInThePrintedState) {
  // Slower than the whole run would take without waiting for the network:
  // the fixed steps keep to the clock while a download is out.
  server.Route("/cave.png", test::TestHttpServer::Slow(test::MakePng(16, 16, 90, 160, 220), 1500));
  const nlohmann::json state = Run("--frames 600 --remote-settings-url " + server.Url("/s.json"));
  ASSERT_TRUE(state.is_object());
  const nlohmann::json& shell = state["shell"];
  EXPECT_EQ(shell["remote_settings"]["origin"], "remote") << shell;
  EXPECT_EQ(shell["ads"]["interval"], 55.0) << shell;
  EXPECT_EQ(shell["ads_frequency"], 60.0);
  EXPECT_EQ(shell["show_more_games"], true);
  EXPECT_EQ(shell["PASSED"], 1);
  EXPECT_EQ(Titles(shell), (std::vector<std::string>{"Lake Story", "Sky Farm", "Cave Run"})) << shell;
  EXPECT_EQ(shell["more_games_visible"], true);
  EXPECT_EQ(server.Requests("/s.json"), 1);

  // Offline next time: the kept settings, and no entries without downloads.
  const nlohmann::json offline = Run("--frames 60 --offline --remote-settings-url " + server.Url("/s.json"));
  ASSERT_TRUE(offline.is_object());
  EXPECT_EQ(offline["shell"]["remote_settings"]["origin"], "cached") << offline["shell"];
  EXPECT_EQ(offline["shell"]["ads"]["interval"], 55.0);
  EXPECT_TRUE(Titles(offline["shell"]).empty());
  EXPECT_EQ(server.Requests("/s.json"), 1);
}

TEST_F(ShellAdsAppTest, WithoutRemoteSettingsTheAuthoredPacingHolds) {
  const nlohmann::json state = Run("--frames 30");
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["shell"]["remote_settings"]["origin"], "defaults");
  EXPECT_EQ(state["shell"]["ads"]["interval"], 20.0);
  EXPECT_EQ(state["shell"]["show_more_games"], false);
  EXPECT_EQ(state["shell"]["more_games_visible"], false);
}

// The panel sits beside the main menu the game starts at, and takes clicks over it.
TEST_F(ShellAdsAppTest, TheBotOpensAGameFromThePanelAndPutsThePanelAway) {
  const nlohmann::json state = Run("--remote-settings-url " + server.Url("/s.json") + " --autoplay " +
                                       test::AutoplayScript("more_games.txt").string(),
                                   test::Menu::Show);
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["shell"]["urls_opened"], nlohmann::json::array({"https://example.com/sky"})) << state["shell"];
  EXPECT_EQ(state["shell"]["more_games_visible"], false);
  EXPECT_EQ(Titles(state["shell"]).size(), 3u);
  EXPECT_EQ(state["shell"]["main_menu"], true);
}

TEST_F(ShellAdsAppTest, ARemoteSettingsUrlThatIsNotWebOrFileIsRefused) {
  test::RunResult run = test::RunKestrin("--headless --frames 1 --remote-settings-url 'javascript:alert(1)'");
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.out.find("--remote-settings-url needs an http, https or file URL"), std::string::npos) << run.out;
}

}  // namespace
