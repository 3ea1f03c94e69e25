/*
 * Finds the plug-in's own file by asking the dynamic linker which module holds the address of
 * moduleAnchor.
 */
#if !defined(_WIN32)

#include <dlfcn.h>

#include "ofx/errors.h"
#include "ofx/module.h"

namespace tavrin::ofx {

std::filesystem::path moduleFile() {
  Dl_info info{};
  // dladdr returns zero on failure, not on success.
  if (dladdr(reinterpret_cast<void*>(&moduleAnchor), &info) == 0 || info.dli_fname == nullptr ||
      *info.dli_fname == '\0') {
    throw Error(kOfxStatFailed);
  }
  return info.dli_fname;
}

}  // namespace tavrin::ofx

#endif
