// A stored callable: a function and what it captures, one pointer's worth
// (this, one reference or pointer, or nothing), kept in place. It is called,
// tested and assigned as std::function is; every callable the program stores
// is that small, and std::function's manager and operations for each of
// them cost more than the callables themselves. A callable that captures
// more does not compile: capture the object that holds what it needs.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <typename Signature>
class Callback;

template <typename Result, typename... Args>
class Callback<Result(Args...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}
  template <typename Fn, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Fn>, Callback>>>
  Callback(Fn fn) : call_(&CallStored<Fn>) {
    static_assert(sizeof(Fn) <= sizeof(capture_) && alignof(Fn) <= alignof(void*),
                  "a callback captures at most one pointer: capture this or one reference");
    // Kept as bytes, copied as bytes, never destroyed.
    static_assert(std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn>,
                  "a callback captures pointers or references, not objects that own something");
    ::new (static_cast<void*>(capture_)) Fn(fn);
  }

  explicit operator bool() const { return call_ != nullptr; }
  Result operator()(Args... args) const { return call_(capture_, std::forward<Args>(args)...); }

 private:
  template <typename Fn>
  static Result CallStored(const void* capture, Args... args) {
    return (*static_cast<const Fn*>(capture))(std::forward<Args>(args)...);
  }

  Result (*call_)(const void* capture, Args... args) = nullptr;
  alignas(void*) unsigned char capture_[sizeof(void*)] = {};
};
