#pragma once
// Typed host events. A host keeps an event as std::function<void(A...)>; binding a script
// procedure to it goes through an adapter that packs the arguments into values in order,
// runs the procedure, and copies what the procedure wrote into by-reference parameters back
// into the host's in/out arguments (an int&, a bool&, a char32_t& taking the first character
// of the text). Objects travel as references, checked on every use.
//
//   button->AddEvent<TzqKeyPressEvent>("OnKeyPress", [](TComponent& c, TzqKeyPressEvent::Callback cb) {
//     static_cast<TButton&>(c).OnKeyPress = std::move(cb);
//   });

#include <functional>
#include <string>

#include "base/vqxUtf8.h"
#include "script/zq_iclasses.h"
#include "script/zq_ihandles.h"

namespace vqx {

namespace zq_detail {

template <class T>
struct EventArg;

template <>
struct EventArg<TComponent*> {
  static Variant In(const TComponent* sender) { return zqObjectValue(sender); }
  static void Out(const TComponent*, const Variant&) {}
};
template <>
struct EventArg<int> {
  static Variant In(int v) { return Variant(v); }
  static void Out(int, const Variant&) {}
};
template <>
struct EventArg<int&> {
  static Variant In(int v) { return Variant(v); }
  static void Out(int& v, const Variant& value) { v = value.ToInt(); }
};
template <>
struct EventArg<bool&> {
  static Variant In(bool v) { return Variant(v); }
  static void Out(bool& v, const Variant& value) { v = value.ToBool(); }
};
template <>
struct EventArg<char32_t&> {
  static Variant In(char32_t v) { return Variant::FromChar(v); }
  static void Out(char32_t& v, const Variant& value) {
    const std::string text = value.ToString();
    size_t at = 0;
    v = text.empty() ? U'\0' : utf8::Next(text, at);
  }
};

}  // namespace zq_detail

template <class... A>
struct TzqEventAdapter {
  using Callback = std::function<void(A...)>;

  // The host-side callback for a bound procedure (`generic` comes from TzqCustomEvent).
  static Callback Wrap(TzqEventCallback generic) {
    return [generic = std::move(generic)](A... a) {
      Variant values[] = {zq_detail::EventArg<A>::In(a)...};
      generic(values);
      size_t i = 0;
      (zq_detail::EventArg<A>::Out(a, values[i++]), ...);
    };
  }
};

using TzqNotifyEvent = TzqEventAdapter<TComponent*>;                          // sender
using TzqMouseEvent = TzqEventAdapter<TComponent*, int, int, int, int>;       // sender, button, shift, x, y
using TzqMouseMoveEvent = TzqEventAdapter<TComponent*, int, int, int>;        // sender, shift, x, y
using TzqKeyEvent = TzqEventAdapter<TComponent*, int&, int>;                  // sender, key, shift
using TzqKeyPressEvent = TzqEventAdapter<TComponent*, char32_t&>;             // sender, key
using TzqCloseEvent = TzqEventAdapter<TComponent*, int&>;                     // sender, action
using TzqCloseQueryEvent = TzqEventAdapter<TComponent*, bool&>;               // sender, can close
using TzqCanResizeEvent = TzqEventAdapter<TComponent*, int&, int&, bool&>;    // sender, width, height, resize

}  // namespace vqx
