// The internet check against a server on 127.0.0.1, and the services the
// game installs from its configuration.

#include <gtest/gtest.h>

#include "OnlineTestUtil.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace {

using engine::ConnectionStatus;
using engine::PlatformServices;

class ConnectivityTest : public test::OnlineTest {
 protected:
  // The probe made the game's one (the services poll it each frame).
  engine::HttpConnectivityProbe& Use(const std::string& url, float timeout = 5.f) {
    // The reference is taken before the move and stays usable while this probe is installed. The
    // next call to Use replaces the probe.
    auto probe = std::make_unique<engine::HttpConnectivityProbe>(url, timeout);
    engine::HttpConnectivityProbe& ref = *probe;
    PlatformServices::SetConnectivity(std::move(probe));
    return ref;
  }
  // One check's answer; none when it did not come.
  std::optional<ConnectionStatus> Ask() {
    std::optional<ConnectionStatus> answer;
    PlatformServices::Connectivity().Check(nullptr, [&](ConnectionStatus s) { answer = s; });
    EXPECT_FALSE(answer.has_value());  // never within the call
    // Steps frames until the callback has run. If it never does, the empty optional is returned
    // and the caller's comparison fails.
    StepUntil([&] { return answer.has_value(); });
    return answer;
  }
};

TEST_F(ConnectivityTest, TheCheckAnswersHowTheSiteAnswered) {
  server.Text("/ok", "");
  server.Route("/missing", test::TestHttpServer::Body("", 404));
  server.Route("/down", test::TestHttpServer::Body("", 503));
  server.Route("/never", test::TestHttpServer::Hang());
  // A 404 still proves the site is there. A 503 and a timeout both count as an unreachable site,
  // while a refused connection counts as no network.
  struct Case {
    std::string url;
    ConnectionStatus status;
  } cases[] = {
      {server.Url("/ok"), ConnectionStatus::Working},
      {server.Url("/missing"), ConnectionStatus::Working},  // the site is there
      {server.Url("/down"), ConnectionStatus::SiteUnreachable},
      {server.Url("/never"), ConnectionStatus::SiteUnreachable},
      {"http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/", ConnectionStatus::NoNetwork},
  };
  for (const Case& c : cases) {
    // The short timeout matters for the route that never answers, which would otherwise hold the
    // test for the default 5 seconds.
    Use(c.url, 0.3f);
    EXPECT_EQ(Ask(), c.status) << c.url;
  }
  EXPECT_GE(server.Requests("/ok"), 1);
  server.ReleaseHangs();
}

TEST_F(ConnectivityTest, WithoutAUrlTheConnectionCountsAsWorkingAndSaysSoOnce) {
  engine::HttpConnectivityProbe& probe = Use("");
  engine::LogCapture log;
  EXPECT_EQ(Ask(), ConnectionStatus::Working);
  EXPECT_EQ(Ask(), ConnectionStatus::Working);
  // Two checks give one log line, and both are still counted by the probe.
  EXPECT_EQ(log.Count("Internet check: no check URL is configured, so the connection counts as working"), 1u);
  EXPECT_EQ(probe.checks(), 2);
}

TEST_F(ConnectivityTest, AnAskerGoneWithItsSceneGetsNoAnswer) {
  server.Route("/slow", test::TestHttpServer::Hang());
  engine::HttpConnectivityProbe& probe = Use(server.Url("/slow"));
  engine::Scene* scene = engine::SceneManager::CreateScene("check");
  engine::GameObject* asker = scene->CreateObject("Manager");
  int answers = 0;
  probe.Check(asker, [&](ConnectionStatus) { ++answers; });
  // Waits until the request has reached the server, so the scene is replaced in the middle of a
  // check and not before it.
  ASSERT_TRUE(StepUntil([&] { return server.Hanging() == 1; }));
  // The new scene has an object with the same name, which must not receive the answer: the check
  // belongs to the object, not to its name.
  engine::SceneManager::CreateScene("next")->CreateObject("Manager");
  server.ReleaseHangs();
  // The site answers; the check ends, and nobody is left to hear it.
  ASSERT_TRUE(StepUntil([&] { return server.Requests("/slow") == 1 && server.Hanging() == 0; }));
  // Gives a late answer 30 more frames to arrive before the count is checked.
  StepFrames(30);
  EXPECT_EQ(answers, 0);
  // A check whose asker is still there is answered.
  server.Text("/slow", "");
  probe.Check(engine::SceneManager::GetCurrentScene()->Find("Manager"), [&](ConnectionStatus) { ++answers; });
  ASSERT_TRUE(StepUntil([&] { return answers == 1; }));
}

TEST_F(ConnectivityTest, TheGameInstallsItsServicesFromTheConfiguration) {
  engine::OnlineConfig config;
  // Neither address is plain http or https, so both are refused.
  config.connectivity_url = "ftp://example.com/check";
  config.remote_settings_url = "javascript:alert(1)";
  config.open_urls = false;
  engine::LogCapture log;
  PlatformServices::Install(config);
  EXPECT_STREQ(PlatformServices::Http().Name(), "curl");
  EXPECT_STREQ(PlatformServices::Ads().Name(), "house");
  EXPECT_STREQ(PlatformServices::Urls().Name(), "none");
  EXPECT_EQ(PlatformServices::Remote().url(), "");  // refused: nothing is fetched
  // With its address refused, the probe behaves as if none were configured, so the connection
  // counts as working.
  EXPECT_EQ(Ask(), ConnectionStatus::Working);
  // The two warnings match the two refused addresses.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 2u);

  engine::OnlineConfig offline;
  offline.offline = true;
  offline.remote_settings_url = server.Url("/s.json");
  PlatformServices::Install(offline);
  EXPECT_STREQ(PlatformServices::Http().Name(), "offline");
  // Offline mode keeps the settings address but must not use it, as the request count of zero
  // shows at the end. The check then answers that there is no network.
  EXPECT_EQ(PlatformServices::Remote().url(), server.Url("/s.json"));
  EXPECT_EQ(Ask(), ConnectionStatus::NoNetwork);
  EXPECT_EQ(server.Requests("/s.json"), 0);
}

}  // namespace
