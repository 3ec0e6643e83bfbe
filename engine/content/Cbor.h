#pragma once
// CBOR straight from the reflected field lists, with no JSON tree in between:
// the save files' encoding. The bytes are the ones nlohmann::json::to_cbor
// gives for ToJson of the same value (members in field order rather than
// sorted), so either side reads the other:
//
//   std::string bytes = ToCbor(state);
//   FromCbor(bytes, state);   // throws CborError on malformed input
//
// Reading follows the JSON reader's rules: members are found by name in any
// order, unknown members are skipped, missing ones keep their value, and a
// value of the wrong kind or out of the field's range is skipped (the field
// keeps its value).

#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/content/Serialize.h"
#include "engine/core/Strings.h"

namespace engine {

class CborError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace cbor_detail {
template <class T>
inline constexpr bool kIsMap = false;
template <class K, class V, class C, class A>
inline constexpr bool kIsMap<std::map<K, V, C, A>> = true;
template <class K, class V, class H, class E, class A>
inline constexpr bool kIsMap<std::unordered_map<K, V, H, E, A>> = true;
template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;
template <class T>
inline constexpr bool kUnsupported = false;

struct FieldCounter {
  size_t count = 0;
  template <class T>
  FieldCounter& operator()(const char*, const T&) {
    ++count;
    return *this;
  }
};
}  // namespace cbor_detail

class CborWriter {
 public:
  explicit CborWriter(std::string& out) : out_(out) {}

  // The visitor of a Fields list: one map member per field.
  template <class T>
  CborWriter& operator()(const char* name, const T& field) {
    Text(std::string_view(name, std::strlen(name)));
    Value(field);
    return *this;
  }

