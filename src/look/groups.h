#pragma once

#include <array>
#include <cstddef>

// The groups the host shows the controls in, in the order it shows them.
namespace tavrin {

enum class Group { look, moon, placement, skyPlace, light, sky, air, animation, eclipse, finish };

// Whether Apply look writes a control: a look's own, or the shot's (where the Moon sits, how it
// moves, how it is composited, which look is chosen), which Apply look leaves alone.
enum class Scope { look, shot };

struct GroupRow {
  const char* name;   // host parameter name of the group
  const char* label;
  bool open;          // shown expanded
  Scope scope;        // of the group's controls, unless a row says otherwise
};

// Indexed by Group.
inline constexpr std::array<GroupRow, 10> groups{{
    {"look", "Looks", true, Scope::look},
    {"moon", "Moon and phase", true, Scope::look},
    {"placement", "Position and orientation", false, Scope::shot},
    {"skyPlace", "Real sky (date, time, place)", false, Scope::shot},
    {"light", "Brightness and surface color", false, Scope::look},
    {"sky", "Generated sky and time of day", false, Scope::look},
    {"air", "Atmosphere and clouds", false, Scope::look},
    {"animation", "Animation", false, Scope::shot},
    {"eclipse", "Eclipses", false, Scope::look},
    {"finish", "Compositing and quality", false, Scope::shot},
}};

constexpr const GroupRow& groupRow(Group group) { return groups[static_cast<std::size_t>(group)]; }

}  // namespace tavrin
