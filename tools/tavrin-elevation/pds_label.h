#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::elevation {

// A PDS3 label: KEY = VALUE statements, grouped by OBJECT … END_OBJECT blocks.
class PdsLabel {
 public:
  // Throws std::runtime_error when the file cannot be read.
  static PdsLabel read(const std::filesystem::path& path);
  static PdsLabel parse(std::string_view text);

  // The raw value of key (units and quotes kept) inside the innermost object named object,
  // or at any level when object is empty. Keys and object names are case-insensitive.
  std::optional<std::string> find(std::string_view object, std::string_view key) const;

 private:
  struct Statement {
    std::string object;  // innermost OBJECT or GROUP holding it; "" at the top level
    std::string key;
    std::string value;
  };
  std::vector<Statement> statements_;
};

// The text of a value without its quotes.
std::string unquoted(std::string_view value);
// The number a value starts with, as in "1737.4 <km>"; nothing if it does not start with one.
std::optional<double> leadingNumber(std::string_view value);
// The unit of a value such as "1737.4 <km>", upper-cased; "" without one.
std::string unitOf(std::string_view value);
std::string upperCase(std::string_view text);

}  // namespace tavrin::elevation
