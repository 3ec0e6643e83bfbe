/*
 * Writes and reads CBOR items: a head byte with a 3-bit major type and 5 bits of size information,
 * then a big-endian argument and, for some types, a body. Next consumes only the head and
 * argument, so the body must be consumed before Next is called again, for example by TextBody,
 * SkipBody, Integer or Number. Malformed data throws CborError, whereas Integer and Number return
 * false for a value of another type after passing over it, so reading can go on.
 */
#include "engine/content/Cbor.h"

#include <bit>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr int kMaxDepth = 256;  // deeper than any save; stops hostile nesting

double HalfToDouble(uint16_t h) {
  // The exponent is biased by 15 and the mantissa has 10 bits: 0x3C00 has exponent 15 and mantissa
  // 0, so 1024 * 2^-10 = 1.
  const int exp = (h >> 10) & 0x1F;
  const int mant = h & 0x3FF;
  double v;
  if (exp == 0)
    v = std::ldexp(mant, -24);
  else if (exp != 31)
    v = std::ldexp(mant + 1024, exp - 25);
  else
    v = mant == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  return (h & 0x8000) ? -v : v;
}
}  // namespace

// ---- writing -------------------------------------------------------------------

void CborWriter::Head(unsigned major, uint64_t n) {
  char buf[9];
  const char m = static_cast<char>(major << 5);
  size_t len;
  // Uses the shortest form: below 24 the value sits in the head byte, otherwise 24 to 27 announce
  // 1, 2, 4 or 8 bytes. Major 0 with 500 gives 19 01 F4.
  if (n < 24) {
    buf[0] = static_cast<char>(m | static_cast<char>(n));
    len = 1;
  } else if (n <= 0xFF) {
    buf[0] = static_cast<char>(m | 24);
    buf[1] = static_cast<char>(n);
    len = 2;
  } else if (n <= 0xFFFF) {
    buf[0] = static_cast<char>(m | 25);
    buf[1] = static_cast<char>(n >> 8);
    buf[2] = static_cast<char>(n);
    len = 3;
  } else if (n <= 0xFFFFFFFFull) {
    buf[0] = static_cast<char>(m | 26);
    for (int i = 0; i < 4; ++i) buf[1 + i] = static_cast<char>(n >> (24 - 8 * i));
    len = 5;
  } else {
    buf[0] = static_cast<char>(m | 27);
    for (int i = 0; i < 8; ++i) buf[1 + i] = static_cast<char>(n >> (56 - 8 * i));
    len = 9;
  }
  out_.append(buf, len);
}

void CborWriter::Int(long long v) {
  // Negatives are stored as -1 - v, so -500 becomes 499, and even the lowest long long fits
  // without overflow.
  if (v >= 0)
    Head(0, static_cast<uint64_t>(v));
  else
    Head(1, static_cast<uint64_t>(-1 - v));
}

