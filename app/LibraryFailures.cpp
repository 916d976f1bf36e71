// The C++ library reports its own failures (a string grown past its
// maximum, an index out of range, a thread or lock the system refuses)
// through the functions below. The library's versions throw its exception
// classes, whose message handling links a second string implementation
// into the program; these throw Utils::Exception, a std::exception like
// them, which is what every handler here catches. The failures without a
// message keep the library's classes.
//
// Linked into the installer's programs only: tests keep the library's own
// versions, which their framework's streams need.
#include <new>
#include <typeinfo>

#include "utils/Exception.h"

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* what) { throw Utils::Exception(what); }
void __throw_domain_error(const char* what) { throw Utils::Exception(what); }
void __throw_invalid_argument(const char* what) { throw Utils::Exception(what); }
void __throw_length_error(const char* what) { throw Utils::Exception(what); }
void __throw_out_of_range(const char* what) { throw Utils::Exception(what); }
// The format's arguments are left out: the text names the check that failed.
void __throw_out_of_range_fmt(const char* format, ...) { throw Utils::Exception(format); }
void __throw_runtime_error(const char* what) { throw Utils::Exception(what); }
void __throw_range_error(const char* what) { throw Utils::Exception(what); }
void __throw_overflow_error(const char* what) { throw Utils::Exception(what); }
void __throw_underflow_error(const char* what) { throw Utils::Exception(what); }
// A thread or lock refused: the library's error number (an errno value).
void __throw_system_error(int error) { throw Utils::Exception("system error", static_cast<unsigned long>(error)); }

}  // namespace std
