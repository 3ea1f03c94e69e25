#pragma once

// The options of the choice controls, in the order of their labels in the control table.
// Settings holds a choice as its option index, a whole double; option() gives that value.
namespace tavrin {

enum class Event { moon, lunarEclipse, solarEclipse };
enum class RenderModel { standard, physical };
enum class Sizing { manualDiameter, cameraFieldOfView };
enum class Integration { preserveSourceSky, rebuildLocalSky, opaqueDisc };
enum class MaskInvert { normal, invert };
enum class Output { compositeOverSource, transparentLayer, generatedSky };
enum class Encoding {
  linearRec709,
  srgb,
  rec709Gamma24,
  acescg,
  acescct,
  linearRec2020,
  rec2100Pq,
  rec2100Hlg,
  displayP3,
  aces2065,
};
enum class Quality { draft, standard, high };

// The built-in looks, by look index.
enum class Look {
  fullMoon,
  waxingCrescent,
  firstQuarter,
  waxingGibbous,
  waningGibbous,
  lastQuarter,
  waningCrescent,
  daytimeMoon,
  blueHour,
  warmHorizonMoon,
  partialLunarEclipse,
  bloodMoon,
  totalSolarEclipse,
  partialSolarEclipse,
  annularSolarEclipse,
  newMoon,
};

template <class Choice>
constexpr double option(Choice choice) {
  return static_cast<double>(static_cast<int>(choice));
}

// The option a validated Settings field holds.
template <class Choice>
constexpr Choice chosen(double value) {
  return static_cast<Choice>(static_cast<int>(value));
}

}  // namespace tavrin
