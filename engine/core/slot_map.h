/*
 * Stores values in reusable slots and hands out handles of index plus generation. An insert raises
 * the slot's generation and get compares it with the handle's, so stale handles miss.
 */
#pragma once
// Generation-checked storage: a handle to a removed slot reads as absent,
// even after the slot is reused.
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

template <class Tag>
struct SlotHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = null handle
  explicit operator bool() const { return generation != 0; }
  bool operator==(const SlotHandle&) const = default;
};

template <class T, class Tag>
class SlotMap {
 public:
  using Handle = SlotHandle<Tag>;

  Handle insert(T value) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[index];
    // A new slot goes from 0 to 1. After an erase and reuse it is 2, so the old handle {0, 1} no
    // longer matches.
    s.generation = nextGeneration(s.generation);
    s.value.emplace(std::move(value));
    return {index, s.generation};
  }

  bool erase(Handle h) {
    T* v = get(h);
    if (!v) return false;
    // The generation stays as it is; the empty value alone makes the handle read as absent until
    // reuse.
    slots_[h.index].value.reset();
    free_.push_back(h.index);
    return true;
  }

  // The pointer lasts until the value is erased or an insert grows slots_.
  T* get(Handle h) {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index];
    return s.generation == h.generation && s.value ? &*s.value : nullptr;
  }
  const T* get(Handle h) const {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation && s.value ? &*s.value : nullptr;
  }
  bool contains(Handle h) const { return get(h) != nullptr; }

  // Calls f(handle, value) for every live value, in slot order.
  template <class F>
  void forEach(F&& f) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].value) f(Handle{i, slots_[i].generation}, *slots_[i].value);
    }
  }
  template <class F>
  void forEach(F&& f) const {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].value) f(Handle{i, slots_[i].generation}, *slots_[i].value);
    }
  }
  // Every slot is either live or listed once in free_.
  size_t size() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    uint32_t generation = 0;
    std::optional<T> value;
  };
  // Wraps to 1, because 0 marks the null handle.
  static uint32_t nextGeneration(uint32_t g) { return g == UINT32_MAX ? 1 : g + 1; }
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace engine
