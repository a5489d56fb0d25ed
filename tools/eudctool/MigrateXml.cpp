#include "tools/eudctool/MigrateXml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdio>
#include <limits>
#include <memory>

namespace eudctool {
namespace {

// libxml2 reports to standard error unless told otherwise; while a part is
// read its first error is kept for the message instead.
class XmlErrorCapture {
 public:
  XmlErrorCapture() {
    xmlSetGenericErrorFunc(nullptr, IgnoreGeneric);
    xmlSetStructuredErrorFunc(this, Keep);
  }
  ~XmlErrorCapture() {
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
  }
  XmlErrorCapture(const XmlErrorCapture&) = delete;
  XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;

  std::string Message() const { return message_.empty() ? "not well-formed XML" : message_; }

 private:
  static void IgnoreGeneric(void*, const char*, ...) {}
  static void Keep(void* self, xmlErrorPtr error) {
    auto* capture = static_cast<XmlErrorCapture*>(self);
    if (!capture->message_.empty() || error == nullptr || error->level < XML_ERR_ERROR) return;
    std::string text = error->message ? error->message : "not well-formed XML";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    capture->message_ = "line " + std::to_string(error->line) + ": " + text;
  }

  std::string message_;
};

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// The part as libxml2 reads it, no network and no entity expansion; null
// with error when it does not read or is not the plain UTF-8 XML document
// parts are.
DocPtr ReadPart(std::string_view xml, std::string& error) {
  if (xml.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "too large to read";
    return nullptr;
  }
  if (xml.empty()) {
    error = "empty, not an XML document";
    return nullptr;
  }
  if (const auto bad = FindInvalidUtf8(xml)) {
    error = "not UTF-8: invalid byte at offset " + std::to_string(*bad);
    return nullptr;
  }
  XmlErrorCapture capture;
  DocPtr doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
  if (!doc) {
    error = capture.Message();
    return nullptr;
  }
  if (doc->encoding != nullptr && xmlStrcasecmp(doc->encoding, BAD_CAST "UTF-8") != 0 &&
      xmlStrcasecmp(doc->encoding, BAD_CAST "UTF8") != 0) {
    error = std::string("declared in ") + reinterpret_cast<const char*>(doc->encoding) + ", not UTF-8";
    return nullptr;
  }
  // A document type could declare entities whose text the rewrite would
  // not see; the parts of OpenDocument files have none.
  if (doc->intSubset != nullptr || doc->extSubset != nullptr) {
    error = "has a document type declaration, which document parts do not have";
    return nullptr;
  }
  return doc;
}

const char* Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// What a reader sees of a list of sibling nodes, whatever the quoting,
// spacing or character references: one token per node (kind, then its
// fields, each ended by a NUL, which no XML text holds), adjacent text
// joined. Only character data is written as it stands, so replacing
// characters in the tokens of one document gives the tokens of the other
// exactly when the two differ by those characters alone.
void AppendTokens(const xmlNode* node, std::string& out) {
  std::string text;
  const auto field = [&out](const char* value) {
    out += value;
    out += '\0';
  };
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE) {
      text += Text(node->content);
      continue;
    }
    if (!text.empty()) {
      out += 'T';
      field(text.c_str());
      text.clear();
    }
    switch (node->type) {
      case XML_ELEMENT_NODE:
        out += 'E';
        field(node->ns ? Text(node->ns->href) : "");
        field(Text(node->name));
        for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
          out += 'N';
          field(Text(ns->prefix));
          field(Text(ns->href));
        }
        for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
          out += 'A';
          field(attribute->ns ? Text(attribute->ns->href) : "");
          field(Text(attribute->name));
          std::string value;
          for (const xmlNode* part = attribute->children; part != nullptr; part = part->next) {
            value += Text(part->content);
          }
          field(value.c_str());
        }
        AppendTokens(node->children, out);
        out += '/';
        break;
      case XML_CDATA_SECTION_NODE:
        out += 'D';
        field(Text(node->content));
        break;
      case XML_COMMENT_NODE:
        out += 'C';
        field(Text(node->content));
        break;
      case XML_PI_NODE:
        out += 'P';
        field(Text(node->name));
        field(Text(node->content));
        break;
      default:  // nothing else is left in a part without a document type
        out += '?';
        out += std::to_string(static_cast<int>(node->type));
        break;
    }
  }
  if (!text.empty()) {
    out += 'T';
    field(text.c_str());
  }
}

std::string Tokens(const xmlDoc* doc) {
  std::string tokens;
  AppendTokens(doc->children, tokens);
  return tokens;
}

class PartRewriter {
 public:
  PartRewriter(std::string_view xml, const MigrationMap& map, MigrationTally& tally)
      : in_(xml), map_(map), tally_(tally) {
    out_.reserve(xml.size() + xml.size() / 16);
  }

