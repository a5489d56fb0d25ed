/*
 * Builds, caches and searches the per-font index of coarse shape vectors. Build loads the cache
 * file and keeps each section whose font path, face, size, modification time and selection key
 * still match. It indexes every other readable font with IndexGlyphs, rewrites the cache when its
 * contents no longer match what was built, and moves the sections into the index. Query scores
 * every coarse vector, draws the best kRerankCount again through the lazily opened faces in Faces,
 * and keeps the best fine similarity per code point. Query and DrawCandidate share those faces
 * under one mutex.
 */
#include "shapematch/ShapeIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/core/Directories.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Posix.h"
#include "shapematch/ShapeDrawing.h"
#include "shapematch/Ideographs.h"
#include "shapematch/IndexFile.h"

namespace shapematch {

namespace {

// How many of the full scan's best glyphs are drawn again for the fine
// comparison.
constexpr std::size_t kRerankCount = 600;
// Code points a worker takes at a time.
constexpr std::size_t kBatch = 256;
// A cache file larger than this is no index of ours.
constexpr std::uintmax_t kMaxCacheBytes = std::uintmax_t{1} << 30;

// Hashes the selection so that a cached section built for another set of code points is never
// reused. An explicit list is sorted and deduplicated first, so {B, A, A} and {A, B} give the same
// key. The "all" and "some" seeds keep the two forms apart.
std::uint64_t SelectionKey(const std::optional<std::vector<char32_t>>& codePoints) {
  if (!codePoints) {
    // Every ideograph: the key changes with the blocks counted as standard.
    std::uint64_t key = detail::Fnv1a("all");
    // Each block's first and last code points are hashed as a raw pair of 32-bit values, so any
    // change to the block list changes the key.
    for (const auto& block : IdeographBlocks()) {
      const std::uint32_t range[2] = {block.first, block.last};
      key = detail::Fnv1a(std::string_view(reinterpret_cast<const char*>(range), sizeof range), key);
    }
    return key;
  }
  std::vector<char32_t> sorted = *codePoints;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return detail::Fnv1a(
      std::string_view(reinterpret_cast<const char*>(sorted.data()), sorted.size() * sizeof(char32_t)),
      detail::Fnv1a("some"));
}

// Size and modification time to the nanosecond: a font rewritten within the same second at the
// same size still counts as changed when its nanoseconds differ.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  // Anything that is not a regular file, such as a directory, is treated as unreadable.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

std::optional<std::string> ReadCache(const std::string& path) {
  // Any status but Ok (missing, over kMaxCacheBytes, unreadable) means no cache. Unlike a parse
  // failure, this does not set cacheDiscarded.
  core::WholeFile file = core::ReadWholeFile(path, kMaxCacheBytes);
  if (file.status != core::WholeFile::Status::Ok) return std::nullopt;
  return std::move(file.bytes);
}

// The code points of the font that the build asks for.
std::vector<char32_t> Wanted(const detail::ReferenceFace& face,
                             const std::optional<std::vector<char32_t>>& only) {
  // std::set_intersection needs both ranges ascending. asked is sorted here, so face.Ideographs()
  // must already be ascending. A code point asked twice comes out once, provided have holds it
  // once.
  std::vector<char32_t> have = face.Ideographs();
  if (!only) return have;
  std::vector<char32_t> asked = *only;
  std::sort(asked.begin(), asked.end());
  std::vector<char32_t> both;
  std::set_intersection(have.begin(), have.end(), asked.begin(), asked.end(), std::back_inserter(both));
  return both;
}

// Draws and measures the glyphs of one font on several threads. The calling
// thread works too and alone reports progress; false when cancelled.
bool IndexGlyphs(ShapeIndex::Section& section, int threads, std::size_t doneBefore, std::size_t total,
                 const std::function<bool(double)>& progress) {
  // Results are stored by position, so each thread writes only the slots of its own batches. The
  // inked flags later drop the glyphs that drew nothing.
  const std::vector<char32_t>& codePoints = section.codePoints;
  std::vector<CoarseVector> coarse(codePoints.size());
  std::vector<char> inked(codePoints.size(), 0);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> stop{false};
  // Each worker opens its own face. If the open fails, the worker still claims batches but draws
  // nothing, so those glyphs stay uninked and are dropped.
  const auto work = [&](bool reports) {
    auto face = detail::ReferenceFace::Open(section.font.path, section.font.faceIndex);
    for (;;) {
      if (stop) return;
      // Claims the next batch of up to kBatch positions. With 600 code points the batches start at
      // 0, 256 and 512, and the last one ends at 600.
      const std::size_t first = next.fetch_add(kBatch);
      if (first >= codePoints.size()) return;
      const std::size_t last = std::min(first + kBatch, codePoints.size());
      for (std::size_t i = first; face && i < last; ++i) {
        const GreyPicture picture = face->DrawByMoments(codePoints[i], kShapeImageSize);
        if (picture.pixels.empty()) continue;
        // Only the coarse vector is kept in the index, so the fine one is not computed.
        if (auto features = FeaturesOfPicture(picture, false)) {
          coarse[i] = features->coarse;
          inked[i] = 1;
        }
      }
      // The whole batch is counted, including glyphs that drew nothing, so the shares still reach
      // 1.
      done += last - first;
      // Only the calling thread calls progress. Setting stop makes every worker return before its
      // next batch.
      if (reports && progress &&
          !progress(static_cast<double>(doneBefore + done) / static_cast<double>(total))) {
        stop = true;
      }
    }
  };
  std::vector<std::thread> helpers;
  // threads - 1 helpers are started; with threads equal to 1 the calling thread works alone.
  for (int i = 1; i < threads; ++i) helpers.emplace_back(work, false);
  work(true);
  for (auto& helper : helpers) helper.join();
  if (stop) return false;
  // The last batch may have been another thread's.
  if (progress && !progress(static_cast<double>(doneBefore + done) / static_cast<double>(total)))
    return false;
  // Compaction keeps codePoints and coarse aligned position by position and in their original
  // order. Query relies on one entry index being valid for both.
  std::vector<char32_t> keptCodePoints;
  std::vector<CoarseVector> keptCoarse;
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    if (!inked[i]) continue;
    keptCodePoints.push_back(codePoints[i]);
    keptCoarse.push_back(coarse[i]);
  }
  section.codePoints = std::move(keptCodePoints);
  section.coarse = std::move(keptCoarse);
  return true;
}

}  // namespace

