/*
 * Turns a content folder into named assets in stages: files are read into assets, Add lists them
 * by load order and by name, and Resolve fills in the references and calls OnLoaded. Resolve has
 * to follow all reading, because a reference may name an asset from a later file. owned_ controls
 * lifetime, while order_ and by_name_ hold plain pointers, including those to sub-assets. Problems
 * go into the LoadReport and the remaining files are still read, so one run can show many errors.
 */
#include "engine/content/AssetDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/content/JsonText.h"
#include "engine/core/Files.h"
#include "engine/core/Strings.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// A function-local static is built on first use, so loaders can register during static
// initialisation, whatever the order of the source files.
std::map<std::string, AssetDatabase::FileLoader>& FileLoaders() {
  static std::map<std::string, AssetDatabase::FileLoader> loaders;
  return loaders;
}

// Larger content files are refused rather than read into memory.
constexpr uintmax_t kMaxContentFileBytes = 64u << 20;
}  // namespace

void Asset::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  JsonReader r(j, at, ctx);
  Read(r);
  // LoadJsonValue handles these two keys, so they are named here as ones that Read does not take.
  r.Finish({"kind", "name"});
}

AssetDatabase& AssetDatabase::Main() {
  static AssetDatabase db;
  return db;
}

void AssetDatabase::RegisterFileLoader(const std::string& extension, FileLoader loader) {
  // Lower case matches the lookup in LoadFolder. Registering an extension again replaces its
  // loader.
  FileLoaders()[ToLower(extension)] = std::move(loader);
}

AssetDatabase::~AssetDatabase() { Clear(); }

void AssetDatabase::Clear() {
  // Last loaded first: registries that list assets in load order drop each
  // one off their end, so freeing many assets stays linear.
  while (!owned_.empty()) owned_.pop_back();
  // These still point at the freed assets, and loaded_upto_ is a position in order_, so they are
  // reset together.
  order_.clear();
  by_name_.clear();
  fixups_.clear();
  loaded_upto_ = 0;
  root_.clear();
}

bool AssetDatabase::InFolder(const Asset& a, std::string_view folder) {
  if (folder.empty()) return true;
  std::string f(folder);
  while (!f.empty() && f.back() == '/') f.pop_back();
  // The added slash keeps folder "ui" from matching "ui2/a.json"; trailing slashes were dropped so
  // that "ui/" works too.
  return StartsWith(a.source_file, f + "/");
}

// An unknown name gives a shared empty list. Adding an asset of the same name can reallocate a
// list, so iterators into it must not be kept across a load.
const std::vector<Asset*>& AssetDatabase::Candidates(std::string_view name) const {
  static const std::vector<Asset*> none;
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? none : it->second;
}

Asset* AssetDatabase::Add(std::unique_ptr<Asset> asset, const std::string& file) {
  if (!asset) return nullptr;
  Asset* a = asset.get();
  if (!file.empty()) a->source_file = file;
  owned_.push_back(std::move(asset));
  order_.push_back(a);
  by_name_[a->name].push_back(a);
  // Sub-assets follow their parent in load order and are not owned here, so they must live as long
  // as the parent does.
  for (Asset* sub : a->SubAssets()) {
    order_.push_back(sub);
    by_name_[sub->name].push_back(sub);
  }
  return a;
}

bool AssetDatabase::LoadFolder(const fs::path& root, LoadReport& report) {
  // Destroys the assets of the previous load; pointers to them end here.
  Clear();
  root_ = root;
  int errors_before = report.error_count();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    report.Error(root.string(), "", "content folder not found");
    return false;
  }
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  // Directory iteration has no fixed order. Sorting keeps load order, and which of two duplicates
  // is refused, the same on every machine.
  std::sort(files.begin(), files.end());
  for (const std::string& rel : files) {
    fs::path full = root / rel;
    std::string ext = ToLower(fs::path(rel).extension().string());
    if (ext == ".json") {
      std::string text, error;
      if (!files::ReadFile(full, text, &error, kMaxContentFileBytes)) {
        report.Error(rel, "", error);
        continue;
      }
      LoadJsonText(text, rel, report);
    } else if (auto it = FileLoaders().find(ext); it != FileLoaders().end()) {
      if (std::unique_ptr<Asset> a = it->second(full, rel, report)) {
        // Set before Add, which files the asset under the name it has at that moment.
        if (a->name.empty()) a->name = fs::path(rel).stem().string();
        Add(std::move(a), rel);
      }
    }
  }
  Resolve(report);
  // Compares with the count at the start, so errors already in the report do not fail this load.
  return report.error_count() == errors_before;
}

bool AssetDatabase::LoadJsonText(const std::string& text, const std::string& file, LoadReport& report) {
  int errors_before = report.error_count();
  Json doc;
  JsonTextResult parsed;
  if (!ParseJsonText(text, doc, parsed)) {
    report.Error(file, parsed.pointer, parsed.message);
    return false;
  }
  for (const auto& d : parsed.duplicates)
    report.Error(file, d.pointer, "\"" + d.key + "\" is given twice in one object; only the last one counts");
  // A single object may leave out its name: "enemies/slime.json" becomes "slime". List entries get
  // no default, as they would all share it.
  std::string stem = fs::path(file).stem().string();
  if (doc.is_array()) {
    for (size_t i = 0; i < doc.size(); ++i) LoadJsonValue(doc[i], file, JsonPointerAppend("", i), "", report);
  } else {
    LoadJsonValue(doc, file, "", stem, report);
  }
  return report.error_count() == errors_before;
}

