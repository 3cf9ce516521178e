// Linked into each program of the sanitizer build that holds the core. GCC
// hands AddressSanitizer the descriptors it makes for UndefinedBehaviorSanitizer's
// checks (the `.Lubsan_data` and `.Lubsan_type` globals, one per check and per
// translation unit) as if they were the program's own globals: some 2.7 million
// in the test program, registered at every start and unregistered at every exit,
// which was most of a test process's own start-up work. Only the UBSan runtime
// reads them, and no program code indexes them, so a redzone around them can
// catch nothing. This wrapper keeps them out of the registration; every other
// global (variables, string literals) is registered as before. Compiled without
// instrumentation: it runs inside the module constructors that register the
// globals.

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The compiler's layout of one global handed to the runtime (ABI version 8).
struct AsanGlobal {
  std::uintptr_t begin;
  std::uintptr_t size;
  std::uintptr_t size_with_redzone;
  const char* name;
  const char* module_name;
  std::uintptr_t has_dynamic_init;
  void* location;
  std::uintptr_t odr_indicator;
};

using RegistrationFunction = void (*)(AsanGlobal*, std::size_t);

// Their names are "*.Lubsan_data<n>" and "*.Lubsan_type<n>"; the only other
// names of that form are the string literals' "*.LC<n>". Compared by hand: a
// call to strncmp would go through the sanitizer's interceptor, millions of
// times.
bool is_ubsan_descriptor(const AsanGlobal& global) {
  const char* name = global.name;
  return name != nullptr && name[0] == '*' && name[1] == '.' && name[2] == 'L' && name[3] == 'u' && name[4] == 'b' &&
         name[5] == 's' && name[6] == 'a' && name[7] == 'n' && name[8] == '_';
}

// Moves the globals to register to the front of the module's array, in their
// order, and returns how many there are. The runtime keeps pointers into the
// array, so it is arranged once, before registration, and never again: at
// exit the same front part is unregistered.
std::size_t move_registered_to_front(AsanGlobal* globals, std::size_t count) {
  std::size_t registered = 0;
  for (std::size_t index = 0; index < count; ++index) {
    if (!is_ubsan_descriptor(globals[index])) {
      if (index != registered) std::swap(globals[registered], globals[index]);
      ++registered;
    }
  }
  return registered;
}

std::size_t count_registered(const AsanGlobal* globals, std::size_t count) {
  std::size_t registered = 0;
  while (registered < count && !is_ubsan_descriptor(globals[registered])) ++registered;
  return registered;
}

RegistrationFunction runtime_function(const char* name) {
  auto function = reinterpret_cast<RegistrationFunction>(dlsym(RTLD_NEXT, name));
  if (function == nullptr) {
    std::fprintf(stderr, "asan_globals_filter: the sanitizer runtime has no %s\n", name);
    std::abort();
  }
  return function;
}

}  // namespace

extern "C" void __asan_register_globals(AsanGlobal* globals, std::size_t count) {
  static const RegistrationFunction register_globals = runtime_function("__asan_register_globals");
  register_globals(globals, move_registered_to_front(globals, count));
}

extern "C" void __asan_unregister_globals(AsanGlobal* globals, std::size_t count) {
  static const RegistrationFunction unregister_globals = runtime_function("__asan_unregister_globals");
  unregister_globals(globals, count_registered(globals, count));
}
