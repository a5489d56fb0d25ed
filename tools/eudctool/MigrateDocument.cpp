#include "tools/eudctool/MigrateDocument.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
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

std::string SizeText(std::uint64_t bytes) {
  return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

std::string ErrorText(zip_error_t* error) { return zip_error_strerror(error); }

std::string ArchiveErrorText(zip_t* archive) { return ErrorText(zip_get_error(archive)); }

bool IsXmlPart(std::string_view name) {
  if (name.size() < 4 || name.back() == '/') return false;
  std::string suffix(name.substr(name.size() - 4));
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return suffix == ".xml";
}

// An archive read from bytes the caller keeps.
ArchivePtr OpenArchive(std::string_view bytes, SourcePtr& source, std::string& error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  source.reset(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError));
  ArchivePtr archive;
  if (source) archive.reset(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError));
  if (archive) {
    zip_source_keep(source.get());  // the archive holds the source as well now
  } else {
    error = ErrorText(&zipError);
  }
  zip_error_fini(&zipError);
  return archive;
}

// A new, empty archive written into memory; the source stays alive after
// the archive is closed so that what was written can be read back.
ArchivePtr NewArchive(SourcePtr& source, std::string& error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  source.reset(zip_source_buffer_create(nullptr, 0, 0, &zipError));
  ArchivePtr archive;
  if (source) archive.reset(zip_open_from_source(source.get(), ZIP_TRUNCATE, &zipError));
  if (archive) {
    zip_source_keep(source.get());
  } else {
    error = ErrorText(&zipError);
  }
  zip_error_fini(&zipError);
  return archive;
}

// Reads one part whole (keep, up to keepLimit bytes) or only checks that it
// unpacks and matches its checksum (!keep), counting what it unpacks to
// against the budget.
bool ReadPart(zip_t* archive, zip_uint64_t index, const std::string& name, bool keep, std::uint64_t keepLimit,
              std::uint64_t limit, std::uint64_t& budget, std::string& contents, std::string& error) {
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
      error = "unpacks to more than " + SizeText(limit) + "; refused";
      return false;
    }
    budget -= static_cast<std::uint64_t>(got);
    if (!keep) continue;
    if (contents.size() + static_cast<std::uint64_t>(got) > keepLimit) {
      error = name + ": larger than " + SizeText(keepLimit) + "; refused";
      return false;
    }
    contents.append(buffer, static_cast<std::size_t>(got));
  }
}

