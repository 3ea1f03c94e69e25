#pragma once

#include <new>
#include <type_traits>

#include "ofx_core.h"

namespace tavrin::host {

// No exception may unwind into the plug-in, whose runtime is not the host's: every function
// the host hands out answers kOfxStatErrMemory for an allocation failure and kOfxStatFailed for
// any other exception instead (a pointer-returning function answers null).
template <class Result, class Body>
Result answered(Body&& body) noexcept {
  OfxStatus failure = kOfxStatFailed;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    failure = kOfxStatErrMemory;
  } catch (...) {
  }
  if constexpr (std::is_pointer_v<Result>) {
    return nullptr;
  } else {
    return static_cast<Result>(failure);
  }
}

// guarded<f> is f with the same signature, answering as `answered` does.
template <auto function>
struct Guarded;

template <class Result, class... Args, Result (*function)(Args...)>
struct Guarded<function> {
  static Result call(Args... args) noexcept {
    return answered<Result>([&] { return function(args...); });
  }
};

template <auto function>
constexpr auto guarded = &Guarded<function>::call;

}  // namespace tavrin::host
