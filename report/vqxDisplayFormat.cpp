/*
 * Publishes the separators, picture and kind of a value's format to the reflection layer under
 * their property names, and copies one format onto another field by field.
 */
#include "report/vqxDisplayFormat.h"

#include "base/vqxClassDef.h"

namespace vqx {
namespace {

constexpr std::string_view kFormatKinds[] = {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"};

}  // namespace

const EnumInfo kFormatKindInfo{"TvqxFormatKind", kFormatKinds};

const ClassInfo& TvqxFormat::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxFormat, TvqxCollectionItem>("TvqxFormat")
                                    .Prop<&TvqxFormat::DecimalSeparator>("DecimalSeparator")
                                    .Prop<&TvqxFormat::ThousandSeparator>("ThousandSeparator")
                                    .Prop<&TvqxFormat::FormatStr>("FormatStr")
                                    .Prop<&TvqxFormat::Kind>("Kind").Enum(kFormatKindInfo).Default(fkText)
                                    .Build();
  return info;
}

void TvqxFormat::Assign(const Persistent& source) {
  const auto* s = dynamic_cast<const TvqxFormat*>(&source);
  // A source of another class is handed to the base before any field here is touched, so this
  // method copies a format whole or not at all.
  if (!s) return Persistent::Assign(source);
  DecimalSeparator = s->DecimalSeparator;
  ThousandSeparator = s->ThousandSeparator;
  FormatStr = s->FormatStr;
  Kind = s->Kind;
}

}  // namespace vqx
