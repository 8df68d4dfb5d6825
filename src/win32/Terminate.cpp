// The handler for an exception that nobody caught, in place of the C++ runtime's own.
//
// The runtime, linked in statically, would print the exception's type name to standard error,
// demangled, before aborting; this window program has no console to print to, and the demangler
// alone is some 45 kB of the exe. Ending the program the same way without it keeps the exe within
// its size.

#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
