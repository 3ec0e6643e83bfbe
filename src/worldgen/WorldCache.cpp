/*
 * Packs a generated world into one string of bytes, unpacks it again with checks, and limits how
 * many such worlds a folder keeps. Write and Read mirror each other: every Put has its Get at the
 * same place and of the same width, so a change to one needs the same change to the other and a
 * new kVersion. Writer only appends, while Reader keeps a sticky failure flag that lets calls be
 * chained. Prune ranks worlds by file time, which MarkUsed refreshes.
 */
#include "worldgen/WorldCache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Checksum.h"
#include "engine/core/Files.h"

namespace Kestrin::WorldGen {

namespace {

// A copy that converts line endings changes the last two bytes, so it already fails the first
// comparison in Read.
constexpr char kMagic[8] = {'K', 'W', 'O', 'R', 'L', 'D', '\r', '\n'};
// Bumped whenever the layout of the file or what it holds changes.
constexpr uint32_t kVersion = 3;

// Appends values as they lie in memory, with the machine's own byte order and no padding between
// them. Lists and texts carry a 32-bit count in front, which Reader needs to find their end.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  template <class T>
  void Put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    out_.append(reinterpret_cast<const char*>(&v), sizeof(T));
  }
  template <class T>
  void PutList(const std::vector<T>& list) {
    Put(static_cast<uint32_t>(list.size()));
    out_.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(T));
  }
  void PutText(const std::string& s) {
    Put(static_cast<uint32_t>(s.size()));
    out_.append(s);
  }
  // Indices in two bytes when they all fit (a zone's floor has a few
  // thousand points), else four.
  template <class T>
  void PutIndices(const std::vector<T>& list) {
    // One width serves the whole list: a largest index of 65535 gives two bytes each, a single
    // 65536 gives four for all. A negative value turns into a huge unsigned one and so picks four.
    const bool narrow = std::all_of(list.begin(), list.end(), [](T v) { return static_cast<uint64_t>(v) <= 0xFFFFu; });
    Put(static_cast<uint8_t>(narrow ? 2 : 4));
    Put(static_cast<uint32_t>(list.size()));
    for (T v : list) narrow ? Put(static_cast<uint16_t>(v)) : Put(static_cast<uint32_t>(v));
  }
  // Colours as the few a floor has and an index per point: the ground's
  // colour repeats from point to point (the sea bed is one colour).
  void PutColors(const std::vector<engine::Color>& list) {
    // Compares colours by their bits rather than as floats, so 0 and -0 stay apart and a NaN
    // equals itself. Every colour comes back exactly as it was.
    struct Bits {
      uint32_t v[4];
      bool operator==(const Bits& o) const { return std::memcmp(v, o.v, sizeof(v)) == 0; }
    };
    struct Hash {
      size_t operator()(const Bits& b) const {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t x : b.v) h = (h ^ x) * 1099511628211ull;
        return static_cast<size_t>(h);
      }
    };
    std::unordered_map<Bits, uint32_t, Hash> index;
    std::vector<engine::Color> palette;
    std::vector<uint32_t> points;
    points.reserve(list.size());
    for (const engine::Color& c : list) {
      Bits b;
      std::memcpy(b.v, &c, sizeof(b.v));
      // The palette's present size is the index a new colour would get; emplace leaves an existing
      // entry alone and returns its older index. Colours A, B, A give the palette A, B and the
      // points 0, 1, 0.
      auto [it, added] = index.emplace(b, static_cast<uint32_t>(palette.size()));
      if (added) palette.push_back(c);
      points.push_back(it->second);
    }
    PutList(palette);
    PutIndices(points);
  }

 private:
  std::string& out_;
};

