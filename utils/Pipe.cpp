/*
 * Creates an anonymous pipe with both ends inheritable, and closes each end at most once.
 */
#include "utils/Pipe.h"

#include "utils/Exception.h"

namespace Utils {

Pipe::Pipe() {
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof(sa);
  sa.lpSecurityDescriptor = nullptr;
  sa.bInheritHandle = TRUE;
  if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
    // Read before Close, so that CloseHandle cannot change the error that is thrown.
    const DWORD error = ::GetLastError();
    Close();
    throw Exception(std::string(), error);
  }
}

// A null handle counts as already closed, and a closed end is set to null, so Close can be called
// again.
void Pipe::CloseEnd(HANDLE& end) {
  if (end) {
    ::CloseHandle(end);
    end = nullptr;
  }
}

void Pipe::Close() {
  CloseEnd(writeEnd);
  CloseEnd(readEnd);
}

}  // namespace Utils
