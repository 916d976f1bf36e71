/*
 * Streams bytes into an MD5 digest as RFC 1321 defines it. Update gathers input into 64-byte
 * blocks and compresses each whole one with Block. Final feeds the padding and the bit length back
 * through Update, then reads the digest out of the four state words, and Hex spells it out. The
 * counters and the partial block persist between calls, so every Update must come before Final.
 */
#include "download/Md5.h"

#include <cstdio>
#include <cstring>

namespace Utils {

namespace {

// The four rounds of RFC 1321, one function per round, fully unrolled so
// the compiler keeps the state in registers.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// In each step the message word and the constant are added to `a` before
// the round function, which needs `b`, the value the previous step has just
// made: the longest chain of dependent operations per step stays short.
inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  a = b + Rotl((a + m + k) + (d ^ (b & (c ^ d))), s);
}
// (b & d) | (c & ~d), as a sum of its two disjoint halves: the half without
// `b` is ready before `b` is.
inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  a = b + Rotl(((a + m + k) + (c & ~d)) + (b & d), s);
}
inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  a = b + Rotl((a + m + k) + (b ^ (c ^ d)), s);
}
inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  a = b + Rotl((a + m + k) + (c ^ (b | ~d)), s);
}

}  // namespace

// The four chaining words the standard starts every digest from.
Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::Block(const uint8_t* p) {
  // The block is read as sixteen little-endian words: bytes 01 02 03 04 give 0x04030201. On a
  // little-endian host a plain copy gives the same words.
  uint32_t m[16];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(m, p, sizeof m);
#else
  for (int i = 0; i < 16; ++i)
    m[i] =
        uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16 | uint32_t(p[i * 4 + 3]) << 24;
#endif
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

  // Each line passes the four registers rotated one place, so the one updated cycles a, d, c, b
  // while the others keep their roles. Round one takes the words in order.
  StepF(a, b, c, d, m[0], 0xd76aa478, 7);
  StepF(d, a, b, c, m[1], 0xe8c7b756, 12);
  StepF(c, d, a, b, m[2], 0x242070db, 17);
  StepF(b, c, d, a, m[3], 0xc1bdceee, 22);
  StepF(a, b, c, d, m[4], 0xf57c0faf, 7);
  StepF(d, a, b, c, m[5], 0x4787c62a, 12);
  StepF(c, d, a, b, m[6], 0xa8304613, 17);
  StepF(b, c, d, a, m[7], 0xfd469501, 22);
  StepF(a, b, c, d, m[8], 0x698098d8, 7);
  StepF(d, a, b, c, m[9], 0x8b44f7af, 12);
  StepF(c, d, a, b, m[10], 0xffff5bb1, 17);
  StepF(b, c, d, a, m[11], 0x895cd7be, 22);
  StepF(a, b, c, d, m[12], 0x6b901122, 7);
  StepF(d, a, b, c, m[13], 0xfd987193, 12);
  StepF(c, d, a, b, m[14], 0xa679438e, 17);
  StepF(b, c, d, a, m[15], 0x49b40821, 22);

  // Rounds two, three and four take word (1 + 5i), (5 + 3i) and 7i mod 16 at step i: round two
  // reads 1, 6, 11, 0 and so on.
  StepG(a, b, c, d, m[1], 0xf61e2562, 5);
  StepG(d, a, b, c, m[6], 0xc040b340, 9);
  StepG(c, d, a, b, m[11], 0x265e5a51, 14);
  StepG(b, c, d, a, m[0], 0xe9b6c7aa, 20);
  StepG(a, b, c, d, m[5], 0xd62f105d, 5);
  StepG(d, a, b, c, m[10], 0x02441453, 9);
  StepG(c, d, a, b, m[15], 0xd8a1e681, 14);
  StepG(b, c, d, a, m[4], 0xe7d3fbc8, 20);
  StepG(a, b, c, d, m[9], 0x21e1cde6, 5);
  StepG(d, a, b, c, m[14], 0xc33707d6, 9);
  StepG(c, d, a, b, m[3], 0xf4d50d87, 14);
  StepG(b, c, d, a, m[8], 0x455a14ed, 20);
  StepG(a, b, c, d, m[13], 0xa9e3e905, 5);
  StepG(d, a, b, c, m[2], 0xfcefa3f8, 9);
  StepG(c, d, a, b, m[7], 0x676f02d9, 14);
  StepG(b, c, d, a, m[12], 0x8d2a4c8a, 20);

  StepH(a, b, c, d, m[5], 0xfffa3942, 4);
  StepH(d, a, b, c, m[8], 0x8771f681, 11);
  StepH(c, d, a, b, m[11], 0x6d9d6122, 16);
  StepH(b, c, d, a, m[14], 0xfde5380c, 23);
  StepH(a, b, c, d, m[1], 0xa4beea44, 4);
  StepH(d, a, b, c, m[4], 0x4bdecfa9, 11);
  StepH(c, d, a, b, m[7], 0xf6bb4b60, 16);
  StepH(b, c, d, a, m[10], 0xbebfbc70, 23);
  StepH(a, b, c, d, m[13], 0x289b7ec6, 4);
  StepH(d, a, b, c, m[0], 0xeaa127fa, 11);
  StepH(c, d, a, b, m[3], 0xd4ef3085, 16);
  StepH(b, c, d, a, m[6], 0x04881d05, 23);
  StepH(a, b, c, d, m[9], 0xd9d4d039, 4);
  StepH(d, a, b, c, m[12], 0xe6db99e5, 11);
  StepH(c, d, a, b, m[15], 0x1fa27cf8, 16);
  StepH(b, c, d, a, m[2], 0xc4ac5665, 23);

  StepI(a, b, c, d, m[0], 0xf4292244, 6);
  StepI(d, a, b, c, m[7], 0x432aff97, 10);
  StepI(c, d, a, b, m[14], 0xab9423a7, 15);
  StepI(b, c, d, a, m[5], 0xfc93a039, 21);
  StepI(a, b, c, d, m[12], 0x655b59c3, 6);
  StepI(d, a, b, c, m[3], 0x8f0ccc92, 10);
  StepI(c, d, a, b, m[10], 0xffeff47d, 15);
  StepI(b, c, d, a, m[1], 0x85845dd1, 21);
  StepI(a, b, c, d, m[8], 0x6fa87e4f, 6);
  StepI(d, a, b, c, m[15], 0xfe2ce6e0, 10);
  StepI(c, d, a, b, m[6], 0xa3014314, 15);
  StepI(b, c, d, a, m[13], 0x4e0811a1, 21);
  StepI(a, b, c, d, m[4], 0xf7537e82, 6);
  StepI(d, a, b, c, m[11], 0xbd3af235, 10);
  StepI(c, d, a, b, m[2], 0x2ad7d2bb, 15);
  StepI(b, c, d, a, m[9], 0xeb86d391, 21);

  // The compressed block is added to the chaining words, not stored over them, so each block's
  // result builds on all earlier ones.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Update(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // bytes_ counts every byte fed in, including the padding from Final; Final reads the message
  // length before that.
  bytes_ += size;
  // A partial block is topped up first. With 60 bytes held and 10 given, 4 complete it and it is
  // compressed; the other 6 are kept in buffer_ below.
  if (used_ > 0) {
    size_t n = 64 - used_;
    if (n > size) n = size;
    std::memcpy(buffer_ + used_, p, n);
    used_ += n;
    p += n;
    size -= n;
    if (used_ < 64) return;
    Block(buffer_);
    used_ = 0;
  }
  // Whole blocks straight from the caller's bytes.
  for (; size >= 64; p += 64, size -= 64) Block(p);
  if (size > 0) {
    std::memcpy(buffer_, p, size);
    used_ = size;
  }
}