// Every read is checked against the end; after a failed one all reads fail.
class Reader {
 public:
  Reader(const char* data, size_t size) : p_(data), end_(data + size) {}
  bool ok() const { return ok_; }
  bool done() const { return ok_ && p_ == end_; }
  template <class T>
  bool Get(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Compares sizes instead of moving the pointer first, so p_ never passes end_. The assignment
    // also yields the false that is returned.
    if (!ok_ || static_cast<size_t>(end_ - p_) < sizeof(T)) return ok_ = false;
    std::memcpy(&v, p_, sizeof(T));
    p_ += sizeof(T);
    return true;
  }
  // The count is checked against the bytes left before anything is made.
  template <class T>
  bool GetList(std::vector<T>& list) {
    uint32_t n = 0;
    // Dividing the bytes left avoids a product that could overflow: with 10 bytes left and 4-byte
    // elements, 10 / 4 = 2, so a count of 3 is refused before the resize.
    if (!Get(n) || static_cast<size_t>(end_ - p_) / sizeof(T) < n) return ok_ = false;
    list.resize(n);
    if (n > 0) std::memcpy(list.data(), p_, n * sizeof(T));  // an empty list's data may be null
    p_ += n * sizeof(T);
    return true;
  }
  bool GetText(std::string& s) {
    uint32_t n = 0;
    if (!Get(n) || static_cast<size_t>(end_ - p_) < n) return ok_ = false;
    s.assign(p_, n);
    p_ += n;
    return true;
  }
  // Every index below `limit`.
  template <class T>
  bool GetIndices(std::vector<T>& list, size_t limit) {
    uint8_t width = 0;
    if (!Get(width)) return false;
    if (width == 2) return GetIndicesOf<uint16_t>(list, limit);
    if (width == 4) return GetIndicesOf<uint32_t>(list, limit);
    return ok_ = false;
  }
  bool GetColors(std::vector<engine::Color>& list) {
    std::vector<engine::Color> palette;
    std::vector<uint32_t> points;
    // With the palette's size as the limit, each lookup below stays inside it. An empty palette
    // therefore allows only an empty list of points.
    if (!GetList(palette) || !GetIndices(points, palette.size())) return false;
    list.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) list[i] = palette[points[i]];
    return true;
  }

 private:
  template <class Stored, class T>
  bool GetIndicesOf(std::vector<T>& list, size_t limit) {
    uint32_t n = 0;
    if (!Get(n) || static_cast<size_t>(end_ - p_) / sizeof(Stored) < n) return ok_ = false;
    list.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      Stored v;
      // Copied out rather than read through a cast pointer, because texts of any length come
      // earlier and the values may lie unaligned.
      std::memcpy(&v, p_ + i * sizeof(Stored), sizeof(Stored));
      // Tested in the stored type, before the cast to T could change the value.
      if (v >= limit) return ok_ = false;
      list[i] = static_cast<T>(v);
    }
    p_ += n * sizeof(Stored);
    return true;
  }

  const char* p_;
  const char* end_;
  bool ok_ = true;
};

bool Finite(float f) { return std::isfinite(f); }
bool Finite(const engine::Vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const engine::Color& c) { return Finite(c.r) && Finite(c.g) && Finite(c.b) && Finite(c.a); }
template <class T>
bool AllFinite(const std::vector<T>& list) {
  for (const T& v : list)
    if (!Finite(v)) return false;
  return true;
}

}  // namespace

std::string WorldCache::Write(int seed, const std::string& key) const {
  // The head first with the body's size and checksum left open, then the
  // body straight after it: a world is megabytes, written once.
  size_t size = sizeof(kMagic) + 64 + key.size() + corners.size() * sizeof(engine::Vec3) +
                heights.size() * sizeof(float) + colors.size() * sizeof(engine::Color);
  for (const Zone& z : zones)
    size += 128 + z.biome.size() + z.corners.size() * 4 + z.positions.size() * sizeof(engine::Vec3) +
            z.colors.size() * sizeof(engine::Color) + z.triangles.size() * 4 + z.tree.size() + z.objects.size() * 64;
  std::string out;
  // The size is only an estimate to avoid regrowing; the string still grows if it falls short.
  out.reserve(size);
  out.append(kMagic, sizeof(kMagic));
  Writer w(out);
  w.Put(kVersion);
  w.Put(static_cast<int32_t>(seed));
  w.PutText(key);
  // Kept as an offset because a pointer into the string would dangle once it regrows. The two
  // zeros after it hold 8 + 4 bytes until the body is complete.
  const size_t size_at = out.size();
  w.Put(uint64_t{0});
  w.Put(uint32_t{0});
  const size_t body_at = out.size();
  w.PutList(corners);
  w.Put(static_cast<int32_t>(start_zone));
  w.PutList(heights);
  w.PutColors(colors);
  w.Put(static_cast<uint32_t>(zones.size()));
  for (const Zone& z : zones) {
    w.Put(z.site);
    w.PutText(z.biome);
    w.Put(static_cast<int32_t>(z.seed));
    w.PutList(z.corners);
    w.PutList(z.positions);
    w.PutColors(z.colors);
    w.PutIndices(z.triangles);
    w.PutList(z.tree);
    w.Put(static_cast<uint32_t>(z.objects.size()));
    for (const Object& o : z.objects) {
      w.Put(static_cast<int32_t>(o.group));
      w.PutText(o.template_name);
      w.Put(o.pos);
      w.Put(o.rot);
      w.Put(o.scale);
    }
  }
  const uint64_t body_size = out.size() - body_at;
  // Covers the body alone; the head's own fields are compared one by one in Read.
  const uint32_t crc = engine::Crc32(out.data() + body_at, static_cast<size_t>(body_size));
  std::memcpy(out.data() + size_at, &body_size, sizeof(body_size));
  std::memcpy(out.data() + size_at + sizeof(body_size), &crc, sizeof(crc));
  return out;
}

