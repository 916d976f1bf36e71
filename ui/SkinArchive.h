// The skin package: a 7z archive held in memory. Opening lists every file
// and unpacks the first solid block, which holds just what the first window
// shows, and keeps all of it; a later block (the other descriptions and
// 96-DPI pictures, the 2x pictures) is unpacked when one of its files is
// first asked for, keeping its small files; a large one (a background) is
// copied out only when asked for, so a picture the window has not shown yet
// does not sit in memory. Lookups ignore letter case and treat '\' as '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SkinUI {

class SkinArchive {
 public:
  struct Entry {
    std::wstring name;      // as stored, '/' separators
    size_t nameLength = 0;  // characters including the terminating zero
    uint32_t archiveIndex = 0;
    uint64_t size = 0;
    std::vector<uint8_t> data;  // the unpacked bytes, while held
    uint32_t block = 0;         // the solid block the file is packed in
    bool unpacked = false;      // data holds the file
    bool released = false;      // data was given back (see Release)
  };

  ~SkinArchive();
  SkinArchive(const SkinArchive&) = delete;
  SkinArchive& operator=(const SkinArchive&) = delete;

  // Files of a later block above this size are kept only once asked for.
  static constexpr uint64_t kKeptFileLimit = 256 * 1024;

  // Opens the archive from bytes (copied) or a file; nullptr if the
  // header cannot be read. Entries are extracted up to the first failure.
  static std::unique_ptr<SkinArchive> OpenMemory(const void* data, size_t length);
  static std::unique_ptr<SkinArchive> OpenFile(const std::wstring& path);
  // The same over bytes that stay in place for as long as the archive is
  // used (a resource of the program's own module): no copy is made.
  static std::unique_ptr<SkinArchive> OpenResident(const void* data, size_t length);

  // Finds a file entry: returns its position in Entries() (>= 0) and its size, or -1.
  int Find(const std::wstring& name, uint64_t* size = nullptr) const;
  // Copies the entry's bytes into `out`, unpacking its block first if
  // needed; false for a bad index or a block that does not unpack.
  bool Extract(int index, std::vector<uint8_t>& out);
  // Frees the entry's unpacked bytes (a picture once decoded). A later
  // Extract unpacks its block again.
  void Release(int index);

  const std::vector<Entry>& Entries() const { return entries_; }
  // Whether the archive reads these very bytes (to recognise the same package again).
  bool OpenedFrom(const void* data, size_t length) const { return data == data_ && length == size_; }

  // The process-wide package (none until a window or a test sets one).
  static SkinArchive* Current();
  static void SetCurrent(std::unique_ptr<SkinArchive> archive);

  // Folder that plain skin files are read from when no package is set;
  // always ends in a separator (or is empty).
  static const std::wstring& ResourcePath();
  static void SetResourcePath(const std::wstring& path);

 private:
  struct Reader;
  SkinArchive();
  static std::unique_ptr<SkinArchive> Open(std::unique_ptr<SkinArchive> arc);
  bool UnpackBlock(uint32_t block, size_t wanted);

  std::vector<uint8_t> copy_;  // the bytes, when OpenMemory copied them
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  std::vector<Entry> entries_;
  std::unique_ptr<Reader> reader_;  // the opened 7z database over data_
};

// Reads a whole file from disk (wide path); false if it cannot be opened.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& out);

}  // namespace SkinUI
