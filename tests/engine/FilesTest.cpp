/*
 * Checks that an atomic write leaves either the old or the new content under the real name. The
 * cases replace a file with a backup, imitate a crash by leaving a temporary file behind, and
 * write into a folder that is not there.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/core/Files.h"

using namespace engine;

class FilesTest : public test::EngineTest {};

TEST_F(FilesTest, AtomicWriteReplacesAndKeepsBackup) {
  fs::path file = data_dir / "game.kestrin";
  fs::path backup = data_dir / "game.kestrin.bak";
  ASSERT_TRUE(files::WriteFileAtomic(file, "one", nullptr, backup));
  EXPECT_FALSE(files::Exists(backup));  // nothing to back up yet
  ASSERT_TRUE(files::WriteFileAtomic(file, "two", nullptr, backup));
  std::string text;
  ASSERT_TRUE(files::ReadFile(file, text));
  EXPECT_EQ(text, "two");
  // The same string is read into twice, so ReadFile must replace its content, not append to it.
  ASSERT_TRUE(files::ReadFile(backup, text));
  EXPECT_EQ(text, "one");
  // A finished write leaves no temporary file beside the target.
  EXPECT_FALSE(files::Exists(files::TempPathFor(file)));
}

TEST_F(FilesTest, InterruptedWriteLeavesTheOldFile) {
  fs::path file = data_dir / "game.kestrin";
  ASSERT_TRUE(files::WriteFileAtomic(file, "good"));
  // A crash after the temporary write: the rename never happened.
  ASSERT_TRUE(files::WriteFileDurable(files::TempPathFor(file), "half"));
  std::string text;
  ASSERT_TRUE(files::ReadFile(file, text));
  EXPECT_EQ(text, "good");
  // The next write simply replaces the leftover.
  ASSERT_TRUE(files::WriteFileAtomic(file, "next"));
  ASSERT_TRUE(files::ReadFile(file, text));
  EXPECT_EQ(text, "next");
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsWithReason) {
  std::string error;
  // Parent folders are not created on the way; the caller must make them first.
  EXPECT_FALSE(files::WriteFileAtomic(data_dir / "no" / "such" / "file", "x", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}
