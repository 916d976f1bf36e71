/*
 * Reads a 7z skin package held in memory through the LZMA SDK and serves its files by name.
 * Opening lists every non-directory entry and unpacks the first solid block at once. Any other
 * block is unpacked on the first Extract of one of its files. Unpacked bytes stay in their entry
 * until Release. Every decoder allocation passes through a size-bounded allocator. A process-wide
 * current archive and resource path live in function-local statics.
 */
#include "ui/SkinArchive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

extern "C" {
#include "7z.h"
#include "7zAlloc.h"
#include "7zCrc.h"
}

namespace SkinUI {
namespace {

// vt is the first member, so the stream pointer the SDK passes to the callbacks can be cast back
// to the MemStream.
struct MemStream {
  ISeekInStream vt;
  const uint8_t* data;
  size_t size;
  size_t pos;
};

SRes MemRead(ISeekInStreamPtr p, void* buf, size_t* size) {
  MemStream* s = (MemStream*)p;
  // A read at or past the end returns 0 bytes with SZ_OK, which the SDK takes as the end of the
  // stream.
  size_t left = s->size - s->pos;
  size_t n = *size < left ? *size : left;
  if (n) std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  *size = n;
  return SZ_OK;
}

SRes MemSeek(ISeekInStreamPtr p, Int64* pos, ESzSeek origin) {
  MemStream* s = (MemStream*)p;
  Int64 base = origin == SZ_SEEK_SET ? 0 : origin == SZ_SEEK_CUR ? (Int64)s->pos : (Int64)s->size;
  Int64 np = base + *pos;
  // A target outside [0, size] fails and leaves pos unchanged.
  if (np < 0 || np > (Int64)s->size) return SZ_ERROR_READ;
  s->pos = (size_t)np;
  *pos = np;
  return SZ_OK;
}

// A skin is a few hundred kilobytes. The archive's header alone decides how
// much the decoder reserves (dictionary, unpacked folder), so a tiny crafted
// package could ask for gigabytes: no single block beyond this is granted.
constexpr size_t kMaxArchiveBlock = 64u << 20;
void* BoundedAlloc(ISzAllocPtr, size_t size) {
  // A request of zero bytes or over 64 MiB returns null, which the decoder receives as a failed
  // allocation.
  return size == 0 || size > kMaxArchiveBlock ? nullptr : std::malloc(size);
}
void BoundedFree(ISzAllocPtr, void* address) { std::free(address); }
const ISzAlloc kAlloc = {BoundedAlloc, BoundedFree};
const ISzAlloc kAllocTemp = {BoundedAlloc, BoundedFree};

std::unique_ptr<SkinArchive>& CurrentSlot() {
  // The slot is constructed on first use and destroyed at process exit.
  static std::unique_ptr<SkinArchive> current;
  return current;
}

std::wstring& ResourcePathSlot() {
  static std::wstring path;
  return path;
}

bool SameNameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

}  // namespace

struct SkinArchive::Reader {
  MemStream stream;
  CLookToRead2 look;
  std::vector<Byte> lookBuf;
  CSzArEx db;
  Reader() { SzArEx_Init(&db); }
  // db is freed with kAlloc, the same allocator SzArEx_Open used.
  ~Reader() { SzArEx_Free(&db, &kAlloc); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
};

SkinArchive::SkinArchive() = default;
SkinArchive::~SkinArchive() = default;

std::unique_ptr<SkinArchive> SkinArchive::OpenMemory(const void* data, size_t length) {
  if (!data || length == 0) return nullptr;
  std::unique_ptr<SkinArchive> arc(new SkinArchive());
  // OpenMemory keeps its own copy, so the caller may free its buffer afterwards. OpenResident
  // keeps only the pointer, so that buffer must outlive the archive.
  arc->copy_.assign((const uint8_t*)data, (const uint8_t*)data + length);
  arc->data_ = arc->copy_.data();
  arc->size_ = length;
  return Open(std::move(arc));
}

std::unique_ptr<SkinArchive> SkinArchive::OpenResident(const void* data, size_t length) {
  if (!data || length == 0) return nullptr;
  std::unique_ptr<SkinArchive> arc(new SkinArchive());
  arc->data_ = (const uint8_t*)data;
  arc->size_ = length;
  return Open(std::move(arc));
}

std::unique_ptr<SkinArchive> SkinArchive::Open(std::unique_ptr<SkinArchive> arc) {
  static bool crcReady = false;
  if (!crcReady) {
    // The SDK's CRC table is built on the first Open only.
    CrcGenerateTable();
    crcReady = true;
  }

  arc->reader_.reset(new Reader());
  Reader& r = *arc->reader_;
  r.stream.vt.Read = MemRead;
  r.stream.vt.Seek = MemSeek;
  r.stream.data = arc->data_;
  r.stream.size = arc->size_;
  r.stream.pos = 0;
  LookToRead2_CreateVTable(&r.look, False);
  // This is a 64 KiB look-ahead buffer between the SDK and the memory stream.
  r.lookBuf.resize(1 << 16);
  r.look.buf = r.lookBuf.data();
  r.look.bufSize = r.lookBuf.size();
  r.look.realStream = &r.stream.vt;
  LookToRead2_INIT(&r.look);
  // On failure the partly built archive is destroyed and null is returned.
  if (SzArEx_Open(&r.db, &r.look.vt, &kAlloc, &kAllocTemp) != SZ_OK) return nullptr;

  std::vector<UInt16> name16;
  for (UInt32 i = 0; i < r.db.NumFiles; ++i) {
    if (SzArEx_IsDir(&r.db, i)) continue;
    size_t len = SzArEx_GetFileNameUtf16(&r.db, i, nullptr);
    name16.assign(len, 0);
    SzArEx_GetFileNameUtf16(&r.db, i, name16.data());
    Entry e;
    // The UTF-16 length includes the terminating zero, which this loop drops. Each UTF-16 unit
    // becomes one wchar_t.
    for (size_t k = 0; k + 1 < len; ++k) e.name.push_back((wchar_t)name16[k]);
    // nameLength counts the terminator too. Find compares it first, as a quick length test.
    e.nameLength = e.name.size() + 1;
    e.archiveIndex = i;
    e.size = SzArEx_GetFileSize(&r.db, i);
    e.block = r.db.FileToFolder[i];
    // A file with no data belongs to no block. It counts as already unpacked with empty data, so
    // Extract never tries to decode it.
    e.unpacked = e.block == (uint32_t)-1;  // an empty file has no block
    arc->entries_.push_back(std::move(e));
  }
  // The first block now; if it does not unpack, the files listed before
  // its first one stay usable.
  for (size_t k = 0; k < arc->entries_.size(); ++k) {
    if (arc->entries_[k].unpacked) continue;
    // On failure the entry list is cut at k. That drops this entry and every entry after it,
    // including files in later blocks.
    if (!arc->UnpackBlock(arc->entries_[k].block, k)) arc->entries_.resize(k);
    break;
  }
  return arc;
}

bool SkinArchive::UnpackBlock(uint32_t block, size_t wanted) {
  if (!reader_) return false;
  Reader& r = *reader_;
  // Any still-packed file of the block will do. Extracting one file yields the whole block's
  // unpacked output.
  size_t first = entries_.size();
  for (size_t k = 0; k < entries_.size(); ++k)
    if (entries_[k].block == block && !entries_[k].unpacked) {
      first = k;
      break;
    }
  if (first == entries_.size()) return false;
  // A block index of 0xFFFFFFFF and a null buffer start SzArEx_Extract with no cached block. The
  // buffer is freed after every call, so nothing is reused between calls.
  UInt32 blockIndex = 0xFFFFFFFF;
  Byte* outBuffer = nullptr;
  size_t outBufferSize = 0, offset = 0, processed = 0;
  SRes res = SzArEx_Extract(&r.db, &r.look.vt, entries_[first].archiveIndex, &blockIndex, &outBuffer, &outBufferSize,
                            &offset, &processed, &kAlloc, &kAllocTemp);
  if (res == SZ_OK) {
    // The whole block is in outBuffer: take the one asked for, and every
    // file of it not yet held and not given back, the large ones only from
    // the first block (what the first window shows).
    for (size_t k = 0; k < entries_.size(); ++k) {
      Entry& e = entries_[k];
      if (e.block != block || e.unpacked) continue;
      // The requested file is always kept. Other files are skipped if they were released earlier,
      // or if they are over kKeptFileLimit in any block except block 0.
      if (k != wanted && (e.released || (block != 0 && e.size > kKeptFileLimit))) continue;
      // A file's offset in the block output is its unpack position minus that of the block's first
      // file.
      const UInt64 start = r.db.UnpackPositions[e.archiveIndex] - r.db.UnpackPositions[r.db.FolderToFile[block]];
      // Files that would run past the block output are left packed.
      if (start + e.size > outBufferSize) continue;
      e.data.assign(outBuffer + start, outBuffer + start + e.size);
      e.unpacked = true;
      e.released = false;
    }
  }
  ISzAlloc_Free(&kAlloc, outBuffer);
  // The result is true only when the requested entry now holds its bytes.
  return res == SZ_OK && wanted < entries_.size() && entries_[wanted].unpacked;
}

std::unique_ptr<SkinArchive> SkinArchive::OpenFile(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  // The file's bytes are read into a local buffer and then copied again by OpenMemory.
  return OpenMemory(bytes.data(), bytes.size());
}

int SkinArchive::Find(const std::wstring& name, uint64_t* size) const {
  std::wstring wanted = name;
  for (auto& c : wanted)
    if (c == L'\\') c = L'/';
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.nameLength != wanted.size() + 1) continue;
    if (SameNameNoCase(e.name, wanted)) {
      if (size) *size = e.size;
      // The first matching entry in archive order wins.
      return (int)i;
    }
  }
  return -1;
}

