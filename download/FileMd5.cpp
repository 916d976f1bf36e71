/*
 * Computes the MD5 of a whole file: each overload opens it in binary mode, and DigestOf streams it
 * through Md5 in 256 KiB reads, closes it and returns the hex text.
 */
#include "download/FileMd5.h"

#include <cstdio>
#include <vector>

#include "download/Md5.h"
#include "utils/FileOpen.h"

namespace Utils {

namespace {

std::string DigestOf(FILE* file) {
  // A failed open gives empty text, never a digest.
  if (!file) return std::string();
  // Large unbuffered reads: the digest, not the copying, sets the pace.
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::vector<unsigned char> block(256 * 1024);
  Md5 md5;
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) md5.Update(block.data(), n);
  std::fclose(file);
  uint8_t digest[16];
  md5.Final(digest);
  return Md5::Hex(digest);
}

}  // namespace

std::string FileMd5(const std::string& path) { return DigestOf(OpenFile(path, "rb")); }

#ifdef _WIN32
std::string FileMd5(const std::wstring& path) { return DigestOf(OpenFile(path, L"rb")); }
#endif

}  // namespace Utils
