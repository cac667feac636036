#include "script/zq_ihandles.h"

#include <string>

#include "base/vqxComponent.h"
#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"

namespace vqx {

Variant zqObjectValue(const TComponent* object) { return Variant::FromObject(object ? object->Serial() : 0); }

TComponent* zqValueObject(const Variant& value) {
  if (value.IsEmptyOrNull()) return nullptr;
  // Only a reference the engine handed out names an object; the integer 0 is nil. Any other
  // number is refused, so a script cannot reach objects it was never given by guessing.
  const bool zero = (value.Kind() == VarKind::Integer || value.Kind() == VarKind::Int64) && value.ToInt64() == 0;
  if (value.Kind() != VarKind::Object && !zero) throw EzqRuntimeError(std::string(SNotAnObject), "EInvalidCast");
  const std::uint64_t serial = zero ? 0 : value.ToObject();
  if (serial == 0) return nullptr;
  TComponent* object = TComponent::FromSerial(serial);
  if (!object) throw EzqRuntimeError(std::string(SStaleObject), "EAccessViolation");
  return object;
}

TComponent* zqValueObject(const Variant& value, const ClassInfo& cls) {
  TComponent* object = zqValueObject(value);
  if (object && !object->InheritsFrom(cls)) throw EzqRuntimeError(zqFormat(SWrongClass, cls.Name()), "EInvalidCast");
  return object;
}

bool zqObjectIs(const Variant& value, std::string_view className) {
  const TComponent* object = zqValueObject(value);
  for (const ClassInfo* c = object ? &object->ClassType() : nullptr; c; c = c->Parent())
    if (SameText(c->Name(), className)) return true;
  return false;
}

}  // namespace vqx
