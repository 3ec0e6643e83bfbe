// The HTTP client on libcurl against a server on 127.0.0.1: results reach
// the main thread only when polled, failures come back as kinds with one
// line of text, limits hold, and a hanging server never holds a frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "OnlineTestUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/Url.h"
#include "engine/scene/Scene.h"

namespace {

using engine::HttpError;
using engine::HttpOptions;
using engine::HttpRequest;
using engine::PlatformServices;

// Drives the HTTP client with real transfers to the fixture's local test server, and checks the
// URL rules it shares with the URL opener. Transfers run on their own thread, while results and
// callbacks arrive on the main thread during stepped frames, so each wait goes through StepUntil
// instead of a plain sleep. A request belongs to its handle: cancelling or dropping the handle
// closes the connection. Routes that hang keep a transfer open for as long as a test needs, until
// ReleaseHangs lets the server answer.
class HttpClientTest : public test::OnlineTest {
 protected:
  // Steps frames until the request is done, then returns its handle. A request that never finishes
  // fails the test here but is still returned, so callers may go on to read a response that was
  // not delivered.
  HttpRequest GetAndWait(const std::string& url, const HttpOptions& options = {}) {
    HttpRequest r = PlatformServices::Http().Get(url, options);
    EXPECT_TRUE(StepUntil([&] { return r.done(); })) << url;
    return r;
  }
};

TEST_F(HttpClientTest, GetsTheBodyAndHandsItOverOnlyWhenPolled) {
  server.Text("/hello.json", R"({"a": 1})");
  HttpRequest r = PlatformServices::Http().Get(server.Url("/hello.json"));
  // The transfer ends on its own thread; the request learns of it at a poll.
  for (int i = 0; i < 200 && server.Requests("/hello.json") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The server has only counted the request so far. This pause gives the answer time to come in,
  // so done() is still false for want of a poll and not because the transfer is slow.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(r.done());
  ASSERT_TRUE(StepUntil([&] { return r.done(); }));
  EXPECT_TRUE(r.response().ok()) << r.response().error_text;
  EXPECT_EQ(r.response().status, 200);
  EXPECT_EQ(r.response().body, R"({"a": 1})");
}

TEST_F(HttpClientTest, FailuresComeBackAsKindsWithALineOfText) {
  server.Route("/missing", test::TestHttpServer::Body("no", 404));
  // 3 MiB is 3145728 bytes, above the default limit of 1048576 that the error text names.
  server.Route("/huge", test::TestHttpServer::Stream(3u << 20));
  // 5000 bytes fit the default limit, so only the options with a limit of 1000 turn this body
  // away.
  server.Route("/long", test::TestHttpServer::Body(std::string(5000, 'x')));
  server.Redirect("/r1", "/r2");
  server.Redirect("/r2", "/r3");
  server.Redirect("/r3", "/r4");
  server.Redirect("/r4", "/r5");
  server.Text("/r5", "end");
  // The first URL is a good http one, so the scheme has to be checked again on each redirect and
  // not just on the URL the caller passed.
  server.Redirect("/to-file", "file:///etc/passwd");
  server.Route("/never", test::TestHttpServer::Hang());
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x";

  HttpOptions small;
  small.max_bytes = 1000;
  HttpOptions quick;
  // Far below the client's usual timeout, so the hanging route costs the test only a fraction of a
  // second.
  quick.timeout_seconds = 0.3f;
  struct Case {
    std::string url;
    HttpOptions options;
    HttpError error;
    std::string text_part;
  } cases[] = {
      {server.Url("/missing"), {}, HttpError::Status, "HTTP 404"},
      {server.Url("/huge"), {}, HttpError::TooLarge, "larger than 1048576 bytes"},
      {server.Url("/long"), small, HttpError::TooLarge, "larger than 1000 bytes"},
      {server.Url("/r1"), {}, HttpError::Transfer, "redirects"},
      {server.Url("/to-file"), {}, HttpError::BadUrl, ""},
      {server.Url("/never"), quick, HttpError::Timeout, "no answer in time"},
      {closed, {}, HttpError::NoConnection, ""},
      {"file:///etc/passwd", {}, HttpError::BadUrl, "not an http or https URL"},
      {"javascript:alert(1)", {}, HttpError::BadUrl, "not an http or https URL"},
      {"icons/game.png", {}, HttpError::BadUrl, "not an http or https URL"},
      {"http://", {}, HttpError::BadUrl, "not an http or https URL"},
  };
  for (const Case& c : cases) {
    HttpRequest r = GetAndWait(c.url, c.options);
    EXPECT_EQ(r.response().error, c.error) << c.url << ": " << r.response().error_text;
    // An empty text_part is found in any string, so those cases check the kind of error alone.
    EXPECT_NE(r.response().error_text.find(c.text_part), std::string::npos) << c.url << ": " << r.response().error_text;
    EXPECT_EQ(r.response().error_text.find('\n'), std::string::npos);
    // A failed request hands over no part of the body, even when some bytes came in before the
    // limit or the status was seen.
    EXPECT_TRUE(r.response().body.empty()) << c.url;
  }
  // Three redirects are followed, the fourth is not; nothing reached a file.
  EXPECT_EQ(server.Requests("/r4"), 1);
  // From /r1 the client follows to /r2, /r3 and /r4, which makes three; the redirect that /r4
  // answers with would be the fourth, so /r5 is never asked for.
  EXPECT_EQ(server.Requests("/r5"), 0);
  server.ReleaseHangs();
}

TEST_F(HttpClientTest, AFileUrlIsFetchedOnlyWhereTheCallerAllowsIt) {
  const auto file = data_dir / "settings.json";
  test::WriteText(file, "{}");
  HttpOptions allowed;
  allowed.allow_file_urls = true;
  HttpRequest r = GetAndWait("file://" + file.string(), allowed);
  EXPECT_TRUE(r.response().ok()) << r.response().error_text;
  EXPECT_EQ(r.response().body, "{}");
  // The same file with default options is refused, which shows that the option made the difference
  // and not the path.
  EXPECT_EQ(GetAndWait("file://" + file.string()).response().error, HttpError::BadUrl);
}

TEST_F(HttpClientTest, ACancelledOrDroppedRequestDeliversNothingAndClosesItsConnection) {
  server.Route("/slow", test::TestHttpServer::Hang("late"));
  int called = 0;
  HttpRequest cancelled = PlatformServices::Http().Get(server.Url("/slow"));
  cancelled.Then([&](const engine::HttpResponse&) { ++called; });
  {
    HttpRequest dropped = PlatformServices::Http().Get(server.Url("/slow"));
    dropped.Then([&](const engine::HttpResponse&) { ++called; });
    // Both requests must have reached the server before either is given up, because the count of
    // dropped connections below expects two.
    ASSERT_TRUE(StepUntil([&] { return server.Hanging() == 2; }));
    EXPECT_TRUE(PlatformServices::Http().Busy());
  }
  // The dropped request ended with its scope, but the other handle is still alive, so the client
  // remains busy.
  EXPECT_TRUE(PlatformServices::Http().Busy());
  cancelled.Cancel();
  // Nothing is waited for any more, though the server still holds on.
  EXPECT_FALSE(PlatformServices::Http().Busy());
  // The server notices both closed connections before it releases its hangs, so neither request
  // ended by being answered.
  ASSERT_TRUE(StepUntil([&] { return server.Dropped() == 2; }));
  server.ReleaseHangs();
  // The path now answers at once. The frames stepped for this later request also give a stray
  // callback of the first two the chance to run, which makes the zero count below meaningful.
  server.Text("/slow", "late");
  HttpRequest later = PlatformServices::Http().Get(server.Url("/slow"));
  EXPECT_TRUE(PlatformServices::Http().Busy());
  ASSERT_TRUE(StepUntil([&] { return later.done(); }));
  EXPECT_FALSE(PlatformServices::Http().Busy());
  EXPECT_EQ(called, 0);
  // Cancelling does not complete a request: done() stays false, so code that waits on done() alone
  // would wait forever.
  EXPECT_FALSE(cancelled.done());
  EXPECT_EQ(later.response().body, "late");
}

// A routine that waits for a download, as game code does.
class Downloader : public engine::Component {
 public:
  std::string url;
  engine::HttpResponse result;
  bool finished = false;
  void Start() override { StartRoutine(Fetch()); }

 private:
  // The request is a local of the coroutine, so it lives exactly as long as the routine does. When
  // the routine is destroyed in the middle of the wait, the handle goes with it and the transfer
  // is dropped.
  engine::Routine Fetch() {
    HttpRequest r = PlatformServices::Http().Get(url);
    co_await r.Wait();
    result = r.response();
    finished = true;
  }
};

// A scene whose one object downloads the server's path.
Downloader* StartDownload(test::TestHttpServer& server, const std::string& path) {
  engine::Scene* scene = engine::SceneManager::CreateScene("net");
  auto* d = scene->CreateObject("Downloader")->AddComponent<Downloader>();
  // The url is set after the component is added, so this relies on Start running in a later frame.
  // The scene owns the component, and the returned pointer must not be used once another scene has
  // replaced it.
  d->url = server.Url(path);
  return d;
}

TEST_F(HttpClientTest, FramesGoOnWhileAServerHangs) {
  server.Route("/hang", test::TestHttpServer::Hang("finally"));
  Downloader* d = StartDownload(server, "/hang");
  // Waits until the server holds the request, so that the frames measured below all run with a
  // transfer open.
  ASSERT_TRUE(StepUntil([&] { return server.Hanging() == 1; }));
  // A frame loop stalled by the download would not get here before the
  // client's 10-second timeout; each frame is measured as well.
  double slowest = 0.0;
  for (int i = 0; i < 120; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    StepFrames(1);
    // Only StepFrames is timed; the short sleep after it is left out of the measurement.
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(d->finished);
  // The request is still held after 120 frames, so none of them ran after the download had ended.
  EXPECT_EQ(server.Hanging(), 1);
  EXPECT_LT(slowest, 0.050);
  server.ReleaseHangs();
  ASSERT_TRUE(StepUntil([&] { return d->finished; }));
  EXPECT_TRUE(d->result.ok()) << d->result.error_text;
  EXPECT_EQ(d->result.body, "finally");
}

TEST_F(HttpClientTest, LeavingTheSceneCancelsItsDownloads) {
  server.Route("/hang", test::TestHttpServer::Hang("x"));
  StartDownload(server, "/hang");
  // The transfer has to be under way first, or there would be no connection for the server to see
  // dropped.
  ASSERT_TRUE(StepUntil([&] { return server.Hanging() == 1; }));
  engine::SceneManager::CreateScene("next");  // the downloader goes with its scene
  EXPECT_TRUE(StepUntil([&] { return server.Dropped() == 1; }));
}

TEST_F(HttpClientTest, TlsPeersAreVerified) {
  // A self-signed server on 127.0.0.1: only a client that skips verification
  // would talk to it.
  const auto dir = data_dir / "tls";
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  // The -nodes option leaves the key without a passphrase, so the script can load it unattended.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                           " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl is not available";
  // Port 0 lets the system pick a free port. The script prints it with a flush, since output to a
  // pipe is buffered and the test would otherwise wait for it, then serves a single request. The
  // 10-second timeout ends the script even if no client connects.
  const std::string serve =
      "import http.server, ssl, sys\n"
      "s = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
      "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
      "c.load_cert_chain('" + cert + "', '" + key + "')\n"
      "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
      "s.timeout = 10\n"
      "print(s.server_address[1], flush=True)\n"
      "s.handle_request()\n";
  test::WriteText(dir / "serve.py", serve);
  FILE* p = popen(("python3 " + (dir / "serve.py").string() + " 2>/dev/null").c_str(), "r");
  if (!p) GTEST_SKIP() << "python3 is not available";
  int port = 0;
  // Blocks until the port line arrives, by which time the socket is already listening. If the
  // script dies early the pipe ends without a number and the test is skipped.
  if (std::fscanf(p, "%d", &port) != 1) {
    pclose(p);
    GTEST_SKIP() << "python3 could not serve TLS";
  }
  HttpRequest r = GetAndWait("https://127.0.0.1:" + std::to_string(port) + "/");
  // pclose waits for the script to exit, so it has to come after the request the script is waiting
  // for.
  pclose(p);
  EXPECT_FALSE(r.response().ok());
  EXPECT_EQ(r.response().error, HttpError::Transfer);
  EXPECT_NE(r.response().error_text.find("certificate"), std::string::npos) << r.response().error_text;
}

// A web URL needs the http or https scheme in any letter case, two slashes, a host, and no spaces
// or line breaks. The scheme is reported in lower case even for URLs that fail the other rules,
// and is empty for relative paths.
TEST(UrlTest, OnlyAbsoluteWebUrlsCountAsWebUrls) {
  struct Case {
    const char* url;
    bool web;
    const char* scheme;
  } cases[] = {
      {"https://example.com/game", true, "https"},
      {"HTTP://Example.com", true, "http"},
      {"http://127.0.0.1:8080/s.json", true, "http"},
      {"file:///etc/passwd", false, "file"},
      {"javascript:alert(1)", false, "javascript"},
      {"JavaScript://x", false, "javascript"},
      {"data:text/html,hi", false, "data"},
      {"/relative/icon.png", false, ""},
      {"icon.png", false, ""},
      {"https:/example.com", false, "https"},
      {"https:///path", false, "https"},
      {"https://exa mple.com", false, "https"},
      {"https://example.com/\nX-Injected: 1", false, "https"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::IsWebUrl(c.url), c.web) << c.url;
    EXPECT_EQ(engine::UrlScheme(c.url), c.scheme) << c.url;
  }
  // Length counts too: this URL is well formed, but has 20 + 3000 characters.
  EXPECT_FALSE(engine::IsWebUrl("https://example.com/" + std::string(3000, 'a')));
  EXPECT_TRUE(engine::IsFileUrl("file:///tmp/s.json"));
  EXPECT_FALSE(engine::IsFileUrl("file:relative"));
}

TEST(UrlOpenerTest, OpensOnlyWebPagesAndLogsTheRest) {
  engine::NullUrlOpener opener;
  engine::LogCapture log;
  EXPECT_TRUE(opener.Open("https://example.com/game"));
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "games/other", "https://a b"})
    EXPECT_FALSE(opener.Open(bad)) << bad;
  EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.com/game"});
  EXPECT_TRUE(log.Contains("Refused to open \"javascript:alert(1)\": only http and https URLs are opened"));
  // One warning for each of the four refused URLs, and none for the page that was opened.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 4u);
}

}  // namespace
