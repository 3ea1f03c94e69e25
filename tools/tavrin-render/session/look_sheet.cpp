/*
 * Renders one tile per look, in the order of the look control's options, through a single instance
 * and renderer, and joins the tiles into a contact sheet.
 */
#include "session/look_sheet.h"

#include "contact_sheet.h"
#include "session/apply_look.h"
#include "session/control_listing.h"
#include "session/control_values.h"

namespace tavrin::cli {

FloatImage renderLookSheet(EffectInstance& instance, FrameRenderer& renderer, const std::vector<ControlInfo>& controls,
                           const Options& options, int frame, const FrameInputs& inputs, ProgressBar& progress) {
  const std::vector<std::string>& looks = lookControl(controls).options;
  std::vector<LabelledTile> tiles;
  for (std::size_t look = 0; look < looks.size(); ++look) {
    applyLook(instance, static_cast<int>(look));
    // Applied again after each look, so that the controls given on the command line hold over
    // values the look sets.
    applyControls(instance.params(), controls, options);
    tiles.push_back({renderer.render(frame, inputs), looks[look]});
    progress.frameDone();
  }
  return contactSheet(tiles);
}

}  // namespace tavrin::cli
