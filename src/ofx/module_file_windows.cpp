#include <windows.h>

#include <vector>

#include "ofx/errors.h"
#include "ofx/module.h"

namespace tavrin::ofx {

std::filesystem::path moduleFile() {
  HMODULE module = nullptr;
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&moduleAnchor), &module) == 0) {
    throw Error(kOfxStatFailed);
  }
  // The longest path the system knows. The last element is never written, so even a truncated
  // name stays terminated.
  std::vector<wchar_t> name(32768, L'\0');
  if (GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size() - 1)) == 0) {
    throw Error(kOfxStatFailed);
  }
  return std::filesystem::path(name.data());
}

}  // namespace tavrin::ofx
