#pragma once

// A run never writes over a file it reads: no output frame, contact sheet or frame sheet may be
// one of the run's plate or holdout files, whatever names (links) lead to it.

#include <span>

#include "command_line.h"

namespace tavrin::cli {

// Throws UserError, before anything is written, when a file the run writes for `frames` (-o,
// --contact-sheet, and --frame-sheet for all of --frames) is the same file as one the run reads
// for them (--source, --holdout: every frame's file of a sequence), e.g.
// "-o 'a.0003.png' (frame 3) is the same file as --source 'a.0003.png' (frame 3): the run would
// write over its own input". Files are compared by identity (device and inode), not by name.
void requireInputsKept(const Options& options, std::span<const int> frames);

}  // namespace tavrin::cli