  template <class T>
  void Value(const T& v) {
    using namespace cbor_detail;
    if constexpr (std::is_same_v<T, bool>) {
      Bool(v);
    } else if constexpr (std::is_enum_v<T>) {
      Int(static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      Int(static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T>) {
      Head(0, static_cast<uint64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      Float(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      Text(v);
    } else if constexpr (kIsMap<T>) {
      Head(5, v.size());
      for (const auto& [k, e] : v) {
        Key(k);
        Value(e);
      }
    } else if constexpr (kIsVector<T>) {
      Head(4, v.size());
      for (const auto& e : v) Value(e);
    } else if constexpr (HasFields<T>) {
      FieldCounter counter;
      const_cast<T&>(v).Fields(counter);
      Head(5, counter.count);
      const_cast<T&>(v).Fields(*this);
    } else {
      static_assert(kUnsupported<T>, "no CBOR form for this field type");
    }
  }

  void Head(unsigned major, uint64_t n);
  void Int(long long v);
  void Float(double v);  // as float32 when that loses nothing, like to_cbor
  void Bool(bool v) { out_.push_back(static_cast<char>(v ? 0xF5 : 0xF4)); }
  void Null() { out_.push_back(static_cast<char>(0xF6)); }
  void Text(std::string_view s) {
    Head(3, s.size());
    out_.append(s.data(), s.size());
  }

 private:
  // Map keys are member names: text as is, numbers and enumerations in decimal.
  template <class K>
  void Key(const K& k) {
    if constexpr (std::is_same_v<K, std::string>) {
      Text(k);
    } else {
      static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "map keys are text, numbers or enumerations");
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(k));
      Text(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    }
  }

  std::string& out_;
};

class CborReader {
 public:
  // finite_only: a NaN, an infinity or a number past a float field's range
  // is not taken, like a value of the wrong kind (files from outside).
  CborReader(const void* data, size_t size, bool finite_only = false)
      : p_(static_cast<const unsigned char*>(data)), begin_(p_), end_(p_ + size), finite_only_(finite_only) {}

  struct Item {
    unsigned major = 0;
    unsigned info = 0;
    uint64_t arg = 0;  // the count, length, integer or raw float bits
    bool indefinite = false;
  };

  // Reads the next value into v; a value of another kind is skipped.
  template <class T>
  void Value(T& v) {
    using namespace cbor_detail;
    Item it = Next();
    if constexpr (std::is_same_v<T, bool>) {
      if (it.major == 7 && (it.info == 20 || it.info == 21))
        v = it.info == 21;
      else
        SkipBody(it);
    } else if constexpr (std::is_enum_v<T>) {
      long long n = 0;
      const EnumTable* table = EnumTableOf<T>();
      if (it.major == 3 && table) {
        std::string_view s = TextBody(it);
        if (table->Parse(s, n) || ParseInt(s, n))
          if (table->HasValue(n)) v = static_cast<T>(n);
      } else if (Integer(it, n)) {
        if (!table || table->HasValue(n)) v = static_cast<T>(n);
      }
    } else if constexpr (std::is_integral_v<T>) {
      long long n = 0;
      if (Integer(it, n) && detail::FitsInteger<T>(n)) v = static_cast<T>(n);
    } else if constexpr (std::is_floating_point_v<T>) {
      double d = 0;
      if (Number(it, d) && (!finite_only_ || detail::FitsFloat<T>(d))) v = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (it.major == 3)
        v.assign(TextBody(it));
      else
        SkipBody(it);
    } else if constexpr (kIsMap<T>) {
      if (it.major != 5) return SkipBody(it);
      Enter();
      v.clear();
      ForEach(it, [&] {
        Item k = Next();
        typename T::key_type key{};
        if (k.major != 3 || !ParseKey(TextBody(k), key)) {
          if (k.major != 3) SkipBody(k);
          Skip();
          return;
        }
        // Keys arrive in the order they were written, sorted for std::map.
        Value(v.try_emplace(v.end(), std::move(key))->second);
      });
      Leave();
    } else if constexpr (kIsVector<T>) {
      if (it.major != 4) return SkipBody(it);
      Enter();
      v.clear();
      if (!it.indefinite) {
        if (it.arg > Remaining()) Fail("list longer than the data");
        v.reserve(static_cast<size_t>(it.arg));
      }
      ForEach(it, [&] { Value(v.emplace_back()); });
      Leave();
    } else if constexpr (HasFields<T>) {
      if (it.major != 5) return SkipBody(it);
      Enter();
      FieldTable table;
      v.Fields(table);
      ForEach(it, [&] {
        Item k = Next();
        if (k.major != 3) {
          SkipBody(k);
          Skip();
          return;
        }
        if (const FieldTable::Entry* f = table.Find(TextBody(k)))
          f->read(*this, f->field);
        else
          Skip();
      });
      Leave();
    } else {
      static_assert(kUnsupported<T>, "no CBOR form for this field type");
    }
  }

  // Lower level: one item's head, and skipping whole values.
  void Skip();
  Item Next();
  void SkipBody(const Item& it);
  std::string_view TextBody(const Item& it);
  bool AtEnd() const { return p_ == end_; }
  size_t offset() const { return static_cast<size_t>(p_ - begin_); }
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  // The fields of one struct by name; found in written order in one probe.
  class FieldTable {
   public:
    struct Entry {
      const char* name;
      size_t length;
      void* field;
      void (*read)(CborReader&, void*);
    };
    template <class T>
    FieldTable& operator()(const char* name, T& field) {
      Entry e{name, std::strlen(name), &field, [](CborReader& r, void* p) { r.Value(*static_cast<T*>(p)); }};
      if (count_ < kInline)
        inline_[count_] = e;
      else
        overflow_.push_back(e);
      ++count_;
      return *this;
    }
    const Entry* Find(std::string_view key) {
      for (size_t n = 0; n < count_; ++n) {
        size_t i = (hint_ + n) % count_;
        const Entry& e = at(i);
        if (e.length == key.size() && std::memcmp(e.name, key.data(), key.size()) == 0) {
          hint_ = i + 1;
          return &e;
        }
      }
      return nullptr;
    }

   private:
    static constexpr size_t kInline = 32;
    const Entry& at(size_t i) const { return i < kInline ? inline_[i] : overflow_[i - kInline]; }
    Entry inline_[kInline];
    std::vector<Entry> overflow_;
    size_t count_ = 0;
    size_t hint_ = 0;
  };

  template <class F>
  void ForEach(const Item& head, F&& each) {
    if (head.indefinite) {
      while (!AtBreak()) each();
      ++p_;  // the break
    } else {
      for (uint64_t i = 0; i < head.arg; ++i) each();
    }
  }
  template <class K>
  static bool ParseKey(std::string_view s, K& k) {
    if constexpr (std::is_same_v<K, std::string>) {
      k.assign(s);
      return true;
    } else if constexpr (std::is_enum_v<K>) {
      long long n = 0;
      const EnumTable* table = EnumTableOf<K>();
      if (!(table && table->Parse(s, n)) && !ParseInt(s, n)) return false;
      if (table && !table->HasValue(n)) return false;
      k = static_cast<K>(n);
      return true;
    } else {
      long long n = 0;
      if (!ParseInt(s, n)) return false;
      k = static_cast<K>(n);
      return true;
    }
  }

  bool Integer(const Item& it, long long& out);  // skips what is not a whole number
  bool Number(const Item& it, double& out);      // skips what is not a number
  bool AtBreak();
  uint64_t Remaining() const { return static_cast<uint64_t>(end_ - p_); }
  void Enter();
  void Leave() { --depth_; }

  const unsigned char* p_;
  const unsigned char* begin_;
  const unsigned char* end_;
  bool finite_only_ = false;
  int depth_ = 0;
};

template <class T>
void AppendCbor(const T& v, std::string& out) {
  CborWriter w(out);
  w.Value(v);
}
template <class T>
std::string ToCbor(const T& v) {
  std::string out;
  AppendCbor(v, out);
  return out;
}
// Throws CborError when the data is not one well-formed CBOR value.
template <class T>
void FromCbor(std::string_view data, T& v, bool finite_only = false) {
  CborReader r(data.data(), data.size(), finite_only);
  r.Value(v);
  if (!r.AtEnd()) r.Fail("unexpected data after the value");
}

}  // namespace engine
