#pragma once
// Operations a component offers by name: UI controls and remote calls invoke
// them with typed arguments. A component type lists its operations once:
//
//   const MethodTable* methods() const override {
//     static const MethodTable table = MethodTable::of<TelaEula>({
//         {"Botao_AceitarEula", &TelaEula::Botao_AceitarEula}});
//     return &table;
//   }
//
// Arguments convert from engine::Value (numbers between kinds, text, vectors).
// A parameter of type CallInfo receives who sent the call, and is not taken
// from the argument list.
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/value.h"

namespace engine {

class Component;

// Who sent a call: 0 for a local call (a UI control, the engine); otherwise the
// sending player's number as the multiplayer service stamped it.
struct CallInfo {
  int sender = 0;
  double sentAt = 0.0;  // network time of sending, when known
};

template <class T>
bool fromValue(const Value& v, T& out) {
  if constexpr (std::is_same_v<T, bool>) { out = v.asBool(); return !v.isNull(); }
  else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int32_t>) {
    if (v.get<std::string>() || v.isNull()) return false;
    out = v.asInt(); return true;
  }
  else if constexpr (std::is_same_v<T, int64_t>) { if (v.get<std::string>() || v.isNull()) return false; out = v.asInt64(); return true; }
  else if constexpr (std::is_same_v<T, uint8_t>) { if (v.get<std::string>() || v.isNull()) return false; out = static_cast<uint8_t>(v.asInt()); return true; }
  else if constexpr (std::is_same_v<T, float>) { if (v.get<std::string>() || v.isNull()) return false; out = v.asFloat(); return true; }
  else if constexpr (std::is_same_v<T, double>) { if (v.get<std::string>() || v.isNull()) return false; out = v.asDouble(); return true; }
  else if constexpr (std::is_same_v<T, std::string>) { auto p = v.get<std::string>(); if (!p) return false; out = *p; return true; }
  else if constexpr (std::is_same_v<T, Value>) { out = v; return true; }
  else { auto p = v.get<T>(); if (!p) return false; out = *p; return true; }
}

class MethodTable {
 public:
  using Invoker = std::function<bool(Component&, const ValueArray&, const CallInfo&)>;
  struct Entry {
    std::string name;
    Invoker invoke;
    int arity = 0;
  };

  struct Binding {
    std::string name;
    Invoker invoke;
    int arity;
    template <class C, class... A>
    Binding(std::string n, void (C::*fn)(A...)) : name(std::move(n)), invoke(wrap(fn)), arity(countArgs<A...>()) {}
  };

  template <class C>
  static MethodTable of(std::initializer_list<Binding> bindings) {
    MethodTable t;
    for (const auto& b : bindings) t.entries_.push_back({b.name, b.invoke, b.arity});
    return t;
  }

  const Entry* find(const std::string& name) const {
    for (const auto& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  template <class... A>
  static constexpr int countArgs() { return (0 + ... + (std::is_same_v<std::decay_t<A>, CallInfo> ? 0 : 1)); }

  template <class C, class... A>
  static Invoker wrap(void (C::*fn)(A...)) {
    return [fn](Component& c, const ValueArray& args, const CallInfo& info) -> bool {
      std::tuple<std::decay_t<A>...> values;
      size_t next = 0;
      bool ok = true;
      std::apply([&](auto&... v) { ((ok = ok && take(v, args, next, info)), ...); }, values);
      if (!ok || next != args.size()) return false;
      std::apply([&](auto&... v) { (static_cast<C&>(c).*fn)(v...); }, values);
      return true;
    };
  }

  template <class T>
  static bool take(T& out, const ValueArray& args, size_t& next, const CallInfo& info) {
    if constexpr (std::is_same_v<T, CallInfo>) { out = info; return true; }
    else {
      if (next >= args.size()) return false;
      return fromValue(args[next++], out);
    }
  }

  std::vector<Entry> entries_;
};

}  // namespace engine
