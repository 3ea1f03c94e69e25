/*
 * Sends the plug-in an instance-changed action for its report button and reads the answer from a
 * text parameter. printSkyReports writes that text as it comes, while skyInstant cuts the date and
 * time out of it for use as a label.
 */
#include "session/sky_report.h"

#include <string>
#include <string_view>
#include <variant>

#include "look/parameter_names.h"
#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "session/status_name.h"

namespace tavrin::cli {
namespace {

constexpr const char* kModeControl = "skyMode";

std::string report(EffectInstance& instance, const Options& options, int frame) {
  host::Effect& effect = instance.effect();
  // Set here because a report can run before a FrameRenderer is built.
  effect.properties().put(kOfxImageEffectPropFrameRate, host::Doubles{options.fps});
  const OfxStatus status =
      instance.plugin().plugin().instanceChanged(effect, kOfxChangeUserEdited, names::skyReportButton, frame);
  requireSuccess(status, "the sky report of frame " + std::to_string(frame), instance.plugin().host().messages(),
                 effect.handle());
  return std::get<std::string>(effect.params().at(names::skyReportText).value());
}

}  // namespace

void printSkyReports(EffectInstance& instance, const Options& options, std::ostream& out) {
  for (const int frame : options.frames) out << report(instance, options, frame) << '\n';
}

std::optional<std::string> skyInstant(EffectInstance& instance, const Options& options, int frame) {
  // Mode 0 has no sky time, so the plug-in is not asked for a report.
  if (std::get<int>(instance.params().at(kModeControl).value()) == 0) return std::nullopt;
  const std::string text = report(instance, options, frame);
  constexpr std::string_view kKey = "\"utc\":\"";
  const std::size_t at = text.find(kKey);
  if (at == std::string::npos) return std::nullopt;
  // Sixteen characters reach to the minute: 2024-04-08T18:17:00Z is cut to 2024-04-08T18:17, and
  // the T at index 10 then becomes a space.
  std::string instant = text.substr(at + kKey.size(), 16);
  if (instant.size() > 10) instant[10] = ' ';
  return instant;
}

}  // namespace tavrin::cli
