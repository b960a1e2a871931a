#pragma once

#include <string>

namespace eng {
class Component;
}

namespace farm {

/// Amounts the game never lets go below zero when it reads a save: balances, food stocks, rewards still
/// in flight. A damaged store could otherwise pay out or show a negative amount.
class StoredAmount {
  public:
    /// The int under `key` as `owner` reads it at its start. A negative value reads as 0, is stored back
    /// as 0 and logged once with its key (the next read finds the 0).
    static int Read(const eng::Component& owner, const std::string& key);
};

}  // namespace farm
