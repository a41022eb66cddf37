/*
 * Works out which room rows the lobby must be told about: touch() collects names in dirty_, and
 * flush() compares their current rows with those last reported in listed_.
 */
#include "net/server/lobby_list.h"

namespace net {

std::vector<RoomListEntry> LobbyList::flush(
    const std::function<std::optional<RoomListEntry>(const std::string&)>& current) {
  std::vector<RoomListEntry> changed;
  for (const std::string& name : dirty_) {
    std::optional<RoomListEntry> now = current(name);
    // A room that came and went between two flushes is in neither place and yields no row.
    auto known = listed_.find(name);
    if (now) {
      if (known == listed_.end() || known->second.playerCount != now->playerCount ||
          known->second.maxPlayers != now->maxPlayers) {
        changed.push_back(*now);
        listed_[name] = *now;
      }
    } else if (known != listed_.end()) {
      RoomListEntry gone = known->second;
      gone.removed = true;
      changed.push_back(gone);
      listed_.erase(known);
    }
  }
  dirty_.clear();
  return changed;
}

// Rows as of the last flush; later touches do not show yet.
std::vector<RoomListEntry> LobbyList::all() const {
  std::vector<RoomListEntry> rows;
  rows.reserve(listed_.size());
  for (const auto& [name, row] : listed_) rows.push_back(row);
  return rows;
}

}  // namespace net
