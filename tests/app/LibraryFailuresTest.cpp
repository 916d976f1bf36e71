// The installer raises the C++ library's own failures as Utils::Exception:
// a handler of std::exception still gets them, with the library's text, and
// a thread or lock the system refuses keeps its error number. A program of
// its own, without the test framework, whose streams need the library's
// classes.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "utils/Exception.h"

namespace {

int failures = 0;

void Expect(const char* name, const std::function<void()>& fail, unsigned long code = 0) {
  try {
    fail();
    std::printf("FAIL %s: nothing thrown\n", name);
    ++failures;
  } catch (const std::exception& e) {
    const Utils::Exception* ours = dynamic_cast<const Utils::Exception*>(&e);
    if (!ours || std::string(e.what()).empty() || ours->SystemError() != code) {
      std::printf("FAIL %s: %s\n", name, ours ? "wrong text or code" : "the library's own class");
      ++failures;
    } else {
      std::printf("ok %s: %s\n", name, e.what());
    }
  }
}

}  // namespace

int main() {
  Expect("string::at", [] { std::printf("%c", std::string("ab").at(5)); });
  Expect("vector::at", [] { std::printf("%d", std::vector<int>(2).at(7)); });
  Expect("substr", [] { std::printf("%s", std::string("ab").substr(9).c_str()); });
  Expect("too long", [] { std::string().reserve(std::string().max_size() + 1); });
  Expect(
      "system error", [] { std::__throw_system_error(11); }, 11);
  std::printf("%d failed\n", failures);
  return failures ? 1 : 0;
}
