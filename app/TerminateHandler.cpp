// std::terminate ends the installer without the runtime's verbose handler:
// that one prints the demangled type of the pending exception to standard
// error, which a GUI program does not have, and drags the whole demangler
// into the executable. Defining the handler here keeps the library's copy
// out of the link.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
