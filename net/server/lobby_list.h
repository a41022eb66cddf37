#pragma once
// What the lobby has been told about the rooms of one application: a room is
// listed while it is visible, open and not full. flush() gives the rows that
// changed since the last flush, with removed set once for a room that stopped
// being listed.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/protocol/messages.h"

namespace net {

class LobbyList {
 public:
  void touch(const std::string& roomName) { dirty_.insert(roomName); }
  bool hasChanges() const { return !dirty_.empty(); }
  // `current` returns the row of a room while it is listed, nothing otherwise.
  std::vector<RoomListEntry> flush(const std::function<std::optional<RoomListEntry>(const std::string&)>& current);
  // Every listed room (the first update after joining the lobby).
  std::vector<RoomListEntry> all() const;

 private:
  std::set<std::string> dirty_;
  std::map<std::string, RoomListEntry> listed_;
};

}  // namespace net
