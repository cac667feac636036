#pragma once
// Object references in script values. A value never holds an address: it holds the
// component's serial, which is looked up on every use, so a freed object or one of the wrong
// class gives a script error instead of a crash. Serial 0 is nil.
//
// Objects that are not components (a text object's Font) are reached through their owner: a
// nested reference names the owning component's serial and the object properties leading to
// the object, and the path is walked again on every use. Equal paths give equal references,
// so comparing two reads of Memo1.Font answers true.

#include <cstdint>
#include <string_view>

#include "base/vqxVariant.h"

namespace vqx {

class ClassInfo;
class Persistent;
class TComponent;
struct PropInfo;

// The reference to `object` (nil for null).
Variant zqObjectValue(const TComponent* object);
// The reference to the object held in the Object-kind property `prop` of the object `owner`
// refers to (a component or a nested reference); nil when the property holds none.
Variant zqNestedValue(const Variant& owner, const PropInfo& prop);

// The live component a value refers to; null for nil (0, null or empty). A freed object raises
// EzqRuntimeError "Object reference is no longer valid"; a nested object or a value that is no
// reference raises "Object reference expected".
TComponent* zqValueObject(const Variant& value);
// As above, and the object must be of class `cls` or derive from it.
TComponent* zqValueObject(const Variant& value, const ClassInfo& cls);
// The live object, component or nested, a value refers to; errors as zqValueObject.
Persistent* zqValueInstance(const Variant& value);
Persistent* zqValueInstance(const Variant& value, const ClassInfo& cls);
// As zqValueInstance without raising: null for nil, dead or no reference at all.
const Persistent* zqLiveInstance(const Variant& value) noexcept;
// Whether a value refers to an object of the class named `className` or of a class derived
// from it (the "is" operator); false for nil.
bool zqObjectIs(const Variant& value, std::string_view className);

}  // namespace vqx
