#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "TestUtil.h"

namespace fs = std::filesystem;

namespace {
struct RunResult {
  int code;
  std::string out;  // stdout and stderr together
};

RunResult Kestrin(const std::string& args) {
  std::string cmd = "DISPLAY= WAYLAND_DISPLAY= ";
  cmd += KESTRIN_BINARY;
  cmd += ' ';
  cmd += args;
  cmd += " 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

int Lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

fs::path ContentDir() { return fs::path(KESTRIN_TEST_FIXTURES).parent_path().parent_path() / "content"; }
}  // namespace

TEST(Cli, HeadlessFramesExitCleanly) {
  fs::path data = test::MakeTempFolder("cli");
  RunResult r = Kestrin("--headless --frames 10 --data-dir " + data.string());
  EXPECT_EQ(r.code, 0) << r.out;
  fs::remove_all(data);
}

TEST(Cli, BadInputGivesOneLineAndNonZeroExit) {
  struct Case {
    std::string args;
    std::string says;
  };
  for (const Case& c : {Case{"--headless --scene nope", "no scene named \"nope\""},
                        Case{"--bogus", "unknown flag \"--bogus\""}, Case{"--frames x", "--frames"},
                        Case{"", "no display"}}) {
    RunResult r = Kestrin(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_EQ(Lines(r.out), 1) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
}

TEST(Cli, ValidateChecksContent) {
  RunResult ok = Kestrin("tool validate " + ContentDir().string());
  EXPECT_EQ(ok.code, 0) << ok.out;

  fs::path copy = test::MakeTempFolder("validate");
  fs::copy(ContentDir(), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  test::WriteText(copy / "scenes" / "default.json",
                  R"({"kind": "Scene", "name": "default", "objects": [{"name": "A", "layer": "floor"}]})");
  RunResult bad = Kestrin("tool validate " + copy.string());
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("scenes/default.json: /objects/0/layer: expected a whole number"), std::string::npos)
      << bad.out;
  fs::remove_all(copy);
}
