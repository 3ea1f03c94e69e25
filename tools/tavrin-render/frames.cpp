/*
 * Works out which frames a run renders, names their files and shows how far the run has come. A
 * range text becomes a list of frames through parseRange and parseFrameRange; parseChunk and
 * chunkIndex settle which piece of that list is wanted, and chunkFrames cuts it out as a view.
 * File names go through parsePattern, which hasFramePattern and expandFramePattern share, so both
 * refuse the same names. ProgressBar keeps the count and the start time and has progressLine make
 * the text.
 */
#include "frames.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "command_line.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

// --- Frame ranges ---

[[noreturn]] void refuseRange(std::string_view text, std::string_view reason) {
  throw UserError("frame range " + inQuotes(text) + ": " + std::string(reason));
}

// Reads an integer (optionally negative) from the front of `rest` and drops it from `rest`.
std::optional<int> takeInteger(std::string_view& rest) {
  int value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // A number too large for an int fails here just like a missing one, and `rest` is left as it
  // was.
  if (error != std::errc{}) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return value;
}

bool takeChar(std::string_view& rest, char c) {
  if (!rest.starts_with(c)) return false;
  rest.remove_prefix(1);
  return true;
}

struct Range {
  int first = 0;
  int last = 0;
  int step = 1;
};

Range parseRange(std::string_view text) {
  constexpr std::string_view kForms = "expected N, A-B or A-B:STEP (e.g. 12, 1-100 or 1-100:5)";
  std::string_view rest = text;
  const std::optional<int> first = takeInteger(rest);
  if (!first) refuseRange(text, kForms);
  Range range{*first, *first, 1};
  if (takeChar(rest, '-')) {
    const std::optional<int> last = takeInteger(rest);
    if (!last) refuseRange(text, kForms);
    range.last = *last;
    if (takeChar(rest, ':')) {
      const std::optional<int> step = takeInteger(rest);
      if (!step) refuseRange(text, kForms);
      if (*step < 1) refuseRange(text, "the step must be at least 1");
      range.step = *step;
    }
  }
  if (!rest.empty()) refuseRange(text, kForms);
  return range;
}

// --- Frame numbers in file names ---