// The checks run from cheap to costly and the first to fail names the reason. The old contents are
// dropped at once, and a failure inside the body leaves those parts already read, so the contents
// count only when this returns true.
bool WorldCache::Read(const std::string& bytes, int seed, const std::string& key, std::string& why) {
  *this = WorldCache{};
  if (bytes.size() < sizeof(kMagic) || bytes.compare(0, sizeof(kMagic), kMagic, sizeof(kMagic)) != 0) {
    why = "not a kept world";
    return false;
  }
  Reader head(bytes.data() + sizeof(kMagic), bytes.size() - sizeof(kMagic));
  uint32_t version = 0, crc = 0;
  int32_t file_seed = 0;
  std::string file_key;
  uint64_t size = 0;
  // Comes before the other fields, since their layout is known only for this version.
  if (!head.Get(version) || version != kVersion) {
    why = "made by another version";
    return false;
  }
  if (!head.Get(file_seed) || !head.GetText(file_key) || !head.Get(size) || !head.Get(crc)) {
    why = "cut short";
    return false;
  }
  if (file_seed != seed) {
    why = "another seed";
    return false;
  }
  if (file_key != key) {
    why = "the content changed since";
    return false;
  }
  // The head takes 8 + 4 + 4 + 4 + 8 + 4 = 32 bytes plus the key, so with a 10-byte key the body
  // starts at 42. The reads above have all succeeded, so the subtraction below cannot wrap.
  const size_t head_end = sizeof(kMagic) + 4 + 4 + 4 + file_key.size() + 8 + 4;
  const uint64_t left = bytes.size() - head_end;
  if (size != left) {
    why = size > left ? "cut short" : "longer than it says";
    return false;
  }
  const char* body = bytes.data() + head_end;
  if (engine::Crc32(body, static_cast<size_t>(size)) != crc) {
    why = "damaged (its checksum does not match)";
    return false;
  }

  // Set in advance for every plain return below, and cleared only at the very end.
  why = "damaged (malformed)";
  Reader r(body, static_cast<size_t>(size));
  int32_t start = -1;
  uint32_t zone_count = 0;
  if (!r.GetList(corners) || !r.Get(start) || !r.GetList(heights) || !r.GetColors(colors) || !r.Get(zone_count))
    return false;
  // The height grid and its colours run in parallel, so their lengths must agree.
  if (!AllFinite(corners) || !AllFinite(heights) || !AllFinite(colors) || heights.size() != colors.size())
    return false;
  start_zone = start;
  // The zone count is not used to reserve memory: zones are added one at a time, and a count that
  // is too large ends at the first read that finds no bytes.
  for (uint32_t i = 0; i < zone_count && r.ok(); ++i) {
    Zone z;
    uint32_t objects = 0;
    int32_t zseed = 0;
    // The order matters: positions must be read before triangles, as their number is the limit for
    // the triangle indices.
    if (!r.Get(z.site) || !r.GetText(z.biome) || !r.Get(zseed) || !r.GetList(z.corners) || !r.GetList(z.positions) ||
        !r.GetColors(z.colors) || !r.GetIndices(z.triangles, z.positions.size()) || !r.GetList(z.tree) ||
        !r.Get(objects))
      return false;
    z.seed = zseed;
    // A border needs at least three corners, each floor point has one colour, and triangles come
    // as whole groups of three indices. An empty floor passes.
    if (!Finite(z.site) || !AllFinite(z.positions) || !AllFinite(z.colors) || z.corners.size() < 3 ||
        z.colors.size() != z.positions.size() || z.triangles.size() % 3 != 0)
      return false;
    // Corner indices were stored as a plain list, without the limit GetIndices applies, so they
    // are checked against the shared corners here.
    for (uint32_t c : z.corners)
      if (c >= corners.size()) return false;
    for (uint32_t k = 0; k < objects; ++k) {
      Object o;
      int32_t group = 0;
      if (!r.Get(group) || !r.GetText(o.template_name) || !r.Get(o.pos) || !r.Get(o.rot) || !r.Get(o.scale)) return false;
      o.group = group;
      if (group < 0 || !Finite(o.pos) || !Finite(o.scale) ||
          !(Finite(o.rot.x) && Finite(o.rot.y) && Finite(o.rot.z) && Finite(o.rot.w)))
        return false;
      z.objects.push_back(std::move(o));
    }
    zones.push_back(std::move(z));
  }
  // Bytes left over are refused as well as missing ones. The start zone can be judged only now
  // that all zones are in; -1 stands for none.
  if (!r.done() || start_zone < -1 || start_zone >= static_cast<int>(zones.size())) return false;
  why.clear();
  return true;
}

