#pragma once

#include <span>
#include <string_view>

#include "options.h"

namespace tavrin::cli {

// Submits the checked run as one Slurm array job of --chunks tasks: writes the sbatch script
// beside the -o files (the output name with .sbatch for its extension), runs sbatch from that
// folder, where the tasks' logs go (slurm-JOB_TASK.out), and prints the job id. With --wait,
// follows the job to its end, printing each chunk as it ends, failed ones with their exit codes.
// `arguments` are the run's own, handed on to every task (see chunkArguments).
// Throws IoFailure when sbatch is missing, fails or does not answer in time, or the controller
// stops answering while waited for; FramesMissing when a waited-for job ends (or the wait
// limit comes) with frames of the range not written.
void submitToSlurm(const Options& options, std::span<const std::string_view> arguments);

}  // namespace tavrin::cli
