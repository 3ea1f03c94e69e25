// The module carries its own copy of the C++ runtime, whose exception-handling emergency pool
// (about 70 KB) is allocated when the module is loaded and never freed by the runtime itself:
// each load and unload by a host would leak it. It is freed here, at unload or exit, after
// every other static object of the module is gone.
#include <version>  // defines __GLIBCXX__ with libstdc++

#if defined(__linux__) && defined(__GLIBCXX__)

namespace __gnu_cxx {
// Defined by libstdc++ (since GCC 9) to free the emergency pool; not declared in its headers.
void __freeres() noexcept;  // NOLINT(bugprone-reserved-identifier)
}  // namespace __gnu_cxx

namespace tavrin::ofx {
namespace {

// Constructed before the module's other static objects, so destroyed after them: nothing of
// the module can throw once the pool is gone.
struct RuntimeRelease {
  RuntimeRelease() = default;
  RuntimeRelease(const RuntimeRelease&) = delete;
  RuntimeRelease& operator=(const RuntimeRelease&) = delete;
  ~RuntimeRelease() { __gnu_cxx::__freeres(); }
};

[[maybe_unused]] __attribute__((init_priority(101))) RuntimeRelease runtimeRelease;

}  // namespace
}  // namespace tavrin::ofx

#endif
