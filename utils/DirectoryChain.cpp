#include "utils/DirectoryChain.h"

namespace Utils {

namespace {
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
}  // namespace

std::vector<std::wstring> DirectoryChain(const std::wstring& path) {
  std::vector<std::wstring> chain;
  if (path.empty() || path.size() > kMaxDirectoryPath) return chain;
  size_t from = 0;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share: neither the server nor the share can be made here, so
    // the share's root is only checked, and the folders below it are made.
    size_t server = path.find_first_of(L"\\/", 2);
    size_t share = server == std::wstring::npos ? server : path.find_first_of(L"\\/", server + 1);
    if (share == std::wstring::npos) {
      chain.push_back(path);
      return chain;
    }
    chain.push_back(path.substr(0, share + 1));
    from = share + 1;
  }
  for (size_t i = from; i < path.size(); ++i)
    if (IsSeparator(path[i])) chain.push_back(path.substr(0, i + 1));
  if (!IsSeparator(path.back())) chain.push_back(path);
  return chain;
}

}  // namespace Utils
