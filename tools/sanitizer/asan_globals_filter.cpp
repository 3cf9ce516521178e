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
//
// The compiler's arrays of globals lie in the program's writable data, which
// stays shared with the file until a page is written. So they are only read:
// the globals to register are copied into memory of our own, and the copies
// registered. Reordering the arrays in place made every page of them a
// copy-on-write fault, about half of a test process's start.

#include <dlfcn.h>
#include <sys/mman.h>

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

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "asan_globals_filter: %s\n", what);
  std::abort();
}

// Memory handed out in order and never given back: the runtime keeps pointers
// to the registered copies until the program ends. Taken straight from the
// kernel, as the allocator's interceptors are no place for module constructors.
void* take_memory(std::size_t bytes) {
  constexpr std::size_t kChunk = std::size_t{16} << 20;
  static unsigned char* next = nullptr;
  static std::size_t left = 0;
  bytes = (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
  if (bytes > left) {
    const std::size_t chunk = bytes > kChunk ? bytes : kChunk;
    void* mapped = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) fail("no memory for the registered globals");
    next = static_cast<unsigned char*>(mapped);
    left = chunk;
  }
  void* taken = next;
  next += bytes;
  left -= bytes;
  return taken;
}

// One module's registered copies, found again when the module unregisters.
struct Registration {
  const AsanGlobal* module_globals;
  AsanGlobal* copies;
  std::size_t count;
  const Registration* previous;
};

const Registration* newest_registration = nullptr;

const Registration& register_copies(const AsanGlobal* globals, std::size_t count) {
  auto* copies = static_cast<AsanGlobal*>(take_memory(sizeof(AsanGlobal) * count));
  std::size_t kept = 0;
  for (std::size_t index = 0; index < count; ++index)
    if (!is_ubsan_descriptor(globals[index])) copies[kept++] = globals[index];
  auto* registration = static_cast<Registration*>(take_memory(sizeof(Registration)));
  *registration = {globals, copies, kept, newest_registration};
  newest_registration = registration;
  return *registration;
}

// Modules unregister in the reverse order of registering, so the search ends
// at once.
const Registration& registration_of(const AsanGlobal* globals) {
  for (const Registration* registration = newest_registration; registration != nullptr;
       registration = registration->previous)
    if (registration->module_globals == globals) return *registration;
  fail("a module unregisters globals it never registered");
}

RegistrationFunction runtime_function(const char* name) {
  auto function = reinterpret_cast<RegistrationFunction>(dlsym(RTLD_NEXT, name));
  if (function == nullptr) fail("the sanitizer runtime lacks a registration function");
  return function;
}

}  // namespace

extern "C" void __asan_register_globals(AsanGlobal* globals, std::size_t count) {
  static const RegistrationFunction register_globals = runtime_function("__asan_register_globals");
  const Registration& registration = register_copies(globals, count);
  register_globals(registration.copies, registration.count);
}

extern "C" void __asan_unregister_globals(AsanGlobal* globals, std::size_t count) {
  static const RegistrationFunction unregister_globals = runtime_function("__asan_unregister_globals");
  static_cast<void>(count);
  const Registration& registration = registration_of(globals);
  unregister_globals(registration.copies, registration.count);
}