// Adds part index of from to the end of to: its stored bytes as they are
// or, when data is given, data compressed the same way; with its name,
// time, attributes and comment.
bool CopyPart(zip_t* from, zip_uint64_t index, zip_t* to, const std::string* data, std::string& error) {
  zip_stat_t stat;
  const char* name = zip_get_name(from, index, ZIP_FL_ENC_RAW);
  if (name == nullptr || zip_stat_index(from, index, 0, &stat) < 0) {
    error = ArchiveErrorText(from);
    return false;
  }
  zip_source_t* source = data ? zip_source_buffer(to, data->data(), data->size(), 0)
                              : zip_source_zip(to, from, index, 0, 0, -1);  // copied without unpacking
  const zip_int64_t added = source ? zip_file_add(to, name, source, 0) : -1;
  if (added < 0) {
    if (source != nullptr) zip_source_free(source);
    error = std::string(name) + ": " + ArchiveErrorText(to);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(added);
  const zip_int32_t method = stat.comp_method == ZIP_CM_STORE || !data               ? stat.comp_method
                             : zip_compression_method_supported(stat.comp_method, 1) ? stat.comp_method
                                                                                     : ZIP_CM_DEFLATE;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  zip_uint32_t commentLength = 0;
  const char* comment = zip_file_get_comment(from, index, &commentLength, ZIP_FL_ENC_RAW);
  if (zip_set_file_compression(to, at, method, 0) < 0 || zip_file_set_mtime(to, at, stat.mtime, 0) < 0 ||
      zip_file_get_external_attributes(from, index, 0, &system, &attributes) < 0 ||
      zip_file_set_external_attributes(to, at, 0, system, attributes) < 0 ||
      (commentLength > 0 &&
       zip_file_set_comment(to, at, comment, static_cast<zip_uint16_t>(commentLength), 0) < 0)) {
    error = std::string(name) + ": " + ArchiveErrorText(to);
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
  while ((got = zip_source_read(source, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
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

// Whether every part of after but the changed ones is stored as in before:
// the same method, stored size and checksum.
bool SameStoredParts(zip_t* before, zip_t* after,
                     const std::vector<std::pair<zip_uint64_t, std::string>>& changed) {
  auto next = changed.begin();
  const zip_int64_t count = zip_get_num_entries(before, 0);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    if (next != changed.end() && next->first == i) {
      ++next;
      continue;
    }
    zip_stat_t was, now;
    if (zip_stat_index(before, i, 0, &was) < 0 || zip_stat_index(after, i, 0, &now) < 0 ||
        was.comp_method != now.comp_method || was.comp_size != now.comp_size || was.crc != now.crc) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool LooksLikeZip(std::string_view bytes) {
  return bytes.starts_with(std::string_view("PK\x03\x04", 4)) ||
         bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

std::optional<DocumentMigration> MigrateOpenDocument(std::string_view archiveBytes, const MigrationMap& map,
                                                     MigrationTally& tally, std::string& error,
                                                     const DocumentLimits& limits) {
  SourcePtr readSource;
  std::string openError;
  ArchivePtr archive = OpenArchive(archiveBytes, readSource, openError);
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
      !ReadPart(archive.get(), 0, "mimetype", true, 1024, limits.unpackedBytes, budget, contents, error) ||
      std::find(kMediaTypes.begin(), kMediaTypes.end(), contents) == kMediaTypes.end()) {
    if (error.empty()) {
      error =
          "a zip archive, but not an OpenDocument text, spreadsheet, presentation or drawing "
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
    if (!ReadPart(archive.get(), i, name, xml, limits.xmlPartBytes, limits.unpackedBytes, budget, contents,
                  error))
      return std::nullopt;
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
    // A new archive, part after part in the old order, rather than the old
    // one changed in place: libzip 1.7 would keep the old local headers of
    // the parts before the first change but write their central directory
    // entries afresh, and the two then disagree (unzip -t warns).
    SourcePtr writeSource;
    ArchivePtr writer = NewArchive(writeSource, openError);
    if (!writer) {
      error = "cannot write the archive: " + openError;
      return std::nullopt;
    }
    auto next = changed.begin();
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
      const std::string* data = next != changed.end() && next->first == i ? &next->second : nullptr;
      if (data != nullptr) {
        result.changedParts.emplace_back(zip_get_name(archive.get(), i, 0));
        ++next;
      }
      if (!CopyPart(archive.get(), i, writer.get(), data, error)) return std::nullopt;
    }
    int commentLength = 0;
    const char* comment = zip_get_archive_comment(archive.get(), &commentLength, ZIP_FL_ENC_RAW);
    if ((commentLength > 0 &&
         zip_set_archive_comment(writer.get(), comment, static_cast<zip_uint16_t>(commentLength)) < 0) ||
        zip_close(writer.get()) < 0) {
      error = "cannot write the archive: " + ArchiveErrorText(writer.get());
      return std::nullopt;
    }
    writer.release();  // zip_close freed it
    auto written = WrittenBytes(writeSource.get(), error);
    if (!written) return std::nullopt;
    result.bytes = std::move(*written);

    // The new archive must open as strictly as the old one did, with the
    // same parts in the same order, each unchanged one stored as before.
    SourcePtr checkSource;
    ArchivePtr check = OpenArchive(result.bytes, checkSource, openError);
    if (!check || EntryNames(check.get()) != EntryNames(archive.get()) ||
        !SameStoredParts(archive.get(), check.get(), changed)) {
      error = "the rewritten archive does not read back" + (check ? std::string() : ": " + openError);
      return std::nullopt;
    }
  }
  for (const auto& [code, n] : counted.replaced) tally.replaced[code] += n;
  for (const auto& [code, n] : counted.unmapped) tally.unmapped[code] += n;
  return result;
}

}  // namespace eudctool
