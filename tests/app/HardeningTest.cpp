// The executable with bad input: flags, scripts, saves and content that would
// once have been taken silently, hung or aborted.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/core/Files.h"
#include "engine/platform/StoredSettings.h"

namespace fs = std::filesystem;
using namespace Kestrin;

namespace {
fs::path ContentDir() { return fs::path(KESTRIN_TEST_FIXTURES).parent_path().parent_path() / "content"; }

class HardeningTest : public test::EngineTest {
 protected:
  test::RunResult Run(const std::string& args) {
    return test::RunKestrin("--headless --data-dir " + data_dir.string() + " " + args);
  }
  fs::path Script(const std::string& text) {
    fs::path p = data_dir / "bot.txt";
    test::WriteText(p, text);
    return p;
  }
};
}  // namespace

namespace {
// A run refused with this exit code and a line that says so; in is the flags or the script.
struct Refusal {
  std::string in;
  std::string says;
  void Check(const test::RunResult& r, int code) const {
    EXPECT_EQ(r.code, code) << in << ": " << r.out;
    EXPECT_NE(r.out.find(says), std::string::npos) << in << ": " << r.out;
  }
};
}  // namespace

TEST_F(HardeningTest, FlagsThatWouldBeIgnoredAreRefused) {
  using Case = Refusal;
  for (const Case& c : {Case{"--fixed-dt 0.5 --frames 1", "--fixed-dt needs seconds above 0 and at most 0.25"},
                        Case{"--fixed-dt nan --frames 1", "--fixed-dt needs"},
                        Case{"--data-dir \"\" --frames 1", "--data-dir needs a folder"},
                        Case{"--scene \"\" --frames 1", "--scene needs a scene name"},
                        Case{"--content \"\" --frames 1", "--content needs a folder"}}) {
    c.Check(test::RunKestrin("--headless " + c.in), 2);
  }
  EXPECT_EQ(Run("--fixed-dt 0.25 --frames 1").code, 0);
}

TEST_F(HardeningTest, ScriptsThatCannotRunSayWhyAndExitOne) {
  using Case = Refusal;
  for (const Case& c : {Case{"jump\n", "line 1: unknown command \"jump\""},
                        Case{"wait nan\n", "line 1: \"nan\" is not a number of seconds"},
                        Case{"wait 0.1\nload nosuchsave\n", "no save named \"nosuchsave\" could be loaded"},
                        Case{"save bad.name\n", "the game could not be saved: the name may not hold \".\""},
                        Case{"save \xff\xfe\n", "the game could not be saved: the name is not valid UTF-8"}}) {
    c.Check(Run("--frames 600 --autoplay " + Script(c.in).string()), 1);
  }
  // Nothing was written under a name the game refused, and no game was replaced.
  EXPECT_TRUE(SaveSystem::GetAllSave().empty());
}

// A state whose strings are not UTF-8 (a hand-made file) still prints.
TEST_F(HardeningTest, PrintStateReplacesTextThatIsNotUtf8) {
  PlayerData d("odd");
  d.filename = "odd\xff\xfe";
  d.SetCustomString("sign", "\xc3");
  ASSERT_TRUE(SaveSystem::SaveFile("odd", d));
  SaveSystem::SetLastSave("odd");
  test::RunResult r = test::RunKestrin("--headless --scene default --frames 2 --print-state --data-dir " +
                                       data_dir.string(), test::Output::StdoutOnly);
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json state = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(state.is_object()) << r.out;
  EXPECT_EQ(state["filename"], "odd\xef\xbf\xbd\xef\xbf\xbd");  // U+FFFD twice
}

// Told which copy was loaded: in the log and in the notices the game shows.
TEST_F(HardeningTest, TheStateSaysWhichCopyOfASaveWasLoaded) {
  PlayerData d("player");
  d.day = 3;
  ASSERT_TRUE(SaveSystem::SaveFile("player", d));
  ASSERT_TRUE(SaveSystem::SaveFile("player", d));
  engine::files::Remove(SaveSystem::GetPath("player"));
  test::RunResult r = test::RunKestrin("--headless --scene default --frames 2 --print-state --data-dir " +
                                       data_dir.string(), test::Output::StdoutOnly);
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json state = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_EQ(state["day"], 3);
  ASSERT_EQ(state["notices"].size(), 1u) << state["notices"];
  EXPECT_EQ(state["notices"][0], "Loaded the backup of player.kestrin (player.kestrin.bak); the file itself was missing");
}

TEST_F(HardeningTest, DuplicateUidsFailValidationAndGenerateUidsFixesThem) {
  fs::path copy = test::MakeTempFolder("uids");
  fs::copy(ContentDir(), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path scene = copy / "scenes" / "island.json";
  std::string text;
  ASSERT_TRUE(engine::files::ReadFile(scene, text));
  // The uid of the first tree given to the second one as well.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
  std::vector<std::string> uids;
  std::function<void(const nlohmann::ordered_json&)> walk = [&](const nlohmann::ordered_json& o) {
    if (o.contains("overrides") && o["overrides"].contains("") && o["overrides"][""].contains("UniqueID"))
      uids.push_back(o["overrides"][""]["UniqueID"]["unique_id"]);
    if (o.contains("children"))
      for (const auto& c : o["children"]) walk(c);
  };
  for (const auto& o : doc["objects"]) walk(o);
  ASSERT_GE(uids.size(), 2u);
  const size_t at = text.find("\"" + uids[1] + "\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 1, uids[1].size(), uids[0]);
  test::WriteText(scene, text);

  test::RunResult bad = test::RunKestrin("tool validate " + copy.string());
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("has the uid \"" + uids[0] + "\" of"), std::string::npos) << bad.out;

  test::RunResult fix = test::RunKestrin("tool generate-uids " + scene.string() + " " + copy.string());
  EXPECT_EQ(fix.code, 0) << fix.out;
  EXPECT_NE(fix.out.find("1 uid(s) written"), std::string::npos) << fix.out;
  test::RunResult good = test::RunKestrin("tool validate " + copy.string());
  EXPECT_EQ(good.code, 0) << good.out;
  // Only the one value changed: the file is otherwise as it was.
  std::string after;
  ASSERT_TRUE(engine::files::ReadFile(scene, after));
  EXPECT_EQ(after.substr(0, at + 1), text.substr(0, at + 1));
  const size_t end = after.find('"', at + 1);
  ASSERT_NE(end, std::string::npos);
  EXPECT_NE(after.substr(at + 1, end - at - 1), uids[0]);
  EXPECT_EQ(after.substr(end), text.substr(at + 1 + uids[0].size()));
  fs::remove_all(copy);
}

// SIGTERM and SIGINT end the game at the end of the frame, after a save.
TEST_F(HardeningTest, ASignalSavesAndEndsTheGame) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    engine::files::Remove(SaveSystem::GetPath("player"));
    engine::files::Remove(engine::StoredSettings::FilePath());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("DISPLAY", "", 1);
      const std::string dir = data_dir.string();
      execl(KESTRIN_BINARY, KESTRIN_BINARY, "--headless", "--scene", "default", "--data-dir", dir.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Playing once the HUD's clock wrote the stored settings (slow builds start slowly).
    for (int i = 0; i < 400 && !engine::files::Exists(engine::StoredSettings::FilePath()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "128 + the signal: it was cut short after its grace second";
    std::unique_ptr<PlayerData> saved = SaveSystem::LoadFile<PlayerData>("player");
    ASSERT_NE(saved, nullptr);
    EXPECT_GT(saved->play_time, 0.01f);
  }
}
