// Which generated font and single-byte code a Big5 character was given in
// the current run: one entry per double-byte code with lead byte 0x80-0xFE
// and a valid trail byte (127 x 157 entries), cleared at the start of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace monocode {

struct CodeAssignment {
  std::uint16_t font = 0;  // number in the document's font table; 0 = not assigned
  std::uint16_t code = 0;  // the single-byte code in that font
};

inline constexpr int kTrailBytesPerLead = 157;
inline constexpr int kAssignmentLeads = 127;  // lead bytes 0x80-0xFE

// The entry index of a double-byte code; nullopt for a lead byte outside
// 0x80-0xFE or an invalid trail byte.
constexpr std::optional<std::size_t> AssignmentIndex(std::uint8_t lead, std::uint8_t trail) {
  if (lead < 0x80 || lead > 0xFE) return std::nullopt;
  int column = 0;
  if (trail >= 0x40 && trail <= 0x7E)
    column = trail - 0x40;
  else if (trail >= 0xA1 && trail <= 0xFE)
    column = trail - 0x62;
  else
    return std::nullopt;
  return static_cast<std::size_t>((lead - 0x80) * kTrailBytesPerLead + column);
}

class CodeAssignmentTable {
 public:
  CodeAssignmentTable() : entries_(kAssignmentLeads * kTrailBytesPerLead) {}
  void Clear() { std::fill(entries_.begin(), entries_.end(), CodeAssignment{}); }
  CodeAssignment& operator[](std::size_t index) { return entries_[index]; }

 private:
  std::vector<CodeAssignment> entries_;
};

}  // namespace monocode
