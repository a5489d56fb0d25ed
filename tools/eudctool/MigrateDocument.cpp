#include "tools/eudctool/MigrateDocument.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>

#include "tools/eudctool/MigrateXml.h"

namespace eudctool {
namespace {

// The kinds of document whose text lives in their XML parts.
constexpr std::array kMediaTypes = {
    std::string_view("application/vnd.oasis.opendocument.text"),
    std::string_view("application/vnd.oasis.opendocument.text-template"),
    std::string_view("application/vnd.oasis.opendocument.text-master"),
    std::string_view("application/vnd.oasis.opendocument.spreadsheet"),
    std::string_view("application/vnd.oasis.opendocument.spreadsheet-template"),
    std::string_view("application/vnd.oasis.opendocument.presentation"),
    std::string_view("application/vnd.oasis.opendocument.presentation-template"),
    std::string_view("application/vnd.oasis.opendocument.graphics"),
    std::string_view("application/vnd.oasis.opendocument.graphics-template"),
};

constexpr std::string_view kSignatures = "META-INF/documentsignatures.xml";

struct ArchiveClose {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveClose>;

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FilePtr = std::unique_ptr<zip_file_t, FileClose>;

std::string ErrorText(zip_error_t* error) { return zip_error_strerror(error); }

std::string ArchiveErrorText(zip_t* archive) { return ErrorText(zip_get_error(archive)); }

bool IsXmlPart(std::string_view name) {
  if (name.size() < 4 || name.back() == '/') return false;
  std::string suffix(name.substr(name.size() - 4));
  std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
  return suffix == ".xml";
}

// An archive over bytes the caller keeps; the source stays alive after the
// archive is closed so that what was written can be read back.
ArchivePtr OpenArchive(std::string_view bytes, int flags, SourcePtr& source, std::string& error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  source.reset(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError));
  if (!source) {
    error = ErrorText(&zipError);
    zip_error_fini(&zipError);
    return nullptr;
  }
  ArchivePtr archive(zip_open_from_source(source.get(), flags, &zipError));
  if (archive) {
    zip_source_keep(source.get());  // the archive holds the source as well now
  } else {
    error = ErrorText(&zipError);
  }
  zip_error_fini(&zipError);
  return archive;
}

// Reads one part whole (keep) or only checks that it unpacks and matches
// its checksum (!keep), counting what it unpacks to against the budget.
bool ReadPart(zip_t* archive, zip_uint64_t index, const std::string& name, bool keep, std::uint64_t& budget,
              std::string& contents, std::string& error) {
  FilePtr file(zip_fopen_index(archive, index, 0));
  if (!file) {
    error = name + ": " + ArchiveErrorText(archive);
    return false;
  }
  contents.clear();
  char buffer[65536];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      error = name + ": " + ErrorText(zip_file_get_error(file.get()));
      return false;
    }
    if (got == 0) return true;
    if (static_cast<std::uint64_t>(got) > budget) {
      error = "unpacks to more than the limit for a document; refused";
      return false;
    }
    budget -= static_cast<std::uint64_t>(got);
    if (keep) contents.append(buffer, static_cast<std::size_t>(got));
  }
}

// Replaces the data of one part, keeping its compression method and time.
bool ReplacePart(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, const std::string& data,
                 std::string& error) {
  zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
  if (source == nullptr || zip_file_replace(archive, index, source, 0) < 0) {
    if (source != nullptr) zip_source_free(source);
    error = stat.name + std::string(": ") + ArchiveErrorText(archive);
    return false;
  }
  const zip_int32_t method = stat.comp_method == ZIP_CM_STORE                        ? ZIP_CM_STORE
                             : zip_compression_method_supported(stat.comp_method, 1) ? stat.comp_method
                                                                                     : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(archive, index, method, 0) < 0 ||
      zip_file_set_mtime(archive, index, stat.mtime, 0) < 0) {
    error = stat.name + std::string(": ") + ArchiveErrorText(archive);
    return false;
  }
  return true;
}

