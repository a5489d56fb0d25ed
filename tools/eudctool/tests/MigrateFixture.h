// OpenDocument files for the migrate tests, made with libzip in memory, and
// read back part by part (unpacked and as stored) to compare.
#pragma once

#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace migrate_fixture {

// One member to write into an archive. stored selects ZIP_CM_STORE for that member.
struct Part {
  std::string name;
  std::string data;
  bool stored = false;  // else deflated
};

// One member read back from an archive. method is the compression method that zip_stat reports for
// it.
struct StoredPart {
  std::string name;
  std::string data;  // unpacked
  std::string raw;   // as stored in the archive
  zip_int32_t method = 0;
};

// Parts are added in vector order, so the first Part becomes the archive's first entry. That order
// is what keeps mimetype first.
inline std::string Zip(const std::vector<Part>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  // zip_source_keep makes zip_close leave the buffer source alive, so the written bytes can be
  // read from it afterwards. It is freed explicitly at the end.
  zip_source_keep(buffer);
  for (const Part& part : parts) {
    // With freep 0, libzip reads part.data in place. parts must therefore stay alive until
    // zip_close, which holds because it is the caller's reference.
    zip_source_t* data = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, part.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    // A fixed modification time means archives built from the same parts do not differ by when
    // they were made.
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 1700000000, 0);
  }
  // zip_close is where the archive is actually written into the buffer source.
  zip_close(archive);
  std::string bytes;
  // The source is reopened to read out, in 4 KiB chunks, what zip_close wrote.
  zip_source_open(buffer);
  char chunk[4096];
  zip_int64_t got = 0;
  while ((got = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<std::size_t>(got));
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// Reads until zip_fread returns 0 at the end or a negative value on error, and closes the file
// either way. A read error therefore gives a short string, which Unzip catches for data by
// comparing sizes.
inline std::string ReadWhole(zip_file_t* file) {
  std::string data;
  char chunk[4096];
  zip_int64_t got = 0;
  while ((got = zip_fread(file, chunk, sizeof chunk)) > 0) data.append(chunk, static_cast<std::size_t>(got));
  zip_fclose(file);
  return data;
}

// Every part in archive order; nullopt when the archive does not open
// strictly or a part does not unpack.
inline std::optional<std::vector<StoredPart>> Unzip(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  // ZIP_CHECKCONS makes libzip check the archive's consistency on open. A damaged archive then
  // fails here rather than while its parts are read.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_error_fini(&error);
  // When the open fails, no archive owns the source, so the source is freed here.
  if (!archive) {
    zip_source_free(source);
    return std::nullopt;
  }
  std::vector<StoredPart> parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    StoredPart part;
    part.name = stat.name;
    part.method = stat.comp_method;
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    // Each entry is opened a second time with ZIP_FL_COMPRESSED to get its bytes as stored. Tests
    // use them to check that untouched parts were copied without recompressing.
    zip_file_t* raw = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
    if (!file || !raw) {
      zip_discard(archive);
      return std::nullopt;
    }
    part.data = ReadWhole(file);
    part.raw = ReadWhole(raw);
    // A short read from damage or an error shows up as a size that differs from what the directory
    // records.
    if (part.data.size() != stat.size) {
      zip_discard(archive);
      return std::nullopt;
    }
    parts.push_back(std::move(part));
  }
  // zip_discard closes the archive without writing anything back, which suits a read-only archive.
  zip_discard(archive);
  return parts;
}

// What the local header and the central directory say of one part, read
// from the bytes themselves; readers such as unzip -t complain when the two
// disagree.
struct Headers {
  std::string name;
  std::uint16_t centralFlags = 0;
  std::uint16_t localFlags = 0;
  std::uint32_t localOffset = 0;
  std::uint16_t localExtraLength = 0;
};

