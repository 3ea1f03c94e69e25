#include "session/sky_report.h"

#include <string>
#include <variant>

#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "session/status_name.h"

namespace tavrin::cli {
namespace {

constexpr const char* kReportButton = "skyReport";
constexpr const char* kReportText = "skyReportText";

}  // namespace

void printSkyReports(EffectInstance& instance, const Options& options, std::ostream& out) {
  host::Effect& effect = instance.effect();
  effect.properties().put(kOfxImageEffectPropFrameRate, host::Doubles{options.fps});
  const host::Plugin& plugin = instance.plugin().plugin();
  for (const int frame : options.frames) {
    const OfxStatus status = plugin.instanceChanged(effect, kOfxChangeUserEdited, kReportButton, frame);
    requireSuccess(status, "the sky report of frame " + std::to_string(frame), instance.plugin().host().messages(),
                   effect.handle());
    out << std::get<std::string>(effect.params().at(kReportText).value()) << '\n';
  }
}

}  // namespace tavrin::cli
