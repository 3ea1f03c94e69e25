/*
 * Builds an sbatch script as text: the #SBATCH lines come first, since sbatch stops looking for
 * them at the first command.
 */
#include "slurm_script.h"

#include "shell_quote.h"

namespace tavrin::cli {

std::string sbatchScript(const ArrayJob& job) {
  std::string script =
      "#!/bin/sh\n"
      "# Written by tavrin-render --submit slurm: every task of the array renders its chunk of the\n"
      "# frames. Submit it again with sbatch; the tasks' logs go to the folder sbatch runs in.\n"
      "#SBATCH --job-name=tavrin-render\n"
      "#SBATCH --array=1-" +
      std::to_string(job.chunks) + "\n";
  if (job.partition) script += "#SBATCH --partition=" + *job.partition + "\n";
  if (job.timeLimit) script += "#SBATCH --time=" + *job.timeLimit + "\n";
  // With exec the command replaces the shell, so its exit status is the task's.
  script += "\ncd " + shellQuoted(job.folder.native()) + " || exit 3\nexec";
  for (std::size_t i = 0; i < job.command.size(); ++i) {
    const std::string& word = job.command[i];
    // Words 0 and 1 stay on the exec line.
    script += (i > 1 && word.starts_with("-") ? " \\\n    " : " ") + shellQuoted(word);
  }
  return script + "\n";
}

}  // namespace tavrin::cli