// The bytes an archive over a buffer source wrote when it was closed.
std::optional<std::string> WrittenBytes(zip_source_t* source, std::string& error) {
  zip_stat_t stat;
  if (zip_source_open(source) < 0) {
    error = ErrorText(zip_source_error(source));
    return std::nullopt;
  }
  std::string bytes;
  if (zip_source_stat(source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) bytes.reserve(stat.size);
  char buffer[65536];
  zip_int64_t got = 0;
  while ((got = zip_source_read(source, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  zip_source_close(source);
  if (got < 0) {
    error = ErrorText(zip_source_error(source));
    return std::nullopt;
  }
  return bytes;
}

std::vector<std::string> EntryNames(zip_t* archive) {
  std::vector<std::string> names;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    names.emplace_back(name ? name : "");
  }
  return names;
}

}  // namespace

bool LooksLikeZip(std::string_view bytes) {
  return bytes.starts_with(std::string_view("PK\x03\x04", 4)) || bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

std::optional<DocumentMigration> MigrateOpenDocument(std::string_view archiveBytes, const MigrationMap& map,
                                                     MigrationTally& tally, std::string& error,
                                                     const DocumentLimits& limits) {
  SourcePtr readSource;
  std::string openError;
  ArchivePtr archive = OpenArchive(archiveBytes, ZIP_RDONLY | ZIP_CHECKCONS, readSource, openError);
  if (!archive) {
    error = "a damaged zip archive: " + openError;
    return std::nullopt;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count <= 0) {
    error = "an empty zip archive, not an OpenDocument file";
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(count) > limits.entries) {
    error = "has more than " + std::to_string(limits.entries) + " parts; refused";
    return std::nullopt;
  }

  DocumentMigration result;
  std::uint64_t budget = limits.unpackedBytes;
  std::string contents;
  if (EntryNames(archive.get()).front() != "mimetype" ||
      !ReadPart(archive.get(), 0, "mimetype", true, budget, contents, error) ||
      std::find(kMediaTypes.begin(), kMediaTypes.end(), contents) == kMediaTypes.end()) {
    if (error.empty()) {
      error = "a zip archive, but not an OpenDocument text, spreadsheet, presentation or drawing "
              "(its first part must be mimetype naming one)";
    }
    return std::nullopt;
  }
  result.mediaType = contents;

  // Every part is unpacked once, so that damage anywhere is found before
  // anything is written; only the XML parts are kept, rewritten.
  MigrationTally counted;
  std::vector<std::pair<zip_uint64_t, std::string>> changed;
  for (zip_uint64_t i = 1; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_NAME)) {
      error = "a damaged zip archive: " + ArchiveErrorText(archive.get());
      return std::nullopt;
    }
    const std::string name = stat.name;
    if (name == kSignatures) result.signed_ = true;
    const bool xml = IsXmlPart(name);
    if (!ReadPart(archive.get(), i, name, xml, budget, contents, error)) return std::nullopt;
    if (!xml) continue;
    if (name == "META-INF/manifest.xml" && contents.find("encryption-data") != std::string::npos) {
      error = "the document is protected by a password; save it without one first";
      return std::nullopt;
    }
    std::string partError;
    auto rewritten = MigrateXmlPart(contents, map, counted, partError);
    if (!rewritten) {
      error = name + ": " + partError;
      return std::nullopt;
    }
    if (*rewritten != contents) changed.emplace_back(i, std::move(*rewritten));
  }

  if (changed.empty()) {
    result.bytes = std::string(archiveBytes);
  } else {
    SourcePtr writeSource;
    ArchivePtr writer = OpenArchive(archiveBytes, 0, writeSource, openError);
    if (!writer) {
      error = "cannot rewrite the archive: " + openError;
      return std::nullopt;
    }
    for (const auto& [index, data] : changed) {
      zip_stat_t stat;
      if (zip_stat_index(writer.get(), index, 0, &stat) < 0 || !ReplacePart(writer.get(), index, stat, data, error)) {
        if (error.empty()) error = "cannot rewrite the archive: " + ArchiveErrorText(writer.get());
        return std::nullopt;
      }
      result.changedParts.emplace_back(stat.name);
    }
    if (zip_close(writer.get()) < 0) {
      error = "cannot rewrite the archive: " + ArchiveErrorText(writer.get());
      return std::nullopt;
    }
    writer.release();  // zip_close freed it
    auto written = WrittenBytes(writeSource.get(), error);
    if (!written) return std::nullopt;
    result.bytes = std::move(*written);

    // The new archive must open as strictly as the old one did, with the
    // same parts in the same order.
    SourcePtr checkSource;
    ArchivePtr check = OpenArchive(result.bytes, ZIP_RDONLY | ZIP_CHECKCONS, checkSource, openError);
    if (!check || EntryNames(check.get()) != EntryNames(archive.get())) {
      error = "the rewritten archive does not read back" + (check ? std::string() : ": " + openError);
      return std::nullopt;
    }
  }
  for (const auto& [code, n] : counted.replaced) tally.replaced[code] += n;
  for (const auto& [code, n] : counted.unmapped) tally.unmapped[code] += n;
  return result;
}

}  // namespace eudctool