// Reads size bytes starting at at as a little-endian number, shifting in the highest byte first.
// Bytes 0x34 0x12 with size 2 give 0x1234. bytes.at throws if the read runs past the end.
inline std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// Finds the ZIP end record by searching back for its signature, and returns an empty vector if
// there is none. It reads the entry count and the start of the central directory from that record,
// then walks each central entry and follows its local header offset to read the local flags and
// extra length.
inline std::vector<Headers> ReadHeaders(const std::string& bytes) {
  std::vector<Headers> parts;
  const std::size_t end = bytes.rfind("PK\x05\x06");
  if (end == std::string::npos) return parts;
  std::size_t at = Little(bytes, end + 16, 4);
  for (std::uint32_t i = 0; i < Little(bytes, end + 10, 2); ++i) {
    Headers h;
    h.centralFlags = static_cast<std::uint16_t>(Little(bytes, at + 8, 2));
    const std::uint32_t nameLength = Little(bytes, at + 28, 2);
    h.name = bytes.substr(at + 46, nameLength);
    h.localOffset = Little(bytes, at + 42, 4);
    h.localFlags = static_cast<std::uint16_t>(Little(bytes, h.localOffset + 6, 2));
    h.localExtraLength = static_cast<std::uint16_t>(Little(bytes, h.localOffset + 28, 2));
    parts.push_back(h);
    // The next central entry starts after the 46-byte fixed part plus the name, extra field and
    // comment lengths given by that entry.
    at += 46 + nameLength + Little(bytes, at + 30, 2) + Little(bytes, at + 32, 2);
  }
  return parts;
}

// The archive with the UTF-8 name flag (bit 11) set in every header, local
// and central, as LibreOffice writes its documents.
inline std::string WithUtf8NameFlags(std::string bytes) {
  // The flag fields are little-endian, so bit 11 (0x0800) is 0x08 in the field's second byte. For
  // a local header that is byte 7, since its flags start at offset 6.
  for (const Headers& h : ReadHeaders(bytes)) {
    bytes[h.localOffset + 7] = static_cast<char>(bytes[h.localOffset + 7] | 0x08);
  }
  // Central directory entries are found by their signature, and their flags start at offset 8, so
  // byte 9 receives the bit.
  for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
       at = bytes.find("PK\x01\x02", at + 4)) {
    bytes[at + 9] = static_cast<char>(bytes[at + 9] | 0x08);
  }
  return bytes;
}

// Returns the first part with that name, or nullptr when no part has it.
inline const StoredPart* Find(const std::vector<StoredPart>& parts, const std::string& name) {
  for (const StoredPart& part : parts) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

// The text document media type written into mimetype. The same string appears as the root entry in
// Manifest.
inline const std::string kOdtType = "application/vnd.oasis.opendocument.text";

// Wraps body in a content.xml that declares the office and text namespaces, so text:p elements in
// body parse with their prefix.
inline std::string Paragraphs(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\">"
         "<office:body><office:text>" +
         body + "</office:text></office:body></office:document-content>";
}

// Lists the root and every part TextDocument adds except mimetype and the manifest itself.
inline std::string Manifest() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
         "manifest:version=\"1.3\">\n"
         " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
         "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
         " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
         " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
         " <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
         " <manifest:file-entry manifest:full-path=\"Pictures/dot.png\" manifest:media-type=\"image/png\"/>\n"
         "</manifest:manifest>\n";
}

inline std::string Styles() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "office:version=\"1.3\"/>\n";
}

// title goes into dc:title unescaped, so callers pass plain or private-use text rather than
// markup.
inline std::string Meta(const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.3\">"
         "<office:meta><dc:title>" +
         title + "</dc:title></office:meta></office:document-meta>\n";
}

// Bytes that do not compress to themselves, standing for a picture.
inline std::string Picture() {
  // The bytes are the PNG signature followed by 3000 values from a linear congruential generator.
  // Each value is bits 16 to 19 of the state, so it lies in 0 to 15. The fixed seed gives the same
  // bytes on every call.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  unsigned state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>((state >> 16) & 0x0F));
  }
  return bytes;
}

// A text document whose content holds body, in the usual parts.
inline std::vector<Part> TextDocument(const std::string& body, const std::string& title = "title") {
  // mimetype comes first and stored, and the other parts are deflated. Tests index this vector by
  // position (3 meta.xml, 4 the picture, 5 the manifest), so the order must stay.
  return {{"mimetype", kOdtType, true},    {"content.xml", Paragraphs(body)},
          {"styles.xml", Styles()},        {"meta.xml", Meta(title)},
          {"Pictures/dot.png", Picture()}, {"META-INF/manifest.xml", Manifest()}};
}

}  // namespace migrate_fixture
