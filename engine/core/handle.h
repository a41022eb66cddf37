#pragma once
// Checked handles: references that outlive a frame read as null once the
// target is gone. Entities and components are owned by the world through
// shared pointers; a Ref holds a weak pointer to them.
#include <memory>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : p_(p) {}
  template <class U>
  Ref(const Ref<U>& o) : p_(o.weak()) {}

  // The target, or null once it is gone. Valid until the end of the frame at least,
  // because destruction is deferred to the end of the frame.
  T* get() const { return p_.lock().get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return !p_.expired(); }
  bool alive() const { return !p_.expired(); }
  void reset() { p_.reset(); }
  const std::weak_ptr<T>& weak() const { return p_; }
  bool operator==(const Ref& o) const { return !p_.owner_before(o.p_) && !o.p_.owner_before(p_); }
  bool is(const T* t) const { return get() == t; }

 private:
  std::weak_ptr<T> p_;
};

}  // namespace engine