// A name split into literal text and frame-number fields.
struct Piece {
  std::string text;
  std::optional<int> frameWidth;  // set for a frame-number field
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void refusePattern(std::string_view name, std::string_view sequence) {
  throw UserError("file name " + inQuotes(name) + ": unsupported " + inQuotes(sequence) +
                  " (a frame number is written as a run of #, %d or %04d; a literal % as %%)");
}

// The refused sequence as the message shows it: '%' up to its conversion letter.
std::string_view sequenceAt(std::string_view rest) {
  // Starts past the '%' itself. "%5d.exr" gives "%5d", and a lone % at the end of the name gives
  // "%".
  std::size_t end = 1;
  while (end < rest.size() && !isLetter(rest[end]) && rest[end] != '%') ++end;
  return rest.substr(0, std::min(end + 1, rest.size()));
}

// Reads the sequence at name[at] == '%' and moves past it: %% gives nothing, %d width 0,
// %0Nd width N.
std::optional<int> printfField(std::string_view name, std::size_t& at) {
  const std::string_view rest = name.substr(at);
  if (rest.starts_with("%%")) {
    at += 2;
    return std::nullopt;
  }
  if (rest.starts_with("%d")) {
    at += 2;
    return 0;
  }
  // The size test comes first so that rest[3] exists. "%04d" gives 4, while "%00d" and "%012d"
  // fall through to the refusal.
  if (rest.size() >= 4 && rest[1] == '0' && rest[2] >= '1' && rest[2] <= '9' && rest[3] == 'd') {
    at += 4;
    return rest[2] - '0';
  }
  refusePattern(name, sequenceAt(rest));
}

// Each field closes the current piece and opens an empty one, so the last piece never has a width
// and a name without fields is a single piece. "shot.####.exr" becomes {"shot.", 4} and {".exr",
// none}.
std::vector<Piece> parsePattern(std::string_view name) {
  std::vector<Piece> pieces(1);
  const auto field = [&pieces](int width) {
    pieces.back().frameWidth = width;
    pieces.emplace_back();
  };
  for (std::size_t at = 0; at < name.size();) {
    if (name[at] == '#') {
      const std::size_t end = name.find_first_not_of('#', at);
      const std::size_t run = (end == std::string_view::npos ? name.size() : end) - at;
      field(static_cast<int>(run));
      at += run;
    } else if (name[at] == '%') {
      if (const std::optional<int> width = printfField(name, at)) {
        field(*width);
      } else {
        pieces.back().text += '%';
      }
    } else {
      pieces.back().text += name[at++];
    }
  }
  return pieces;
}

// Widened before abs because the lowest int has no positive counterpart in an int. For -5 in width
// 4, sign and digit use 2 places, so two zeros go between them: "-005". A number wider than the
// field, or a width of 0, is written in full without zeros.
std::string padded(int frame, int width) {
  const std::string digits = std::to_string(std::abs(static_cast<long long>(frame)));
  const std::string sign = frame < 0 ? "-" : "";
  const std::size_t wanted = static_cast<std::size_t>(width);
  const std::size_t used = sign.size() + digits.size();
  return sign + std::string(wanted > used ? wanted - used : 0, '0') + digits;
}

// --- Progress ---

constexpr int kBarWidth = 20;

std::string clockTime(double seconds) {
  // Rounding before the split makes 59.6 seconds "1:00" rather than "0:60". From an hour on, hours
  // are added: 3725 seconds give "1:02:05".
  const long long whole = std::llround(std::max(0.0, seconds));
  std::ostringstream text;
  if (whole >= 3600) {
    text << whole / 3600 << ':' << std::setw(2) << std::setfill('0') << whole / 60 % 60;
  } else {
    text << whole / 60;
  }
  text << ':' << std::setw(2) << std::setfill('0') << whole % 60;
  return text.str();
}

// Expects 0 ≤ done ≤ total, or one of the two string lengths would go negative. The division
// rounds down, so the bar is full only once done reaches total: 19 of 21 fills 18 places. A total
// of 0 shows a full bar.
std::string bar(int done, int total) {
  const int filled =
      total > 0 ? static_cast<int>(static_cast<long long>(kBarWidth) * done / total) : kBarWidth;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "]";
}

}  // namespace

std::vector<int> parseFrameRange(std::string_view text) {
  const Range range = parseRange(text);
  if (range.first > range.last) refuseRange(text, "empty (the first frame comes after the last)");
  // Counted in 64 bits and checked before the list is reserved, so a huge range costs no memory.
  // 1-100:5 gives 99 / 5 + 1 = 20 frames, the last being 96.
  const std::int64_t count = (std::int64_t{range.last} - range.first) / range.step + 1;
  if (count > kMaxFrames) refuseRange(text, "more than " + std::to_string(kMaxFrames) + " frames");
  std::vector<int> frames;
  frames.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i)
    frames.push_back(static_cast<int>(range.first + i * range.step));
  return frames;
}

bool hasFramePattern(std::string_view name) { return parsePattern(name).size() > 1; }

std::string expandFramePattern(std::string_view name, int frame) {
  std::string expanded;
  for (const Piece& piece : parsePattern(name)) {
    expanded += piece.text;
    if (piece.frameWidth) expanded += padded(frame, *piece.frameWidth);
  }
  return expanded;
}

Chunk parseChunk(std::string_view text, std::string_view option) {
  const auto refuse = [&](std::string_view reason) {
    throw UserError(std::string(option) + " " + inQuotes(text) + ": " + std::string(reason));
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) refuse("expected K/N or auto/N (e.g. 2/8)");
  // N is read before K because K is checked against it. `refuse` throws on each call, so the
  // values dereferenced after it are present.
  const std::optional<int> count = wholeNumber(text.substr(slash + 1));
  if (!count || *count < 1 || *count > kMaxChunks) {
    refuse("N must be a whole number from 1 to " + std::to_string(kMaxChunks));
  }
  const std::string_view piece = text.substr(0, slash);
  if (piece == "auto") return {std::nullopt, *count};
  const std::optional<int> index = wholeNumber(piece);
  if (!index || *index < 1 || *index > *count)
    refuse("K must be auto or a whole number from 1 to N");
  return {index, *count};
}

