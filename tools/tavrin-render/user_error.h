#pragma once

#include <stdexcept>

namespace tavrin::cli {

// A problem with what the user asked for (a bad option value, a missing or unreadable file, an
// output folder that does not exist). The message is complete and names the file or option;
// the tool prints it as it is and exits with the usage status.
class UserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrin::cli
