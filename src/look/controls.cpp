/*
 * Builds the table that binds host parameters to fields of Settings, and finds its rows by name.
 * Small helpers each make or adjust one Control by value, so they nest: a row starts as a
 * continuous range or a list of options, and may then get a narrower slider or another scope. The
 * finished table is built on the first request and stays unchanged and shared for the rest of the
 * process. A row's position is its index, and the index of an option label is the number that
 * Settings stores, so the order of both matters.
 */
#include "look/controls.h"

#include <utility>

#include "look/parameter_names.h"

namespace tavrin {
namespace {

// Makes a row for a number that varies freely between min and max, both included. The slider
// starts out as wide as the accepted range: phase gets 0 … 1 for both. The scope isn't an argument
// but comes from the group's row, so moving a control to another group can change its scope too,
// unless kept() then sets it.
Control continuous(const char* name, const char* label, Group group, const char* hint,
                   double Settings::*member, double min, double max) {
  // The values fill Control's fields by position. The second min and max become displayMin and
  // displayMax, and the final empty braces leave options empty, which is what makes isChoice()
  // false. The four range fields are neighbours of the same type, so changing their order in
  // Control would still compile while putting limits in the wrong places; change this list and the
  // one in choice() together with the struct.
  return {name, label, group, hint, member, min, max, min, max, groupRow(group).scope, {}};
}

// A slider narrower than the accepted range, for a control whose useful values are few.
Control shown(Control control, double displayMin, double displayMax) {
  // Just the slider's ends change; min and max keep the full accepted range. Disc rotation, for
  // example, accepts -3600 … 3600 while its slider spans -180 … 180, so keyframes can run through
  // several turns. Nothing here compares the two ranges, so the caller has to pass ends that lie
  // within min … max, with the lower one first.
  control.displayMin = displayMin;
  control.displayMax = displayMax;
  return control;
}

// A choice's range is always the whole option index range.
Control choice(const char* name, const char* label, Group group, const char* hint,
               double Settings::*member, std::vector<std::string> options) {
  // The highest option index: three labels give 2, so the range is 0 … 2. At least one label is
  // needed. An empty list would give -1, and the row would then count as continuous, because
  // isChoice() looks at whether there are labels.
  const double last = static_cast<double>(options.size()) - 1;
  // The labels are moved into the row here, so their count has to be taken before this statement.
  // The range is derived from the list, so a label added to a choice widens both the accepted
  // range and the slider without another edit.
  return {name, label, group, hint, member, 0, last, 0, last, groupRow(group).scope,
          std::move(options)};
}

// Which look is chosen is the shot's: Apply look reads it and leaves it as it is.
Control kept(Control control) {
  // Replaces the scope that the group's row supplied, so this has to wrap a finished row. The look
  // choice and the rendering model use it; the other rows of their groups keep the group's own
  // scope.
  control.scope = Scope::shot;
  return control;
}

// Writes out the rows in table order. Names are matched as text elsewhere: the rules in
// acting_controls.cpp refer to controls by these strings, and a name that no rule mentions counts
// as always acting. Renaming a control here alone would therefore compile, yet its rule would no
// longer disable it. The same goes for option labels, whose order must follow the matching enum in
// choices.h, since chosen() casts the stored index straight to that enum: in encoding, index 6 has
// to stay Rec.2100 PQ for the HDR white rule to work.
std::vector<Control> buildControls() {
  // Rows are counted from 0 in the order written, so the look is row 0, event row 1 and phase row
  // 2; inserting a row shifts the index of each one after it. A new row needs its own name and its
  // own Settings member, since two rows bound to one member would both claim the same value. The
  // braces form an initializer list, whose elements are copied into the vector, labels included;
  // this cost is paid once, as controls() keeps the result.
  return {
    kept(choice(names::lookControl, "Look", Group::look,
                "Choose a look, then click Apply look. Existing animation on affected controls "
                "is preserved.",
                &Settings::look, lookNames())),
    choice("event", "Event", Group::moon,
           "Lunar eclipses use a full Moon; solar eclipses use a new Moon. The phase dial applies "
           "in Moon mode.",
           &Settings::event, {"Moon", "Lunar eclipse", "Solar eclipse"}),
    continuous("phase", "Phase cycle", Group::moon,
               "0 / 1 = new, 0.25 = first quarter, 0.5 = full, 0.75 = last quarter. Animate "
               "across the complete cycle.",
               &Settings::phase, 0, 1),
    continuous("earthshine", "Earthshine", Group::moon,
               "Soft light on the unlit side; strongest near new Moon.",
               &Settings::earthshine, 0, 0.2),
    continuous("relief", "Surface relief", Group::moon,
               "Image-derived microrelief in this preview. Uses measured heights if a compatible "
               "elevation asset is installed; does not displace the silhouette in the Standard "
               "rendering model.",
               &Settings::relief, 0, 3),
    kept(choice("renderModel", "Rendering model", Group::moon,
                "Standard shades the relief on a smooth disc. Physical casts the relief's "
                "shadows, lights peaks beyond the terminator, follows the heights at the limb "
                "and lets a solar eclipse's photosphere blaze through the limb's valleys.",
                &Settings::renderModel, {"Standard", "Physical"})),
    continuous("detail", "Surface detail", Group::moon,
               "Contrast of small lunar surface features.",
               &Settings::detail, 0, 2),
    continuous("centerX", "Position X", Group::placement,
               "Fraction of frame width; independent of render resolution.",
               &Settings::centerX, -1, 2),
    continuous("centerY", "Position Y", Group::placement,
               "Fraction of frame height, measured from the bottom.",
               &Settings::centerY, -1, 2),
    continuous("diameter", "Diameter / frame height", Group::placement,
               "Moon diameter as a fraction of frame height.",
               &Settings::diameter, 0.005, 3),
    choice("sizing", "Moon sizing", Group::placement,
           "Use manual diameter or the camera vertical field of view.",
           &Settings::sizing, {"Manual diameter", "Camera field of view"}),
    continuous("verticalFov", "Vertical field of view (degrees)", Group::placement,
               "Camera-based perspective size. Match the actual cropped image field of view.",
               &Settings::verticalFov, 0.5, 120),
    continuous("angularDiameter", "Moon angular diameter (degrees)", Group::placement,
               "About 0.49 to 0.56 degrees from Earth. Larger values are a creative override.",
               &Settings::angularDiameter, 0.1, 2),
    continuous("softness", "Optical softness (pixels at 1080)", Group::finish,
               "Linear-light optical blur of the Moon and its edge; scales with resolution.",
               &Settings::softness, 0, 5),
    choice("integration", "Sky integration", Group::finish,
           "Preserve sky adds lunar light while retaining plate texture. Rebuild local sky fits a "
           "surrounding gradient and occludes stars. Opaque disc is for space / special "
           "composites. Applies with a source.",
           &Settings::integration, {"Preserve source sky", "Rebuild local sky", "Opaque disc"}),
    continuous("maskStrength", "Foreground holdout strength", Group::finish,
               "Optional Holdout input in General context. White protects foreground objects; "
               "gray attenuates the Moon. Filter hosts can use their effect mask.",
               &Settings::maskStrength, 0, 1),
    choice("maskInvert", "Invert foreground holdout", Group::finish,
           "Invert a connected holdout matte.",
           &Settings::maskInvert, {"Normal", "Invert"}),
    continuous("tint", "Green / magenta tint", Group::light,
               "Match the source camera white balance; positive values add magenta.",
               &Settings::tint, -1, 1),
    shown(continuous("rotation", "Disc rotation", Group::placement,
                     "Rotate the entire Moon and its phase clockwise in degrees.",
                     &Settings::rotation, -3600, 3600),
          -180, 180),
    shown(continuous("longitude", "Surface longitude / libration", Group::placement,
                     "Surface yaw in degrees. Keep near zero for Earth-facing views; large values "
                     "reveal the far side as a creative view.",
                     &Settings::longitude, -180, 180),
          -15, 15),
    shown(continuous("latitude", "Surface latitude / libration", Group::placement,
                     "Surface pitch in degrees. Small offsets suit Earth-facing views; +/-90 "
                     "reveals the poles.",
                     &Settings::latitude, -90, 90),
          -15, 15),
    shown(continuous("surfaceRoll", "Surface roll", Group::placement,
                     "Rotate surface markings clockwise without changing the phase or the disc "
                     "position.",
                     &Settings::surfaceRoll, -3600, 3600),
          -180, 180),
    shown(continuous("phaseOrientation", "Phase orientation", Group::placement,
                     "Rotate the bright limb clockwise independently from surface markings. Moon "
                     "mode only.",
                     &Settings::phaseOrientation, -3600, 3600),
          -180, 180),
    shown(continuous("rotationSpeed", "Disc rotation speed (degrees/sec)", Group::animation,
                     "Constant-rate clockwise disc rotation, added to Disc rotation. Zero uses "
                     "keyframes only. For changing speeds, animate Disc rotation directly.",
                     &Settings::rotationSpeed, -720, 720),
          -30, 30),
    shown(continuous("phaseSpeed", "Phase speed (cycles/sec)", Group::animation,
                     "Constant-rate phase cycle, added to Phase cycle. 0.1 completes a cycle in 10 "
                     "seconds. Negative values reverse it. Moon mode only.",
                     &Settings::phaseSpeed, -1, 1),
          -0.1, 0.1),
    shown(continuous("animationStart", "Animation start (seconds)", Group::animation,
                     "Time origin for rotation and phase speeds, measured as host frame time "
                     "divided by frame rate. Set this to the shot start time if needed.",
                     &Settings::animationStart, -86400, 86400),
          0, 60),
    continuous("skyBrightness", "Sky brightness (stops)", Group::sky,
               "Generated sky and procedural cloud exposure; independent of Moon brightness. Does "
               "not grade source footage.",
               &Settings::skyBrightness, -8, 8),
    continuous("skyWarmth", "Sky color warmth", Group::sky,
               "Generated background and cloud color only. Does not change the Moon or source "
               "footage.",
               &Settings::skyWarmth, -1, 1),
    continuous("brightness", "Brightness (stops)", Group::light,
               "Exposure adjustment in linear light; +1 doubles emitted light.",
               &Settings::brightness, -8, 8),
    continuous("contrast", "Surface contrast", Group::light,
               "Maria / highland contrast around the surface midtone.",
               &Settings::contrast, 0.2, 2),
    continuous("saturation", "Surface color", Group::light,
               "0 is monochrome; 1 preserves the map color.",
               &Settings::saturation, 0, 2),
    continuous("warmth", "Color warmth", Group::light,
               "Creative warmth adjustment after atmospheric extinction.",
               &Settings::warmth, -1, 1),
    continuous("timeOfDay", "Time of day (hours)", Group::sky,
               "Generated sky only: 6 dawn, 12 noon, 18 dusk. Source compositing uses the real "
               "sky. Does not calculate astronomical positions or phases.",
               &Settings::timeOfDay, 0, 24),
    continuous("atmosphere", "Atmosphere / haze", Group::air,
               "Earth's line-of-sight haze, not an atmosphere around the Moon.",
               &Settings::atmosphere, 0, 2),
    continuous("altitude", "Moon elevation", Group::air,
               "Viewing elevation in degrees; lower elevations redden and attenuate the Moon.",
               &Settings::altitude, 1, 90),
    continuous("halo", "Scattered glow", Group::air,
               "Soft atmospheric/lens scatter around illuminated lunar regions.",
               &Settings::halo, 0, 1),
    continuous("haloWidth", "Glow spread", Group::air,
               "Glow radius relative to the Moon; no hard outer ring.",
               &Settings::haloWidth, 0.03, 2),
    continuous("clouds", "Foreground cloud cover", Group::air,
               "Procedural thin cloud veil across the Moon and generated sky.",
               &Settings::clouds, 0, 1),
    continuous("cloudScale", "Cloud scale", Group::air,
               "Size of atmospheric cloud structures.",
               &Settings::cloudScale, 0.2, 10),
    continuous("cloudSpeed", "Cloud drift", Group::air,
               "Horizontal frame widths per second; deterministic at any frame.",
               &Settings::cloudSpeed, -0.2, 0.2),
    continuous("cloudSoftness", "Cloud softness", Group::air,
               "Softens cloud density transitions.",
               &Settings::cloudSoftness, 0.1, 1),
    continuous("eclipseProgress", "Eclipse progress", Group::eclipse,
               "0 first approach, 0.5 maximum eclipse, 1 departure. Keyframe to animate.",
               &Settings::eclipseProgress, 0, 1),
    continuous("shadowRadius", "Earth shadow radius", Group::eclipse,
               "Umbra radius in Moon radii.",
               &Settings::shadowRadius, 1, 2.5),
    continuous("shadowOffset", "Lunar shadow offset", Group::eclipse,
               "Impact parameter in Moon radii; controls partial versus total coverage.",
               &Settings::shadowOffset, -3, 3),
    continuous("penumbra", "Penumbra width", Group::eclipse,
               "Soft transition outside Earth's umbra, in Moon radii.",
               &Settings::penumbra, 0.02, 1),
    continuous("bloodBrightness", "Eclipsed Moon brightness", Group::eclipse,
               "Red light refracted through Earth's atmosphere into the umbra.",
               &Settings::bloodBrightness, 0, 0.5),
    continuous("bloodRedness", "Blood Moon redness", Group::eclipse,
               "Color of the indirect illumination during a lunar eclipse.",
               &Settings::bloodRedness, 0, 1),
    continuous("sunRadius", "Sun / Moon radius", Group::eclipse,
               "Less than 1 allows totality; greater than 1 creates an annular eclipse.",
               &Settings::sunRadius, 0.8, 1.2),
    continuous("corona", "Solar corona", Group::eclipse,
               "Coronal light visible around solar totality.",
               &Settings::corona, 0, 3),
    continuous("coronaLength", "Corona spread", Group::eclipse,
               "Length of the solar coronal streamers.",
               &Settings::coronaLength, 0.1, 2),
    continuous("solarOffset", "Solar alignment", Group::eclipse,
               "Vertical offset between the Sun and Moon in Moon radii.",
               &Settings::solarOffset, -1.5, 1.5),
    choice("output", "Output", Group::finish,
           "Composite overlays the source; transparent returns only the celestial layer; "
           "generated sky replaces the source.",
           &Settings::output, {"Composite over source", "Transparent layer", "Generated sky"}),
    choice("encoding", "Timeline encoding", Group::finish,
           "Match the timeline: linear Rec.709, sRGB or Rec.709 gamma 2.4; ACEScg (or "
           "ACES2065-1) in an ACES comp, ACEScct on an ACES grading timeline, Rec.2100 PQ or HLG "
           "on an HDR timeline, Display P3.",
           &Settings::encoding,
           {"Linear Rec.709", "sRGB", "Rec.709 gamma 2.4", "ACEScg", "ACEScct", "Linear Rec.2020",
            "Rec.2100 PQ", "Rec.2100 HLG", "Display P3", "ACES2065-1"}),
    continuous("hdrWhite", "HDR reference white (nits)", Group::finish,
               "Luminance of linear 1.0 in Rec.2100 PQ; 203 is BT.2408's reference white.",
               &Settings::hdrWhite, 80, 1000),
    choice("quality", "Sampling", Group::finish,
           "Draft: 1 sample; standard: 4; high: 9. CPU renderer.",
           &Settings::quality, {"Draft", "Standard", "High"}),
    continuous("opacity", "Layer opacity", Group::finish,
               "Opacity of the rendered layer / generated sky.",
               &Settings::opacity, 0, 1),
  };
}

}  // namespace

// Gives the same table on each call, so references to rows and indices from controlIndex() stay
// good until static objects are destroyed at exit.
const std::vector<Control>& controls() {
  // A local static is initialised by the first caller while other threads arriving meanwhile wait
  // for it. If building throws, for instance for lack of memory, the next call tries again.
  // buildControls() must not call controls() or controlIndex(), because that would re-enter this
  // initialisation before it has finished.
  static const std::vector<Control> table = buildControls();
  return table;
}

// Supplies the option labels of the look control, which copies them into its row. It is called
// while the control table is still being built, so it has to stay independent of controls().
const std::vector<std::string>& lookNames() {
  // The order is that of the Look enum, position for position: label 0 is fullMoon, label 10
  // partialLunarEclipse and label 15 newMoon. The sixteen labels give the look control its range
  // of 0 … 15. A look added or moved has to change in both places, or the panel would show one
  // name and select another.
  static const std::vector<std::string> labels = {
      "Full Moon — clear night",
      "Waxing crescent + earthshine",
      "First quarter",
      "Waxing gibbous",
      "Waning gibbous",
      "Last quarter",
      "Waning crescent",
      "Daytime Moon",
      "Blue hour",
      "Warm horizon Moon",
      "Lunar eclipse — partial",
      "Blood Moon — totality",
      "Solar eclipse — totality",
      "Solar eclipse — partial",
      "Solar eclipse — annular",
      "New Moon",
  };
  return labels;
}

// Searches from the first row and returns the first match, so a second row with the same name
// could not be reached through it. The time grows with the table's length, which suits occasional
// lookups; a caller that needs a row often can keep the index, as the table doesn't change.
std::optional<std::size_t> controlIndex(std::string_view name) {
  const std::vector<Control>& table = controls();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Compares the characters, not the pointers, and the whole name with case respected: "phase"
    // does not match "phaseSpeed" or "Phase". The view needs no terminating zero.
    if (name == table[i].name) return i;
  }
  // An unknown name gets an empty result, not a number, because 0 is a real index, that of the
  // look. Callers have to test the result before using it.
  return std::nullopt;
}

}  // namespace tavrin
