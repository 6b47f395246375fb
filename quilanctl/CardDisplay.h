// The display of a multi-card run on standard error. On a terminal it keeps one line per card,
// rewritten in place as the card's state changes; otherwise it prints a plain line for each
// change. Owned and used by the runner's thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quilanctl {

class CCardDisplay {
  public:
    CCardDisplay(std::vector<std::string> ports, bool bTerminal);

    // Card `card` (its index in the ports) now shows `text`.
    void Show(std::size_t card, const std::string& text);
    // Draws what changed since the last call (a terminal's lines are drawn together).
    void Flush();

  private:
    std::string Line(std::size_t card) const;

    std::vector<std::string> m_Ports;
    std::vector<std::string> m_Texts;
    bool m_bTerminal;
    bool m_bDrawn = false;
    bool m_bDirty = false;
};

}  // namespace quilanctl
