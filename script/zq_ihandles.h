#pragma once
// Object references in script values. A value never holds an address: it holds the
// component's serial, which is looked up on every use, so a freed object or one of the wrong
// class gives a script error instead of a crash. Serial 0 is nil.

#include <cstdint>
#include <string_view>

#include "base/vqxVariant.h"

namespace vqx {

class ClassInfo;
class TComponent;

// The reference to `object` (nil for null).
Variant zqObjectValue(const TComponent* object);
// The live object a value refers to; null for nil (0, null or empty). A freed object raises
// EzqRuntimeError "Object reference is no longer valid".
TComponent* zqValueObject(const Variant& value);
// As above, and the object must be of class `cls` or derive from it.
TComponent* zqValueObject(const Variant& value, const ClassInfo& cls);
// Whether a value refers to an object of the class named `className` or of a class derived
// from it (the "is" operator); false for nil.
bool zqObjectIs(const Variant& value, std::string_view className);

}  // namespace vqx
