// Splits one fuzz input into the pieces a target needs: small numbers taken
// from the front, the rest as bytes or text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  size_t Remaining() const { return size_ - pos_; }

  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }

  // Up to `max` bytes, ended early by a zero byte (which is consumed).
  std::string Piece(size_t max) {
    std::string out;
    while (pos_ < size_ && out.size() < max) {
      char c = static_cast<char>(data_[pos_++]);
      if (c == '\0') break;
      out.push_back(c);
    }
    return out;
  }
  // Each byte widened to a character, so every wide value is reachable.
  std::wstring WidePiece(size_t max) {
    std::wstring out;
    while (pos_ + 1 < size_ && out.size() < max) {
      wchar_t c = static_cast<wchar_t>(data_[pos_] | (data_[pos_ + 1] << 8));
      pos_ += 2;
      if (c == 0) break;
      out.push_back(c);
    }
    return out;
  }
  std::string Rest() {
    std::string out(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return out;
  }
  const uint8_t* Here() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};
