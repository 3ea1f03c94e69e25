/*
 * Tests one set of parsed options for contradictions and throws UserError at the first it finds,
 * so the order of the tests decides which message the user sees. The submission rules run first;
 * the chunk and skip rules that follow apply to local and submitting runs alike.
 */
#include "farm_checks.h"

#include <string>

#include "user_error.h"

namespace tavrin::cli {
namespace {

void checkSubmission(const Options& options) {
  const FarmOptions& farm = options.farm;
  if (!farm.submit) {
    // A chunk count of 0 means none was given.
    if (farm.chunks != 0 || farm.partition || farm.timeLimit || farm.wait || farm.waitLimit) {
      throw UserError("--chunks, --partition, --time, --wait and --wait-limit go with --submit slurm");
    }
    return;
  }
  if (farm.chunk) throw UserError("--submit gives every task its own --chunk: leave --chunk out");
  if (!options.output || options.contactSheet || options.testPlate) {
    throw UserError("--submit renders -o frames: give -o FILE, without --contact-sheet and --test-plate");
  }
  if (farm.waitLimit && !farm.wait) throw UserError("--wait-limit goes with --wait");
  if (farm.chunks == 0) throw UserError("--submit needs --chunks N, the number of array tasks");
  // Zero is already refused here. With 10 frames, 10 chunks pass and 11 do not; a negative count
  // becomes huge in the cast and is refused too.
  if (static_cast<std::size_t>(farm.chunks) > options.frames.size()) {
    throw UserError("--chunks " + std::to_string(farm.chunks) + " is more than the " +
                    std::to_string(options.frames.size()) + " frames of --frames");
  }
}

}  // namespace

void checkFarmOptions(const Options& options) {
  checkSubmission(options);
  if (options.farm.chunk && options.testPlate) throw UserError("--chunk applies to rendered frames, not --test-plate");
  if (options.farm.skipExisting && (!options.output || options.contactSheet)) {
    throw UserError("--skip-existing looks for -o files: give -o FILE, without --contact-sheet");
  }
}

}  // namespace tavrin::cli