// Faces are opened once per (path, face index) and kept. A failed open leaves a null slot, which
// the next Get tries to open again. Callers hold mutex, because Get changes the map and the faces
// are drawn from.
struct ShapeIndex::Faces {
  std::mutex mutex;
  std::map<std::pair<std::string, int>, std::unique_ptr<detail::ReferenceFace>> open;

  const detail::ReferenceFace* Get(const ReferenceFont& font) {
    auto& slot = open[{font.path, font.faceIndex}];
    if (!slot) slot = detail::ReferenceFace::Open(font.path, font.faceIndex);
    return slot.get();
  }
};

ShapeIndex::ShapeIndex() : faces_(std::make_unique<Faces>()) {}
ShapeIndex::~ShapeIndex() = default;
ShapeIndex::ShapeIndex(ShapeIndex&&) noexcept = default;
ShapeIndex& ShapeIndex::operator=(ShapeIndex&&) noexcept = default;

BuildStatus ShapeIndex::Build(const BuildOptions& options, ShapeIndex& index, BuildReport& report) {
  // The report is cleared so that counts from a previous build using the same report do not carry
  // over.
  report = {};
  const std::uint64_t selectionKey = SelectionKey(options.codePoints);
  std::vector<Section> cached;
  if (!options.cachePath.empty()) {
    if (auto bytes = ReadCache(options.cachePath)) {
      if (auto parsed = detail::ParseIndex(*bytes)) {
        cached = std::move(*parsed);
      } else {
        // A file that exists but does not parse forces the cache to be rewritten later, even when
        // no font needs indexing.
        report.cacheDiscarded = true;
      }
    }
  }

  std::vector<Section> sections;
  std::vector<std::size_t> toIndex;  // positions in sections
  std::size_t total = 0;
  for (const ReferenceFont& font : options.fonts) {
    const auto stamp = StampOf(font.path);
    if (!stamp) {
      report.unreadableFonts.push_back(font.path);
      continue;
    }
    // A section is reused only when font, size, time and selection key all match. It is then
    // removed from cached, so whatever remains in cached at the end is stale or belongs to a font
    // no longer given.
    const auto reuse = std::find_if(cached.begin(), cached.end(), [&](const Section& s) {
      return s.font == font && s.size == stamp->size && s.mtimeSeconds == stamp->seconds &&
             s.mtimeNanoseconds == stamp->nanoseconds && s.selectionKey == selectionKey;
    });
    if (reuse != cached.end()) {
      sections.push_back(std::move(*reuse));
      cached.erase(reuse);
      ++report.fontsReused;
      continue;
    }
    // This face supplies only the family and the code points. IndexGlyphs opens its own face on
    // each thread.
    const auto face = detail::ReferenceFace::Open(font.path, font.faceIndex);
    if (!face) {
      report.unreadableFonts.push_back(font.path);
      continue;
    }
    Section section;
    section.font = font;
    section.size = stamp->size;
    section.mtimeSeconds = stamp->seconds;
    section.mtimeNanoseconds = stamp->nanoseconds;
    section.selectionKey = selectionKey;
    section.family = face->Family();
    section.codePoints = Wanted(*face, options.codePoints);
    // total counts only fonts being indexed, so progress measures new work only. Reused sections
    // add nothing.
    total += section.codePoints.size();
    toIndex.push_back(sections.size());
    sections.push_back(std::move(section));
  }
  // A font with no wanted code points still makes a section, so NoFonts means that no given font
  // was readable or reusable.
  if (sections.empty()) return BuildStatus::NoFonts;

  // std::thread::hardware_concurrency may return 0, hence the floor of 1.
  const int threads = options.threads > 0
                          ? options.threads
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::size_t done = 0;
  for (std::size_t position : toIndex) {
    Section& section = sections[position];
    const std::size_t count = section.codePoints.size();
    // Shares continue across fonts: with two fonts of 60 code points each, total is 120 and the
    // second font's shares start at 60/120 = 0.5. max(total, 1) avoids dividing by zero when
    // nothing is wanted.
    if (!IndexGlyphs(section, threads, done, std::max<std::size_t>(total, 1), options.progress)) {
      // A cancelled build returns before the cache is written and before index is touched.
      return BuildStatus::Cancelled;
    }
    // count was taken before IndexGlyphs dropped uninked glyphs, so glyphsIndexed counts the code
    // points attempted.
    done += count;
    report.glyphsIndexed += count;
    ++report.fontsIndexed;
  }

  // The cache is written when it no longer says what was built: a font
  // indexed, one dropped, or a damaged file replaced.
  const bool changed = report.fontsIndexed > 0 || !cached.empty() || report.cacheDiscarded;
  if (!options.cachePath.empty() && changed) {
    std::error_code error;
    if (!core::MakeDirectories(core::DirectoryOf(options.cachePath), error)) {
      report.cacheError = error.message();
    } else if (!core::ReplaceFileContents(options.cachePath, detail::SerialiseIndex(sections))) {
      report.cacheError = core::ReplaceFailureText(options.cachePath, errno);
    } else {
      report.cacheWritten = true;
    }
  }
  // A fresh Faces drops the faces opened for the previous sections.
  index.sections_ = std::move(sections);
  index.faces_ = std::make_unique<Faces>();
  return BuildStatus::Ok;
}