  // False when the bytes end inside a construct, which a document libxml2
  // has read cannot do.
  bool Run() {
    while (pos_ < in_.size()) {
      if (in_[pos_] != '<') {
        if (!CharacterData("<")) return false;
      } else if (in_.substr(pos_).starts_with("<!--")) {
        if (!Verbatim("-->")) return false;
      } else if (in_.substr(pos_).starts_with("<![CDATA[")) {
        if (!Verbatim("]]>")) return false;
      } else if (in_.substr(pos_).starts_with("<?")) {
        if (!Verbatim("?>")) return false;
      } else if (!Tag()) {
        return false;
      }
    }
    return true;
  }

  std::string Result() && { return std::move(out_); }

 private:
  // Up to and including the terminator, where references mean nothing.
  bool Verbatim(std::string_view terminator) {
    const std::size_t end = in_.find(terminator, pos_);
    if (end == std::string_view::npos) return false;
    Raw(end + terminator.size());
    return true;
  }

  // Text up to (not including) the first of stops, or to the end of the
  // part; references are read.
  bool CharacterData(std::string_view stops) {
    for (;;) {
      const std::size_t next = in_.find_first_of(std::string(stops) + "&", pos_);
      Raw(next == std::string_view::npos ? in_.size() : next, true);
      if (pos_ == in_.size() || in_[pos_] != '&') return true;
      if (!Reference()) return false;
    }
  }

  // A start, end or empty-element tag: names pass as they are (no name
  // holds a private-use character), attribute values are character data.
  bool Tag() {
    for (;;) {
      const std::size_t next = in_.find_first_of("\"'>", pos_);
      if (next == std::string_view::npos) return false;
      Raw(next + 1);
      if (in_[next] == '>') return true;
      if (!CharacterData(std::string_view(&in_[next], 1)) || pos_ == in_.size()) return false;
      Raw(pos_ + 1);  // the closing quote
    }
  }

  // An entity or character reference at pos_; a private-use character
  // written as a reference is replaced by a reference in the same base.
  bool Reference() {
    const std::size_t end = in_.find(';', pos_);
    if (end == std::string_view::npos) return false;
    const std::string_view reference = in_.substr(pos_, end + 1 - pos_);
    pos_ = end + 1;
    if (!reference.starts_with("&#")) {
      out_.append(reference);
      return true;
    }
    const bool hex = reference.size() > 2 && reference[2] == 'x';
    const std::string_view digits = reference.substr(hex ? 3 : 2, reference.size() - (hex ? 4 : 3));
    char32_t value = 0;
    for (char c : digits) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : !hex                 ? -1
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0 || value > 0x10FFFF) return false;
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    const char32_t result = MigrateCharacter(value, map_, tally_);
    if (result == value) {
      out_.append(reference);
      return true;
    }
    char text[16];
    std::snprintf(text, sizeof text, hex ? "&#x%X;" : "&#%u;", static_cast<unsigned>(result));
    out_.append(text);
    return true;
  }

  // Bytes from pos_ to end, private-use characters among them replaced;
  // in character data (text and attribute values) one that becomes a
  // markup character is written as a reference.
  void Raw(std::size_t end, bool characterData = false) {
    AppendMigratedUtf8(out_, in_.substr(pos_, end - pos_), map_, tally_, characterData);
    pos_ = end;
  }

  std::string_view in_;
  const MigrationMap& map_;
  MigrationTally& tally_;
  std::string out_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::string> MigrateXmlPart(std::string_view xml, const MigrationMap& map,
                                          MigrationTally& tally, std::string& error) {
  // Only one tree is held at a time: a tree takes many times the part's size.
  std::optional<std::string> expected;
  {
    const DocPtr before = ReadPart(xml, error);
    if (!before) return std::nullopt;
    expected = Tokens(before.get());
  }
  MigrationTally counted;
  PartRewriter rewriter(xml, map, counted);
  if (!rewriter.Run()) {
    error = "ends inside markup";
    return std::nullopt;
  }
  std::string result = std::move(rewriter).Result();
  if (counted.replaced.empty()) {
    for (const auto& [code, count] : counted.unmapped) tally.unmapped[code] += count;
    return std::string(xml);
  }

  std::string afterError;
  std::optional<std::string> got;
  if (const DocPtr after = ReadPart(result, afterError)) got = Tokens(after.get());
  MigrationTally ignored;
  if (!expected || !got || MigrateUtf8(*expected, map, ignored) != *got) {
    error = "the rewritten part does not read back as the same document" +
            (afterError.empty() ? std::string() : " (" + afterError + ")");
    return std::nullopt;
  }
  for (const auto& [code, count] : counted.replaced) tally.replaced[code] += count;
  for (const auto& [code, count] : counted.unmapped) tally.unmapped[code] += count;
  return result;
}

}  // namespace eudctool