namespace {
// What a kept world's files end in (a leftover temporary of a cut-short
// write included); the rest of the name is the world's base.
constexpr const char* kWorldFileEnds[] = {".world", ".navtiles", ".world.tmp", ".navtiles.tmp"};

// Splits off a known ending: "12.world.tmp" gives the base "12". A name that is nothing but an
// ending has no base and is refused.
bool WorldBase(const std::string& name, std::string& base) {
  for (const char* end : kWorldFileEnds) {
    const size_t n = std::char_traits<char>::length(end);
    if (name.size() > n && name.compare(name.size() - n, n, end) == 0) {
      base = name.substr(0, name.size() - n);
      return true;
    }
  }
  return false;
}
}  // namespace

// Groups the files by base name, sorts the worlds by last use and removes those beyond the
// allowance. A folder that cannot be opened gives an empty result.
std::vector<std::string> WorldCache::Prune(const std::filesystem::path& folder, const std::string& in_use, size_t keep) {
  namespace fs = std::filesystem;
  struct World {
    // The earliest possible time, so a world whose file times cannot be read ranks as the oldest
    // and goes first.
    fs::file_time_type used = fs::file_time_type::min();
    std::vector<fs::path> files;
  };
  std::map<std::string, World> worlds;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string base;
    if (!it->is_regular_file(ec) || !WorldBase(it->path().filename().string(), base)) continue;
    World& w = worlds[base];
    w.files.push_back(it->path());
    const fs::file_time_type t = it->last_write_time(ec);
    if (!ec) w.used = std::max(w.used, t);
    ec.clear();
  }
  std::vector<std::pair<fs::file_time_type, std::string>> by_use;
  for (const auto& [base, w] : worlds)
    if (base != in_use) by_use.emplace_back(w.used, base);
  // Newest first; the one in use takes one of the places.
  std::sort(by_use.begin(), by_use.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // With keep at 3 and the current world present, 2 others stay; if it has no files here, all 3
  // places go to others. The test for 0 keeps the unsigned subtraction from wrapping.
  const size_t others = worlds.count(in_use) ? (keep > 0 ? keep - 1 : 0) : keep;
  std::vector<std::string> removed;
  for (size_t i = others; i < by_use.size(); ++i) {
    for (const fs::path& f : worlds[by_use[i].second].files) engine::files::Remove(f);
    removed.push_back(by_use[i].second);
  }
  return removed;
}

// Moves the file's modification time to now, which is what Prune ranks by. A failure is ignored
// and merely leaves the world with its older rank.
void WorldCache::MarkUsed(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
}

}  // namespace Kestrin::WorldGen
