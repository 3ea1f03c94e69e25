// The program's image codec: tavrin-render-images.so beside the executable, loaded the first
// time a run reads a plate or writes a PNG, and kept for the life of the process.
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "image_codec.h"
#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

constexpr const char* kModuleName = "tavrin-render-images.so";
constexpr const char* kEntry = "tavrinImageCodec";

std::filesystem::path modulePath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path() : self.parent_path()) / kModuleName;
}

std::string lastLoadError() {
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "no reason given";
}

const ImageCodec& loadedCodec() {
  const std::filesystem::path file = modulePath();
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw UserError("cannot load the image library " + inQuotes(file) + ": " + lastLoadError());
  using Entry = const ImageCodec* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, kEntry));
  const ImageCodec* codec = entry != nullptr ? entry() : nullptr;
  if (codec == nullptr) throw UserError("cannot load the image library " + inQuotes(file) + ": it has no " + kEntry);
  return *codec;
}

}  // namespace

const ImageCodec& imageCodec() {
  static const ImageCodec& codec = loadedCodec();
  return codec;
}

}  // namespace tavrin::cli
