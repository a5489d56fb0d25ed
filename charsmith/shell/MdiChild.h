// What the frame asks of every kind of child window: its menu, its commands,
// and the answers to the private close and identify messages.
#pragma once

#include <QString>

#include <cstdint>

#include "platform/ui/CommandMap.h"

namespace charsmith {

class CMdiChild {
 public:
  virtual ~CMdiChild() = default;

  // The menu resource this kind of window brings.
  virtual int MenuId() const = 0;
  // Private message 0x401: may the window close? False refuses.
  virtual bool QueryClose() { return true; }
  // Private message 0x402: true when this window shows the code for the face
  // or font named.
  virtual bool Identify(std::uint16_t code, const QString& faceName) const = 0;
  // The window's commands, asked before the frame's while it is active.
  virtual const ui::CommandMap& Commands() const = 0;
  // Lets the next close through without asking (the frame already asked).
  virtual void ApproveClose() = 0;
};

}  // namespace charsmith
