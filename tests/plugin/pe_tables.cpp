/*
 * Lists the names a PE32+ module exports and the DLLs it imports by parsing the file's bytes,
 * without loading the module. PeFile reads the whole file and locates the section table and data
 * directories once. readPeTables then follows the directory entries, turning relative addresses
 * into file offsets through the sections. Reads past the first signature check go through one
 * bounds check, so a truncated file ends in an exception.
 */
#include "plugin/pe_tables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tavrin::test {
namespace {

class PeFile {
 public:
  explicit PeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    bytes_.resize(std::filesystem::file_size(path));
    file.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    if (!file) fail();
    if (bytes_.size() < 0x40 || bytes_[0] != 'M' || bytes_[1] != 'Z') fail();
    const std::size_t pe = u32(0x3C);
    if (u32(pe) != 0x00004550) fail();  // "PE\0\0"
    const std::size_t coff = pe + 4;
    const std::size_t optional = coff + 20;
    if (u16(optional) != 0x20B) fail();  // PE32+
    sections_ = optional + u16(coff + 16);
    sectionCount_ = u16(coff + 2);
    directories_ = optional + 112;
  }

  // The relative address and size of data directory `index`.
  std::uint32_t directory(int index) const { return u32(directories_ + 8 * index); }

  // The file offset of a relative virtual address.
  std::size_t at(std::uint32_t rva) const {
    for (std::size_t i = 0; i < sectionCount_; ++i) {
      const std::size_t header = sections_ + 40 * i;
      const std::uint32_t start = u32(header + 12);
      const std::uint32_t size = std::max(u32(header + 8), u32(header + 16));
      // A section at 0x1000 stored at file offset 0x400 maps address 0x1010 to 0x410. Testing rva
      // >= start first keeps the unsigned subtraction from wrapping.
      if (rva >= start && rva - start < size) return u32(header + 20) + (rva - start);
    }
    fail();
  }

  std::uint32_t u32(std::size_t offset) const {
    need(offset, 4);
    // The top byte is widened to unsigned first: promoted to int, 0x80 shifted by 24 would not
    // fit.
    return bytes_[offset] | bytes_[offset + 1] << 8 | bytes_[offset + 2] << 16 |
           std::uint32_t{bytes_[offset + 3]} << 24;
  }
  std::uint32_t u16(std::size_t offset) const {
    need(offset, 2);
    return bytes_[offset] | bytes_[offset + 1] << 8;
  }
  std::string text(std::uint32_t rva) const {
    std::string name;
    for (std::size_t offset = at(rva);; ++offset) {
      need(offset, 1);
      if (bytes_[offset] == 0) return name;
      name += static_cast<char>(bytes_[offset]);
    }
  }

 private:
  [[noreturn]] static void fail() { throw std::runtime_error("not a well-formed PE32+ module"); }
  void need(std::size_t offset, std::size_t size) const {
    // Subtracting avoids an overflow in offset + size: of 10 bytes, offset 8 leaves 2, too few for
    // a u32.
    if (offset > bytes_.size() || bytes_.size() - offset < size) fail();
  }

  std::vector<unsigned char> bytes_;
  std::size_t sections_ = 0;
  std::size_t sectionCount_ = 0;
  std::size_t directories_ = 0;
};

}  // namespace

PeTables readPeTables(const std::filesystem::path& module) {
  const PeFile file(module);
  PeTables tables;
  if (const std::uint32_t exports = file.directory(0); exports != 0) {
    const std::size_t table = file.at(exports);
    const std::uint32_t count = file.u32(table + 24);
    const std::size_t names = file.at(file.u32(table + 32));
    for (std::uint32_t i = 0; i < count; ++i) {
      // The name table holds 4-byte relative addresses, so each name needs its own lookup.
      // Functions exported by ordinal alone have no entry here.
      tables.exports.insert(file.text(file.u32(names + 4 * i)));
    }
  }
  if (const std::uint32_t imports = file.directory(1); imports != 0) {
    // Descriptors of 20 bytes, the DLL's name at 12, up to one of zeros.
    for (std::size_t entry = file.at(imports); file.u32(entry + 12) != 0; entry += 20) {
      tables.imports.insert(file.text(file.u32(entry + 12)));
    }
  }
  return tables;
}

}  // namespace tavrin::test
