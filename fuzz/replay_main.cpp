// Runs every file of the folders (or the files) given through the fuzz target, as libFuzzer
// would run a corpus, without libFuzzer: for the normal build's tests.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "fuzz_input.h"

namespace {

// The inputs of a folder sorted by name, hidden files left out; the path itself for a file.
std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) return {path};
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    if (entry.is_regular_file() && !entry.path().filename().string().starts_with(".")) {
      inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::vector<std::uint8_t> contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER_OR_FILE...\n";
    return 2;
  }
  int replayed = 0;
  try {
    for (int i = 1; i < argc; ++i) {
      if (!std::filesystem::exists(argv[i])) {
        std::cerr << argv[i] << ": no such file or folder\n";
        return 2;
      }
      for (const std::filesystem::path& input : inputsOf(argv[i])) {
        std::cout << input.string() << std::endl;  // flushed: a crash shows which input
        const std::vector<std::uint8_t> bytes = contents(input);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++replayed;
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "replay: " << error.what() << '\n';
    return 1;
  }
  std::cout << replayed << " inputs replayed\n";
  return replayed > 0 ? 0 : 1;
}
