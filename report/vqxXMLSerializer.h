#pragma once
// Objects as XML elements and back: the element name is the class name, the attributes are
// the published properties that differ from their defaults (or from an ancestor object),
// nested objects become dotted names, references are written by name and resolved after the
// whole tree is read, and values kept outside the published properties travel in the
// attribute "PropData".

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxStringList.h"
#include "report/vqxXML.h"

namespace vqx {

class Persistent;
class Stream;
class TComponent;
class TvqxComponent;
struct PropInfo;

class TvqxXMLSerializer {
public:
  explicit TvqxXMLSerializer(Stream* stream = nullptr);
  ~TvqxXMLSerializer();
  TvqxXMLSerializer(const TvqxXMLSerializer&) = delete;
  TvqxXMLSerializer& operator=(const TvqxXMLSerializer&) = delete;

  // The load's error lines ("Cannot find class ..."), sorted, without duplicates, at most
  // kMaxErrors of them and then one line telling how many more there were.
  StringList Errors() const;
  static constexpr size_t kMaxErrors = 100;
  // The attributes the load ignored because the object's class publishes no such property,
  // as "OBJECT: ATTRIBUTE", in file order, at most kMaxErrors of them.
  const std::vector<std::string>& IgnoredAttributes() const noexcept { return FIgnored; }
  TvqxComponent* Owner() const noexcept { return FOwner; }
  void SetOwner(TvqxComponent* owner) noexcept { FOwner = owner; }
  Stream* GetStream() const noexcept { return FStream; }
  bool OldFormat() const noexcept { return FOldFormat; }

  bool SerializeDefaultValues = false;
  bool HandleNestedProperties = false;
  bool SaveAncestorOnly = false;
  bool IgnoreName = false;
  // Against an ancestor, still write the properties that have no declared default (the
  // difference texts of prepared pages keep them).
  bool WriteUndefaulted = false;
  // What the document read from the stream may hold.
  TvqxXMLLimits XMLLimits;
  // Supplies the ancestor object of an object name when templates inherit.
  std::function<Persistent*(const std::string& name)> OnGetAncestor;
  std::function<void(TvqxXMLItem& item)> OnGetCustomDataEvent;
  std::function<void(TvqxXMLItem& item)> OnSaveCustomDataEvent;

  // Writes `root` (with its subtree) into `item`, or, without one, as a whole document to
  // the stream.
  void WriteRootComponent(TvqxComponent* root, bool saveChildren = true, TvqxXMLItem* item = nullptr,
                          bool streaming = false);
  // Reads `item` (or a document from the stream) into `root`, then resolves references and
  // finishes loading. Malformed numbers raise EConvertError; XML errors "Invalid file format".
  void ReadRootComponent(TvqxComponent* root, TvqxXMLItem* item = nullptr);

  // The attribute text of one object; every attribute begins with a space.
  std::string ObjToXML(const Persistent& obj, std::string_view prefix = {}, const Persistent* ancestor = nullptr);
  // The attribute text ObjToXML writes for the one property `p` (not a nested object), empty
  // when it writes none.
  std::string PropertyToXML(const Persistent& obj, const PropInfo& p, const Persistent* ancestor);
  // Applies an attribute text to an object.
  void XMLToObj(std::string_view text, Persistent& obj);
  void WriteComponent(TvqxComponent* obj, const Persistent* ancestor = nullptr);
  std::string WriteComponentStr(TvqxComponent* obj, const Persistent* ancestor = nullptr);
  TvqxComponent* ReadComponentStr(TvqxComponent* owner, std::string_view text, bool dontFixup = false);
  void ReadPersistentStr(TvqxComponent* root, Persistent& obj, std::string_view text);

  void AddFixup(Persistent& obj, const PropInfo& prop, std::string name);
  void FixupReferences();
  void ClearFixups() noexcept;

private:
  struct Fixup;
  void DoWrite(TvqxXMLItem& item, TvqxComponent* obj, bool saveChildren, bool streaming, bool isRoot);
  void DoRead(TvqxXMLItem& item, TvqxComponent* parent, bool isRoot, TvqxComponent* root);
  void ApplyAttribute(Persistent& obj, std::string_view name, std::string_view rawValue);
  // "line N: " of an element read from the serializer's stream, for a message; empty when unknown.
  std::string LineOf(const TvqxXMLItem& item) const;
  void Ignored(const Persistent& obj, std::string_view attribute);
  void AppendProperty(std::string& out, const Persistent& obj, const PropInfo& p, std::string_view prefix,
                      const Persistent* ancestor);

  // Collected as they come; sorted once when asked for, so many distinct lines stay cheap.
  std::vector<std::string> FErrors;
  std::vector<std::string> FIgnored;
  std::vector<Fixup> FFixups;
  TvqxComponent* FOwner = nullptr;
  Stream* FStream;
  bool FOldFormat = true;
  std::vector<TvqxComponent*> FLoading;
};

// The name a reference is written with: bare within the owner's tree, "Module.Name" for
// components of global modules; empty when it cannot be named.
std::string vqxGetFullName(const TComponent* root, const TComponent* component);
// The component a reference name stands for: in the owner's tree, among its owned
// components, or in a global module; null when none.
TComponent* vqxFindComponent(TvqxComponent* owner, std::string_view name);
// Upper-case hexadecimal, two digits per byte, and back (odd or bad digits raise
// EConvertError).
std::string vqxStreamToString(std::string_view bytes);
std::string vqxStringToStream(std::string_view text);

// Global modules: components the application keeps (data modules) whose components
// templates may refer to as "Module.Name".
void vqxRegisterGlobalModule(TComponent* module);
void vqxUnregisterGlobalModule(TComponent* module) noexcept;

}  // namespace vqx