void CborWriter::Float(double v) {
  char buf[9];
  if (std::isnan(v) || std::isinf(v)) {
    // Half precision, as to_cbor writes them.
    buf[0] = static_cast<char>(0xF9);
    buf[1] = static_cast<char>(std::isnan(v) ? 0x7E : (v > 0 ? 0x7C : 0xFC));
    buf[2] = 0;
    out_.append(buf, 3);
    return;
  }
  const float f = static_cast<float>(v);
  // Four bytes are used only when nothing is lost: 0.5 takes 5 bytes with its head, 0.1 needs 9.
  if (static_cast<double>(f) == v) {
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    buf[0] = static_cast<char>(0xFA);
    for (int i = 0; i < 4; ++i) buf[1 + i] = static_cast<char>(bits >> (24 - 8 * i));
    out_.append(buf, 5);
  } else {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    buf[0] = static_cast<char>(0xFB);
    for (int i = 0; i < 8; ++i) buf[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
    out_.append(buf, 9);
  }
}

// ---- reading -------------------------------------------------------------------

void CborReader::Fail(const std::string& what) const {
  // Throws, so the checks in the reader need no return after calling it.
  throw CborError(what + " at byte " + std::to_string(offset()));
}

void CborReader::Enter() {
  // Counts open containers and tags, since Skip recurses for each of them and could otherwise
  // exhaust the stack.
  if (++depth_ > kMaxDepth) Fail("values nested too deeply");
}

CborReader::Item CborReader::Next() {
  if (p_ == end_) Fail("unexpected end of data");
  const unsigned char b = *p_++;
  Item it;
  it.major = b >> 5;
  it.info = b & 0x1F;
  if (it.info < 24) {
    it.arg = it.info;
  } else if (it.info <= 27) {
    // 24, 25, 26 and 27 stand for 1, 2, 4 and 8 argument bytes.
    const size_t n = size_t{1} << (it.info - 24);
    if (Remaining() < n) Fail("unexpected end of data");
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p_[i];
    p_ += n;
    it.arg = v;
  } else if (it.info == 31 && it.major >= 2 && it.major != 6) {
    it.indefinite = true;  // major 7: a stray break, reported by the caller
    if (it.major == 7) Fail("unexpected break");
  } else {
    Fail("malformed item");
  }
  return it;
}

bool CborReader::AtBreak() {
  if (p_ == end_) Fail("unexpected end of data");
  // Only peeks; the caller has to step over the break byte, as SkipBody does.
  return *p_ == 0xFF;
}

std::string_view CborReader::TextBody(const Item& it) {
  if (it.indefinite) Fail("chunked strings are not supported");
  if (it.arg > Remaining()) Fail("string longer than the data");
  // The view points into the input, so it is valid only while that data lives.
  std::string_view s(reinterpret_cast<const char*>(p_), static_cast<size_t>(it.arg));
  p_ += it.arg;
  return s;
}

void CborReader::SkipBody(const Item& it) {
  switch (it.major) {
    // These have no body: Next has already read the whole value as the argument.
    case 0:
    case 1:
    case 7:
      return;
    case 2:
    case 3:
      TextBody(it);
      return;
    case 4:
    case 5: {
      Enter();
      // A map entry is a key and a value, hence two items.
      const uint64_t per = it.major == 5 ? 2 : 1;
      if (it.indefinite) {
        // The break is looked for only between entries, so one in place of a map's value fails in
        // Next.
        while (!AtBreak())
          for (uint64_t k = 0; k < per; ++k) Skip();
        ++p_;
      } else {
        // Each item takes at least one byte, so a larger count must be wrong. The check also keeps
        // arg * per from overflowing.
        if (it.arg > Remaining()) Fail("container longer than the data");
        for (uint64_t i = 0; i < it.arg * per; ++i) Skip();
      }
      Leave();
      return;
    }
    case 6:
      Enter();
      Skip();  // the tagged value
      Leave();
      return;
    default:
      Fail("malformed item");
  }
}

void CborReader::Skip() { SkipBody(Next()); }

bool CborReader::Integer(const Item& it, long long& out) {
  switch (it.major) {
    case 0:
      // Values beyond long long are held at its limit instead of wrapping, here and for negatives
      // below.
      out = it.arg > static_cast<uint64_t>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(it.arg);
      return true;
    case 1:
      out = it.arg > static_cast<uint64_t>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::min()
                : -1 - static_cast<long long>(it.arg);
      return true;
    case 3: {
      // The text is consumed whether or not ParseInt accepts it.
      std::string_view s = TextBody(it);
      return ParseInt(s, out);
    }
    case 7: {
      double d;
      if (!Number(it, d)) return false;
      // Only whole numbers pass: 3.0 gives 3, while 3.5, NaN and infinities are refused. The limit
      // lies just under 2^63, so the cast cannot overflow.
      if (std::floor(d) != d || std::abs(d) >= 9.2e18) return false;
      out = static_cast<long long>(d);
      return true;
    }
    default:
      SkipBody(it);
      return false;
  }
}

bool CborReader::Number(const Item& it, double& out) {
  switch (it.major) {
    case 0:
      out = static_cast<double>(it.arg);
      return true;
    case 1:
      // Computed in double, so magnitudes above 2^53 may be rounded.
      out = -1.0 - static_cast<double>(it.arg);
      return true;
    case 7:
      if (it.info == 25) {
        out = HalfToDouble(static_cast<uint16_t>(it.arg));
        return true;
      }
      if (it.info == 26) {
        out = static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(it.arg)));
        return true;
      }
      if (it.info == 27) {
        out = std::bit_cast<double>(it.arg);
        return true;
      }
      // Other simple values, such as true or null, are not numbers and leave no body to skip.
      return false;
    default:
      SkipBody(it);
      return false;
  }
}

}  // namespace engine