void Md5::Final(uint8_t digest[16]) {
  // Taken before the padding Updates below raise bytes_. Multiplying by 8 wraps modulo 2^64, as
  // the standard's length field does.
  uint64_t bits = bytes_ * 8;
  static const uint8_t kPad[64] = {0x80};
  // Padding brings the held bytes to 56 mod 64, leaving room for the 8-byte length. With 55 held,
  // 1 pad byte is needed (one block in all); with 56 held, 64 are needed (two blocks).
  size_t padLen = used_ < 56 ? 56 - used_ : 120 - used_;
  Update(kPad, padLen);
  uint8_t len[8];
  for (int i = 0; i < 8; ++i) len[i] = uint8_t(bits >> (8 * i));
  Update(len, 8);
  // Each state word goes out low byte first, word 0 first.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[i * 4 + j] = uint8_t(state_[i] >> (8 * j));
}

std::string Md5::Hex(const uint8_t digest[16]) {
  static const char kDigits[] = "0123456789abcdef";
  char text[32];
  for (int i = 0; i < 16; ++i) {
    // High nibble first, so byte 0xa5 becomes "a5".
    text[i * 2] = kDigits[digest[i] >> 4];
    text[i * 2 + 1] = kDigits[digest[i] & 15];
  }
  return std::string(text, 32);
}

}  // namespace Utils