// Neighbouring pieces compute the same edge, so they leave no gap and share no frame. 10 frames in
// 3 pieces have edges 0, 3, 6 and 10, giving 3, 3 and 4 frames. The product is 64-bit because
// frames times pieces can exceed an int. The result views the caller's frames, which must outlive
// it.
std::span<const int> chunkFrames(std::span<const int> frames, int index, int count) {
  const auto edge = [&](int piece) {
    return static_cast<std::size_t>(std::int64_t{piece} * static_cast<std::int64_t>(frames.size()) /
                                    count);
  };
  const std::size_t first = edge(index - 1);
  return frames.subspan(first, edge(index) - first);
}

std::optional<std::string> processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Only an unset variable gives nothing; one set to empty text gives an empty string, which
  // chunkIndex treats as set.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int chunkIndex(const Chunk& chunk, const Environment& environment) {
  if (chunk.index) return *chunk.index;
  const std::string given = "--chunk auto/" + std::to_string(chunk.count);
  // The first variable that is set decides. A bad value in it throws instead of falling back to
  // the next one.
  for (const char* name : {"SLURM_ARRAY_TASK_ID", "TAVRIN_CHUNK"}) {
    const std::optional<std::string> value = environment(name);
    if (!value) continue;
    const std::optional<int> index = wholeNumber(*value);
    if (!index || *index < 1 || *index > chunk.count) {
      throw UserError(given + ": " + name + " is " + inQuotes(*value) +
                      ", expected a whole number from 1 to " + std::to_string(chunk.count));
    }
    return *index;
  }
  throw UserError(given + ": neither SLURM_ARRAY_TASK_ID nor TAVRIN_CHUNK is set (give --chunk K/" +
                  std::to_string(chunk.count) + " outside an array job)");
}

std::string progressLine(int done, int total, std::chrono::duration<double> elapsed) {
  const std::string totalText = std::to_string(total);
  std::ostringstream line;
  line << bar(done, total) << ' ' << std::setw(static_cast<int>(totalText.size())) << done << '/'
       << totalText << " frames";
  const double seconds = elapsed.count();
  if (done > 0 && seconds > 0) {
    line << "  " << std::fixed << std::setprecision(done / seconds < 10 ? 2 : 1) << done / seconds
         << " fps  ";
    if (done < total) {
      // Average time per frame times the frames left: 7 of 20 done in 2.8 seconds leaves 0.4 × 13
      // = 5.2 seconds, shown as "0:05".
      line << clockTime(seconds / done * (total - done)) << " left";
    } else {
      line << clockTime(seconds) << " total";
    }
  }
  return line.str();
}

ProgressBar::ProgressBar(int totalFrames, bool quiet)
    : ProgressBar(totalFrames, std::cerr, !quiet && isatty(STDERR_FILENO) != 0) {}

// A null out_ is what turns drawing off everywhere else. Only the stream's address is kept, so the
// stream must outlive the bar, whose destructor still writes to it.
ProgressBar::ProgressBar(int totalFrames, std::ostream& out, bool enabled)
    : total_(totalFrames),
      out_(enabled ? &out : nullptr),
      start_(std::chrono::steady_clock::now()) {
  draw();
}

ProgressBar::~ProgressBar() {
  if (out_) *out_ << '\n' << std::flush;
}

void ProgressBar::frameDone() {
  // Capped so that surplus calls can't push the bar past its full width.
  done_ = std::min(done_ + 1, total_);
  draw();
}

void ProgressBar::draw() {
  if (!out_) return;
  const std::string line = progressLine(done_, total_, std::chrono::steady_clock::now() - start_);
  // Spaces over whatever a longer previous line left behind.
  *out_ << '\r' << line << "   " << std::flush;
}

}  // namespace tavrin::cli