// A code point present in two fonts counts twice.
std::size_t ShapeIndex::GlyphCount() const {
  std::size_t count = 0;
  for (const auto& section : sections_) count += section.codePoints.size();
  return count;
}

std::vector<char32_t> ShapeIndex::CodePoints() const {
  std::vector<char32_t> all;
  for (const auto& section : sections_)
    all.insert(all.end(), section.codePoints.begin(), section.codePoints.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

// Builds the full deduplicated list on each call.
std::size_t ShapeIndex::CodePointCount() const { return CodePoints().size(); }

std::vector<std::pair<ReferenceFont, std::string>> ShapeIndex::Fonts() const {
  std::vector<std::pair<ReferenceFont, std::string>> fonts;
  for (const auto& section : sections_) fonts.emplace_back(section.font, section.family);
  return fonts;
}

std::vector<Candidate> ShapeIndex::Query(const ShapeFeatures& drawing, int top) const {
  if (top <= 0) return {};
  struct Hit {
    int score;
    std::uint32_t section;
    std::uint32_t entry;
  };
  std::vector<Hit> hits;
  // One hit per glyph across all sections, later trimmed to kRerankCount.
  hits.reserve(GlyphCount());
  for (std::uint32_t s = 0; s < sections_.size(); ++s) {
    const auto& coarse = sections_[s].coarse;
    for (std::uint32_t e = 0; e < coarse.size(); ++e)
      hits.push_back({CoarseScore(drawing.coarse, coarse[e]), s, e});
  }
  const std::size_t keep = std::min(kRerankCount, hits.size());
  // Only the first keep hits are ordered, highest score first. The order of equal scores is
  // unspecified.
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(keep), hits.end(),
                    [](const Hit& a, const Hit& b) { return a.score > b.score; });
  hits.resize(keep);

  std::unordered_map<char32_t, Candidate> best;
  // The lock is held for the whole rerank, because Get and the drawing use the shared faces.
  std::lock_guard lock(faces_->mutex);
  for (const Hit& hit : hits) {
    const Section& section = sections_[hit.section];
    const char32_t codePoint = section.codePoints[hit.entry];
    const detail::ReferenceFace* face = faces_->Get(section.font);
    if (!face) continue;
    // Redrawn because the index stores only coarse vectors. This call also computes the fine
    // vector.
    const auto features = FeaturesOfPicture(face->DrawByMoments(codePoint, kShapeImageSize));
    if (!features) continue;
    const double similarity = Similarity(drawing.fine, features->fine);
    // One candidate per code point, from the font with the highest similarity. On a tie, the first
    // one seen stays.
    auto [slot, added] = best.try_emplace(codePoint);
    if (added || similarity > slot->second.similarity) {
      slot->second = Candidate{codePoint, similarity, section.family, section.font};
    }
  }
  std::vector<Candidate> ranked;
  ranked.reserve(best.size());
  for (auto& [codePoint, candidate] : best) ranked.push_back(std::move(candidate));
  // The unordered_map's iteration order varies, so ties are broken by code point to give a stable
  // order.
  std::sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) {
    return a.similarity != b.similarity ? a.similarity > b.similarity : a.codePoint < b.codePoint;
  });
  if (ranked.size() > static_cast<std::size_t>(top)) ranked.resize(static_cast<std::size_t>(top));
  return ranked;
}

GreyPicture ShapeIndex::DrawCandidate(const ReferenceFont& font, char32_t codePoint, int size) const {
  // Takes the same lock as Query, since both draw through the shared faces.
  std::lock_guard lock(faces_->mutex);
  const detail::ReferenceFace* face = faces_->Get(font);
  return face ? face->Draw(codePoint, size) : GreyPicture{};
}

}  // namespace shapematch
