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

// Hands `apply` each run of consecutive globals to register, in place. The
// array lies in the program's writable data: reordering it wrote to every
// page of it, a copy-on-write fault each, at every start of every process.
// The runtime is given the same runs at exit.
template <typename Apply>
void for_each_registered_run(AsanGlobal* globals, std::size_t count, Apply apply) {
  std::size_t index = 0;
  while (index < count) {
    while (index < count && is_ubsan_descriptor(globals[index])) ++index;
    const std::size_t start = index;
    while (index < count && !is_ubsan_descriptor(globals[index])) ++index;
    if (index > start) apply(globals + start, index - start);
  }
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
  for_each_registered_run(globals, count, register_globals);
}

extern "C" void __asan_unregister_globals(AsanGlobal* globals, std::size_t count) {
  static const RegistrationFunction unregister_globals = runtime_function("__asan_unregister_globals");
  for_each_registered_run(globals, count, unregister_globals);
}