bool AssetDatabase::LoadJsonValue(const Json& value, const std::string& file, const std::string& pointer,
                                  const std::string& default_name, LoadReport& report) {
  if (!value.is_object()) {
    report.Error(file, pointer, "expected an asset object, got " + DescribeJson(value));
    return false;
  }
  auto kind_it = value.find("kind");
  if (kind_it == value.end() || !kind_it->is_string()) {
    report.Error(file, pointer, "missing \"kind\"");
    return false;
  }
  const std::string& kind = kind_it->get_ref<const std::string&>();
  std::string kind_ptr = JsonPointerAppend(pointer, "kind");
  const TypeRegistry::Entry* entry = TypeRegistry::Find(kind);
  if (!entry) {
    report.Error(file, kind_ptr, "unknown kind \"" + kind + "\"");
    return false;
  }
  std::unique_ptr<Reflected> made = entry->create ? entry->create() : nullptr;
  // The registry also knows types that are not assets; those, and types without a create function,
  // end up null here.
  Asset* as_asset = dynamic_cast<Asset*>(made.get());
  if (!as_asset) {
    report.Error(file, kind_ptr, "\"" + kind + "\" is not a kind of content");
    return false;
  }
  // Hands the object from one unique_ptr to the other; otherwise both would delete it.
  made.release();
  std::unique_ptr<Asset> asset(as_asset);

  std::string name = default_name;
  if (auto n = value.find("name"); n != value.end()) {
    if (!n->is_string() || n->get_ref<const std::string&>().empty()) {
      report.Error(file, JsonPointerAppend(pointer, "name"), "expected a non-empty name");
      return false;
    }
    name = n->get<std::string>();
  }
  if (name.empty()) {
    report.Error(file, pointer, "missing \"name\"");
    return false;
  }
  // A name has to be unique only within its exact kind, since references and Find also select by
  // type.
  for (Asset* other : Candidates(name)) {
    if (std::string_view(other->TypeName()) == kind) {
      report.Error(file, JsonPointerAppend(pointer, "name"),
                   "a " + kind + " named \"" + name + "\" already exists in " + other->source_file);
      return false;
    }
  }
  asset->name = name;
  asset->source_file = file;
  asset->source_pointer = pointer;

  ReadContext ctx;
  ctx.report = &report;
  ctx.file = file;
  // References met while reading are queued here, because their targets may not be loaded yet.
  ctx.asset_fixups = &fixups_;
  JsonPath at(pointer);
  asset->Load(value, ctx, at);
  Add(std::move(asset), file);
  return true;
}

bool ResolveAssetFixup(const AssetDatabase& db, const AssetFixup& f) {
  // Assets of different kinds can share a name, so each is offered until assign accepts one.
  for (Asset* a : db.Candidates(f.name))
    if (f.assign(a)) return true;
  return false;
}

bool AssetDatabase::Resolve(LoadReport& report) {
  int errors_before = report.error_count();
  std::vector<AssetFixup> pending;
  // Emptying the member list first means a reference that fails is reported once, not again by the
  // next Resolve.
  pending.swap(fixups_);
  for (const AssetFixup& f : pending) {
    if (ResolveAssetFixup(*this, f)) continue;
    const auto& others = Candidates(f.name);
    if (others.empty())
      report.Error(f.file, f.pointer, "no " + f.expected + " named \"" + f.name + "\"");
    else
      report.Error(f.file, f.pointer,
                   "\"" + f.name + "\" is a " + others.front()->TypeName() + ", not a " + f.expected);
  }
  // OnLoaded can grow order_, so the loop below indexes and rereads the size instead of holding
  // iterators. loaded_upto_ outlasts the call, so a later Resolve continues after the assets
  // already done.
  AssetLoadContext ctx{*this, report};
  // OnLoaded may add assets; those get theirs in turn.
  while (loaded_upto_ < order_.size()) order_[loaded_upto_++]->OnLoaded(ctx);
  return report.error_count() == errors_before;
}

fs::path FindContentFolder(const std::string& override_dir, const char* argv0) {
  // An explicit folder or the environment variable is returned unchecked; LoadFolder reports it if
  // it does not exist.
  if (!override_dir.empty()) return override_dir;
  if (const char* env = std::getenv("KESTRIN_CONTENT"); env && *env) return env;
  std::error_code ec;
  if (argv0 && *argv0) {
    // On Linux this link gives the real path of the executable even when it was started through a
    // symlink or PATH; argv0 is the fallback.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    // Climbs from the executable: /opt/game/bin/run tries /opt/game/bin/content,
    // /opt/game/content, then /opt/content, and stops before the root.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "content", ec)) return dir / "content";
    }
  }
  return KESTRIN_SOURCE_CONTENT_DIR;
}

}  // namespace engine
