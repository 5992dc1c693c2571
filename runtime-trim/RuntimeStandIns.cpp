// Stand-ins for parts of the C++ run-time and the start-up code, which keep
// the executable small (README.md beside this file: what each saves, what
// guards it, how to drop it). The library's verbose terminate handler pulls
// in the demangler, and its throw helpers for programming errors (a string
// or vector asked past its end or beyond its maximum size) pull in a second
// string implementation with the standard exception classes. None of these
// can happen in correct code, so they end the program at once, as an
// uncaught exception would.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

// All of the library's throw helpers of that kind are replaced together, or
// the library's own definitions would be linked beside these.
namespace std {
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_bad_cast() { std::abort(); }
void __throw_bad_exception() { std::abort(); }
void __throw_bad_typeid() { std::abort(); }
void __throw_domain_error(const char*) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_overflow_error(const char*) { std::abort(); }
void __throw_range_error(const char*) { std::abort(); }
void __throw_runtime_error(const char*) { std::abort(); }
void __throw_underflow_error(const char*) { std::abort(); }
}  // namespace std

// The exception state, per thread in the library (through emulated thread
// storage and its support): the program runs on one thread, so one state.
// Windows and Wine start threads of their own in the process (the loader's
// workers, the shell's), but none of them runs the program's code, and only
// the program's code throws. A thread of the program's own would need the
// library's state and the locks below again: take these out with it.
// Its layout is the one the C++ ABI gives it.
namespace {
struct ExceptionGlobals {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
} exceptionGlobals;
}  // namespace

namespace __cxxabiv1 {
struct __cxa_eh_globals;
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept {
  return reinterpret_cast<__cxa_eh_globals*>(&exceptionGlobals);
}
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept {
  return reinterpret_cast<__cxa_eh_globals*>(&exceptionGlobals);
}
}  // namespace __cxxabiv1

// The run-time's fix-up at start of data taken from a DLL without being
// declared imported, and what it pulls in (a walk of the sections, an error
// printer): the program takes no such data, the list the linker makes of
// it is empty. Should one ever appear, the program ends at its start.
extern "C" {
extern char __RUNTIME_PSEUDO_RELOC_LIST__;
extern char __RUNTIME_PSEUDO_RELOC_LIST_END__;
void _pei386_runtime_relocator() {
  if (&__RUNTIME_PSEUDO_RELOC_LIST__ != &__RUNTIME_PSEUDO_RELOC_LIST_END__) std::abort();
}
}

// A floating-point error of the C library's mathematics: the run-time's
// handler writes it to a standard error stream, which a window program does
// not have; 0 leaves the library's own answer, as that handler does.
extern "C" int _matherr(void*) { return 0; }

#if defined(__i386__)
// The shipped build's compilers, with the win32 thread model.
#include <unwind.h>
#include <windows.h>

// The personality routines read a function's unwind table when an exception
// passes through it. A function whose only work then is to run destructors
// (no try, no noexcept) is given none when compiled, and the link-time
// optimization gives it C's, as the assembler lets one program hold both:
// the unwinder's C part comes in for it alone. Compiled without the link-time
// optimization the same function takes the C++ routine, which reads the
// same table the same way (its destructors run, nothing is caught), so C's
// hands over to it. Kept and visible through the link-time optimization:
// its callers' tables are made there, after it has seen who calls what.
extern "C" {
_Unwind_Reason_Code __gxx_personality_v0(int version, _Unwind_Action actions,
                                         _Unwind_Exception_Class exceptionClass,
                                         _Unwind_Exception* exception, _Unwind_Context* context);
__attribute__((used, externally_visible)) _Unwind_Reason_Code __gcc_personality_v0(
    int version, _Unwind_Action actions, _Unwind_Exception_Class exceptionClass,
    _Unwind_Exception* exception, _Unwind_Context* context) {
  return __gxx_personality_v0(version, actions, exceptionClass, exception, context);
}
}

extern "C" {
// The locks around the exception memory's reserve and the unwinder's list
// of tables: with one thread nothing contends for them.
void __gthr_win32_mutex_init_function(void*) {}
void __gthr_win32_mutex_destroy(void*) {}
int __gthr_win32_mutex_lock(void*) { return 0; }
int __gthr_win32_mutex_unlock(void*) { return 0; }

// The run-time's thread-storage callback runs the destructors registered
// for its threads' storage keys; with the locks above and the exception
// state, nothing registers one.
BOOL __mingw_TLScallback(HANDLE, DWORD, void*) { return TRUE; }

// The filter the run-time sets for exceptions nothing handles: the
// run-time's hands them to C signal handlers, which the program never sets,
// and then to the filter that was there before. Only the last is left.
LPTOP_LEVEL_EXCEPTION_FILTER __mingw_oldexcpt_handler;
LONG WINAPI _gnu_exception_handler(EXCEPTION_POINTERS* exception) {
  return __mingw_oldexcpt_handler != nullptr ? __mingw_oldexcpt_handler(exception)
                                             : EXCEPTION_CONTINUE_SEARCH;
}
}
#endif
