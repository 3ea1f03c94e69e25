/*
 * Cuts a frame range into consecutive pieces and works out which piece this run renders.
 * parseChunk() reads the option's text, chunkIndex() settles the piece number, from the
 * environment if the option said auto, and chunkFrames() takes the matching part of the frames.
 * The piece number is checked against the count in both places where it can come from, because
 * chunkFrames() relies on it.
 */
#include "chunk.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

constexpr std::string_view kAuto = "auto";

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so "8/3" after the first slash of "2/8/3" is refused.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace

Chunk parseChunk(std::string_view text, std::string_view option) {
  const auto refuse = [&](std::string_view reason) {
    throw UserError(std::string(option) + " " + inQuotes(text) + ": " + std::string(reason));
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) refuse("expected K/N or auto/N (e.g. 2/8)");
  const std::optional<int> count = wholeNumber(text.substr(slash + 1));
  if (!count || *count < 1 || *count > kMaxChunks) {
    refuse("N must be a whole number from 1 to " + std::to_string(kMaxChunks));
  }
  const std::string_view piece = text.substr(0, slash);
  // The count is checked before this, so auto/0 is refused as well.
  if (piece == kAuto) return {std::nullopt, *count};
  const std::optional<int> index = wholeNumber(piece);
  if (!index || *index < 1 || *index > *count) refuse("K must be auto or a whole number from 1 to N");
  return {index, *count};
}

std::span<const int> chunkFrames(std::span<const int> frames, int index, int count) {
  const auto edge = [&](int piece) {
    // Neighbouring pieces share an edge, so no frame is lost or rendered twice. For 10 frames in 4
    // pieces the edges are 0, 2, 5, 7 and 10, giving sizes 2, 3, 2 and 3. The product is taken in
    // 64 bits because a large piece number times the frame count can exceed int.
    return static_cast<std::size_t>(std::int64_t{piece} * static_cast<std::int64_t>(frames.size()) / count);
  };
  const std::size_t first = edge(index - 1);
  return frames.subspan(first, edge(index) - first);
}

std::optional<std::string> processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int chunkIndex(const Chunk& chunk, const Environment& environment) {
  if (chunk.index) return *chunk.index;
  const std::string given = "--chunk auto/" + std::to_string(chunk.count);
  for (const char* name : {"SLURM_ARRAY_TASK_ID", "TAVRIN_CHUNK"}) {
    const std::optional<std::string> value = environment(name);
    // Only an unset variable passes on to the next name; one that is set but empty or malformed is
    // refused below.
    if (!value) continue;
    const std::optional<int> index = wholeNumber(*value);
    if (!index || *index < 1 || *index > chunk.count) {
      throw UserError(given + ": " + name + " is " + inQuotes(*value) + ", expected a whole number from 1 to " +
                      std::to_string(chunk.count));
    }
    return *index;
  }
  throw UserError(given + ": neither SLURM_ARRAY_TASK_ID nor TAVRIN_CHUNK is set (give --chunk K/" +
                  std::to_string(chunk.count) + " outside an array job)");
}

}  // namespace tavrin::cli
