// Block moves inside a font file: what saving a grown or shrunk glyph costs
// when the glyph data behind it is shifted.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fontstore/Sfnt.h"

namespace {

constexpr std::uint64_t kBlockSize = 8 << 20;
constexpr std::uint64_t kShift = 1000;  // a glyph grown by a little, so the move overlaps itself

// A temporary file holding the block and room for the shift, open for the
// whole benchmark.
class ScratchFile {
 public:
  ScratchFile() {
    char tmpl[] = "/tmp/bench_sfnt.XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    path_ = tmpl;
    ok_ = fd >= 0 && file_.Open(path_, core::FileAccess::ReadWrite, core::FileShare::DenyAll);
    std::vector<std::uint8_t> data(kBlockSize + kShift);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
    ok_ = ok_ && fontstore::WriteBlock(file_, 0, data);
  }
  ~ScratchFile() {
    file_.Close();
    unlink(path_.c_str());
  }
  bool Ok() const { return ok_; }
  core::File& File() { return file_; }

 private:
  std::string path_;
  core::File file_;
  bool ok_ = false;
};

void Move(benchmark::State& state, std::uint64_t destination, std::uint64_t source) {
  ScratchFile scratch;
  if (!scratch.Ok()) {
    state.SkipWithError("cannot create the scratch file");
    return;
  }
  for (auto _ : state) {
    if (!fontstore::MoveFileBlock(scratch.File(), destination, source, kBlockSize)) {
      state.SkipWithError("MoveFileBlock failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockSize));
}

void BM_MoveFileBlockTowardEnd(benchmark::State& state) { Move(state, kShift, 0); }
void BM_MoveFileBlockTowardStart(benchmark::State& state) { Move(state, 0, kShift); }

BENCHMARK(BM_MoveFileBlockTowardEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFileBlockTowardStart)->Unit(benchmark::kMillisecond);

}  // namespace