bool SkinArchive::Extract(int index, std::vector<uint8_t>& out) {
  if (index < 0 || (size_t)index >= entries_.size()) return false;
  Entry& e = entries_[index];
  if (!e.unpacked && !UnpackBlock(e.block, (size_t)index)) return false;
  // The caller receives a copy. The entry keeps its bytes until Release.
  out = e.data;
  return true;
}

void SkinArchive::Release(int index) {
  // Empty files are never released, so they stay marked as unpacked.
  if (index < 0 || (size_t)index >= entries_.size() || !entries_[index].unpacked || entries_[index].size == 0) return;
  Entry& e = entries_[index];
  std::vector<uint8_t>().swap(e.data);
  e.unpacked = false;
  // The released flag keeps a later unpack of the same block from reloading this file unless it is
  // the one asked for.
  e.released = true;
}

SkinArchive* SkinArchive::Current() { return CurrentSlot().get(); }

void SkinArchive::SetCurrent(std::unique_ptr<SkinArchive> archive) { CurrentSlot() = std::move(archive); }

const std::wstring& SkinArchive::ResourcePath() { return ResourcePathSlot(); }

void SkinArchive::SetResourcePath(const std::wstring& path) {
  std::wstring p = path;
  // A backslash is appended unless the path already ends in a separator. An empty path stays
  // empty.
  if (!p.empty() && p.back() != L'\\' && p.back() != L'/') p.push_back(L'\\');
  ResourcePathSlot() = p;
}

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& out) {
  out.clear();
#ifdef _WIN32
  FILE* f = _wfopen(path.c_str(), L"rb");
#else
  // Each wchar_t is taken as a code point and encoded as UTF-8. For example, U+00E9 becomes the
  // bytes C3 A9.
  std::string narrow;
  for (wchar_t c : path) {
    if (c < 0x80) {
      narrow.push_back((char)c);
    } else if (c < 0x800) {
      narrow.push_back((char)(0xC0 | (c >> 6)));
      narrow.push_back((char)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      narrow.push_back((char)(0xE0 | (c >> 12)));
      narrow.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
      narrow.push_back((char)(0x80 | (c & 0x3F)));
    } else {
      narrow.push_back((char)(0xF0 | (c >> 18)));
      narrow.push_back((char)(0x80 | ((c >> 12) & 0x3F)));
      narrow.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
      narrow.push_back((char)(0x80 | (c & 0x3F)));
    }
  }
  FILE* f = std::fopen(narrow.c_str(), "rb");
#endif
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return true;
}

}  // namespace SkinUI
